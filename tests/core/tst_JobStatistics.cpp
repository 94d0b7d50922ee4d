/*
 * Checks JobStatistics against a small fixture whose figures are known by hand. A JobStatistics is
 * built from a period, the model and item names and a locale. Jobs are passed to add, optionally
 * after admit has judged their date text, and result then reports the totals, the out-of-period
 * and undated counts, breakdowns by month, service and model, and the most used items. The tests
 * check that every breakdown sums to the same total, that filtering with admit first changes
 * nothing, how months are listed, how models and items are named, and how periods are bounded and
 * captioned.
 */
#include "core/JobFacts.h"
#include "core/JobStatistics.h"

#include <QTest>

namespace {
// A stored job as the window writes it: date text, total line, service type (0 to 3), model
// positions, and the ticked boxes.
JobRecord job(const QString& date, const QString& totalLine, int service = 1, int carType = 0,
              int engine = 0, const QList<int>& ticked = {})
{
    JobRecord record;
    // Every item box is written as 1 or 0, so no box is left unset.
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
        record[box] = ticked.contains(box) ? QStringLiteral("1") : QStringLiteral("0");
    // Service s goes to slot FirstService + s - 1; a service of 0 leaves all three slots False.
    for (int s = 1; s <= 3; ++s)
        record[FieldSlots::FirstService + s - 1] =
            s == service ? QStringLiteral("True") : QStringLiteral("False");
    record[FieldSlots::CarType] = QString::number(carType);
    record[FieldSlots::EngineType] = QString::number(engine);
    record[FieldSlots::RecordDate] = date;
    record[FieldSlots::TotalLine] = totalLine;
    return record;
}

// Two models at car-type position 0 (engines 0 and 1) and one at position 1, retired or not:
// the names come from the whole list.
StatisticsNames names()
{
    StatisticsNames names;
    // models is indexed by car-type position and then engine position, and items[k] names box k +
    // 1, so model a's box 1 is Oil filter.
    StatisticsNames::Model a{QStringLiteral("TA EA"), {}};
    a.items[0] = QStringLiteral("Oil filter");
    a.items[1] = QStringLiteral("Wage");
    StatisticsNames::Model b{QStringLiteral("TA EB"), {}};
    b.items[0] = QStringLiteral("Oil filter");
    b.items[1] = QStringLiteral("Spark plugs");
    StatisticsNames::Model c{QStringLiteral("TB EC"), {}};
    c.items[0] = QStringLiteral("Air filter");
    names.models = {{a, b}, {c}};
    return names;
}

// The fixture of known figures (en_US dates): two jobs in March 2026, one in April 2026, one in
// December 2025, one whose date cannot be read, one without a total.
std::vector<JobRecord> fixture()
{
    // The jobs bring in 120, 1062, 50, 1000 and 70 in turn, and the last brings nothing because
    // its total line is empty. The fifth job's date is unreadable, and its model position 7 has no
    // entry in names().
    return {
        job("3/2/26", "TOTAL:100x1.2=$120", 1, 0, 0, {1, 2}),
        job("3/31/26", "TOTAL:885x1.2=$1,062", 2, 0, 1, {1}),
        job("2026-04-01", "TOTAL:50x1=$50", 3, 1, 0, {1}),
        job("12/31/25", "TOTAL:1000x1=$1,000", 1, 0, 0, {2}),
        job("yesterday", "TOTAL:70x1=$70", 0, 7, 3, {5}),
        job("4/15/26", "TOTAL:", 1, 0, 0, {}),
    };
}

// viaAdmit: as a large read does it, asking about each date before handing over the job.
StatisticsResult run(const StatisticsPeriod& period, const std::vector<JobRecord>& jobs,
                     bool viaAdmit = false)
{
    // en_US reads dates month first, so 3/2/26 falls in March.
    JobStatistics statistics(period, names(), QLocale(QStringLiteral("en_US")));
    for (const JobRecord& record : jobs) {
        if (!viaAdmit || statistics.admit(record[FieldSlots::RecordDate]))
            statistics.add(record);
    }
    return statistics.result();
}

QStringList lines(const std::vector<StatisticsResult::Line>& lines)
{
    // Each line becomes one "name jobs revenue" string, so two ordered lists can be compared with
    // a single QCOMPARE.
    QStringList shown;
    for (const auto& line : lines)
        shown << QStringLiteral("%1 %2 %3")
                     .arg(line.name)
                     .arg(line.figure.jobs)
                     .arg(line.figure.revenue);
    return shown;
}

qint64 sumRevenue(const std::vector<StatisticsResult::Line>& lines)
{
    qint64 sum = 0;
    for (const auto& line : lines)
        sum += line.figure.revenue;
    return sum;
}

qint64 sumJobs(const std::vector<StatisticsResult::Line>& lines)
{
    qint64 sum = 0;
    for (const auto& line : lines)
        sum += line.figure.jobs;
    return sum;
}
} // namespace

