#include "core/FieldTable.h"
#include "core/ServiceDue.h"

#include <QTest>

namespace {
// Visits written "date;distance;service" (service 0 to 3), numbered in the order given, all of
// the first model.
std::vector<ServiceDue::Visit> visitsOf(const QStringList& written)
{
    std::vector<ServiceDue::Visit> visits;
    qint64 sequence = 0;
    for (const QString& text : written) {
        const QStringList part = text.split(QLatin1Char(';'));
        JobRecord job;
        job[FieldSlots::Sequence] = QString::number(++sequence);
        job[FieldSlots::RecordDate] = part.at(0);
        job[FieldSlots::Distance] = part.at(1);
        for (int service = 1; service <= 3; ++service)
            job[FieldSlots::FirstService + service - 1] =
                part.at(2).toInt() == service ? QStringLiteral("True") : QStringLiteral("False");
        job[FieldSlots::CarType] = QStringLiteral("0");
        job[FieldSlots::EngineType] = QStringLiteral("0");
        visits.push_back(ServiceDue::visitOf(job));
    }
    return visits;
}

ServiceDue::IntervalTable intervals()
{
    ServiceDue::IntervalTable table;
    table.set(0, 0, 1, {10000, 12});
    table.set(0, 0, 2, {30000, std::nullopt});
    table.set(0, 0, 3, {std::nullopt, 48});
    return table;
}
} // namespace

class tst_ServiceDue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextDueFromVisits_data();
    void nextDueFromVisits();
    void kilometresPerDay_data();
    void kilometresPerDay();
    void intervalsAsTyped_data();
    void intervalsAsTyped();
};

void tst_ServiceDue::nextDueFromVisits_data()
{
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("skipped");

    // 50 KM a day: 20,000 KM is reached 100 days after 15,000 KM, long before the twelve months.
    QTest::newRow("distance first")
        << QStringList{"2025-01-01;10,000KM;1", "2025-04-11;15000KM;0"} << QDate(2025, 5, 1)
        << QStringList{"Oil service due at 20,000 KM (about 20 Jul 2025)"} << 0;
    QTest::newRow("distance first, overdue")
        << QStringList{"2025-01-01;10,000KM;1", "2025-04-11;15000KM;0"} << QDate(2025, 8, 1)
        << QStringList{"Oil service overdue since 20 Jul 2025"} << 0;
    // 10 KM a day: the months come first.
    QTest::newRow("months first") << QStringList{"2025-01-01;10000KM;1", "2025-07-01;11810KM;0"}
                                  << QDate(2025, 8, 1)
                                  << QStringList{"Oil service due by 1 Jan 2026 (or at 20,000 KM)"}
                                  << 0;
    // The newer oil service has no distance: it is skipped, the older one counts.
    QTest::newRow("no distance") << QStringList{"2024-01-01;5000KM;1", "2024-06-01;;1"}
                                 << QDate(2024, 7, 1)
                                 << QStringList{"Oil service due by 1 Jan 2025 (or at 15,000 KM)"}
                                 << 1;
    QTest::newRow("one visit: the months alone")
        << QStringList{"2025-03-10;12000KM;1"} << QDate(2025, 4, 1)
        << QStringList{"Oil service due by 10 Mar 2026 (or at 22,000 KM)"} << 0;
    // A replaced clock: the stretch that goes down is left out, 100 KM a day remain.
    QTest::newRow("odometer going down")
        << QStringList{"2025-01-01;50000KM;0", "2025-02-01;53100KM;0", "2025-03-03;1000KM;0",
                       "2025-04-02;4000KM;1"}
        << QDate(2025, 4, 10) << QStringList{"Oil service due at 14,000 KM (about 11 Jul 2025)"}
        << 0;
    QTest::newRow("unreadable date skipped")
        << QStringList{"2025-01-01;10,000KM;1", "someday;30000KM;1", "2025-04-11;15000KM;0"}
        << QDate(2025, 5, 1) << QStringList{"Oil service due at 20,000 KM (about 20 Jul 2025)"}
        << 1;
    // The distance was passed by the newest visit: due since then, never earlier.
    QTest::newRow("passed at the newest visit")
        << QStringList{"2025-01-01;10000KM;1", "2025-03-01;25000KM;0"} << QDate(2025, 3, 5)
        << QStringList{"Oil service overdue since 1 Mar 2025"} << 0;
    // Inspection 1 follows the distance only; inspection 2 the months only; the newest job of
    // each service counts.
    QTest::newRow("each service from its newest job")
        << QStringList{"2023-01-01;1000KM;3", "2024-01-01;11000KM;2", "2024-07-01;20000KM;1",
                       "2025-01-01;30000KM;1"}
        << QDate(2025, 1, 10)
        << QStringList{"Oil service due at 40,000 KM (about 11 Sep 2025)",
                       "Inspection 1 due at 41,000 KM (about 6 Oct 2025)",
                       "Inspection 2 due by 1 Jan 2027"}
        << 0;
    QTest::newRow("no service job")
        << QStringList{"2025-01-01;10000KM;0"} << QDate(2025, 2, 1) << QStringList{} << 0;
}

