/*
 * Tests the service-due forecast. ServiceDue::visitOf turns job records into visits, kmPerDay
 * derives a driving rate from them, and nextDue combines the newest job of each service with an
 * interval table into due dates or distances, which line() words against a given day. readInterval
 * is checked for how typed intervals read under several locales. DueList takes whole job records
 * and must read distance, car type and licence exactly as JobFacts and JobRecord do, and it must
 * key and order vehicles by their full licence text.
 */
#include "core/DueList.h"
#include "core/FieldTable.h"
#include "core/JobFacts.h"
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
        // Sequences start at 1, so the newest visit's sequence equals the number of visits, which
        // nextDueFromVisits relies on.
        job[FieldSlots::Sequence] = QString::number(++sequence);
        job[FieldSlots::RecordDate] = part.at(0);
        job[FieldSlots::Distance] = part.at(1);
        // Service 1 to 3 sets exactly that one of the three service slots to True; service 0
        // leaves all three False, giving a visit with no service.
        for (int service = 1; service <= 3; ++service)
            job[FieldSlots::FirstService + service - 1] =
                part.at(2).toInt() == service ? QStringLiteral("True") : QStringLiteral("False");
        // Car type and engine type 0 are the first model, the only one the interval table below
        // fills.
        job[FieldSlots::CarType] = QStringLiteral("0");
        job[FieldSlots::EngineType] = QStringLiteral("0");
        visits.push_back(ServiceDue::visitOf(job));
    }
    return visits;
}

ServiceDue::IntervalTable intervals()
{
    // For the first model: service 1 (oil) every 10,000 KM or 12 months, service 2 (inspection 1)
    // by distance alone, service 3 (inspection 2) by 48 months alone; nullopt leaves that limit
    // out.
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
    void dueListReadsStoredTextsAsAJobDoes_data();
    void dueListReadsStoredTextsAsAJobDoes();
    void dueListKeysAndOrdersLicencesAsTexts();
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
    // With today after the projected day, the same forecast is worded as overdue from that day.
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
    // A single visit gives no rate, so only the month limit yields a date; the distance is still
    // named as the alternative.
    QTest::newRow("one visit: the months alone")
        << QStringList{"2025-03-10;12000KM;1"} << QDate(2025, 4, 1)
        << QStringList{"Oil service due by 10 Mar 2026 (or at 22,000 KM)"} << 0;
    // A replaced clock: the stretch that goes down is left out, 100 KM a day remain.
    QTest::newRow("odometer going down")
        << QStringList{"2025-01-01;50000KM;0", "2025-02-01;53100KM;0", "2025-03-03;1000KM;0",
                       "2025-04-02;4000KM;1"}
        << QDate(2025, 4, 10) << QStringList{"Oil service due at 14,000 KM (about 11 Jul 2025)"}
        << 0;
    // The unreadable middle visit is dropped and counted; it would otherwise be the newest oil
    // service at 30,000 KM, so the result matches the distance-first row.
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
    // A visit with no service gives no line at all, yet the empty outlook still reports the newest
    // sequence.
    QTest::newRow("no service job")
        << QStringList{"2025-01-01;10000KM;0"} << QDate(2025, 2, 1) << QStringList{} << 0;
}

