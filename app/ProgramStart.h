#pragma once

#include <functional>

class QApplication;

// The steps of the program's start, in their order.
enum class StartStep {
    ApplicationCreated, // the application object exists, nothing else yet
    FontsRegistered,
    ServicesCreated,
    MainWindowBuilt, // the main window's controls and procedures
    SplashBuilt,     // the splash window, with the main window's form load behind it
    SplashShown,     // asked to show; the desktop exposes it a little later
};

// Starts Garvex as the desktop starts it and runs it until it ends; returns the exit code.
// Each step reached is reported to the watcher, when one is given, with the application
// object (the start-up benchmark watches the steps and the first window that is exposed).
int runProgram(int& argc, char** argv,
               const std::function<void(StartStep, QApplication&)>& watcher = {});
