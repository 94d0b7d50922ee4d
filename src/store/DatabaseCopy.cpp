#include "DatabaseCopy.h"

#include "CatalogueStore.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "DatabaseLayout.h"
#include "DbSession.h"
#include "Leftovers.h"
#include "Migrations.h"
#include "ServerDialect.h"
#include "core/Counted.h"
#include "core/FullStop.h"
#include "core/ModelRange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {
using Report = DatabaseCopy::Report;
using R = Result<Report>;
using Layout = DatabaseLayout::Layout;

const QString ScratchInfix = QStringLiteral(".copy-");

QStringList quotedColumns(DbSession& session, const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(session.database().driver()->escapeIdentifier(name, QSqlDriver::FieldName));
    return quoted;
}

Result<qint64> countOf(DbSession& session, const QString& table)
{
    QSqlQuery query = session.query();
    if (!session.exec(query,
                      QStringLiteral("SELECT count(*) FROM %1").arg(session.quotedTable(table))) ||
        !query.next())
        return Result<qint64>::failure(session.error());
    return Result<qint64>::success(query.value(0).toLongLong());
}

// Runs statements written for SQLite, as the connection's engine takes them.
Status runAll(DbSession& session, const QStringList& statements)
{
    for (const QString& written : statements) {
        const QString statement = session.adapted(written);
        if (statement.isEmpty())
            continue;
        QSqlQuery query = session.query();
        if (!session.exec(query, statement))
            return Status::failure(session.error());
    }
    return Status::success();
}

// Copies the rows of one table, column by column in the order given, in the row order given.
Status copyRows(DbSession& source, DbSession& target, const QString& table,
                const QStringList& sourceColumns, const QStringList& targetColumns,
                const QString& order, const DatabaseCopy::Progress& progress)
{
    QSqlQuery read = source.streaming();
    if (!source.exec(read, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(sourceColumns.join(QStringLiteral(", ")),
                                    source.quotedTable(table), order)))
        return Status::failure(QStringLiteral("reading %1 failed: %2").arg(table, source.error()));
    QStringList marks;
    for (int c = 0; c < targetColumns.size(); ++c)
        marks.append(QStringLiteral("?"));
    const PreparedQuery insert = target.prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                     .arg(target.quotedTable(table),
                                                          targetColumns.join(QStringLiteral(", ")),
                                                          marks.join(QStringLiteral(", "))));
    if (!insert)
        return Status::failure(QStringLiteral("writing %1 failed: %2").arg(table, target.error()));
    qint64 rows = 0;
    while (read.next()) {
        // Text stays text, Null stays Null; numbers go as the numbers they are.
        for (int c = 0; c < targetColumns.size(); ++c)
            insert->bindValue(c, read.value(c));
        if (!target.exec(*insert))
            return Status::failure(
                QStringLiteral("writing %1 failed: %2").arg(table, target.error()));
        if (progress && ++rows % 1000 == 0)
            progress(table, rows);
    }
    if (read.lastError().isValid())
        return Status::failure(
            QStringLiteral("reading %1 failed: %2").arg(table, read.lastError().text()));
    if (progress)
        progress(table, rows);
    return Status::success();
}

// The names of the first columns of a table, quoted, in ordinal order.
Result<QStringList> firstColumns(DbSession& session, const QString& table, int count)
{
    QSqlQuery probe = session.query();
    if (!session.exec(
            probe, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(session.quotedTable(table))))
        return Result<QStringList>::failure(session.error());
    const QSqlRecord record = probe.record();
    if (record.count() < count)
        return Result<QStringList>::failure(
            QStringLiteral("the table \"%1\" has %2 instead of %3")
                .arg(table,
                     counted(record.count(), QStringLiteral("column"), QStringLiteral("columns")))
                .arg(count));
    QStringList names;
    for (int c = 0; c < count; ++c)
        names.append(record.fieldName(c));
    return Result<QStringList>::success(quotedColumns(session, names));
}

