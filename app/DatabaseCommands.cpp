/*
 * Handles the command-line options that choose a database and the two commands that work on one
 * without a window. runCommand parses the arguments and dispatches to initialise or copy. These
 * print to standard output and error and return 0 on success, 1 when the database work fails, and
 * 2 for bad arguments or addresses; runCommand returns nothing when no command is asked for. Both
 * commands ask for any missing server password before connecting. chosenDatabase resolves the
 * database to open from --database, then the remembered setting, then the file beside the program.
 * asksForCommand only scans the words, with no parser.
 */
#include "DatabaseCommands.h"

#include "TerminalPassword.h"
#include "core/Counted.h"
#include "platform/WorkshopSettings.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/WorkshopDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace DatabaseCommands {

namespace {
// Option names without dashes; asksForCommand prefixes "--" to two of them, so renaming one here
// changes both places.
const QString DatabaseOption = QStringLiteral("database");
const QString InitOption = QStringLiteral("init-database");
const QString CopyOption = QStringLiteral("copy-database");
const QString ReplaceOption = QStringLiteral("replace");

QTextStream& out()
{
    // Each stream is made on first use and shared by every message, so lines written to it stay in
    // order.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A server that wants a password libpq's password and service files do not hold: asked on the
// terminal, with the echo off, and kept in memory for this command only. Without a terminal
// (or when the answer is not taken) the command goes on and reports the refused login.
void askPasswordWhenWanted(DatabaseAddress& address)
{
    // Stops when the server no longer wants a password, when no answer comes, or after three
    // prompts. After the third password nothing checks it again, and the connection itself reports
    // any refusal.
    for (int attempt = 0; attempt < 3 && Database::wantsPassword(address); ++attempt) {
        // Still wanting a password after one was set means the previous answer was refused.
        if (attempt > 0)
            err() << "The server refused that password." << Qt::endl;
        const std::optional<QString> password =
            TerminalPassword::ask(QStringLiteral("Password for %1: ").arg(address.describe()));
        if (!password)
            return;
        address.setPassword(*password);
    }
}

int initialise(const QString& text)
{
    Result<DatabaseAddress> address = DatabaseAddress::parse(text);
    if (!address) {
        err() << address.error() << Qt::endl;
        // An address that cannot be parsed ends with 2, like a wrong argument.
        return 2;
    }
    askPasswordWhenWanted(address.value());
    Database database(address.value());
    const DatabaseFile::Status status = database.initialise();
    // Any state other than Created is a failure; an empty message there means the tables already
    // exist.
    if (status.state != DatabaseFile::State::Created) {
        err() << (status.message.isEmpty()
                      ? QStringLiteral("%1 holds Garvex's tables already; nothing was changed.")
                            .arg(address->describe())
                      : status.message)
              << Qt::endl;
        return 1;
    }
    out() << QStringLiteral("Created Garvex's tables and the default catalogue in %1.")
                 .arg(address->describe())
          << Qt::endl;
    return 0;
}
int copy(const QString& fromText, const QString& toText, bool replace)
{
    Result<DatabaseAddress> from = DatabaseAddress::parse(fromText);
    Result<DatabaseAddress> to = DatabaseAddress::parse(toText);
    if (!from || !to) {
        // When both addresses fail to parse, only the source's error is shown.
        err() << (from ? to.error() : from.error()) << Qt::endl;
        return 2;
    }
    askPasswordWhenWanted(from.value());
    askPasswordWhenWanted(to.value());
    // What a copy to the same file left when it was cut off goes first, and is told once.
    const QStringList removed = DatabaseCopy::removeLeftovers(to.value());
    if (!removed.isEmpty()) {
        QStringList names;
        for (const QString& file : removed)
            names.append(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file)));
        out() << QStringLiteral("Removed what an earlier copy to %1 left when it was cut off: %2.")
                     .arg(to->describe(), names.join(QStringLiteral(", ")))
              << Qt::endl;
    }
    out() << QStringLiteral("Copying %1 to %2 …").arg(from->describe(), to->describe()) << Qt::endl;
    const auto progress = [](const QString& table, qint64 rows) {
        // Prints only when the count passed is an exact multiple of 10000. For example, calls with
        // 10000 and 20000 print twice, and a call with 25000 prints nothing.
        if (rows > 0 && rows % 10000 == 0)
            err() << QStringLiteral("  %1: %2 rows").arg(table).arg(rows) << Qt::endl;
    };
    const Result<DatabaseCopy::Report> report =
        DatabaseCopy::copy(from.value(), to.value(), replace, progress);
    if (!report) {
        err() << report.error() << Qt::endl;
        return 1;
    }
    // A negative field width left-aligns the table name in 17 characters, so the counts line up in
    // a column.
    for (const DatabaseCopy::TableCount& count : report->tables)
        out() << QStringLiteral("  %1: %2 copied, %3 in the copy")
                     .arg(count.table, -17)
                     .arg(counted(count.source, QStringLiteral("row"), QStringLiteral("rows")))
                     .arg(count.target)
              << Qt::endl;
    // A differing version means the copy was upgraded during copying; the source is only read.
    if (report->sourceVersion != report->version)
        out() << QStringLiteral("The source has layout version %1; the copy was brought to "
                                "version %2, and the source left as it is.")
                     .arg(report->sourceVersion)
                     .arg(report->version)
              << Qt::endl;
    out() << "Copied; the counts agree." << Qt::endl;
    return 0;
}
} // namespace

