#include "ProgramStart.h"

#include "platform/Fonts.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QApplication>

int runProgram(int& argc, char** argv, const std::function<void(StartStep, QApplication&)>& watcher)
{
    QApplication app(argc, argv);
    const auto reached = [&](StartStep step) {
        if (watcher)
            watcher(step, app);
    };
    reached(StartStep::ApplicationCreated);
    QApplication::setApplicationName(QStringLiteral("Garvex"));
    // The program ends when the main window goes, not when the splash window does.
    QApplication::setQuitOnLastWindowClosed(false);
    registerFontSubstitutes();
    reached(StartStep::FontsRegistered);

    Services services(Services::programFolder());
    reached(StartStep::ServicesCreated);
    WorkshopStores stores(WorkshopDatabase::pathIn(services.folder()));
    MainWindow window(services, stores);
    reached(StartStep::MainWindowBuilt);
    SplashWindow splash(window);
    reached(StartStep::SplashBuilt);
    splash.show();
    splash.activateWindow();
    reached(StartStep::SplashShown);
    return app.exec();
}