// The source read in one snapshot from its first statement to the end of the copy. On a server a
// repeatable-read transaction, which holds up no seat; on a file a read transaction, whose
// shared lock keeps other programs' commits waiting until the copy is done.
class SourceSnapshot {
public:
    explicit SourceSnapshot(DbSession& session)
        : m_session(session)
    {
        QSqlQuery begin = session.query();
        m_open = session.exec(begin, session.isServer()
                                         ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE "
                                                          "READ, READ ONLY")
                                         : QStringLiteral("BEGIN"));
    }
    ~SourceSnapshot()
    {
        if (!m_open)
            return;
        // Nothing was written; should COMMIT fail, ROLLBACK (or closing the connection) ends it.
        QSqlQuery end = m_session.query();
        if (!end.exec(QStringLiteral("COMMIT")))
            end.exec(QStringLiteral("ROLLBACK"));
    }
    SourceSnapshot(const SourceSnapshot&) = delete;
    SourceSnapshot& operator=(const SourceSnapshot&) = delete;
    bool isOpen() const { return m_open; }

private:
    DbSession& m_session;
    bool m_open = false;
};

// What a Garvex database holds, as far as the copy needs to know.
struct Examined {
    int version = 0;
    Layout layout;
    QStringList itemTables;
};

// The item tables the models table names (retired models too), in model order; in a database of
// the first layout those of the fixed model range. A name that is no item table's, or that is a
// table of Garvex's own, is refused: the copy creates and drops these tables.
Result<QStringList> itemTablesOf(DbSession& session, const Layout& layout)
{
    using RL = Result<QStringList>;
    if (!layout.find(QStringLiteral("models")))
        return RL::success(ModelRange::itemTables());
    const Result<Layout> newest = DatabaseLayout::of(DatabaseLayout::newest());
    if (!newest)
        return RL::failure(newest.error());
    QSqlQuery models = session.query();
    if (!session.exec(models, QStringLiteral("SELECT item_table FROM models ORDER BY model_id")))
        return RL::failure(session.error());
    QStringList tables;
    while (models.next()) {
        const QString table = models.value(0).toString();
        if (const std::optional<QString> problem = ModelRange::tableNameProblem(table))
            return RL::failure(*problem);
        if (newest->find(table) || layout.find(table) ||
            table.compare(ServerDialect::LayoutTable, Qt::CaseInsensitive) == 0)
            return RL::failure(QStringLiteral("a model names the table \"%1\" as its catalogue, "
                                              "which is one of Garvex's own tables")
                                   .arg(table));
        tables.append(table);
    }
    return RL::success(tables);
}

// Reads the layout version and checks that the database holds what that version promises. Reads
// only.
Result<Examined> examine(DbSession& session)
{
    using RE = Result<Examined>;
    if (session.isServer()) {
        const Result<QString> layoutTable = session.tableKind(ServerDialect::LayoutTable);
        if (!layoutTable)
            return RE::failure(layoutTable.error());
        if (layoutTable.value() != QLatin1String("table"))
            return RE::failure(QStringLiteral("it is not a Garvex database (the table \"%1\" is "
                                              "missing)")
                                   .arg(ServerDialect::LayoutTable));
    }
    const Result<int> version = Migrations::versionOf(session);
    if (!version)
        return RE::failure(version.error());
    if (version.value() > DatabaseLayout::newest())
        return RE::failure(QStringLiteral("it was made by a newer Garvex (layout version %1; this "
                                          "Garvex knows versions up to %2)")
                               .arg(version.value())
                               .arg(DatabaseLayout::newest()));
    const Result<Layout> layout = DatabaseLayout::of(version.value());
    if (!layout)
        return RE::failure(layout.error());
    if (const Status laid = DatabaseLayout::check(session, version.value()); !laid)
        return RE::failure(QStringLiteral("it is not a whole Garvex database of layout version "
                                          "%1 (%2)")
                               .arg(version.value())
                               .arg(laid.error()));
    const Result<QStringList> items = itemTablesOf(session, layout.value());
    if (!items)
        return RE::failure(items.error());
    return RE::success(Examined{version.value(), layout.value(), items.value()});
}

// Drops the item tables and then every table of the layout, those that refer to others first.
Status dropTables(DbSession& session, const Layout& layout, const QStringList& itemTables)
{
    QStringList tables = itemTables;
    for (auto table = layout.tables.rbegin(); table != layout.tables.rend(); ++table)
        tables.append(table->name);
    for (const QString& table : tables) {
        const Result<QString> kind = session.tableKind(table);
        if (!kind)
            return Status::failure(kind.error());
        if (kind.value().isEmpty())
            continue;
        QSqlQuery drop = session.query();
        if (!session.exec(drop, QStringLiteral("DROP TABLE %1").arg(session.quotedTable(table))))
            return Status::failure(session.error());
    }
    return Status::success();
}

