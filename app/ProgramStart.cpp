#include "ProgramStart.h"

#include "DatabaseCommands.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QApplication>

int runProgram(int& argc, char** argv, const std::function<void(StartStep, QApplication&)>& watcher)
{
    // The commands that work on a database need no window (nor a desktop).
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        if (DatabaseCommands::asksForCommand(arguments)) {
            QCoreApplication console(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Garvex"));
            QCoreApplication::setApplicationVersion(QStringLiteral(GARVEX_VERSION));
            if (const std::optional<int> done = DatabaseCommands::runCommand(arguments))
                return *done;
        }
    }
    QApplication app(argc, argv);
    const auto reached = [&](StartStep step) {
        if (watcher)
            watcher(step, app);
    };
    reached(StartStep::ApplicationCreated);
    // The options left once Qt took its own must all be known.
    if (const std::optional<int> refused = DatabaseCommands::runCommand(QApplication::arguments()))
        return *refused;
    QApplication::setApplicationName(QStringLiteral("Garvex"));
    // The program ends when the main window goes, not when the splash window does.
    QApplication::setQuitOnLastWindowClosed(false);
    registerFontSubstitutes();
    reached(StartStep::FontsRegistered);

    Services services(Services::programFolder());
    reached(StartStep::ServicesCreated);
    const Result<DatabaseAddress> address = DatabaseCommands::chosenDatabase(
        QApplication::arguments(), services.settings, services.folder());
    WorkshopStores stores(address
                              ? address.value()
                              : DatabaseAddress::file(WorkshopDatabase::pathIn(services.folder())));
    if (!address)
        services.messages.inform(address.error() + QStringLiteral("\r\nGarvex opens the database "
                                                                  "file beside the program."));
    MainWindow window(services, stores);
    reached(StartStep::MainWindowBuilt);
    SplashWindow splash(window);
    reached(StartStep::SplashBuilt);
    splash.show();
    splash.activateWindow();
    reached(StartStep::SplashShown);
    return app.exec();
}
