/*
 * Describes each layout version of the database by running that version's statements in a
 * throwaway in-memory SQLite database and reading back its tables, columns, primary key and
 * foreign-key targets. of() validates the version, builds a layout once under a lock and keeps it
 * for later calls. check() then compares an open session, file or server, against that
 * description, collecting every shortfall into one message. The statement lists that build() runs
 * come from statementsUpTo(), which is also what builds real databases.
 */
#include "DatabaseLayout.h"

#include "Database.h"
#include "DatabaseFile.h"
#include "DbSession.h"
#include "RecordStore.h"
#include "core/Counted.h"
#include "core/ModelRange.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <map>
#include <mutex>

namespace DatabaseLayout {

namespace {
QString quoted(const QSqlDatabase& db, const QString& name)
{
    return db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

// Puts each table after the tables it refers to, keeping the given order otherwise. Tables that
// refer to each other in a circle keep the given order.
std::vector<Table> referencedFirst(std::vector<Table> tables,
                                   const std::map<QString, QStringList>& refersTo)
{
    // Each pass places the first unplaced table whose references are all placed, then starts over
    // from the front. Example: given A (refers to B) then B, pass one skips A and places B, pass
    // two places A, giving B, A.
    std::vector<Table> ordered;
    std::vector<bool> placed(tables.size(), false);
    const auto isPlaced = [&](const QString& name) {
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (tables[t].name.compare(name, Qt::CaseInsensitive) == 0)
                return bool(placed[t]);
        }
        return true; // a table outside the layout waits for nothing
    };
    while (ordered.size() < tables.size()) {
        bool progress = false;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (placed[t])
                continue;
            bool ready = true;
            const auto refs = refersTo.find(tables[t].name);
            if (refs != refersTo.end()) {
                for (const QString& other : refs->second) {
                    // A reference to the table itself is ignored, so a self-referencing table is
                    // not blocked by itself.
                    if (other.compare(tables[t].name, Qt::CaseInsensitive) != 0 && !isPlaced(other))
                        ready = false;
                }
            }
            if (!ready)
                continue;
            placed[t] = true;
            ordered.push_back(tables[t]);
            progress = true;
            // Restarting from the front after each placement lets an earlier table that has just
            // become ready go before later ones, keeping the given order where the references
            // allow.
            break;
        }
        // No table could be placed, so the rest refer to each other in a circle; they are all
        // appended in the given order, which also ends the outer loop.
        if (!progress) {
            for (std::size_t t = 0; t < tables.size(); ++t) {
                if (!placed[t]) {
                    placed[t] = true;
                    ordered.push_back(tables[t]);
                }
            }
        }
    }
    return ordered;
}

// Builds the version in a database in memory and reads its tables.
Result<Layout> build(int version)
{
    using R = Result<Layout>;
    // A fresh connection name for every build, so addDatabase never meets a connection left
    // registered by an earlier build.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("garvex-layout-%1").arg(++counter);
    R result = R::failure(QString());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            return R::failure(QStringLiteral("a database in memory cannot be made (%1)")
                                  .arg(db.lastError().text()));
        // The work runs in a lambda so that every failure inside it still reaches the close and
        // removeDatabase after it.
        result = [&]() -> R {
            for (const QString& statement : statementsUpTo(version)) {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    return R::failure(QStringLiteral("the statements of layout version %1 fail "
                                                     "(%2)")
                                          .arg(version)
                                          .arg(query.lastError().text()));
            }
            QSqlQuery names(db);
            // Tables are listed in rowid order, which is the order the statements created them.
            // Engine-internal tables whose names start with "sqlite_" are left out; '!' escapes
            // the underscore, which LIKE would otherwise treat as a wildcard.
            if (!names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY "
                                           "rowid")))
                return R::failure(names.lastError().text());
            QStringList tableNames;
            while (names.next())
                tableNames.append(names.value(0).toString());
            // Releases the finished statement before the next queries run on the same connection.
            names.finish();

            // Item tables are left out of the layout: the fixed ones from ModelRange, plus any
            // named in the models table when this version has one.
            QStringList itemTables = ModelRange::itemTables();
            if (tableNames.contains(QStringLiteral("models"))) {
                QSqlQuery models(db);
                if (!models.exec(QStringLiteral("SELECT item_table FROM models")))
                    return R::failure(models.lastError().text());
                while (models.next())
                    itemTables.append(models.value(0).toString());
            }

            std::vector<Table> tables;
            std::map<QString, QStringList> refersTo;
            for (const QString& tableName : tableNames) {
                if (itemTables.contains(tableName, Qt::CaseInsensitive))
                    continue;
                Table table;
                table.name = tableName;
                table.byPosition =
                    tableName.compare(RecordStore::TableName, Qt::CaseInsensitive) == 0;
                QSqlQuery info(db);
                // In table_info rows, field 1 is the column name and field 5 the column's position
                // in the primary key, 0 when it is not part of the key. Example: a key declared
                // (b, a) gives b position 1 and a position 2; the ordered map then yields key b,
                // a.
                if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(db, tableName))))
                    return R::failure(info.lastError().text());
                std::map<int, QString> key;
                while (info.next()) {
                    table.columns.append(info.value(1).toString());
                    if (const int part = info.value(5).toInt(); part > 0)
                        key[part] = info.value(1).toString();
                }
                for (const auto& [part, column] : key)
                    table.key.append(column);
                QSqlQuery references(db);
                if (!references.exec(
                        QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoted(db, tableName))))
                    return R::failure(references.lastError().text());
                // Field 2 of foreign_key_list is the referenced table. A key over several columns
                // adds the same name more than once, which does not change the ordering.
                while (references.next())
                    refersTo[tableName].append(references.value(2).toString());
                tables.push_back(std::move(table));
            }
            Layout layout;
            layout.version = version;
            layout.tables = referencedFirst(std::move(tables), refersTo);
            return R::success(std::move(layout));
        }();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
} // namespace

