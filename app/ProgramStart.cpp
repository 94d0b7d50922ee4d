#include "ProgramStart.h"

#include "DataLocation.h"
#include "ProgramInfo.h"
#include "ProgramOptions.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "store/WorkshopStores.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --help, --version and a command line that is refused end here, before any application
// object or window is made, so they work without a display.
int answerWithoutWindow(const ProgramOptions& options)
{
    const bool refused = options.action == ProgramOptions::Action::Refuse;
    std::FILE* out = refused ? stderr : stdout;
    std::fputs(options.text.toLocal8Bit().constData(), out);
    std::fflush(out);
    return refused ? 1 : 0;
}

} // namespace

int runProgram(int& argc, char** argv, const std::function<void(StartStep, QApplication&)>& watcher)
{
    const ProgramOptions options = ProgramOptions::parse(argumentsOf(argc, argv));
    if (options.action != ProgramOptions::Action::Run)
        return answerWithoutWindow(options);

    QApplication app(argc, argv);
    const auto reached = [&](StartStep step) {
        if (watcher)
            watcher(step, app);
    };
    reached(StartStep::ApplicationCreated);
    QApplication::setApplicationName(QStringLiteral("Garvex"));
    QApplication::setApplicationVersion(QLatin1String(ProgramInfo::Version));
    QGuiApplication::setDesktopFileName(QLatin1String(ProgramInfo::ApplicationId));
    // The program ends when the main window goes, not when the splash window does.
    QApplication::setQuitOnLastWindowClosed(false);
    registerFontSubstitutes();
    reached(StartStep::FontsRegistered);

    const QString programFolder = Services::programFolder();
    Services services(DataLocation::filesFolder(programFolder));
    reached(StartStep::ServicesCreated);
    const DataLocation data = DataLocation::choose(DataLocation::probe(
        programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        options.database));
    QString problem;
    if (!data.makeFolder(&problem)) {
        std::fprintf(stderr, "garvex: %s\n",
                     MessageBox::displayText(problem).toLocal8Bit().constData());
        std::fflush(stderr);
        services.messages.inform(problem);
        return 1;
    }
    WorkshopStores stores(data.databasePath());
    MainWindow window(services, stores);
    reached(StartStep::MainWindowBuilt);
    SplashWindow splash(window);
    reached(StartStep::SplashBuilt);
    splash.show();
    splash.activateWindow();
    reached(StartStep::SplashShown);
    return app.exec();
}
