/*
 * Checks the parsing helpers in JobFacts: record dates written under several locales, the figures
 * on a stored total line, whether two total lines carry the same numbers, distances in kilometres,
 * and which service slot marks a job's service. The parsers return std::optional, and the tests
 * map an empty result to QDate() or -1 before comparing.
 */
#include "core/FieldTable.h"
#include "core/JobFacts.h"

#include <QTest>

class tst_JobFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordDates_data();
    void recordDates();
    void totals_data();
    void totals();
    void sameTotals_data();
    void sameTotals();
    void distances_data();
    void distances();
    void serviceOfAJob();
};

void tst_JobFacts::recordDates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    const QDate day(2026, 12, 13);
    QTest::newRow("US short") << "en_US"
                              << "12/13/26" << day;
    QTest::newRow("US, full year") << "en_US"
                                   << "12/13/2026" << day;
    QTest::newRow("UK short") << "en_GB"
                              << "13/12/2026" << day;
    // Short dates are read in the locale's own order, day.month.year for German just as
    // month/day/year for US.
    QTest::newRow("German short") << "de_DE"
                                  << "13.12.26" << day;
    // The ISO form is accepted in any locale.
    QTest::newRow("ISO anywhere") << "de_DE"
                                  << "2026-12-13" << day;
    // Day-first dotted dates are read even under a locale that writes the month first.
    QTest::newRow("dots on a US machine") << "en_US"
                                          << "13.12.2026" << day;
    // The two-digit year 98 becomes 1998, while 26 becomes 2026, so short years are not all placed
    // in one century.
    QTest::newRow("last century") << "en_US"
                                  << "3/4/98" << QDate(1998, 3, 4);
    // Surrounding spaces are trimmed before parsing.
    QTest::newRow("padded") << "en_US"
                            << " 12/13/26 " << day;
    QTest::newRow("empty") << "en_US"
                           << "" << QDate();
    // A day that does not exist gives no date rather than rolling over into the next month.
    QTest::newRow("no such day") << "en_US"
                                 << "2/30/26" << QDate();
    QTest::newRow("words") << "en_US"
                           << "yesterday" << QDate();
}

void tst_JobFacts::recordDates()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> read = JobFacts::recordDate(text, QLocale(locale));
    QCOMPARE(read.value_or(QDate()), date);
    // What the program writes is read back, whatever the locale.
    const QLocale writer(locale);
    const QDate today(2026, 12, 13);
    QCOMPARE(JobFacts::recordDate(writer.toString(today, QLocale::ShortFormat), writer), today);
}

void tst_JobFacts::totals_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("total"); // -1: none
    QTest::newRow("plain") << "TOTAL:445x1.2=$534" << qint64(534);
    // The amount after =$ is read with its grouping removed, so $1,062 gives 1062.
    QTest::newRow("grouped") << "TOTAL:885x1.2=$1,062" << qint64(1062);
    // Dots are taken as grouping too, so $2.262 gives 2262, not a fractional amount.
    QTest::newRow("grouped with dots") << "TOTAL:1.885x1.2=$2.262" << qint64(2262);
    QTest::newRow("millions") << "TOTAL:10,000,000x1=$10,000,000" << qint64(10000000);
    // An empty amount gives no total rather than zero.
    QTest::newRow("zero is empty") << "TOTAL:x1.2=$" << qint64(-1);
    QTest::newRow("no line") << "" << qint64(-1);
    // ** is not a total line, so it gives no total.
    QTest::newRow("stored Null") << "**" << qint64(-1);
    // Any text after the amount makes the whole line unreadable.
    QTest::newRow("text after") << "TOTAL:5x1=$5 abc" << qint64(-1);
}

void tst_JobFacts::totals()
{
    QFETCH(QString, line);
    QFETCH(qint64, total);
    QCOMPARE(JobFacts::factoredTotal(line).value_or(-1), total);
}

void tst_JobFacts::sameTotals_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("same");
    QTest::newRow("the same text") << "TOTAL:885x1.2=$1,062"
                                   << "TOTAL:885x1.2=$1,062" << true;
    // The three numbers are compared as values, so the grouping character makes no difference.
    QTest::newRow("other group separators") << "TOTAL:1,045x1.2=$1,254"
                                            << "TOTAL:1.045x1.2=$1.254" << true;
    QTest::newRow("another amount") << "TOTAL:885x1.2=$1,062"
                                    << "TOTAL:895x1.2=$1,062" << false;
    QTest::newRow("another factor") << "TOTAL:885x1.2=$1,062"
                                    << "TOTAL:885x1.3=$1,062" << false;
    QTest::newRow("another factored total") << "TOTAL:885x1.2=$1,062"
                                            << "TOTAL:885x1.2=$1,063" << false;
    // Two lines with nothing charged count as the same.
    QTest::newRow("nothing charged") << "TOTAL:x1.2=$"
                                     << "TOTAL:x1.2=$" << true;
    // A line that cannot be read does not match, not even a readable line with nothing charged.
    QTest::newRow("not a total line") << "**"
                                      << "TOTAL:x1.2=$" << false;
}

void tst_JobFacts::sameTotals()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, same);
    QCOMPARE(JobFacts::sameTotal(left, right), same);
    // Checking both argument orders shows that sameTotal is symmetric.
    QCOMPARE(JobFacts::sameTotal(right, left), same);
}

void tst_JobFacts::distances_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("km"); // -1: none
    QTest::newRow("formed") << "12,345KM" << qint64(12345);
    QTest::newRow("plain") << "12345KM" << qint64(12345);
    // Grouping dots, a space before the unit and a lower-case unit are all accepted.
    QTest::newRow("dots and unit") << "12.345 km" << qint64(12345);
    // The unit is optional.
    QTest::newRow("no unit") << "800" << qint64(800);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("only unit") << "KM" << qint64(-1);
    // A negative distance is refused.
    QTest::newRow("minus") << "-5KM" << qint64(-1);
}

void tst_JobFacts::distances()
{
    QFETCH(QString, text);
    QFETCH(qint64, km);
    QCOMPARE(JobFacts::distanceKm(text).value_or(-1), km);
}

void tst_JobFacts::serviceOfAJob()
{
    JobRecord job;
    // A job with no service slot set gives service type 0.
    QCOMPARE(JobFacts::serviceType(job), 0);
    // Service type s is stored at slot FirstService + s - 1, so the second service slot gives type
    // 2.
    job[FieldSlots::FirstService + 1] = QStringLiteral("True");
    QCOMPARE(JobFacts::serviceType(job), 2);
    QCOMPARE(JobFacts::serviceName(2), QStringLiteral("Inspection 1"));
    job[FieldSlots::FirstService + 1] = QStringLiteral("False");
    // Clearing the second slot and ticking the last one gives a job named Inspection 2.
    job[FieldSlots::LastService] = QStringLiteral("True");
    QCOMPARE(JobFacts::serviceName(JobFacts::serviceType(job)), QStringLiteral("Inspection 2"));
}

QTEST_GUILESS_MAIN(tst_JobFacts)
#include "tst_JobFacts.moc"