// Names match case-insensitively. The pointer is into tables and stays valid only while this
// Layout lives and its tables are unchanged.
const Table* Layout::find(const QString& name) const
{
    for (const Table& table : tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

int newest()
{
    return Migrations::latestOf(Migrations::builtIn());
}

QStringList statementsUpTo(int version, bool server)
{
    // The creation script always comes first, followed by every built-in step whose version is at
    // most the one asked for, in builtIn() order.
    QStringList statements = DatabaseFile::statements(Database::creationScript());
    for (const Migrations::Step& step : Migrations::builtIn()) {
        if (step.version <= version)
            statements += stepStatements(step, server);
    }
    return statements;
}

QStringList stepStatements(const Migrations::Step& step, bool server)
{
    QStringList statements = DatabaseFile::statements(step.script);
    // A step's server-only statements come after its common ones.
    if (server)
        statements += DatabaseFile::statements(step.serverScript);
    return statements;
}

std::vector<Migrations::Step> stepsAfter(int version)
{
    std::vector<Migrations::Step> steps;
    for (const Migrations::Step& step : Migrations::builtIn()) {
        // Only steps strictly newer than the version are returned, so passing newest() gives none.
        if (step.version > version)
            steps.push_back(step);
    }
    return steps;
}

Result<Layout> of(int version)
{
    // Unknown versions are refused before the cache is consulted, so they are never built.
    if (version < 1 || version > newest())
        return Result<Layout>::failure(
            QStringLiteral("layout version %1 is unknown to this Garvex (it knows versions 1 to "
                           "%2)")
                .arg(version)
                .arg(newest()));
    static std::mutex guard;
    static std::map<int, Layout> known;
    // The lock is held across build(), so simultaneous first requests for a version build it only
    // once. Only successful builds are kept; a failed one is tried again on the next call.
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto found = known.find(version); found != known.end())
        return Result<Layout>::success(found->second);
    Result<Layout> built = build(version);
    if (built)
        known.emplace(version, built.value());
    return built;
}

Status check(DbSession& session, int version)
{
    const Result<Layout> layout = of(version);
    if (!layout)
        return Status::failure(layout.error());
    QStringList problems;
    for (const Table& table : layout->tables) {
        // tableKind() gives an empty text when no table or view has the name, and otherwise
        // "table" or "view".
        const Result<QString> kind = session.tableKind(table.name);
        if (!kind)
            return Status::failure(kind.error());
        if (kind.value().isEmpty()) {
            problems.append(QStringLiteral("the table \"%1\" is missing").arg(table.name));
            continue;
        }
        if (kind.value() != QLatin1String("table")) {
            problems.append(QStringLiteral("\"%1\" is a view, not a table").arg(table.name));
            continue;
        }
        QSqlQuery probe = session.query();
        // The condition 1 = 0 returns no rows, yet the result's record still names every column of
        // the table.
        if (!session.exec(probe, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                                     .arg(session.quotedTable(table.name))))
            return Status::failure(session.error());
        const QSqlRecord record = probe.record();
        // For a table read by ordinal only the column count matters: extra columns pass, and too
        // few are reported with the count found and the count required.
        if (table.byPosition) {
            if (record.count() < table.columns.size())
                problems.append(
                    QStringLiteral("the table \"%1\" has %2 instead of %3")
                        .arg(table.name, counted(record.count(), QStringLiteral("column"),
                                                 QStringLiteral("columns")))
                        .arg(table.columns.size()));
            continue;
        }
        QStringList missing;
        // Columns are matched by name case-insensitively. Columns the database has beyond the
        // layout are ignored.
        for (const QString& column : table.columns) {
            bool found = false;
            for (int c = 0; c < record.count() && !found; ++c)
                found = record.fieldName(c).compare(column, Qt::CaseInsensitive) == 0;
            if (!found)
                missing.append(QStringLiteral("\"%1\"").arg(column));
        }
        if (!missing.isEmpty())
            problems.append(QStringLiteral("the table \"%1\" lacks the column%2 %3")
                                .arg(table.name,
                                     missing.size() == 1 ? QString() : QStringLiteral("s"),
                                     missing.join(QStringLiteral(", "))));
    }
    // Shortfalls are gathered over all tables and joined with "; ", whereas a failing query ends
    // the check at once with its own error.
    if (!problems.isEmpty())
        return Status::failure(problems.join(QStringLiteral("; ")));
    return Status::success();
}

} // namespace DatabaseLayout