// Makes the empty tables of the version: built by the statements that build a new database, the
// default catalogue then taken out again. On a server the table of the layout version is made
// when it is missing.
Status layOut(DbSession& target, int version)
{
    if (target.isServer()) {
        const Result<QString> kind = target.tableKind(ServerDialect::LayoutTable);
        if (!kind)
            return Status::failure(kind.error());
        if (kind.value().isEmpty()) {
            const Status made =
                runAll(target, {QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL)")
                                    .arg(ServerDialect::LayoutTable),
                                QStringLiteral("INSERT INTO %1 (version) VALUES (1)")
                                    .arg(ServerDialect::LayoutTable)});
            if (!made)
                return made;
        }
    }
    if (const Status built =
            runAll(target, DatabaseLayout::statementsUpTo(version, target.isServer()));
        !built)
        return built;
    const Result<Layout> layout = DatabaseLayout::of(version);
    if (!layout)
        return Status::failure(layout.error());
    const Result<QStringList> items = itemTablesOf(target, layout.value());
    if (!items)
        return Status::failure(items.error());
    for (const QString& table : items.value()) {
        QSqlQuery drop = target.query();
        if (!target.exec(drop, QStringLiteral("DROP TABLE %1").arg(target.quotedTable(table))))
            return Status::failure(target.error());
    }
    for (auto table = layout->tables.rbegin(); table != layout->tables.rend(); ++table) {
        QSqlQuery clear = target.query();
        if (!target.exec(clear,
                         QStringLiteral("DELETE FROM %1").arg(target.quotedTable(table->name))))
            return Status::failure(target.error());
    }
    return Status::success();
}

Status stamp(DbSession& target, int version)
{
    QSqlQuery query = target.query();
    const bool done =
        target.isServer()
            ? target.exec(query, QStringLiteral("UPDATE %1 SET version = %2")
                                     .arg(ServerDialect::LayoutTable)
                                     .arg(version))
            : target.exec(query, QStringLiteral("PRAGMA user_version = %1").arg(version));
    return done ? Status::success() : Status::failure(target.error());
}

// The identity columns of the server database's tables: table name to column name.
Result<std::map<QString, QString>> identityColumns(DbSession& session)
{
    using RM = Result<std::map<QString, QString>>;
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("SELECT table_name, column_name FROM "
                                            "information_schema.columns WHERE table_schema = "
                                            "current_schema() AND is_identity = 'YES'")))
        return RM::failure(session.error());
    std::map<QString, QString> columns;
    while (query.next())
        columns[query.value(0).toString()] = query.value(1).toString();
    return RM::success(std::move(columns));
}

