#include "core/JobStatistics.h"
#include "store/JobScan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = app.arguments().value(1);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        JobStatistics statistics((app.arguments().value(2) == "all" ? StatisticsPeriod::all() : StatisticsPeriod::year(2020)));
        const Result<qint64> read = JobScan(path).forEachJob(
            [&](const QString& date, qint64 jobs) { return statistics.admit(date, jobs); },
            [&](const JobRecord& job, const std::vector<JobItemLine>& lines) {
                statistics.add(job, lines);
                return true;
            });
        const StatisticsResult result = statistics.result();
        std::printf("%lld jobs read, %lld counted, %lld revenue, %lld undated: %lld ms\n",
                    read ? (long long)read.value() : -1LL, (long long)result.total.jobs,
                    (long long)result.total.revenue, (long long)result.undated.jobs,
                    (long long)timer.elapsed());
    }
}
