// Times the due list over a large database: the read itself (the store's pass and the core's
// projections, in the calling thread), the window's whole run (worker thread, progress bar,
// table) with the longest the window's event loop waited meanwhile, and the next due of single
// licences as the retrieval and the history work it out. With --picture it shows the window over
// the file and saves a picture of it instead.
//   due_bench <database> [runs]
//   due_bench <database> --picture <file.png>
#include "core/ServiceDue.h"
#include "platform/Services.h"
#include "store/DueScan.h"
#include "store/WorkshopStores.h"
#include "workshop/DueListWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
// The day the lists are made on: the generator's jobs run up to 2026.
const QDate Today(2026, 6, 1);

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// The processor time of the calling thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// From Show to the list shown, and the longest gap between two ticks of a 5 ms timer of the
// window's thread meanwhile.
std::pair<double, double> windowRun(DueListWindow& window)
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
    window.showDueList();
    // Waits for events as the window's own loop does (the ticker wakes it every 5 ms).
    while (window.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {double(clock.nsecsElapsed()) / 1e6, longestWait};
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(
            stderr,
            "usage: due_bench <database file or URL> [runs] | <database> --picture <png>\n");
        return 2;
    }
    const Result<DatabaseAddress> address = DatabaseAddress::parse(args.at(1));
    if (!address) {
        std::fprintf(stderr, "%s\n", qPrintable(address.error()));
        return 2;
    }
    const bool picture = args.value(2) == QLatin1String("--picture");
    // The generator writes its dates as MM/dd/yy, the short format of this locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QTemporaryDir folder;
    Services services(folder.path(), folder.filePath(QStringLiteral("garvex.conf")));
    services.setScripted(true);
    services.clock.fixAt(QDateTime(Today, QTime(9, 0)));
    WorkshopStores stores(address.value());
    DueListWindow window(services, stores);

    if (picture) {
        window.resize(1100, 640);
        window.show();
        windowRun(window);
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        app.exec();
        return window.grab().save(args.value(3)) ? 0 : 1;
    }

    const int runs = std::max(1, args.value(2).toInt() > 0 ? args.value(2).toInt() : 3);
    std::vector<double> reads;
    std::vector<double> readsCpu;
    std::vector<double> whole;
    std::vector<double> waits;
    DueScanResult last;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        Result<DueScanResult> due = DueScan::run(address.value(), Today, 30);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double cpuMs = threadCpuMs() - cpu;
        if (!due) {
            std::fprintf(stderr, "%s\n", qPrintable(due.error()));
            return 1;
        }
        last = std::move(due.value());
        const auto [windowMs, waitMs] = windowRun(window);
        if (run == 0)
            continue; // warm-up
        reads.push_back(ms);
        readsCpu.push_back(cpuMs);
        whole.push_back(windowMs);
        waits.push_back(waitMs);
    }

    // The pass and the projections alone: a day a century back, when nothing is due yet.
    std::vector<double> passes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const Result<DueScanResult> none = DueScan::run(address.value(), Today.addYears(-100), 0);
        passes.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!none || !none.value().entries.empty())
            return 1;
    }

    // Next due of single licences: their jobs through the licence index, the intervals, the
    // projection; licences taken from the list, one in every hundred. The first one also opens
    // the kept connection and compiles its statements (the program opens the connection at
    // start); each is timed on the clock and on the thread's processor time, which a loaded
    // machine does not stretch.
    std::vector<double> single;
    std::vector<double> singleCpu;
    double first = 0;
    for (std::size_t k = 0; k < last.entries.size() && single.size() < 1000; k += 97) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const auto jobs = stores.records().jobsOfLicence(last.entries[k].licence);
        const auto intervals = stores.catalogue().serviceIntervals();
        if (!jobs || !intervals)
            return 1;
        const QStringList lines = ServiceDue::lines(
            ServiceDue::nextDue(ServiceDue::visitsOf(jobs.value()), intervals.value()), Today);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (lines.isEmpty())
            return 1;
        if (k == 0) {
            first = ms;
            continue;
        }
        single.push_back(ms);
        singleCpu.push_back(threadCpuMs() - cpu);
    }

    std::printf("jobs in the file\t%lld\n", (long long)last.jobs);
    std::printf("vehicles\t%lld\n", (long long)last.vehicles);
    std::printf("services due within 30 days or overdue\t%zu\n", last.entries.size());
    std::printf("jobs without a readable distance or date\t%lld\n", (long long)last.skippedJobs);
    std::printf("due list read (store and core), median ms\t%.0f\n", median(reads));
    std::printf("due list read, processor time of its thread, median ms\t%.0f\n", median(readsCpu));
    std::printf("read and projections with nothing due, median ms\t%.0f\n", median(passes));
    std::printf("window, Show to list shown, median ms\t%.0f\n", median(whole));
    std::printf("window, longest wait of its event loop, median ms\t%.0f\n", median(waits));
    std::printf("next due of one licence, first (opens the connection), ms\t%.2f\n", first);
    std::printf("next due of one licence, median ms\t%.2f\n", median(single));
    std::printf("next due of one licence, 99th percentile ms\t%.2f\n", percentile(single, 0.99));
    std::printf("next due of one licence, slowest ms\t%.2f\n",
                *std::max_element(single.begin(), single.end()));
    std::printf("next due of one licence, slowest processor time ms\t%.2f\n",
                *std::max_element(singleCpu.begin(), singleCpu.end()));
    return 0;
}
