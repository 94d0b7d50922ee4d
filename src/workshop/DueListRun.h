#pragma once

#include "core/Result.h"
#include "store/DatabaseAddress.h"
#include "store/DueScan.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

// One read of the due list at a time, in a worker thread with a database connection of its own
// (see StatisticsRun): progress now and then, and the result at the end, handed back on the
// thread of this object. The result is moved, never copied: a list of a million jobs holds
// hundreds of thousands of rows.
class DueListRun : public QObject {
public:
    explicit DueListRun(QObject* parent = nullptr);
    // Cancels a run still going and waits for its worker to end.
    ~DueListRun() override;

    // Starts a run; a run still going is cancelled first.
    void start(const DatabaseAddress& address, QDate today, int days,
               const QLocale& locale = QLocale());
    void cancel();
    bool isRunning() const { return m_worker != nullptr; }

    void setProgress(std::function<void(double done)> progress)
    {
        m_progress = std::move(progress);
    }
    // The receiver may take the result's rows.
    void setFinished(std::function<void(Result<DueScanResult>& result)> finished)
    {
        m_finished = std::move(finished);
    }

private:
    void stopWorker();
    void reportProgress(quint64 run, double done);
    void reportResult(quint64 run, Result<DueScanResult>& result);

    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    quint64 m_run = 0;
    std::function<void(double)> m_progress;
    std::function<void(Result<DueScanResult>&)> m_finished;
};
