#pragma once

#include "core/JobStatistics.h"
#include "core/Result.h"
#include "store/DatabaseAddress.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class CatalogueStore;
class QThread;

// One statistics run at a time, in a worker thread with a database connection of its own, so
// that the window stays responsive over a million jobs. What the worker finds is handed back on
// the thread of this object (the window's): progress now and then, and the result at the end.
class StatisticsRun : public QObject {
public:
    explicit StatisticsRun(QObject* parent = nullptr);
    // Cancels a run still going and waits for its worker to end.
    ~StatisticsRun() override;

    // What the models and their items are called today, for naming what the jobs hold: the
    // models of the catalogue, retired ones too (their positions stay theirs), and the items of
    // each model's table. A table that cannot be read leaves its items to be named by number.
    static StatisticsNames namesOf(const CatalogueStore& catalogue);

    // Starts a run over the database (a file or a server database); a run still going is
    // cancelled first.
    void start(const DatabaseAddress& database, const StatisticsPeriod& period,
               StatisticsNames names, const QLocale& locale = QLocale());
    // Asks the worker to stop; nothing more is handed back from that run.
    void cancel();
    bool isRunning() const { return m_worker != nullptr; }

    // done: 0 to 1.
    void setProgress(std::function<void(double done)> progress)
    {
        m_progress = std::move(progress);
    }
    // The result, or why there is none.
    void setFinished(std::function<void(const Result<StatisticsResult>& result)> finished)
    {
        m_finished = std::move(finished);
    }

private:
    void stopWorker();
    void reportProgress(quint64 run, double done);
    void reportResult(quint64 run, const Result<StatisticsResult>& result);

    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    quint64 m_run = 0;
    std::function<void(double)> m_progress;
    std::function<void(const Result<StatisticsResult>&)> m_finished;
};