void addOptions(QCommandLineParser& parser)
{
    parser.addOption({DatabaseOption,
                      QStringLiteral("Works on the SQLite file PATH, or on the server database "
                                     "postgresql://user@host:port/dbname?sslmode=… (the "
                                     "password comes from ~/.pgpass or is asked for)."),
                      QStringLiteral("PATH|URL")});
    parser.addOption({InitOption,
                      QStringLiteral("Creates Garvex's tables and the default catalogue in the "
                                     "empty database URL, then ends."),
                      QStringLiteral("URL")});
    parser.addOption({CopyOption,
                      QStringLiteral("Copies every table of the database FROM into the empty "
                                     "database TO (each a PATH or URL), then ends: "
                                     "--copy-database FROM TO."),
                      QStringLiteral("FROM")});
    parser.addOption(
        {ReplaceOption, QStringLiteral("With --copy-database: empties a target that holds data "
                                       "first.")});
}

bool asksForCommand(const QStringList& arguments)
{
    // Only these spellings count, so a single-dash "-help" or a Qt option never leads to a
    // command.
    static const QStringList commands{"-h",
                                      "--help",
                                      "-?",
                                      "--help-all",
                                      "-v",
                                      "--version",
                                      "--" + InitOption,
                                      "--" + CopyOption};
    // mid(1) skips the program's own name.
    for (const QString& argument : arguments.mid(1)) {
        // Only the part before '=' is compared, so "--copy-database=a.mdb" is matched as well.
        if (commands.contains(argument.section(QLatin1Char('='), 0, 0)))
            return true;
    }
    return false;
}

std::optional<int> runCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Garvex: jobs and repair catalogues of a car repair workshop."));
    parser.addHelpOption();
    parser.addVersionOption();
    addOptions(parser);
    // The parser takes FROM as the option's value and TO as the only positional argument.
    parser.addPositionalArgument(QStringLiteral("TO"),
                                 QStringLiteral("With --copy-database: the target database."),
                                 QStringLiteral("[TO]"));
    // Unknown options and missing values end with 2 before any database is touched.
    if (!parser.parse(arguments)) {
        err() << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out() << QCoreApplication::applicationName() << ' '
              << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    // Help and version are checked first, then --init-database before --copy-database, so when
    // both are given only the initialisation runs.
    if (parser.isSet(InitOption))
        return initialise(parser.value(InitOption));
    if (parser.isSet(CopyOption)) {
        // Zero or two positional arguments are both refused with 2.
        if (parser.positionalArguments().size() != 1) {
            err() << "--copy-database takes two databases: --copy-database FROM TO" << Qt::endl;
            return 2;
        }
        return copy(parser.value(CopyOption), parser.positionalArguments().constFirst(),
                    parser.isSet(ReplaceOption));
    }
    // A stray word with no command is refused rather than ignored.
    if (!parser.positionalArguments().isEmpty()) {
        err() << QStringLiteral("Unknown argument \"%1\"; see --help.")
                     .arg(parser.positionalArguments().constFirst())
              << Qt::endl;
        return 2;
    }
    // No command, so the caller goes on to start the program.
    return std::nullopt;
}

Result<DatabaseAddress> chosenDatabase(const QStringList& arguments,
                                       const WorkshopSettings& settings,
                                       const QString& programFolder)
{
    QCommandLineParser parser;
    addOptions(parser);
    // Help and version are added so that those words are known to this parser too.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.parse(arguments);
    if (parser.isSet(DatabaseOption))
        return DatabaseAddress::parse(parser.value(DatabaseOption));
    // A remembered address that does not parse is passed over silently, and the file beside the
    // program is used.
    const QString remembered = settings.value(SettingsKey).toString();
    if (!remembered.isEmpty()) {
        const Result<DatabaseAddress> address = DatabaseAddress::parse(remembered);
        if (address)
            return address;
    }
    return Result<DatabaseAddress>::success(
        DatabaseAddress::file(WorkshopDatabase::pathIn(programFolder)));
}

} // namespace DatabaseCommands