// The highest key the counter of each of the tables ever gave in the source (deleted rows too),
// by table name in lower case; tables without a counter are not named.
Result<std::map<QString, qint64>> countersGiven(DbSession& source, const QStringList& tables)
{
    using RM = Result<std::map<QString, qint64>>;
    std::map<QString, qint64> given;
    if (!source.isServer()) {
        // SQLite keeps the counter of an AUTOINCREMENT table in sqlite_sequence, one row a table
        // once a row went in.
        QSqlQuery exists = source.query();
        if (!source.exec(exists, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                                "'table' AND name = 'sqlite_sequence'")) ||
            !exists.next())
            return RM::failure(source.error());
        if (exists.value(0).toInt() == 0)
            return RM::success(std::move(given));
        exists.finish();
        QSqlQuery query = source.query();
        if (!source.exec(query, QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
            return RM::failure(source.error());
        while (query.next()) {
            if (tables.contains(query.value(0).toString(), Qt::CaseInsensitive))
                given[query.value(0).toString().toLower()] = query.value(1).toLongLong();
        }
        return RM::success(std::move(given));
    }
    const Result<std::map<QString, QString>> identities = identityColumns(source);
    if (!identities)
        return RM::failure(identities.error());
    for (const auto& [table, column] : identities.value()) {
        if (!tables.contains(table))
            continue;
        QSqlQuery named = source.query();
        named.prepare(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"));
        named.addBindValue(source.quotedTable(table));
        named.addBindValue(column);
        if (!source.exec(named) || !named.next())
            return RM::failure(source.error());
        if (named.value(0).isNull())
            continue;
        // The name as the server quotes it. A counter set to go on at n (is_called false) has
        // given n - 1.
        QSqlQuery state = source.query();
        if (!source.exec(state, QStringLiteral("SELECT last_value, is_called FROM %1")
                                    .arg(named.value(0).toString())) ||
            !state.next())
            return RM::failure(source.error());
        given[table.toLower()] = state.value(0).toLongLong() - (state.value(1).toBool() ? 0 : 1);
    }
    return RM::success(std::move(given));
}

// Sets the counter of each of the tables that has one past its highest key, and past the highest
// key the source's counter gave: the next job gets the number after the highest the source ever
// gave, deleted jobs too, on either engine.
Status carryCounters(DbSession& source, DbSession& target, const QStringList& tables)
{
    const Result<std::map<QString, qint64>> given = countersGiven(source, tables);
    if (!given)
        return Status::failure(given.error());
    const auto givenFor = [&given](const QString& table) {
        const auto found = given->find(table.toLower());
        return found == given->end() ? qint64(0) : found->second;
    };
    if (target.isServer()) {
        const Result<std::map<QString, QString>> identities = identityColumns(target);
        if (!identities)
            return Status::failure(identities.error());
        for (const auto& [table, column] : identities.value()) {
            if (!tables.contains(table))
                continue;
            // setval(…, n, false): the next value is n.
            QSqlQuery query = target.query();
            query.prepare(
                QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), greatest(?, (SELECT "
                               "coalesce(max(%1), 0) FROM %2)) + 1, false)")
                    .arg(
                        target.database().driver()->escapeIdentifier(column, QSqlDriver::FieldName),
                        target.quotedTable(table)));
            query.addBindValue(target.quotedTable(table));
            query.addBindValue(column);
            query.addBindValue(givenFor(table));
            if (!target.exec(query))
                return Status::failure(target.error());
        }
        return Status::success();
    }
    for (const QString& table : tables) {
        const qint64 highest = givenFor(table);
        if (highest <= 0)
            continue;
        QSqlQuery counted = target.query();
        counted.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name = ? COLLATE NOCASE AND sql LIKE "
                                       "'%AUTOINCREMENT%'"));
        counted.addBindValue(table);
        if (!target.exec(counted) || !counted.next())
            return Status::failure(target.error());
        if (counted.value(0).toInt() == 0)
            continue;
        counted.finish();
        QSqlQuery query = target.query();
        query.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = "
                                     "? COLLATE NOCASE"));
        query.addBindValue(highest);
        query.addBindValue(table);
        if (!target.exec(query))
            return Status::failure(target.error());
        if (query.numRowsAffected() >= 1)
            continue;
        query.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
        query.addBindValue(table);
        query.addBindValue(highest);
        if (!target.exec(query))
            return Status::failure(target.error());
    }
    return Status::success();
}

