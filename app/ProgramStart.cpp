/*
 * Starts the program. ProgramOptions reads the command line before any application object exists,
 * and then one of three paths follows: a console application for the database commands, plain text
 * for help, version or a refused line, or the full desktop start. The desktop path picks a server
 * database, a remembered address or a file chosen by DataLocation, and opens the stores on it. It
 * then builds the main window and the splash window and reports each StartStep to the watcher in
 * the enum's order.
 */
#include "ProgramStart.h"

#include "DataLocation.h"
#include "DatabaseCommands.h"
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
#include <memory>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // Arguments are decoded with the system's local 8-bit encoding.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --help, --version and a command line that is refused end here, before any application
// object or window is made, so they work without a display.
int answerWithoutWindow(const ProgramOptions& options)
{
    const bool refused = options.action == ProgramOptions::Action::Refuse;
    // A refusal goes to standard error with status 1; help and version go to standard output with
    // status 0.
    std::FILE* out = refused ? stderr : stdout;
    std::fputs(options.text.toLocal8Bit().constData(), out);
    std::fflush(out);
    return refused ? 1 : 0;
}

} // namespace

int runProgram(int& argc, char** argv, const std::function<void(StartStep, QApplication&)>& watcher)
{
    const QStringList arguments = argumentsOf(argc, argv);
    const ProgramOptions options = ProgramOptions::parse(arguments);
    if (options.action == ProgramOptions::Action::DatabaseCommand) {
        // The commands that work on a database need no window (nor a desktop).
        QCoreApplication console(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Garvex"));
        QCoreApplication::setApplicationVersion(QLatin1String(ProgramInfo::Version));
        // runCommand yields nothing only when it finds no command, which value_or turns into
        // status 0.
        return DatabaseCommands::runCommand(arguments).value_or(0);
    }
    if (options.action != ProgramOptions::Action::Run)
        return answerWithoutWindow(options);

    QApplication app(argc, argv);
    // The lambda captures app by reference and does nothing when no watcher was given.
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
    // A server database: given with --database, or chosen in "Workshop" > "Database…" when no
    // file is given. Otherwise the file DataLocation chooses.
    const QString remembered = services.settings.value(DatabaseCommands::SettingsKey).toString();
    // The server option comes first; a remembered address is used only when no file was given.
    // Otherwise the result is a failure with an empty message, which means "nothing chosen" rather
    // than an error.
    const Result<DatabaseAddress> chosen = !options.server.isEmpty()
                                               ? DatabaseAddress::parse(options.server)
                                           : options.database.isEmpty() && !remembered.isEmpty()
                                               ? DatabaseAddress::parse(remembered)
                                               : Result<DatabaseAddress>::failure(QString());
    std::unique_ptr<WorkshopStores> opened;
    // Only a server address skips DataLocation; a remembered file address still goes through it.
    if (chosen && chosen.value().isServer()) {
        opened = std::make_unique<WorkshopStores>(chosen.value());
    } else {
        // A --database file wins; otherwise a successfully parsed remembered file address is used;
        // otherwise the empty string lets DataLocation choose.
        const QString file =
            options.database.isEmpty() && chosen ? chosen.value().text() : options.database;
        const DataLocation data = DataLocation::choose(DataLocation::probe(
            programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            file));
        QString problem;
        // A folder problem ends with status 1 before any window is built. It is printed to
        // standard error and also shown as a message.
        if (!data.makeFolder(&problem)) {
            std::fprintf(stderr, "garvex: %s\n",
                         MessageBox::displayText(problem).toLocal8Bit().constData());
            std::fflush(stderr);
            services.messages.inform(problem);
            return 1;
        }
        opened = std::make_unique<WorkshopStores>(DatabaseAddress::file(data.databasePath()));
    }
    WorkshopStores& stores = *opened;
    // The notice appears only when a remembered address was tried and failed to parse. The empty
    // failure of the third branch is excluded because its remembered text was empty or an option
    // was given.
    if (!remembered.isEmpty() && options.database.isEmpty() && options.server.isEmpty() && !chosen)
        services.messages.inform(chosen.error() + QStringLiteral("\r\nGarvex opens its usual "
                                                                 "database file instead."));
    // The main window is built before the splash window, which takes it in its constructor.
    MainWindow window(services, stores);
    reached(StartStep::MainWindowBuilt);
    SplashWindow splash(window);
    reached(StartStep::SplashBuilt);
    splash.show();
    splash.activateWindow();
    reached(StartStep::SplashShown);
    // Quitting on the last window closed was switched off, so the loop runs until the main window
    // ends it.
    return app.exec();
}
