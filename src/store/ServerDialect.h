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

// On a server an index entry takes at most about 2,700 bytes, less than a field of 10,000
// characters that does not compress. The indexes of the fields of the record table an operator
// types (licence, distance, name, telephone, mobile, city, address, ID) therefore hold the first
// IndexedPrefix characters of the value (migrations/server/004-long-text-indexes.sql).
inline constexpr int IndexedPrefix = 200;
// Whether the field of the record table in that slot is indexed by its first characters.
bool indexedByPrefix(int slot);
// The condition that the column equals a bound value, as the server finds it through such an
// index: the first characters compared, then the whole value, so that it is exact. The value is
// bound twice.
QString prefixEquals(const QString& column);

// Sets each identity counter past the highest key stored, after rows were written with keys of
// their own (the default catalogue, a copy of a database); within the caller's transaction.
bool fixCounters(DbSession& session);

} // namespace ServerDialect