// Puts every table of the source in place in the target, within the target's transaction: the
// tables of the source's layout made anew and filled, then the target brought to the newest
// layout, then the counters set.
R fill(DbSession& source, const Examined& from, DbSession& target,
       const DatabaseCopy::Progress& progress)
{
    if (const Status laid = layOut(target, from.version); !laid)
        return R::failure(laid.error());

    struct Step {
        QString table;
        QStringList from;
        QStringList to;
        QString order;
    };
    std::vector<Step> steps;
    for (const DatabaseLayout::Table& table : from.layout.tables) {
        Step step{table.name, {}, {}, {}};
        if (table.byPosition) {
            // Read by ordinal: a file may name the columns of its own.
            const Result<QStringList> read = firstColumns(source, table.name, table.columns.size());
            const Result<QStringList> written =
                firstColumns(target, table.name, table.columns.size());
            if (!read || !written)
                return R::failure(read ? written.error() : read.error());
            step.from = read.value();
            step.to = written.value();
        } else {
            step.from = quotedColumns(source, table.columns);
            step.to = quotedColumns(target, table.columns);
        }
        QStringList order;
        for (const QString& key : table.key)
            order.append(step.from.at(table.columns.indexOf(key)));
        step.order = (order.isEmpty() ? step.from : order).join(QStringLiteral(", "));
        steps.push_back(std::move(step));
    }
    // The item table of each model of the source, made anew in the target.
    for (const QString& table : from.itemTables) {
        const Result<QString> kind = source.tableKind(table);
        if (!kind)
            return R::failure(kind.error());
        if (kind.value() != QLatin1String("table"))
            return R::failure(QStringLiteral("the catalogue table \"%1\" is missing").arg(table));
        const Result<QStringList> read = firstColumns(source, table, ModelRange::ItemTableColumns);
        if (!read)
            return R::failure(read.error());
        QSqlQuery create = target.query();
        if (!target.exec(create, target.adapted(CatalogueStore::itemTableStatement(
                                     target.quotedTable(table)))))
            return R::failure(target.error());
        create.finish();
        const Result<QStringList> written =
            firstColumns(target, table, ModelRange::ItemTableColumns);
        if (!written)
            return R::failure(written.error());
        steps.push_back({table, read.value(), written.value(), source.insertionOrder()});
    }

    Report report;
    report.sourceVersion = from.version;
    report.version = DatabaseLayout::newest();
    for (const Step& step : steps) {
        if (const Status copied =
                copyRows(source, target, step.table, step.from, step.to, step.order, progress);
            !copied)
            return R::failure(copied.error());
        // Counted in the source's snapshot: the rows just read, whatever seats saved meanwhile.
        const Result<qint64> read = countOf(source, step.table);
        const Result<qint64> written = countOf(target, step.table);
        if (!read || !written)
            return R::failure(read ? written.error() : read.error());
        report.tables.push_back({step.table, read.value(), written.value()});
        if (read.value() != written.value())
            return R::failure(QStringLiteral("the table %1 has %2 in the source but %3 in the "
                                             "copy")
                                  .arg(step.table, counted(read.value(), QStringLiteral("row"),
                                                           QStringLiteral("rows")))
                                  .arg(written.value()));
    }

    // An older layout is brought up to date here, in the copy; the source stays as it is.
    for (const Migrations::Step& step : DatabaseLayout::stepsAfter(from.version)) {
        if (const Status done = Migrations::run(target, step); !done)
            return R::failure(QStringLiteral("bringing the copy to layout version %1 failed (%2)")
                                  .arg(step.version)
                                  .arg(done.error()));
    }
    if (const Status stamped = stamp(target, report.version); !stamped)
        return R::failure(stamped.error());

    const Result<Layout> newest = DatabaseLayout::of(report.version);
    if (!newest)
        return R::failure(newest.error());
    QStringList tables = from.itemTables;
    for (const DatabaseLayout::Table& table : newest->tables)
        tables.append(table.name);
    if (const Status counted = carryCounters(source, target, tables); !counted)
        return R::failure(counted.error());
    if (const Status whole = DatabaseLayout::check(target, report.version); !whole)
        return R::failure(QStringLiteral("the copy lacks what layout version %1 holds (%2)")
                              .arg(report.version)
                              .arg(whole.error()));
    return R::success(std::move(report));
}

QString refusal(const DatabaseAddress& to, const QString& problem)
{
    return oneFullStop(QStringLiteral("Nothing was copied to %1: %2.").arg(to.describe(), problem));
}

// Why the source cannot be read, in the operator's words.
QString unreadable(const DatabaseAddress& from, const DbSession& source)
{
    if (!from.isServer() && source.failure() == DbSession::Failure::ReadOnly &&
        QFileInfo::exists(from.path() + QStringLiteral("-journal")))
        return QStringLiteral("Nothing was copied: %1 holds a change that was never finished "
                              "(\"%2\" lies beside it). Open it with Garvex once, which undoes "
                              "the change, and copy it then. It was left unchanged.")
            .arg(from.describe(), QDir::toNativeSeparators(from.path() + "-journal"));
    return QStringLiteral("Nothing was copied: %1 cannot be read (%2).")
        .arg(from.describe(), source.error());
}

// Waits until the names in the folder (a rename) are on the disk.
void syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A new file: built under a scratch name beside it, marked as the program's own until the
// transaction that completes it, and renamed into place only then.
R copyIntoNewFile(DbSession& source, const Examined& from, const DatabaseAddress& to,
                  const DatabaseCopy::Progress& progress)
{
    const QFileInfo target(to.path());
    QTemporaryFile scratch(
        target.absoluteDir().filePath(target.fileName() + ScratchInfix + QStringLiteral("XXXXXX")));
    if (!scratch.open())
        return R::failure(refusal(to, scratch.errorString()));
    scratch.setAutoRemove(false);
    const QString scratchPath = scratch.fileName();
    scratch.close();
    QFile::setPermissions(scratchPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    R report = R::failure(QString());
    {
        DbSession session(scratchPath);
        QSqlQuery mark = session.query();
        const bool marked =
            session.isOpen() &&
            session.exec(
                mark, QStringLiteral("PRAGMA application_id = %1").arg(DatabaseCopy::ScratchMark));
        mark.finish();
        if (!marked || !session.begin()) {
            report = R::failure(session.error());
        } else {
            report = fill(source, from, session, progress);
            QSqlQuery unmark = session.query();
            if (report && !session.exec(unmark, QStringLiteral("PRAGMA application_id = 0")))
                report = R::failure(session.error());
            unmark.finish();
            if (report && !session.commit())
                report = R::failure(session.error());
            if (!report)
                session.rollback();
        }
    }
    // rename() of QFile never replaces a file that appeared meanwhile.
    if (!report || !QFile::rename(scratchPath, to.path())) {
        Leftovers::remove(scratchPath);
        return R::failure(refusal(to, report
                                          ? QStringLiteral("the new file could not be put in place")
                                          : report.error()));
    }
    syncFolder(target.absolutePath());
    return report;
}
} // namespace

