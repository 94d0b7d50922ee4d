/*
 * Runs DueScan::run on a QThread and hands progress and the result back to this object's thread
 * through queued invocations. A run counter is bumped by every start and cancel, and it stamps
 * each report, so reports from a superseded run are dropped. A shared atomic flag lets stopWorker
 * ask the scan to stop before it joins the thread.
 */
#include "DueListRun.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// The worker reports its progress at most this often.
constexpr qint64 ProgressEveryMs = 50;
} // namespace

DueListRun::DueListRun(QObject* parent)
    : QObject(parent)
{}

DueListRun::~DueListRun()
{
    stopWorker();
}

void DueListRun::start(const DatabaseAddress& address, QDate today, int days, const QLocale& locale)
{
    stopWorker();
    // The worker captures this number; reportProgress and reportResult compare it with the current
    // m_run.
    const quint64 run = ++m_run;
    // The flag is shared with the worker, so it stays alive for that worker even after a later
    // start replaces m_cancelled.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelled = cancelled;
    m_worker = QThread::create([this, run, cancelled, address, today, days, locale] {
        QElapsedTimer sinceReport;
        sinceReport.start();
        auto result = std::make_shared<Result<DueScanResult>>(
            DueScan::run(address, today, days, locale, [&](double done) {
                // Throttles the queued calls so a fast scan does not flood the event loop; the
                // callback's return value tells the scan whether to go on.
                if (sinceReport.elapsed() >= ProgressEveryMs) {
                    sinceReport.restart();
                    QMetaObject::invokeMethod(
                        this, [this, run, done] { reportProgress(run, done); },
                        Qt::QueuedConnection);
                }
                return !cancelled->load();
            }));
        // A cancelled run posts no result at all.
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, run, result] { reportResult(run, *result); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void DueListRun::cancel()
{
    ++m_run; // whatever that run still hands back is dropped
    stopWorker();
}

void DueListRun::stopWorker()
{
    if (!m_worker)
        return;
    m_cancelled->store(true);
    // The worker looks at the flag after every slice of jobs.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void DueListRun::reportProgress(quint64 run, double done)
{
    if (run == m_run && m_progress)
        m_progress(done);
}

void DueListRun::reportResult(quint64 run, Result<DueScanResult>& result)
{
    if (run != m_run)
        return;
    // The result is posted only at the end of the worker's function, so wait() returns promptly.
    // The thread is gone before m_finished runs, so isRunning() is already false inside it.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    if (m_finished)
        m_finished(result);
}