Q_DECLARE_METATYPE(StatisticsPeriod)

class tst_JobStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sumsEqualStoredTotals_data();
    void sumsEqualStoredTotals();
    void monthsOfThePeriod_data();
    void monthsOfThePeriod();
    void modelsAndItemsNamed();
    void topTenOrderedByUse();
    void periods_data();
    void periods();
};

void tst_JobStatistics::sumsEqualStoredTotals_data()
{
    QTest::addColumn<StatisticsPeriod>("period");
    QTest::addColumn<qint64>("jobs");
    QTest::addColumn<qint64>("revenue");
    QTest::addColumn<qint64>("outside");
    // withoutTotal counts jobs whose total line holds no amount. In the fixture that is the
    // 4/15/26 job, which still counts as a job, with revenue 0.
    QTest::addColumn<qint64>("withoutTotal");
    // The undated job: 1 job, 70 – counted only for all dates.
    QTest::newRow("all dates, undated counted")
        << StatisticsPeriod::all() << qint64(6) << qint64(120 + 1062 + 50 + 1000 + 70 + 0)
        << qint64(0) << qint64(1);
    // 2026 holds jobs 1, 2, 3 and 6, for 120 + 1062 + 50 = 1232. The December 2025 job is the one
    // outside, and the undated job is counted neither inside nor outside.
    QTest::newRow("year 2026") << StatisticsPeriod::year(2026) << qint64(4)
                               << qint64(120 + 1062 + 50) << qint64(1) << qint64(1);
    // Both the 2nd and the 31st fall in March, giving 120 + 1062 = 1182. The two April jobs and
    // the December one are the three outside.
    QTest::newRow("March, both ends of the month")
        << StatisticsPeriod::month(2026, 3) << qint64(2) << qint64(1182) << qint64(3) << qint64(0);
    QTest::newRow("quarter 1") << StatisticsPeriod::quarter(2026, 1) << qint64(2) << qint64(1182)
                               << qint64(3) << qint64(0);
    // The ends are put in order, and the range holds the December job (1000) and the first March
    // job (120), 1120 in all.
    QTest::newRow("range across the year's end, given backwards")
        << StatisticsPeriod::range(QDate(2026, 3, 2), QDate(2025, 12, 31)) << qint64(2)
        << qint64(1120) << qint64(3) << qint64(0);
    // All five dated jobs fall outside, and the undated one is still kept out of outside.
    QTest::newRow("a month without jobs")
        << StatisticsPeriod::month(2024, 2) << qint64(0) << qint64(0) << qint64(5) << qint64(0);
}

