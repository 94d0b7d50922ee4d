/*
 * Tests that Clock's date and time texts follow the default locale's short formats, with seconds
 * added to the time. fixAt pins the clock to one moment so the texts can be compared.
 */
#include "platform/Clock.h"

#include <QLocale>
#include <QTest>

class tst_Clock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resets the default locale after each row so a row's locale does not leak into other tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void textsFollowTheRegionalShortFormsWithSeconds_data();
    void textsFollowTheRegionalShortFormsWithSeconds();
};

void tst_Clock::textsFollowTheRegionalShortFormsWithSeconds_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // The short time of these locales stops at the minutes; the clock shows the seconds too.
    QTest::newRow("en_US") << "en_US"
                           << "12/12/26"
                           << "3:04:05 PM";
    QTest::newRow("de_DE") << "de_DE"
                           << "12.12.26"
                           << "15:04:05";
    // The C locale's short date writes the month as a word, unlike the two regional rows.
    QTest::newRow("C") << "C"
                       << "12 Dec 2026"
                       << "15:04:05";
}

void tst_Clock::textsFollowTheRegionalShortFormsWithSeconds()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    // The default locale is set before the clock is built and read.
    QLocale::setDefault(QLocale(locale));
    Clock clock;
    clock.fixAt(QDateTime(QDate(2026, 12, 12), QTime(15, 4, 5)));
    QCOMPARE(clock.dateText(), date);
    QCOMPARE(clock.timeText(), time);
}

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_Clock.moc"