void tst_ServiceDue::nextDueFromVisits()
{
    QFETCH(QStringList, visits);
    QFETCH(QDate, today);
    QFETCH(QStringList, lines);
    QFETCH(int, skipped);
    // In the each-service row the rate comes out as 29,000 KM over 731 days, just under 40 a day,
    // which puts 40,000 KM in September and 41,000 KM in October.
    const ServiceDue::Outlook outlook = ServiceDue::nextDue(visitsOf(visits), intervals());
    QStringList shown;
    for (const ServiceDue::Due& due : outlook.services)
        shown << ServiceDue::line(due, today);
    QCOMPARE(shown, lines);
    QCOMPARE(outlook.skipped, skipped);
    // The newest sequence counts skipped visits too: in the no-distance row the skipped visit is
    // sequence 2, and the expected value is still 2.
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

    // 10,000 to 15,000 KM over the 100 days from 1 Jan to 11 Apr gives 50 a day.
    QTest::newRow("two visits") << QStringList{"2025-01-01;10000KM;0", "2025-04-11;15000KM;0"}
                                << 50.0;
    // Visits are taken in date order, not in the order given: 10,000 to 11,000 to 15,000 KM over
    // 100 days again gives 50.
    QTest::newRow("out of order") << QStringList{"2025-04-11;15000KM;0", "2025-01-01;10000KM;0",
                                                 "2025-01-21;11000KM;0"}
                                  << 50.0;
    QTest::newRow("one visit") << QStringList{"2025-01-01;10000KM;0"} << -1.0;
    // No days pass between the two visits, so no rate can be formed.
    QTest::newRow("same day") << QStringList{"2025-01-01;10000KM;0", "2025-01-01;10100KM;0"}
                              << -1.0;
    // The drop to 500 KM is left out; the two rising stretches of 1,000 KM in 10 days each give
    // 100.
    QTest::newRow("going down left out")
        << QStringList{"2025-01-01;10000KM;0", "2025-01-11;11000KM;0", "2025-01-21;500KM;0",
                       "2025-01-31;1500KM;0"}
        << 100.0;
    // The visit with no readable distance and the one with no readable date are dropped, leaving
    // 2,000 KM over 20 days.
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
    QTest::addColumn<bool>("months");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("value"); // 0: empty

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    QTest::newRow("grouped") << "10,000" << false << english << true << qint64(10000);
    QTest::newRow("with unit") << " 15000 km" << false << english << true << qint64(15000);
    QTest::newRow("months") << "12 months" << true << english << true << qint64(12);
    QTest::newRow("empty") << "  " << true << english << true << qint64(0);
    // Grouping follows the given locale: points group thousands in German, and in French a plain
    // space is accepted.
    QTest::newRow("grouped by points") << "10.000 KM" << false << german << true << qint64(10000);
    QTest::newRow("grouped by spaces") << "10 000" << false << french << true << qint64(10000);
    // Fractions were read as their digits: 6.5 months as 65, 1,5 km as 15.
    QTest::newRow("decimal point") << "6.5" << true << english << false << qint64(0);
    QTest::newRow("decimal comma") << "1,5" << false << german << false << qint64(0);
    QTest::newRow("comma out of place") << "1,5" << false << english << false << qint64(0);
    // In English the point is the decimal mark, so 10.000 is a fraction and is refused rather than
    // read as ten thousand.
    QTest::newRow("point where it is the decimal mark")
        << "10.000" << false << english << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << english << false << qint64(0);
    QTest::newRow("word") << "soon" << false << english << false << qint64(0);
    // From here on every row is refused: zero, a negative, a trailing or different word, a unit
    // with no number, and ten digits.
    QTest::newRow("zero") << "0" << false << english << false << qint64(0);
    QTest::newRow("negative") << "-5" << true << english << false << qint64(0);
    QTest::newRow("trailing text") << "12 weeks" << true << english << false << qint64(0);
    QTest::newRow("another unit") << "12 KM" << true << english << false << qint64(0);
    QTest::newRow("unit alone") << "km" << false << english << false << qint64(0);
    QTest::newRow("ten digits") << "1000000000" << false << english << false << qint64(0);
}

void tst_ServiceDue::intervalsAsTyped()
{
    QFETCH(QString, text);
    QFETCH(bool, months);
    QFETCH(QLocale, locale);
    QFETCH(bool, readable);
    QFETCH(qint64, value);
    const auto read = ServiceDue::readInterval(
        text, months ? ServiceDue::IntervalUnit::Months : ServiceDue::IntervalUnit::Kilometres,
        locale);
    // The outer optional tells refused text from accepted text; inside it, nullopt marks a blank
    // entry, which the value 0 stands for in the data.
    QCOMPARE(read.has_value(), readable);
    if (read)
        QCOMPARE(read->value_or(0), value);
}

