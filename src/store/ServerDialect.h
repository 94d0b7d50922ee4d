#pragma once

#include <QString>
#include <QStringList>

class DbSession;

// The program's statements are written for SQLite. On a PostgreSQL server a few of them read
// differently, and adapted() rewrites those forms; everything else is the same SQL.
//   - a column "INTEGER PRIMARY KEY" (AUTOINCREMENT or not) takes its values from an identity
//     counter unless one is given: a job's sequence number, a model's number;
//   - VARCHAR(n) is TEXT: SQLite never cut a text to its declared length, so neither may the
//     server (a field of 10,000 characters is kept whole);
//   - the record table keeps its mixed-case name "CustomData" (as the driver quotes it);
//   - SQLite's statistics (ANALYZE, sqlite_stat1) have no meaning there and are left out.
// A server database records its layout version in the table garvex_layout, where a file has
// PRAGMA user_version.
namespace ServerDialect {

// The statement as the server takes it; empty when it is left out there.
QString adapted(const QString& sqliteStatement);

inline const QString LayoutTable = QStringLiteral("garvex_layout");

// Sets each identity counter past the highest key stored, after rows were written with keys of
// their own (the default catalogue, a copy of a database); within the caller's transaction.
bool fixCounters(DbSession& session);

} // namespace ServerDialect
