// Times the statistics of a year over a large database: the count itself (the store's read and
// the core's figures, in the calling thread) and the window's whole run (worker thread, progress
// bar, table and charts), with the longest the window's event loop waited meanwhile. With
// --picture it shows the window over the file and saves a picture of it instead. The database is
// a file or a server URL (postgresql://…).
//   statistics_bench <database> [runs] [year]
//   statistics_bench <database> --picture <file.png> [year]
#include "core/JobStatistics.h"
#include "platform/Services.h"
#include "store/JobScan.h"
#include "store/WorkshopStores.h"
#include "workshop/StatisticsRun.h"
#include "workshop/StatisticsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
// The processor time of each window run (both threads).
std::vector<double> windowCpu;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QSpinBox* yearBox(StatisticsWindow& window)
{
    for (QSpinBox* box : window.findChildren<QSpinBox*>())
        if (box->accessibleName() == QLatin1String("Year"))
            return box;
    return nullptr;
}

// One run of the window: from Show to the figures on screen, and the longest gap between two
// ticks of a 5 ms timer of the window's thread meanwhile.
std::pair<double, double> windowRun(StatisticsWindow& window)
{
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double longestWait = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    const double cpuStart = processCpuMs();
    window.showStatistics();
    while (window.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    windowCpu.push_back(processCpuMs() - cpuStart);
    return {ms, longestWait};
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: statistics_bench <database> [runs] [year] | "
                             "<database> --picture <file.png> [year]\n");
        return 2;
    }
    const Result<DatabaseAddress> address = DatabaseAddress::parse(args.at(1));
    if (!address) {
        std::fprintf(stderr, "%s\n", qPrintable(address.error()));
        return 2;
    }
    const bool picture = args.value(2) == QLatin1String("--picture");
    const int year = (picture ? args.value(4) : args.value(3)).toInt() > 0
                         ? (picture ? args.value(4) : args.value(3)).toInt()
                         : 2015;
    // The generator writes its dates as MM/dd/yy, the short format of this locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QTemporaryDir folder;
    Services services(folder.path(), folder.filePath(QStringLiteral("garvex.conf")));
    services.setScripted(true);
    WorkshopStores stores(address.value());
    StatisticsWindow window(services, stores);
    window.setPeriodKind(StatisticsWindow::Year);
    yearBox(window)->setValue(year);

    if (picture) {
        window.show();
        windowRun(window);
        if (!window.result()) {
            std::fprintf(stderr, "no figures: %s\n", qPrintable(window.statusText()));
            return 1;
        }
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        app.exec();
        return window.grab().save(args.value(3)) ? 0 : 1;
    }

    const int runs = std::max(1, args.value(2).toInt() > 0 ? args.value(2).toInt() : 5);
    std::vector<double> counts;
    std::vector<double> cpu;
    std::vector<double> whole;
    std::vector<double> waits;
    qint64 jobs = 0;
    qint64 read = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = processCpuMs();
        JobStatistics statistics(StatisticsPeriod::year(year),
                                 StatisticsRun::namesOf(stores.catalogue()));
        const Result<qint64> visited =
            JobScan(address.value())
                .forEachJob(
                    [&](const QString& date, qint64 n) { return statistics.admit(date, n); },
                    [&](const JobRecord& job, const std::vector<JobItemLine>& lines) {
                        statistics.add(job, lines);
                        return true;
                    });
        const StatisticsResult result = statistics.result();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double cpuMs = processCpuMs() - cpuStart;
        if (!visited) {
            std::fprintf(stderr, "%s\n", qPrintable(visited.error()));
            return 1;
        }
        jobs = result.total.jobs;
        read = result.read;
        const auto [windowMs, waitMs] = windowRun(window);
        if (run == 0)
            continue; // warm-up
        counts.push_back(ms);
        cpu.push_back(cpuMs);
        whole.push_back(windowMs);
        waits.push_back(waitMs);
    }
    std::printf("jobs in the file\t%lld\n", (long long)read);
    std::printf("jobs of %d\t%lld\n", year, (long long)jobs);
    std::printf("count (store and core), median ms\t%.0f\n", median(counts));
    std::printf("count (store and core), processor time, median ms\t%.0f\n", median(cpu));
    std::printf("window, Show to figures shown, median ms\t%.0f\n", median(whole));
    windowCpu.erase(windowCpu.begin()); // warm-up
    std::printf("window, processor time of both threads, median ms\t%.0f\n", median(windowCpu));
    std::printf("window, slowest run ms\t%.0f\n", *std::max_element(whole.begin(), whole.end()));
    std::printf("window, longest wait of its event loop ms\t%.0f\n",
                *std::max_element(waits.begin(), waits.end()));

    // All dates, once, for comparison.
    window.setPeriodKind(StatisticsWindow::AllDates);
    const auto [allMs, allWait] = windowRun(window);
    std::printf("window, all dates, ms\t%.0f\n", allMs);
    std::printf("window, all dates, longest wait of its event loop ms\t%.0f\n", allWait);
    return 0;
}