// The due list reads the stored bytes itself; what it reads must be what the job's own reading
// gives (JobFacts::distanceKm, JobRecord::position, a licence blank when trimmed), unusual texts
// included.
void tst_ServiceDue::dueListReadsStoredTextsAsAJobDoes_data()
{
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("carType");

    QTest::newRow("plain") << "AB 1"
                           << "12,345 KM"
                           << "0";
    QTest::newRow("points and spaces") << "AB 1"
                                       << "1.234 567km"
                                       << "0";
    // Apostrophes, no-break spaces and non-Latin digits check that odd group marks and digits read
    // here exactly as JobFacts::distanceKm reads them, whatever that gives.
    QTest::newRow("apostrophes") << "AB 1" << QString::fromUtf8("12\u2019345'6") << "0";
    QTest::newRow("no-break space") << "AB 1" << QString::fromUtf8("12\u00a0345 KM") << "0";
    QTest::newRow("other digits") << "AB 1" << QString::fromUtf8("\u0661\u0662 KM") << "0";
    QTest::newRow("letters, then digits") << "AB 1"
                                          << "5000 km 7"
                                          << "0";
    QTest::newRow("unit before digits") << "AB 1" << QString::fromUtf8("\u00e9 5000") << "0";
    QTest::newRow("minus") << "AB 1"
                           << "-5"
                           << "0";
    // Twelve and thirteen digits probe the length limit of the distance reading; the expectation
    // comes from distanceKm, not from a fixed answer.
    QTest::newRow("twelve digits") << "AB 1"
                                   << "999999999999KM"
                                   << "0";
    QTest::newRow("thirteen digits") << "AB 1"
                                     << "1234567890123"
                                     << "0";
    QTest::newRow("no digits") << "AB 1"
                               << "KM"
                               << "0";
    QTest::newRow("empty distance") << "AB 1"
                                    << ""
                                    << "0";
    // The car type variants check that the list takes the same position JobRecord::position reads;
    // only position 0 has intervals, so any other reading must give no entry.
    QTest::newRow("car type with spaces") << "AB 1"
                                          << "1000"
                                          << " 0 ";
    QTest::newRow("car type with sign") << "AB 1"
                                        << "1000"
                                        << "+0";
    QTest::newRow("car type 00") << "AB 1"
                                 << "1000"
                                 << "00";
    QTest::newRow("car type in other digits") << "AB 1"
                                              << "1000" << QString::fromUtf8("\u0660");
    QTest::newRow("car type none") << "AB 1"
                                   << "1000"
                                   << "";
    QTest::newRow("car type 128") << "AB 1"
                                  << "1000"
                                  << "128";
    // Tab, no-break and ideographic spaces all trim away, so these licences count as blank and the
    // job adds no vehicle.
    QTest::newRow("blank licence") << "  \t"
                                   << "1000"
                                   << "0";
    QTest::newRow("no-break space licence") << QString::fromUtf8("\u00a0\u3000") << "1000"
                                            << "0";
    QTest::newRow("licence in other letters") << QString::fromUtf8("\u00c4 \u4e00") << "1000"
                                              << "0";
}

