#pragma once

#include "store/DatabaseAddress.h"

#include <QStringList>
#include <optional>

class QCommandLineParser;
class WorkshopSettings;

// The command-line options that choose the database, and the two commands that work on a
// database without opening a window:
//   --database PATH|URL     the SQLite file or server database to work on
//   --init-database URL     creates Garvex's tables and the default catalogue in an empty
//                           database, then ends
//   --copy-database FROM TO copies every table from one database to another (a file to a
//                           server or back), then ends; --replace lets it empty a target that
//                           holds data
namespace DatabaseCommands {

// Where the choice is remembered (never with a password).
inline const QString SettingsKey = QStringLiteral("database/address");

void addOptions(QCommandLineParser& parser);

// Whether the arguments ask for a command (help, version, --init-database, --copy-database).
bool asksForCommand(const QStringList& arguments);

// Runs --help, --version, --init-database or --copy-database when the arguments ask for one,
// without a window, and returns the exit code; nothing when the program is to start as usual.
std::optional<int> runCommand(const QStringList& arguments);

// The database to open: --database, else the one chosen in the settings, else the file beside
// the program. A --database that cannot be used is returned as a failure.
Result<DatabaseAddress> chosenDatabase(const QStringList& arguments,
                                       const WorkshopSettings& settings,
                                       const QString& programFolder);

} // namespace DatabaseCommands
