/*
 * Counts jobs on a worker thread with a database connection of its own and hands progress and the
 * result back through queued calls that run on this object's thread. start stops any earlier
 * worker, raises the run number and gives the new worker a cancel flag of its own. Every queued
 * call carries the run number, so reportProgress and reportResult drop anything from a run that
 * cancel or a newer start has replaced. stopWorker sets the flag and waits, so at most one worker
 * exists at a time; reportResult joins and deletes the worker once its last call arrives.
 */
#include "StatisticsRun.h"

#include "store/CatalogueStore.h"
#include "store/JobScan.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// The worker reports its progress at most this often.
constexpr qint64 ProgressEveryMs = 50;
} // namespace

StatisticsRun::StatisticsRun(QObject* parent)
    : QObject(parent)
{}

StatisticsRun::~StatisticsRun()
{
    stopWorker();
}

StatisticsNames StatisticsRun::namesOf(const CatalogueStore& catalogue)
{
    StatisticsNames names;
    // The true argument takes in retired models too; when the catalogue cannot be read, the names
    // come back empty and the jobs are named by number.
    const Result<std::vector<CatalogueStore::Model>> models = catalogue.models(true);
    if (!models)
        return names;
    // The lists of the main window: car types in the order they first come, and the engines of
    // each car type in model order.
    QStringList carTypes;
    for (const CatalogueStore::Model& model : models.value()) {
        // Models are grouped by car type in the order the types first appear; with models A
        // petrol, B diesel and A diesel, carTypes becomes [A, B], names.models[0] holds A petrol
        // and A diesel, and names.models[1] holds B diesel.
        qsizetype carType = carTypes.indexOf(model.carType);
        if (carType < 0) {
            carType = carTypes.size();
            carTypes << model.carType;
            names.models.emplace_back();
        }
        StatisticsNames::Model named;
        named.name = model.carType + QLatin1Char(' ') + model.engine;
        ItemGrid grid;
        if (catalogue.readItemTable(model.itemTable, grid)) {
            for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
                const QString name = grid.ofBox(box, ItemGrid::Name).trimmed();
                // A box whose name is "**" is left without a name; box numbers map to index box -
                // 1, so box 1 lands at index 0.
                if (name != QLatin1String("**"))
                    named.items[std::size_t(box - 1)] = name;
            }
        }
        names.models[std::size_t(carType)].push_back(std::move(named));
    }
    return names;
}

void StatisticsRun::start(const DatabaseAddress& database, const StatisticsPeriod& period,
                          StatisticsNames names, const QLocale& locale)
{
    stopWorker();
    // The run number is taken before the thread starts, so every call this worker queues carries
    // it.
    const quint64 run = ++m_run;
    // Each run gets a new flag, and the lambda holds its own shared pointer to it, so the flag
    // outlives a replaced m_cancelled.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelled = cancelled;
    m_worker = QThread::create(
        [this, run, cancelled, database, period, names = std::move(names), locale]() mutable {
            JobStatistics statistics(period, std::move(names), locale);
            QElapsedTimer sinceReport;
            sinceReport.start();
            // Both the job callback and the progress callback return false once cancellation has
            // been asked for.
            const Result<qint64> read = JobScan(database).forEachJob(
                [&](const QString& date, qint64 jobs) { return statistics.admit(date, jobs); },
                [&](const JobRecord& job, const std::vector<JobItemLine>& lines) {
                    statistics.add(job, lines);
                    return !cancelled->load();
                },
                [&](double done) {
                    // At most one progress call is queued per 50 ms, so a long scan does not flood
                    // the window's event queue.
                    if (sinceReport.elapsed() >= ProgressEveryMs) {
                        sinceReport.restart();
                        QMetaObject::invokeMethod(
                            this, [this, run, done] { reportProgress(run, done); },
                            Qt::QueuedConnection);
                    }
                    return !cancelled->load();
                });
            // A cancelled run queues no result; cancel has already raised m_run, so a result would
            // be dropped anyway.
            if (cancelled->load())
                return;
            const Result<StatisticsResult> result =
                read ? Result<StatisticsResult>::success(statistics.result())
                     : Result<StatisticsResult>::failure(read.error());
            // A failed read is handed back too, carrying the read error in place of a result.
            QMetaObject::invokeMethod(
                this, [this, run, result] { reportResult(run, result); }, Qt::QueuedConnection);
        });
    m_worker->start();
}

void StatisticsRun::cancel()
{
    ++m_run; // whatever that run still hands back is dropped
    stopWorker();
}

void StatisticsRun::stopWorker()
{
    if (!m_worker)
        return;
    // The flag must be set before the wait, or the wait would last until the scan ends by itself.
    m_cancelled->store(true);
    // The worker looks at the flag after every job and every statement.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void StatisticsRun::reportProgress(quint64 run, double done)
{
    // Progress from a replaced or cancelled run fails the run-number check and is dropped.
    if (run == m_run && m_progress)
        m_progress(done);
}

void StatisticsRun::reportResult(quint64 run, const Result<StatisticsResult>& result)
{
    if (run != m_run)
        return;
    // The worker has ended (this was its last word); its thread is let go.
    if (m_worker) {
        // The worker may still be leaving its lambda after queuing this call, so the thread is
        // joined before it is deleted.
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    if (m_finished)
        m_finished(result);
}
