// Starts Garvex as app/main.cpp does, prints when its first window (the splash window) has been
// exposed and painted, with the peak memory until then, and ends. See bench/startup.sh.
#include "FirstExposeProbe.h"
#include "ProgramStart.h"

#include <QApplication>

namespace {
const char* stepName(StartStep step)
{
    switch (step) {
    case StartStep::ApplicationCreated:
        return "application";
    case StartStep::FontsRegistered:
        return "fonts";
    case StartStep::ServicesCreated:
        return "services";
    case StartStep::MainWindowBuilt:
        return "main-window";
    case StartStep::SplashBuilt:
        return "splash-and-form-load";
    case StartStep::SplashShown:
        return "show";
    }
    return "?";
}
} // namespace

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](StartStep step, QApplication& app) {
        if (step == StartStep::ApplicationCreated)
            new FirstExposeProbe(app);
        FirstExposeProbe::mark(stepName(step));
    });
}