void tst_ServiceDue::nextDueFromVisits()
{
    QFETCH(QStringList, visits);
    QFETCH(QDate, today);
    QFETCH(QStringList, lines);
    QFETCH(int, skipped);
    const ServiceDue::Outlook outlook = ServiceDue::nextDue(visitsOf(visits), intervals());
    QStringList shown;
    for (const ServiceDue::Due& due : outlook.services)
        shown << ServiceDue::line(due, today);
    QCOMPARE(shown, lines);
    QCOMPARE(outlook.skipped, skipped);
    QCOMPARE(outlook.newestSequence, qint64(visits.size()));
    // A projected date never lies before the newest visit.
    for (const ServiceDue::Due& due : outlook.services)
        if (due.distanceFirst)
            QVERIFY(*due.dueDate >= QDate(2025, 1, 1));
}

void tst_ServiceDue::kilometresPerDay_data()
{
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<double>("perDay"); // -1: none

    QTest::newRow("two visits") << QStringList{"2025-01-01;10000KM;0", "2025-04-11;15000KM;0"}
                                << 50.0;
    QTest::newRow("out of order") << QStringList{"2025-04-11;15000KM;0", "2025-01-01;10000KM;0",
                                                 "2025-01-21;11000KM;0"}
                                  << 50.0;
    QTest::newRow("one visit") << QStringList{"2025-01-01;10000KM;0"} << -1.0;
    QTest::newRow("same day") << QStringList{"2025-01-01;10000KM;0", "2025-01-01;10100KM;0"}
                              << -1.0;
    QTest::newRow("going down left out")
        << QStringList{"2025-01-01;10000KM;0", "2025-01-11;11000KM;0", "2025-01-21;500KM;0",
                       "2025-01-31;1500KM;0"}
        << 100.0;
    QTest::newRow("unreadable left out") << QStringList{"2025-01-01;10000KM;0", "2025-01-11;?;0",
                                                        "bad;11000KM;0", "2025-01-21;12000KM;0"}
                                         << 100.0;
}

void tst_ServiceDue::kilometresPerDay()
{
    QFETCH(QStringList, visits);
    QFETCH(double, perDay);
    const std::optional<double> rate = ServiceDue::kmPerDay(visitsOf(visits));
    QCOMPARE(rate.value_or(-1.0), perDay);
}

void tst_ServiceDue::intervalsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("value"); // 0: empty

    QTest::newRow("grouped") << "10,000" << true << qint64(10000);
    QTest::newRow("with unit") << " 15000 km" << true << qint64(15000);
    QTest::newRow("months") << "12 months" << true << qint64(12);
    QTest::newRow("empty") << "  " << true << qint64(0);
    QTest::newRow("word") << "soon" << false << qint64(0);
    QTest::newRow("zero") << "0" << false << qint64(0);
    QTest::newRow("negative") << "-5" << false << qint64(0);
    QTest::newRow("trailing text") << "12 weeks" << false << qint64(0);
}

void tst_ServiceDue::intervalsAsTyped()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(qint64, value);
    const auto read = ServiceDue::readInterval(text);
    QCOMPARE(read.has_value(), readable);
    if (read)
        QCOMPARE(read->value_or(0), value);
}

QTEST_GUILESS_MAIN(tst_ServiceDue)
#include "tst_ServiceDue.moc"