void tst_JobStatistics::sumsEqualStoredTotals()
{
    QFETCH(StatisticsPeriod, period);
    QFETCH(qint64, jobs);
    QFETCH(qint64, revenue);
    QFETCH(qint64, outside);
    QFETCH(qint64, withoutTotal);
    const StatisticsResult result = run(period, fixture());
    QCOMPARE(result.read, qint64(6));
    QCOMPARE(result.total, (StatisticsFigure{jobs, revenue}));
    QCOMPARE(result.outside, outside);
    QCOMPARE(result.withoutTotal, withoutTotal);
    // The undated job is always told, and placed only for all dates.
    QCOMPARE(result.undated, (StatisticsFigure{1, period.isAll() ? 70 : 0}));
    QCOMPARE(result.undatedCounted, period.isAll());
    // Every job read is inside, outside, or the one undated job when the period does not count it.
    QCOMPARE(result.read, result.total.jobs + result.outside + (period.isAll() ? 0 : 1));

    // Every breakdown adds up to the same total.
    StatisticsFigure months;
    for (const auto& month : result.months) {
        months.jobs += month.figure.jobs;
        months.revenue += month.figure.revenue;
    }
    // The undated job has no month, so it is added separately when the period counts it.
    if (result.undatedCounted) {
        months.jobs += result.undated.jobs;
        months.revenue += result.undated.revenue;
    }
    QCOMPARE(months, result.total);
    // Services and models cover exactly the counted jobs, including the undated one under all
    // dates, so their sums equal jobs and revenue directly.
    QCOMPARE(sumJobs(result.services), jobs);
    QCOMPARE(sumRevenue(result.services), revenue);
    QCOMPARE(sumJobs(result.models), jobs);
    QCOMPARE(sumRevenue(result.models), revenue);

    // Turning jobs away by their date first counts the same.
    const StatisticsResult admitted = run(period, fixture(), true);
    QCOMPARE(admitted.read, result.read);
    QCOMPARE(admitted.total, result.total);
    QCOMPARE(admitted.outside, result.outside);
    QCOMPARE(admitted.undated, result.undated);
    QCOMPARE(admitted.withoutTotal, result.withoutTotal);
    QCOMPARE(lines(admitted.services), lines(result.services));
    QCOMPARE(lines(admitted.models), lines(result.models));
}

void tst_JobStatistics::monthsOfThePeriod_data()
{
    QTest::addColumn<StatisticsPeriod>("period");
    QTest::addColumn<QStringList>("months"); // "yyyy-MM jobs revenue"
    // Empty months of a quarter are listed with zero figures.
    QTest::newRow("quarter: every month, empty ones too")
        << StatisticsPeriod::quarter(2026, 2)
        << QStringList{"2026-04 2 50", "2026-05 0 0", "2026-06 0 0"};
    // Under all dates the list runs from the first to the last dated month, gaps included. April
    // has two jobs, one of them without a total, hence 50.
    QTest::newRow("all dates: first to last dated month")
        << StatisticsPeriod::all()
        << QStringList{"2025-12 1 1000", "2026-01 0 0", "2026-02 0 0", "2026-03 2 1182",
                       "2026-04 2 50"};
    // Only days inside the range count, so 3/2 and 4/15 are left out although they fall in the
    // months the range touches.
    QTest::newRow("range: the months it touches")
        << StatisticsPeriod::range(QDate(2026, 3, 31), QDate(2026, 4, 1))
        << QStringList{"2026-03 1 1062", "2026-04 1 50"};
}

void tst_JobStatistics::monthsOfThePeriod()
{
    QFETCH(StatisticsPeriod, period);
    QFETCH(QStringList, months);
    QStringList shown;
    for (const auto& month : run(period, fixture()).months)
        shown << QStringLiteral("%1-%2 %3 %4")
                     .arg(month.year)
                     .arg(month.month, 2, 10, QLatin1Char('0'))
                     .arg(month.figure.jobs)
                     .arg(month.figure.revenue);
    QCOMPARE(shown, months);
}