void tst_ServiceDue::dueListReadsStoredTextsAsAJobDoes()
{
    QFETCH(QString, licence);
    QFETCH(QString, distance);
    QFETCH(QString, carType);
    JobRecord job;
    job[FieldSlots::Sequence] = QStringLiteral("1");
    job[FieldSlots::Licence] = licence;
    job[FieldSlots::Distance] = distance;
    job[FieldSlots::CarType] = carType;
    job[FieldSlots::EngineType] = QStringLiteral("0");
    job[FieldSlots::FirstService] = QStringLiteral("True");
    job[FieldSlots::RecordDate] = QStringLiteral("2024-01-01");
    DueList list(intervals());
    list.add(job);
    const std::vector<DueEntry> due = list.due(QDate(2025, 6, 1), 0);

    const bool blank = licence.trimmed().isEmpty();
    const std::optional<qint64> km = JobFacts::distanceKm(distance);
    // A blank licence adds no vehicle; a job with a licence but no readable distance still adds
    // its vehicle yet counts as skipped.
    QCOMPARE(list.vehicles(), blank ? 0 : 1);
    QCOMPARE(list.skippedJobs(), !blank && !km ? 1 : 0);
    // Any of these three leaves nothing due: no vehicle, no usable visit, or a model the interval
    // table does not cover.
    if (blank || !km || job.position(FieldSlots::CarType) != 0) {
        QVERIFY(due.empty());
        return;
    }
    QCOMPARE(due.size(), std::size_t(1));
    QCOMPARE(due.front().licence, licence);
    // From the oil service at this distance on 1 Jan 2024, the entry is due 10,000 KM further, or
    // twelve months later on 1 Jan 2025.
    QCOMPARE(due.front().due.dueKm, *km + 10000);
    QCOMPARE(due.front().due.dueDate, QDate(2025, 1, 1));
}

// Licences are told apart by their whole text, and listed in the order of their texts.
void tst_ServiceDue::dueListKeysAndOrdersLicencesAsTexts()
{
    // These differ only in case, in trailing spaces or tabs, or after a long shared prefix, yet
    // each must stay its own vehicle.
    const QStringList licences{"AB",
                               "AB ",
                               "ab",
                               "ABCDEFGHIJKLMNOP-1",
                               "ABCDEFGHIJKLMNOP-2",
                               "ABCDEFGH",
                               "ABCDEFGH\t",
                               QString::fromUtf8("\u00c41"),
                               QString::fromUtf8("\uff21"),
                               "Z"};
    // The second pass adds a character beyond the Basic Multilingual Plane; as a surrogate pair it
    // sorts below the fullwidth letter in UTF-16 order, though its code point is higher.
    for (const bool beyondBmp : {false, true}) {
        QStringList all = licences;
        if (beyondBmp)
            all << QString::fromUtf8("\U0001F697");
        DueList list(intervals());
        qint64 sequence = 0;
        // Two jobs each, the second one newest: one vehicle per licence, its customer the newest.
        for (const QString& customer : {QStringLiteral("old"), QStringLiteral("new")})
            for (const QString& licence : all) {
                JobRecord job;
                job[FieldSlots::Sequence] = QString::number(++sequence);
                job[FieldSlots::Licence] = licence;
                job[FieldSlots::Distance] = QStringLiteral("1000");
                job[FieldSlots::CarType] = job[FieldSlots::EngineType] = QStringLiteral("0");
                job[FieldSlots::FirstService] = QStringLiteral("True");
                job[FieldSlots::RecordDate] = QStringLiteral("2024-01-01");
                job[FieldSlots::CustomerName] = customer;
                list.add(job);
            }
        // Each licence got two jobs, yet counts once.
        QCOMPARE(list.vehicles(), all.size());
        const std::vector<DueEntry> due = list.due(QDate(2025, 6, 1), 0);
        QStringList listed;
        for (const DueEntry& entry : due) {
            listed << entry.licence;
            // The customer comes from the job with the higher sequence, the one added in the
            // second round.
            QCOMPARE(entry.customer, QStringLiteral("new"));
        }
        QStringList sorted = all;
        // std::sort on QStrings uses QString's operator<, which compares UTF-16 code units, the
        // order the list must follow.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(listed, sorted);
    }
}

QTEST_GUILESS_MAIN(tst_ServiceDue)
#include "tst_ServiceDue.moc"
