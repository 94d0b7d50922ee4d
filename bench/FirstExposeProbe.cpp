#include "FirstExposeProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The high-water mark of the resident set of this process image. getrusage() would also count
// what the starting process had resident when it forked, so the kernel's own figure is read.
long peakResidentKiB()
{
    long kib = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                kib = std::strtol(line + 6, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
    }
    return kib;
}
} // namespace

FirstExposeProbe::FirstExposeProbe(QCoreApplication& app)
    : QObject(&app)
{
    app.installEventFilter(this);
}

void FirstExposeProbe::mark(const char* step)
{
    std::printf("step %s %lld\n", step, monotonicNs());
}

bool FirstExposeProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_seen && event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isExposed()) {
            m_seen = true;
            // The window paints itself while it handles the event; the report comes after that.
            QTimer::singleShot(0, this, [this] { report(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void FirstExposeProbe::report()
{
    std::printf("exposed %lld %ld\n", monotonicNs(), peakResidentKiB());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