R DatabaseCopy::copy(const DatabaseAddress& from, const DatabaseAddress& to, bool replace,
                     const Progress& progress)
{
    if (from == to ||
        (!from.isServer() && !to.isServer() && QFileInfo::exists(to.path()) &&
         QFileInfo(from.path()).canonicalFilePath() == QFileInfo(to.path()).canonicalFilePath()))
        return R::failure(refusal(to, QStringLiteral("it is the source itself")));
    if (!from.isServer() && !QFileInfo::exists(from.path()))
        return R::failure(
            QStringLiteral("Nothing was copied: %1 does not exist.").arg(from.describe()));
    // The source is only read, on a connection that cannot write: a source of an older layout
    // is not brought up to date, and a journal beside it is not played into it.
    DbSession source(from, DbSession::Access::ReadOnly);
    if (!source.isOpen())
        return R::failure(unreadable(from, source));
    const SourceSnapshot snapshot(source);
    if (!snapshot.isOpen())
        return R::failure(unreadable(from, source));
    const Result<Examined> examined = examine(source);
    if (!examined) {
        if (source.failure() != DbSession::Failure::None)
            return R::failure(unreadable(from, source));
        return R::failure(oneFullStop(QStringLiteral("Nothing was copied from %1: %2.")
                                          .arg(from.describe(), examined.error())));
    }

    if (!to.isServer() && !QFileInfo::exists(to.path()))
        return copyIntoNewFile(source, examined.value(), to, progress);

    DbSession session(to);
    if (!session.isOpen() || !session.begin())
        return R::failure(refusal(to, session.error()));
    RollbackGuard guard(session);
    bool holdsData = true;
    if (session.isServer()) {
        const Result<bool> empty = Database::isEmptyServerDatabase(session);
        if (!empty)
            return R::failure(refusal(to, empty.error()));
        holdsData = !empty.value();
    }
    if (holdsData) {
        if (!replace)
            return R::failure(refusal(
                to, session.isServer() ? QStringLiteral("the database is not empty; add "
                                                        "--replace to put the copy in place of "
                                                        "what it holds")
                                       : QStringLiteral("the file exists; add --replace to put "
                                                        "the copy in its place")));
        // Only a sound Garvex database is replaced, table by table of its own layout.
        const Result<Examined> old = examine(session);
        if (!old)
            return R::failure(refusal(to, old.error()));
        if (const Status dropped = dropTables(session, old->layout, old->itemTables); !dropped)
            return R::failure(refusal(to, dropped.error()));
    }
    const R report = fill(source, examined.value(), session, progress);
    if (!report)
        return R::failure(refusal(to, report.error()));
    if (!session.commit())
        return R::failure(refusal(to, session.error()));
    return report;
}

QStringList DatabaseCopy::removeLeftovers(const DatabaseAddress& to)
{
    if (to.isServer())
        return {};
    const QFileInfo target(to.path());
    QStringList removed;
    const QStringList scratches =
        Leftovers::scratchFiles(target.absolutePath(), target.fileName(), ScratchInfix);
    for (const QString& scratch : scratches) {
        // Only a file a copy made and marked, and that no copy writes any more.
        if (Leftovers::applicationId(scratch) != ScratchMark)
            continue;
        const QStringList present = QStringList{scratch} + DatabaseFile::leftovers(scratch);
        if (!Leftovers::abandoned(scratch))
            continue;
        Leftovers::remove(scratch);
        for (const QString& file : present) {
            if (!QFileInfo::exists(file))
                removed.append(file);
        }
    }
    return removed;
}
