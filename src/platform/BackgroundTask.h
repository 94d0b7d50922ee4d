#pragma once

#include <QString>
#include <functional>

class QWidget;

// Long work that needs no window: done on a thread of its own while a progress window shows
// over the parent (after a moment, so that short work shows nothing). The program's windows
// keep being drawn, and the call returns when the work is done.
namespace BackgroundTask {

// work runs on the other thread and must not touch windows or the program's own database
// connection. percent is asked every tenth of a second on this thread: 0 to 100, or -1 for work
// whose share done is not known.
void run(QWidget* parent, const QString& title, const QString& label,
         const std::function<void()>& work, const std::function<int()>& percent = {});

} // namespace BackgroundTask
