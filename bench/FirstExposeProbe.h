#pragma once

#include <QObject>

class QCoreApplication;

// Watches an application for the first of its windows that the desktop exposes. Once that
// window has painted itself, prints to standard output
//     exposed <CLOCK_MONOTONIC in ns> <peak resident memory in KiB>
// and ends the application. mark() prints a step of the start the same way:
//     step <name> <CLOCK_MONOTONIC in ns>
// The process that started the program takes the time differences against its own clock.
class FirstExposeProbe : public QObject {
public:
    explicit FirstExposeProbe(QCoreApplication& app);

    static void mark(const char* step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    bool m_seen = false;
};
