/*
 * Runs the work on its own thread while this thread waits in a local event loop that excludes user
 * input. The loop lets windows repaint and a window-modal progress dialog appear after half a
 * second. A timer polls percent every 100 ms.
 */
#include "BackgroundTask.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace BackgroundTask {

void run(QWidget* parent, const QString& title, const QString& label,
         const std::function<void()>& work, const std::function<int()>& percent)
{
    QProgressDialog progress(label, QString(), 0, 100, parent);
    progress.setObjectName(QStringLiteral("BackgroundTaskProgress"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(500);

    const std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // finished is emitted on the worker thread; a queued connection delivers quit through this
    // thread's event loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        const int done = percent ? percent() : -1;
        if (done < 0) {
            progress.setRange(0, 0);
            progress.setValue(0);
        } else {
            progress.setRange(0, 100);
            // The value is capped at 99, so the bar never shows full while the thread still runs;
            // for example, 100 shows as 99.
            progress.setValue(std::clamp(done, 0, 99));
        }
    });
    thread->start();
    poll.start();
    // Work that ended before this point skips the loop; wait() then joins the thread in either
    // case.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

} // namespace BackgroundTask