void tst_JobStatistics::modelsAndItemsNamed()
{
    std::vector<JobRecord> jobs = fixture();
    // A job that kept its item lines is named by them, not by its boxes.
    jobs.push_back(job("5/1/26", "TOTAL:10x1=$10", 1, 1, 0, {1}));
    // Each saved line holds a position, a box number and a name. A name of only blanks falls back
    // to the number, giving item 9.
    const std::vector<JobItemLine> saved{{1, 1, "Air filter", "", "", "", "", ""},
                                         {2, 9, "  ", "", "", "", "", ""},
                                         {3, 3, "Brake fluid", "", "", "", "", ""}};
    JobStatistics statistics(StatisticsPeriod::all(), names(), QLocale(QStringLiteral("en_US")));
    // Only the last job gets saved lines; every other job passes an empty list and is named from
    // the catalogue.
    for (std::size_t k = 0; k < jobs.size(); ++k)
        statistics.add(jobs[k], k + 1 == jobs.size() ? saved : std::vector<JobItemLine>{});
    const StatisticsResult result = statistics.result();

    // TA EA has jobs 1, 4 and 6 (120 + 1000 + 0), TB EC has job 3 and the added job (50 + 10), and
    // the job whose model has no name falls under unknown model.
    QCOMPARE(lines(result.models),
             (QStringList{"TA EA 3 1120", "TB EC 2 60", "TA EB 1 1062", "unknown model 1 70"}));

    using Source = StatisticsResult::ItemSource;
    QStringList items;
    // Each entry is shown as name, uses and source, with the source as a number.
    for (const auto& item : result.topItems)
        items << QStringLiteral("%1 %2 %3").arg(item.name).arg(item.uses).arg(int(item.source));
    // Oil filter: box 1 of both TA models; Air filter: box 1 of TB by catalogue and a saved line;
    // the unknown model's box 5 and a saved line without a name have only their numbers.
    QCOMPARE(items, (QStringList{
                        QStringLiteral("Air filter 2 %1").arg(int(Source::Mixed)),
                        QStringLiteral("Oil filter 2 %1").arg(int(Source::Catalogue)),
                        QStringLiteral("Wage 2 %1").arg(int(Source::Catalogue)),
                        QStringLiteral("Brake fluid 1 %1").arg(int(Source::SavedLines)),
                        QStringLiteral("item 5 1 %1").arg(int(Source::BoxNumber)),
                        QStringLiteral("item 9 1 %1").arg(int(Source::SavedLines)),
                    }));
}

void tst_JobStatistics::topTenOrderedByUse()
{
    std::vector<JobRecord> jobs;
    // Box b is ticked on 20 - b jobs of the unknown model: boxes 1 to 10 lead, and box 11 is left
    // out although it is used too.
    for (int n = 0; n < 19; ++n) {
        QList<int> ticked;
        for (int box = 1; box <= 19 - n; ++box)
            ticked << box;
        // Model 9 with engine 9 has no name, so each box is named by its number.
        jobs.push_back(job("1/1/26", "TOTAL:1x1=$1", 1, 9, 9, ticked));
    }
    const StatisticsResult result = run(StatisticsPeriod::year(2026), jobs);
    QCOMPARE(result.topItems.size(), std::size_t(10));
    for (int k = 0; k < 10; ++k) {
        // Entry k is box k + 1 with 19 - k uses, most used first, named by itemNumberName as boxes
        // without a catalogue name are.
        QCOMPARE(result.topItems[std::size_t(k)].name, JobStatistics::itemNumberName(k + 1));
        QCOMPARE(result.topItems[std::size_t(k)].uses, qint64(19 - k));
    }
}

void tst_JobStatistics::periods_data()
{
    QTest::addColumn<StatisticsPeriod>("period");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("caption");
    // A leap-year February ends on the 29th.
    QTest::newRow("leap February") << StatisticsPeriod::month(2028, 2) << QDate(2028, 2, 1)
                                   << QDate(2028, 2, 29) << "February 2028";
    QTest::newRow("4th quarter") << StatisticsPeriod::quarter(2026, 4) << QDate(2026, 10, 1)
                                 << QDate(2026, 12, 31) << "Q4 2026";
    QTest::newRow("year") << StatisticsPeriod::year(2026) << QDate(2026, 1, 1)
                          << QDate(2026, 12, 31) << "2026";
    QTest::newRow("one day") << StatisticsPeriod::range(QDate(2026, 5, 5), QDate(2026, 5, 5))
                             << QDate(2026, 5, 5) << QDate(2026, 5, 5)
                             << "2026-05-05 to 2026-05-05";
}

void tst_JobStatistics::periods()
{
    QFETCH(StatisticsPeriod, period);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, caption);
    QCOMPARE(period.first, first);
    QCOMPARE(period.last, last);
    QCOMPARE(period.caption(), caption);
    // Both ends are inside the period, the day before and the day after are not, and an invalid
    // date is not contained.
    QVERIFY(period.contains(first) && period.contains(last));
    QVERIFY(!period.contains(first.addDays(-1)) && !period.contains(last.addDays(1)));
    QVERIFY(!period.contains(QDate()));
}

QTEST_GUILESS_MAIN(tst_JobStatistics)
#include "tst_JobStatistics.moc"
