#include "ProgramOptions.h"

#include "DatabaseCommands.h"
#include "ProgramInfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// The options QGuiApplication and QApplication take for themselves: accepted here and left on
// the command line for them.
void acceptQtOptions(QCommandLineParser& parser)
{
    const QStringList withValue{
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "style",           "stylesheet",         "display",       "geometry"};
    const QStringList withoutValue{"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const QString& name : withValue) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : withoutValue) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

ProgramOptions refusal(const QString& problem)
{
    ProgramOptions options;
    options.action = ProgramOptions::Action::Refuse;
    options.text =
        QStringLiteral("garvex: %1\nTry \"garvex --help\" for the options.\n").arg(problem);
    return options;
}

} // namespace

ProgramOptions ProgramOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are written with one dash ("-platform offscreen"): a word after one dash is
    // an option's name, not a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Garvex: job costing and records for car repair workshops."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print these options and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    // --database, --init-database, --copy-database and --replace.
    DatabaseCommands::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("TO"),
                                 QStringLiteral("With --copy-database: the target database."),
                                 QStringLiteral("[TO]"));
    acceptQtOptions(parser);

    if (!parser.parse(arguments))
        return refusal(parser.errorText());
    if (parser.isSet(help)) {
        ProgramOptions options;
        options.action = Action::ShowHelp;
        // The usage line names the program as it is installed, with or without an application
        // object (the parser would name the test or "<executable_name>").
        const QString text = parser.helpText();
        options.text = QStringLiteral("Usage: garvex [options]") + text.mid(text.indexOf('\n'));
        return options;
    }
    if (parser.isSet(version)) {
        ProgramOptions options;
        options.action = Action::ShowVersion;
        options.text = QStringLiteral("garvex %1\n").arg(QLatin1String(ProgramInfo::Version));
        return options;
    }
    // The commands that work on a database without a window check their own arguments.
    if (parser.isSet(QStringLiteral("init-database")) ||
        parser.isSet(QStringLiteral("copy-database"))) {
        ProgramOptions options;
        options.action = Action::DatabaseCommand;
        return options;
    }
    if (!parser.positionalArguments().isEmpty())
        return refusal(QStringLiteral("unexpected argument \"%1\"; a database is given "
                                      "with --database.")
                           .arg(parser.positionalArguments().constFirst()));
    ProgramOptions options;
    if (parser.isSet(QStringLiteral("database"))) {
        const QString database = parser.value(QStringLiteral("database"));
        if (database.isEmpty())
            return refusal(QStringLiteral("--database needs a file or a server address."));
        const Result<DatabaseAddress> address = DatabaseAddress::parse(database);
        if (!address)
            return refusal(address.error());
        if (address.value().isServer())
            options.server = database;
        else
            options.database = QDir::cleanPath(QFileInfo(database).absoluteFilePath());
    }
    return options;
}
