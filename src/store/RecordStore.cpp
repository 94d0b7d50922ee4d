/*
 * Stores and reads the job records of the record table, their item lines, and the marks of lines
 * taken from the catalogue. Each method gets a connection from the Database and the layout's
 * escaped column names, which are cached per connection generation, and builds its statements from
 * them. Writes run in a transaction opened by openForWriting and are ended by a RollbackGuard
 * unless committed. When a commit's outcome is unknown, the write fills an Unsettled, and append,
 * cover and remove then ask isStored, over a fresh transaction, whether the row or its token is
 * there. Reads differ between a file and a server: prefix comparisons, a snapshot transaction and
 * sliced reading. Tables and columns of newer layouts are probed, and a missing one is treated as
 * the older layout.
 */
#include "RecordStore.h"

#include "Database.h"
#include "DbSession.h"
#include "ServerDialect.h"
#include "core/Counted.h"
#include "core/FieldTable.h"
#include "core/FileNumber.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

// Column 0 of this table is the sequence number that every statement keys on; the fields follow in
// FieldSlots order.
const QString RecordStore::TableName = QStringLiteral("CustomData");
// Keyed by seq and ordered by line_no within a job. Its column names are written out in the
// statements.
const QString RecordStore::ItemTableName = QStringLiteral("job_items");
// One row per job whose lines were taken from the catalogue: seq, the day taken and the catalogue
// total.
const QString RecordStore::TakenLinesTableName = QStringLiteral("lines_from_catalogue");
// Leads the failure of cover when a stored field differs from the one shown; the names of those
// fields follow in brackets.
const QString RecordStore::ChangedText =
    QStringLiteral("the stored record was changed by someone else since it was shown");
// Leads the failure of append, cover and remove when a lost commit could not be checked; the
// check's own error follows in brackets.
const QString RecordStore::UncertainText =
    QStringLiteral("the connection to the database was lost while the change was stored, and "
                   "whether it went in could not be found out");
// Looked for after the fields. cover writes a new UUID into it with each change, and isStored
// looks for that UUID.
const QString RecordStore::TokenColumn = QStringLiteral("save_token");

namespace {
// Null for an empty optional; the driver binds a null QString as Null too, so empty text is
// made a non-null empty string to be stored as such.
QVariant toVariant(const std::optional<QString>& value)
{
    // An empty optional binds as a Null typed as text.
    if (!value)
        return QVariant(QMetaType(QMetaType::QString));
    return QVariant(value->isNull() ? QString(QLatin1String("")) : *value);
}

QString nonNullText(const QString& text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// A comparison "field = value" of the record table as the engine finds it through the field's
// index: on a server the index of a typed field holds its first characters only (ServerDialect),
// and the value is bound once for them and once for the whole.
struct FieldEquals {
    // The comparison's text, with its '?' marks.
    QString condition;
    // How many times the one value is bound: 2 for a prefix comparison on a server, otherwise 1.
    int binds = 1;
};

// The prefix form is used only on a server, and only for a slot that ServerDialect says is indexed
// by its prefix. columns holds the escaped names by slot.
FieldEquals fieldEquals(const DbSession& session, const QStringList& columns, int slot)
{
    if (session.isServer() && ServerDialect::indexedByPrefix(slot))
        return {ServerDialect::prefixEquals(columns.at(slot)), 2};
    return {columns.at(slot) + QStringLiteral(" = ?"), 1};
}

// Binds the value at the position, as often as its comparison takes it; the next position.
int bindCompared(QSqlQuery& query, int position, const QString& value, int binds)
{
    // Null text is bound as empty text. Starting at position 3 with two binds, positions 3 and 4
    // get the value and 5 is returned.
    for (int n = 0; n < binds; ++n)
        query.bindValue(position++, nonNullText(value));
    return position;
}

// Whether two fields read the same to the operator: an empty field is empty whether it was
// stored as Null or as empty text.
bool sameField(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Qt compares a null QString equal to an empty one, so an empty optional, a null string and ''
    // all match.
    return a.value_or(QString()) == b.value_or(QString());
}

// A token of its own for one write, read back when its commit's outcome is unknown.
QString newToken()
{
    // A random UUID in its 36-character form, without braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The select list of a statement that reads whole rows (read by rowFrom).
QString rowColumns(const QStringList& names, const DbSession& session)
{
    // Column n of the select list is field slot n, in the session's readColumn form; rowFrom takes
    // the values back by position.
    QString list;
    for (int column = 0; column < FieldSlots::Count; ++column) {
        if (column > 0)
            list += QLatin1String(", ");
        list += session.readColumn(names.at(column));
    }
    return list;
}

// Reads the eight values of ItemColumns from position first: 0 when the select starts with them, 1
// when seq leads.
JobItemLine itemFrom(const QSqlQuery& query, int first)
{
    return {query.value(first).toInt(),        query.value(first + 1).toInt(),
            query.value(first + 2).toString(), query.value(first + 3).toString(),
            query.value(first + 4).toString(), query.value(first + 5).toString(),
            query.value(first + 6).toString(), query.value(first + 7).toString()};
}

// itemFrom reads in this order, and JobItemLine is built in this order.
const QLatin1String
    ItemColumns("line_no, item_no, name, part_number, quantity, unit_price, amount, factor");

// A read transaction for the life of the object: what is read meanwhile is the database as it
// stood at the first read. On a file no other program can commit while it is open; on a server
// the others go on writing, and the transaction reads from a snapshot of its first statement.
class ReadSnapshot {
public:
    // When BEGIN fails, the object stays closed: isOpen is false and the destructor sends nothing.
    explicit ReadSnapshot(DbSession& session)
        : m_session(session)
    {
        QSqlQuery begin = m_session.query();
        m_open = m_session.exec(begin, session.isServer()
                                           ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE "
                                                            "READ, READ ONLY")
                                           : QStringLiteral("BEGIN"));
    }
    ~ReadSnapshot()
    {
        if (!m_open)
            return;
        // A read transaction changes nothing; should COMMIT fail, ROLLBACK ends it.
        QSqlQuery end = m_session.query();
        if (!end.exec(QStringLiteral("COMMIT")))
            end.exec(QStringLiteral("ROLLBACK"));
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    bool isOpen() const { return m_open; }

private:
    DbSession& m_session;
    bool m_open = false;
};

// A Null column stays an empty optional, while empty text becomes an empty string. Only the first
// FieldSlots::Count columns are read.
RecordRow rowFrom(const QSqlQuery& query)
{
    RecordRow row;
    for (int column = 0; column < FieldSlots::Count; ++column) {
        const QVariant value = query.value(column);
        if (!value.isNull())
            row[std::size_t(column)] = value.toString();
    }
    return row;
}

} // namespace

// A select that matches no row yields the table's columns without reading any data. The first
// FieldSlots::Count columns are kept by position and escaped by the driver. A table with fewer
// columns fails with a message that gives both counts.
Result<QStringList> recordColumnNames(DbSession& session)
{
    QSqlQuery query = session.query();
    const QString statement = QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                                  .arg(session.quotedTable(RecordStore::TableName));
    if (!session.exec(query, statement))
        return Result<QStringList>::failure(session.error());
    const QSqlRecord record = query.record();
    if (record.count() < FieldSlots::Count)
        return Result<QStringList>::failure(
            QStringLiteral("the table %1 has %2 instead of %3")
                .arg(RecordStore::TableName,
                     counted(record.count(), QStringLiteral("column"), QStringLiteral("columns")))
                .arg(FieldSlots::Count));
    QStringList names;
    for (int column = 0; column < FieldSlots::Count; ++column)
        names.append(session.database().driver()->escapeIdentifier(record.fieldName(column),
                                                                   QSqlDriver::FieldName));
    return Result<QStringList>::success(names);
}

// Whether the row with the given sequence number is in the table.
static Result<bool> rowExists(DbSession& session, const QString& sequenceColumn, qint64 sequence)
{
    // True only for a count of exactly one, so a missing row and a sequence number held by two
    // rows both give false.
    const PreparedQuery query = session.prepared(QStringLiteral("records: row exists"), [&] {
        return QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
            .arg(session.quotedTable(RecordStore::TableName), sequenceColumn);
    });
    if (!query)
        return Result<bool>::failure(session.error());
    query->bindValue(0, sequence);
    if (!session.exec(*query))
        return Result<bool>::failure(session.error());
    return Result<bool>::success(query->next() && query->value(0).toLongLong() == 1);
}

// The store holds a reference, so the Database must outlive it.
RecordStore::RecordStore(Database& database)
    : m_database(database)
{}

// Reads the layout again when the Database's generation has moved on or nothing is cached. Besides
// the field names, it finds the token column.
Result<QStringList> RecordStore::columns(DbSession& session) const
{
    // The layout is read once per connection; a new connection reads it again.
    if (m_columnsGeneration != m_database.generation() || m_columns.isEmpty()) {
        const Result<QStringList> names = recordColumnNames(session);
        if (!names)
            return names;
        // The token column of layout 4 follows the fields; a file of an older layout has none.
        QSqlQuery query = session.query();
        if (!session.exec(
                query,
                QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(session.quotedTable(TableName))))
            return Result<QStringList>::failure(session.error());
        // The token column counts only at a position past the fields. When it is absent, indexOf
        // gives -1 and the token column stays empty, which cover and isStored take as an older
        // layout.
        m_tokenColumn =
            query.record().indexOf(TokenColumn) >= FieldSlots::Count
                ? session.database().driver()->escapeIdentifier(TokenColumn, QSqlDriver::FieldName)
                : QString();
        m_columns = names.value();
        m_columnsGeneration = m_database.generation();
    }
    return Result<QStringList>::success(m_columns);
}

// Returns a connection and the layout with no transaction, so each statement the caller runs reads
// on its own.
Result<RecordStore::Opened> RecordStore::openForReading() const
{
    using R = Result<Opened>;
    const Result<DbSession*> session = m_database.connection();
    if (!session)
        return R::failure(session.error());
    const Result<QStringList> names = columns(*session.value());
    if (!names)
        return R::failure(names.error());
    return R::success({session.value(), names.value(), tokenColumn()});
}

// Returns a connection with an open write transaction, plus the layout. On success the caller owns
// the transaction and must commit it or roll it back.
Result<RecordStore::Opened> RecordStore::openForWriting() const
{
    using R = Result<Opened>;
    Result<DbSession*> session = m_database.connection();
    if (!session)
        return R::failure(session.error());
    // BEGIN IMMEDIATE: the write lock is held before the first read.
    if (!session.value()->begin()) {
        // A server connection found lost at the first statement (a restart of the server the
        // check of the idle connection could not see): nothing was written, and the write goes
        // on over a new one.
        if (!session.value()->isBroken())
            return R::failure(session.value()->error());
        // Only one new connection is tried; if its BEGIN fails too, that error is returned.
        session = m_database.connection();
        if (!session)
            return R::failure(session.error());
        if (!session.value()->begin())
            return R::failure(session.value()->error());
    }
    const Result<QStringList> names = columns(*session.value());
    if (!names) {
        // The transaction is already open, so it is ended here before the failure is returned.
        session.value()->rollback();
        return R::failure(names.error());
    }
    return R::success({session.value(), names.value(), tokenColumn()});
}

// Stores the row with the file number it already carries and returns only its sequence number.
Result<qint64> RecordStore::append(const RecordRow& row,
                                   const std::optional<std::vector<JobItemLine>>& items) const
{
    const Result<SavedJob> saved = appendRow(row, items, false);
    if (!saved)
        return Result<qint64>::failure(saved.error());
    return Result<qint64>::success(saved->sequence);
}

// Stores the row with a file number worked out under the write lock, and returns both numbers.
Result<SavedJob>
RecordStore::appendNumbered(const RecordRow& row,
                            const std::optional<std::vector<JobItemLine>>& items) const
{
    return appendRow(row, items, true);
}

// When the commit's outcome is unknown, isStored looks for the sequence number. If the row is
// found, the result is success with the numbers this write had. If it is not found, the original
// failure is returned. If the check itself fails, the result is UncertainText with the check's
// reason.
Result<SavedJob> RecordStore::appendRow(RecordRow row,
                                        const std::optional<std::vector<JobItemLine>>& items,
                                        bool numbered) const
{
    using R = Result<SavedJob>;
    Unsettled unsettled;
    const R stored = storeRow(std::move(row), items, numbered, unsettled);
    if (stored || !unsettled.unknown)
        return stored;
    // The connection was lost while the job was committed: the job is there or not.
    const Result<bool> found = isStored(unsettled);
    if (!found)
        return R::failure(QStringLiteral("%1 (%2)").arg(UncertainText, found.error()));
    if (!found.value())
        return stored;
    return R::success({unsettled.sequence, unsettled.fileNumber});
}

Result<SavedJob> RecordStore::storeRow(RecordRow row,
                                       const std::optional<std::vector<JobItemLine>>& items,
                                       bool numbered, Unsettled& unsettled) const
{
    using R = Result<SavedJob>;
    const Result<Opened> opened = openForWriting();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    // Whatever way this ends, a transaction not committed is rolled back.
    const RollbackGuard guard(session);
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    // The file number is worked out from the highest sequence number in the table, or from none
    // when the table is empty.
    if (numbered) {
        // The write lock is held: no other seat stores a job before this one is in.
        const PreparedQuery last = session.prepared(QStringLiteral("records: last sequence"), [&] {
            return QStringLiteral("SELECT MAX(%1) FROM %2")
                .arg(names.value().at(0), session.quotedTable(TableName));
        });
        if (!last || !session.exec(*last))
            return R::failure(session.error());
        std::optional<qint64> highest;
        if (last->next() && !last->value(0).isNull())
            highest = last->value(0).toLongLong();
        row[FieldSlots::FileNumber] = FileNumber::nextAfter(highest);
    }

    // The engines report the inserted rows and the new sequence number in different ways.
    int inserted = 0;
    qint64 sequence = 0;
    {
        // Column 0 is left out so the engine assigns the sequence number; each field is bound at
        // the position one below its slot.
        const PreparedQuery insert = session.prepared(QStringLiteral("records: insert"), [&] {
            QStringList columns;
            QStringList marks;
            for (int column = 1; column < FieldSlots::Count; ++column) {
                columns.append(names.value().at(column));
                marks.append(QStringLiteral("?"));
            }
            // A server hands the new sequence number back with the insert.
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                .arg(session.quotedTable(TableName), columns.join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", ")),
                     session.isServer() ? QStringLiteral(" RETURNING ") + names.value().at(0)
                                        : QString());
        });
        if (!insert)
            return R::failure(session.error());
        for (int column = 1; column < FieldSlots::Count; ++column)
            insert->bindValue(column - 1, toVariant(row[std::size_t(column)]));
        if (!session.exec(*insert))
            return R::failure(session.error());
        // A trigger can make the engine accept an insert and store nothing, or store the row and
        // take it away again; only a row that is there under its new number counts as saved.
        if (session.isServer()) {
            // The row handed back is the row that went in.
            while (insert->next()) {
                sequence = insert->value(0).toLongLong();
                ++inserted;
            }
        } else {
            // On a file, the driver reports the rows changed and the rowid of the insert.
            inserted = insert->numRowsAffected();
            sequence = insert->lastInsertId().toLongLong();
        }
    }
    // Checked within the same transaction, so a trigger that removed the row shows up here.
    const Result<bool> present = rowExists(session, names.value().at(0), sequence);
    if (!present)
        return R::failure(present.error());
    if (inserted != 1 || !present.value())
        return R::failure(QStringLiteral("the database accepted the job but stored no row (a "
                                         "trigger or view in the file discards new rows)"));
    // No items leaves the item table as it is; an empty list clears the job's lines.
    if (items) {
        const Status kept = replaceItems(session, sequence, *items);
        if (!kept)
            return R::failure(kept.error());
    }
    if (!session.commit()) {
        // A sequence number is never given twice: when the row of this one is there, it is
        // this job.
        unsettled = {session.commitOutcomeUnknown(),
                     sequence,
                     QString(),
                     row[FieldSlots::FileNumber].value_or(QString()),
                     {}};
        // No token is recorded, so isStored looks for the sequence number alone.
        return R::failure(session.error());
    }
    return R::success({sequence, row[FieldSlots::FileNumber].value_or(QString())});
}

// Counts the rows with the sequence number, and also with the token when one is given; true only
// for exactly one row. The transaction only reads and is rolled back by the guard.
Result<bool> RecordStore::isStored(const Unsettled& unsettled) const
{
    using R = Result<bool>;
    // A new connection when the old one was lost; the write lock waits for the lost one's
    // transaction to end.
    const Result<Opened> opened = openForWriting();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const RollbackGuard guard(session);
    const QString& sequenceColumn = opened.value().columns.at(0);
    QSqlQuery query = session.query();
    query.prepare(
        unsettled.token.isEmpty()
            ? QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                  .arg(session.quotedTable(TableName), sequenceColumn)
            : QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                  .arg(session.quotedTable(TableName), sequenceColumn, opened.value().tokenColumn));
    query.addBindValue(unsettled.sequence);
    if (!unsettled.token.isEmpty())
        query.addBindValue(unsettled.token);
    if (!session.exec(query) || !query.next())
        return R::failure(session.error());
    return R::success(query.value(0).toLongLong() == 1);
}

// Empty when no row has the sequence number; a failure only when the engine fails.
Result<std::optional<RecordRow>> RecordStore::fetch(qint64 sequence) const
{
    using R = Result<std::optional<RecordRow>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    const PreparedQuery query = session.prepared(QStringLiteral("records: row"), [&] {
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(rowColumns(names.value(), session), session.quotedTable(TableName),
                 names.value().at(0));
    });
    if (!query)
        return R::failure(session.error());
    query->bindValue(0, sequence);
    if (!session.exec(*query))
        return R::failure(session.error());
    if (!query->next())
        return R::success(std::nullopt);
    return R::success(rowFrom(*query));
}

// Empty for an empty table, where MAX gives Null.
Result<std::optional<qint64>> RecordStore::lastSequence() const
{
    using R = Result<std::optional<qint64>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    // Rows come in ascending sequence number, so the last row holds the highest one.
    const PreparedQuery query = session.prepared(QStringLiteral("records: last sequence"), [&] {
        return QStringLiteral("SELECT MAX(%1) FROM %2")
            .arg(names.value().at(0), session.quotedTable(TableName));
    });
    if (!query || !session.exec(*query))
        return R::failure(session.error());
    if (!query->next() || query->value(0).isNull())
        return R::success(std::nullopt);
    return R::success(query->value(0).toLongLong());
}

// Jobs whose licence and customer name both equal the given ones, in sequence order, each with its
// sequence number, customer name and date.
Result<std::vector<SameRecord>> RecordStore::findSame(const QString& licence,
                                                      const QString& customerName) const
{
    using R = Result<std::vector<SameRecord>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    const QStringList& column = names.value();
    const FieldEquals byLicence = fieldEquals(session, column, FieldSlots::Licence);
    const FieldEquals byName = fieldEquals(session, column, FieldSlots::CustomerName);
    const PreparedQuery query = session.prepared(QStringLiteral("records: same records"), [&] {
        return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %6 ORDER BY %1")
            .arg(column.at(0), column.at(FieldSlots::CustomerName),
                 column.at(FieldSlots::RecordDate), session.quotedTable(TableName),
                 byLicence.condition, byName.condition);
    });
    if (!query)
        return R::failure(session.error());
    // The licence's marks come first, so its values are bound from position 0 and the name's from
    // where they end. On a server with both comparisons by prefix, that is positions 0 and 1, then
    // 2 and 3.
    bindCompared(*query, bindCompared(*query, 0, licence, byLicence.binds), customerName,
                 byName.binds);
    if (!session.exec(*query))
        return R::failure(session.error());
    std::vector<SameRecord> found;
    while (query->next())
        found.push_back(
            {query->value(0).toLongLong(), query->value(1).toString(), query->value(2).toString()});
    return R::success(std::move(found));
}

// Writes the row only if it is unchanged since it was shown, and returns what was written. A lost
// commit is checked by the new token. Without a token column the outcome cannot be told, and the
// result is UncertainText. A row holding the token gives success with the row written; a row
// without it gives the original failure.
Result<std::optional<RecordRow>>
RecordStore::cover(qint64 sequence,
                   const std::function<RecordRow(const RecordRow& stored)>& compose,
                   const std::optional<std::vector<JobItemLine>>& items,
                   const std::optional<RecordRow>& shown) const
{
    using R = Result<std::optional<RecordRow>>;
    Unsettled unsettled;
    const R covered = coverRow(sequence, compose, items, shown, unsettled);
    if (covered || !unsettled.unknown)
        return covered;
    // The connection was lost while the cover was committed: the row holds its token or not.
    // Without a token column (an older layout) that cannot be told.
    const Result<bool> found = unsettled.token.isEmpty()
                                   ? Result<bool>::failure(QStringLiteral("the database keeps no "
                                                                          "token of its writes"))
                                   : isStored(unsettled);
    if (!found)
        return R::failure(QStringLiteral("%1 (%2)").arg(UncertainText, found.error()));
    if (!found.value())
        return covered;
    return R::success(unsettled.written);
}

// The row is read inside the write transaction, so it cannot change between the comparison and the
// update. A missing row gives success with nothing, and nothing is written.
Result<std::optional<RecordRow>>
RecordStore::coverRow(qint64 sequence,
                      const std::function<RecordRow(const RecordRow& stored)>& compose,
                      const std::optional<std::vector<JobItemLine>>& items,
                      const std::optional<RecordRow>& shown, Unsettled& unsettled) const
{
    using R = Result<std::optional<RecordRow>>;
    const Result<Opened> opened = openForWriting();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    // Whatever way this ends, a transaction not committed is rolled back.
    const RollbackGuard guard(session);
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    const QStringList& column = names.value();

    RecordRow stored;
    {
        const PreparedQuery read = session.prepared(QStringLiteral("records: row"), [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(rowColumns(column, session), session.quotedTable(TableName), column.at(0));
        });
        if (!read)
            return R::failure(session.error());
        read->bindValue(0, sequence);
        if (!session.exec(*read))
            return R::failure(session.error());
        if (!read->next())
            return R::success(std::nullopt);
        stored = rowFrom(*read);
    }
    if (shown) {
        // Compared as the operator reads them: an empty field is empty whether it is stored as
        // Null or as empty text.
        QStringList changed;
        // Slot 0, the sequence number, is not compared. The differing fields are named by their
        // display names, joined by commas.
        for (int slot = 1; slot < FieldSlots::Count; ++slot) {
            if (!sameField(stored[std::size_t(slot)], (*shown)[std::size_t(slot)]))
                changed.append(FieldTable::displayName(slot));
        }
        if (!changed.isEmpty())
            return R::failure(
                QStringLiteral("%1 (%2)").arg(ChangedText, changed.join(QStringLiteral(", "))));
    }
    // compose sees the row as stored and returns the row to store. Its slot 0 is not written; the
    // result gets the sequence number there instead.
    const RecordRow written = compose(stored);
    const QString& token = opened.value().tokenColumn;
    // Without a token column no token is made, and the update sets none.
    const QString ownToken = token.isEmpty() ? QString() : newToken();

    {
        // The statement sets fields 1 and up, then the token if there is a column for it, and ends
        // with the sequence number in the WHERE. The binds below follow the same order.
        const PreparedQuery update = session.prepared(QStringLiteral("records: cover"), [&] {
            QStringList assignments;
            for (int i = 1; i < FieldSlots::Count; ++i)
                assignments.append(column.at(i) + QStringLiteral(" = ?"));
            if (!token.isEmpty())
                assignments.append(token + QStringLiteral(" = ?"));
            return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(session.quotedTable(TableName), assignments.join(QStringLiteral(", ")),
                     column.at(0));
        });
        if (!update)
            return R::failure(session.error());
        int position = 0;
        for (int i = 1; i < FieldSlots::Count; ++i)
            update->bindValue(position++, toVariant(written[std::size_t(i)]));
        if (!token.isEmpty())
            update->bindValue(position++, ownToken);
        update->bindValue(position, sequence);
        if (!session.exec(*update))
            return R::failure(session.error());
        // Exactly one row must change, since a trigger or view can make the engine accept the
        // update and change nothing.
        if (update->numRowsAffected() != 1)
            return R::failure(
                QStringLiteral("the database accepted the change but did not write "
                               "it (a trigger or view in the file discards changes)"));
    }
    if (items) {
        const Status kept = replaceItems(session, sequence, *items);
        if (!kept)
            return R::failure(kept.error());
    }
    RecordRow result = written;
    result[0] = QString::number(sequence);
    if (!session.commit()) {
        // The token and the row written are kept so that cover can recognise the write, and return
        // the row, if the commit went in.
        unsettled = {session.commitOutcomeUnknown(), sequence, ownToken, QString(), result};
        return R::failure(session.error());
    }
    return R::success(result);
}

// rule holds %1, %2 and so on, one placeholder per comparison, and each comparison requires its
// field to equal its keyword. Each hit is returned with its position in table order.
Result<std::vector<FoundRecord>>
RecordStore::findByKeywords(const QString& rule, const std::vector<KeywordComparison>& comparisons,
                            int limit) const
{
    using R = Result<std::vector<FoundRecord>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    const QStringList& column = names.value();
    const QString seq = column.at(0);
    const QString table = session.quotedTable(TableName);
    for (const KeywordComparison& comparison : comparisons) {
        // Each slot is checked before any column name is looked up by it.
        if (comparison.column < 0 || comparison.column >= FieldSlots::Count)
            return R::failure(QStringLiteral("no such field"));
    }
    // The rule over "field = ?" comparisons.
    QString condition = rule;
    std::vector<int> binds;
    for (const KeywordComparison& comparison : comparisons) {
        // The sequence number is compared as text, like every other field.
        const FieldEquals equals =
            comparison.column == 0 ? FieldEquals{QStringLiteral("CAST(%1 AS TEXT) = ?").arg(seq), 1}
                                   : fieldEquals(session, column, comparison.column);
        // QString::arg fills the lowest-numbered placeholder left, so with comparisons on licence
        // then name, "%1 OR %2" gets the licence comparison first. The marks are bound in
        // comparison order, so the placeholders must stand in the rule in number order.
        condition = condition.arg(equals.condition);
        binds.push_back(equals.binds);
    }
    const auto bindKeywords = [&](QSqlQuery& query) {
        int position = 0;
        for (std::size_t n = 0; n < comparisons.size(); ++n)
            position = bindCompared(query, position, comparisons[n].keyword, binds[n]);
    };
    // Each hit's position, sequence number, date and licence.
    const auto readFound = [](QSqlQuery& query) {
        std::vector<FoundRecord> found;
        while (query.next())
            found.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(),
                             query.value(2).toString(), query.value(3).toString()});
        return found;
    };
    const QString date = column.at(FieldSlots::RecordDate);
    const QString licence = column.at(FieldSlots::Licence);

    // The hits (the first `limit` rows in table order that the rule finds), with their positions:
    // these are counted over the stretches of the table between one hit and the next, through
    // the narrow index of the table order, and added up.
    const auto positioned = [&](const QString& hits) -> Result<std::vector<FoundRecord>> {
        // LAG pairs each hit with the hit before it, and the first hit with one below the smallest
        // sequence number. Each stretch counts the rows above the previous hit up to this one, and
        // the running SUM gives each hit's position. With rows 10, 11, 12, 15 and 20 and hits 12
        // and 20, the stretches count 3 and 2, so the positions are 3 and 5.
        const PreparedQuery query = session.prepared(
            QStringLiteral(
                "WITH hits AS (%3), "
                "stretches AS (SELECT h.seq, (SELECT count(*) FROM %2 t WHERE t.%1 <= h.seq AND "
                "t.%1 > h.previous) AS rows_up_to FROM (SELECT seq, LAG(seq, 1, "
                "(SELECT MIN(%1) - 1 FROM %2)) OVER (ORDER BY seq) AS previous FROM hits) h) "
                "SELECT SUM(s.rows_up_to) OVER (ORDER BY s.seq), r.%1, r.%4, r.%5 "
                "FROM stretches s JOIN %2 r ON r.%1 = s.seq ORDER BY s.seq")
                .arg(seq, table, hits, date, licence));
        if (!query)
            return R::failure(session.error());
        // Only the hits query holds marks, so the keywords bind from position 0.
        bindKeywords(*query);
        if (!session.exec(*query))
            return R::failure(session.error());
        return R::success(readFound(*query));
    };

    // Where the keywords match many rows, the first hits lie among the first rows of the table,
    // which are read in order first; the reading stops at the last hit wanted (the rows come
    // from the inner query in table order, so the outer one needs no sort of its own).
    constexpr int FirstRows = 2000;
    // The inner select carries the sequence number and each field the condition compares, each
    // once.
    QStringList fields{seq};
    for (const KeywordComparison& comparison : comparisons) {
        if (!fields.contains(column.at(comparison.column)))
            fields << column.at(comparison.column);
    }
    // The rule is first tried on the first FirstRows rows only; enough hits there, or a failure,
    // ends the search.
    Result<std::vector<FoundRecord>> found = positioned(
        QStringLiteral("SELECT %1 AS seq FROM (SELECT %5 FROM %2 ORDER BY %1 LIMIT %6) f "
                       "WHERE %3 LIMIT %4")
            .arg(seq, table, condition, QString::number(limit), fields.join(QStringLiteral(", ")),
                 QString::number(FirstRows)));
    if (!found || int(found.value().size()) >= limit)
        return found;
    {
        // Counts at most FirstRows + 1 rows. A count within FirstRows means the first pass saw
        // every row, so its short list is complete.
        const PreparedQuery size = session.prepared(QStringLiteral("records: table size"), [&] {
            return QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2) s")
                .arg(table, QString::number(FirstRows + 1));
        });
        if (!size || !session.exec(*size))
            return R::failure(session.error());
        size->next();
        if (size->value(0).toInt() <= FirstRows)
            return found; // the whole table was read
    }

    // Else the indexes find the hits.
    return positioned(QStringLiteral("SELECT %1 AS seq FROM %2 WHERE %3 ORDER BY %1 LIMIT %4")
                          .arg(seq, table, condition, QString::number(limit)));
}

// The first rows in sequence order, numbered from 1. The limit is part of the statement's text, so
// each limit gets a kept statement under its own name.
Result<std::vector<FoundRecord>> RecordStore::listFirst(int limit) const
{
    using R = Result<std::vector<FoundRecord>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    const QStringList& column = names.value();
    const PreparedQuery query =
        session.prepared(QStringLiteral("records: first rows %1").arg(limit), [&] {
            return QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1 LIMIT %5")
                .arg(column.at(0), column.at(FieldSlots::RecordDate),
                     column.at(FieldSlots::Licence), session.quotedTable(TableName),
                     QString::number(limit));
        });
    if (!query || !session.exec(*query))
        return R::failure(session.error());
    std::vector<FoundRecord> found;
    qint64 position = 0;
    while (query->next())
        found.push_back({++position, query->value(0).toLongLong(), query->value(1).toString(),
                         query->value(2).toString()});
    return R::success(std::move(found));
}

// A lost commit is checked by the sequence number. A row still there gives the original failure; a
// row gone gives success.
Result<bool> RecordStore::remove(qint64 sequence) const
{
    using R = Result<bool>;
    Unsettled unsettled;
    const R removed = removeRow(sequence, unsettled);
    if (removed || !unsettled.unknown)
        return removed;
    // The connection was lost while the deletion was committed: the row is gone or not.
    const Result<bool> found = isStored(unsettled);
    if (!found)
        return R::failure(QStringLiteral("%1 (%2)").arg(UncertainText, found.error()));
    if (found.value())
        return removed;
    return R::success(true);
}

// Deletes the row and its item lines in one transaction. On success the result tells whether a row
// was deleted.
Result<bool> RecordStore::removeRow(qint64 sequence, Unsettled& unsettled) const
{
    using R = Result<bool>;
    const Result<Opened> opened = openForWriting();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    // Whatever way this ends, a transaction not committed is rolled back.
    const RollbackGuard guard(session);
    const Result<QStringList> names = Result<QStringList>::success(opened.value().columns);
    int deleted = 0;
    {
        const PreparedQuery query = session.prepared(QStringLiteral("records: delete"), [&] {
            return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                .arg(session.quotedTable(TableName), names.value().at(0));
        });
        if (!query)
            return R::failure(session.error());
        query->bindValue(0, sequence);
        if (!session.exec(*query))
            return R::failure(session.error());
        deleted = query->numRowsAffected();
    }
    // Returning here lets the guard roll the transaction back, so none of the rows stays deleted.
    if (deleted > 1)
        return R::failure(QStringLiteral("the sequence number %1 is not unique in the file; "
                                         "nothing was deleted")
                              .arg(sequence));
    // No row deleted: the row was gone already, or something in the file kept it.
    const Result<bool> present = rowExists(session, names.value().at(0), sequence);
    if (!present)
        return R::failure(present.error());
    if (present.value())
        return R::failure(QStringLiteral("the database accepted the deletion but kept the "
                                         "row (a trigger or view in the file discards it)"));
    // The item lines go with their job.
    if (deleted == 1) {
        // Uses replaceItems with no lines, which also forgets the job's mark of lines taken from
        // the catalogue.
        const Status gone = replaceItems(session, sequence, {});
        if (!gone)
            return R::failure(gone.error());
    }
    if (!session.commit()) {
        // The outcome is marked unknown only when a row was deleted; with none deleted there is
        // nothing to check.
        unsettled = {
            session.commitOutcomeUnknown() && deleted == 1, sequence, QString(), QString(), {}};
        return R::failure(session.error());
    }
    return R::success(deleted == 1);
}

// Worked out from the highest sequence number, read without a transaction; appendNumbered does the
// same within its write lock.
Result<QString> RecordStore::nextFileNumber() const
{
    const Result<std::optional<qint64>> last = lastSequence();
    if (!last)
        return Result<QString>::failure(last.error());
    return Result<QString>::success(FileNumber::nextAfter(last.value()));
}

// Whole rows, in sequence order, whose fields all equal the values. The statement is kept under
// statementName, so each set of slots needs a name of its own. Values pair with the slots in order
// and must not outnumber them.
Result<std::vector<RecordRow>> RecordStore::jobsWhere(const QString& statementName,
                                                      const std::vector<int>& fieldSlots,
                                                      const QStringList& values) const
{
    using R = Result<std::vector<RecordRow>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const QStringList& column = opened.value().columns;
    std::vector<FieldEquals> comparisons;
    for (const int slot : fieldSlots)
        comparisons.push_back(fieldEquals(session, column, slot));
    const PreparedQuery query = session.prepared(statementName, [&] {
        QStringList conditions;
        for (const FieldEquals& equals : comparisons)
            conditions << equals.condition;
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
            .arg(rowColumns(column, session), session.quotedTable(TableName),
                 conditions.join(QStringLiteral(" AND ")), column.at(0));
    });
    if (!query)
        return R::failure(session.error());
    int position = 0;
    for (int n = 0; n < values.size(); ++n)
        position = bindCompared(*query, position, values[n], comparisons[std::size_t(n)].binds);
    if (!session.exec(*query))
        return R::failure(session.error());
    std::vector<RecordRow> jobs;
    while (query->next())
        jobs.push_back(rowFrom(*query));
    return R::success(std::move(jobs));
}

Result<std::vector<RecordRow>> RecordStore::jobsOfLicence(const QString& licence) const
{
    // The licence leads the index of licence and customer name.
    return jobsWhere(QStringLiteral("records: jobs of licence"), {FieldSlots::Licence}, {licence});
}

// The telephone's comparison stands first in the statement, and the values are passed in the same
// order.
Result<std::vector<RecordRow>> RecordStore::jobsOfCustomer(const QString& customerName,
                                                           const QString& telephone) const
{
    // The telephone has an index of its own.
    return jobsWhere(QStringLiteral("records: jobs of customer"),
                     {FieldSlots::Telephone, FieldSlots::CustomerName}, {telephone, customerName});
}

namespace {
// A LIKE pattern that finds the text anywhere, its own "%" and "_" taken as they are ("!" is the
// escape character of the statements that use it).
QString containing(const QString& text)
{
    // Puts '!' before each '%', '_' and '!' and wraps the result in '%', so "50%_a" becomes
    // "%50!%!_a%".
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
} // namespace

// Returns distinct pairs of customer name and telephone whose name contains the part, each with
// its count of jobs, in name order. The part is trimmed and lowered here, and the column is
// lowered in the statement.
Result<std::vector<CustomerMatch>> RecordStore::customersNamed(const QString& part, int limit) const
{
    using R = Result<std::vector<CustomerMatch>>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const QStringList& column = opened.value().columns;
    // Both engines compare lower case with lower case: LIKE ignores case on the file but not
    // on a server.
    const PreparedQuery query = session.prepared(QStringLiteral("records: customers named"), [&] {
        return QStringLiteral("SELECT %1, %2, count(*) FROM %3 WHERE lower(%1) LIKE ? ESCAPE '!' "
                              "GROUP BY %1, %2 ORDER BY %1, %2 LIMIT ?")
            .arg(column.at(FieldSlots::CustomerName), column.at(FieldSlots::Telephone),
                 session.quotedTable(TableName));
    });
    if (!query)
        return R::failure(session.error());
    query->bindValue(0, containing(part.trimmed().toLower()));
    // The limit is bound as a value, so one kept statement serves every limit.
    query->bindValue(1, limit);
    if (!session.exec(*query))
        return R::failure(session.error());
    std::vector<CustomerMatch> found;
    while (query->next())
        found.push_back(
            {query->value(0).toString(), query->value(1).toString(), query->value(2).toLongLong()});
    return R::success(std::move(found));
}

// Returns distinct licences that contain the part, compared in upper case with underscores dropped
// on both sides, so "ab_12" finds a stored "A_B12".
Result<QStringList> RecordStore::licencesLike(const QString& part, int limit) const
{
    using R = Result<QStringList>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const QStringList& column = opened.value().columns;
    const PreparedQuery query = session.prepared(QStringLiteral("records: licences like"), [&] {
        return QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE replace(upper(%1), '_', '') LIKE ? "
                              "ESCAPE '!' ORDER BY %1 LIMIT ?")
            .arg(column.at(FieldSlots::Licence), session.quotedTable(TableName));
    });
    if (!query)
        return R::failure(session.error());
    query->bindValue(0, containing(part.trimmed().toUpper().remove(QLatin1Char('_'))));
    query->bindValue(1, limit);
    if (!session.exec(*query))
        return R::failure(session.error());
    QStringList found;
    while (query->next())
        found << query->value(0).toString();
    return R::success(found);
}

// Visits every row in sequence order until the visitor returns false; the count includes the row
// it stopped on. Only the first FieldSlots::Count columns reach the visitor.
Result<qint64> RecordStore::forEachJob(const std::function<bool(const RecordRow& job)>& visit) const
{
    using R = Result<qint64>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    // Streamed: the visitor must not read the database meanwhile.
    QSqlQuery query = session.streaming();
    if (!session.exec(query,
                      QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                          .arg(session.quotedTable(TableName), opened.value().columns.at(0))))
        return R::failure(session.error());
    qint64 count = 0;
    while (query.next()) {
        ++count;
        if (!visit(rowFrom(query)))
            break;
    }
    // An error met while streaming shows only here, after the rows visited so far.
    if (query.lastError().isValid())
        return R::failure(query.lastError().text());
    return R::success(count);
}

// Counts every row in one statement, without a transaction.
Result<qint64> RecordStore::jobCount() const
{
    using R = Result<qint64>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    QSqlQuery query = session.query();
    if (!session.exec(
            query, QStringLiteral("SELECT count(*) FROM %1").arg(session.quotedTable(TableName))) ||
        !query.next())
        return R::failure(session.error());
    return R::success(query.value(0).toLongLong());
}

// Visits jobs with their item lines inside one read snapshot, so jobs and lines come from the same
// state of the database. Given sequence numbers, it visits those in the order given and skips
// numbers with no row. Without them, it visits every job in sequence order: in slices on a server,
// and with jobs and lines read side by side on a file. The count includes the job on which the
// visitor stopped.
Result<qint64> RecordStore::forEachJobWithItems(
    const std::optional<std::vector<qint64>>& sequences,
    const std::function<bool(const RecordRow& job, const std::vector<JobItemLine>& items)>& visit)
    const
{
    using R = Result<qint64>;
    const Result<Opened> opened = openForReading();
    if (!opened)
        return R::failure(opened.error());
    DbSession& session = *opened.value().session;
    const QStringList& column = opened.value().columns;
    const ReadSnapshot snapshot(session);
    if (!snapshot.isOpen())
        return R::failure(session.error());
    // Without an item table, every job is visited with no lines.
    const bool withItems = hasItemTable(session);
    const QString items = session.quotedTable(ItemTableName);
    qint64 count = 0;
    std::vector<JobItemLine> lines;

    if (sequences) {
        const PreparedQuery job = session.prepared(QStringLiteral("records: row"), [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(rowColumns(column, session), session.quotedTable(TableName), column.at(0));
        });
        if (!job)
            return R::failure(session.error());
        for (const qint64 sequence : *sequences) {
            job->bindValue(0, sequence);
            if (!session.exec(*job))
                return R::failure(session.error());
            if (!job->next())
                continue;
            const RecordRow row = rowFrom(*job);
            // The job statement is finished before the items statement runs on the same
            // connection.
            job->finish();
            lines.clear();
            if (withItems) {
                const PreparedQuery itemQuery =
                    session.prepared(QStringLiteral("records: items of job"), [&] {
                        return QStringLiteral("SELECT %1 FROM %2 WHERE seq = ? ORDER BY line_no")
                            .arg(ItemColumns, items);
                    });
                if (!itemQuery)
                    return R::failure(session.error());
                itemQuery->bindValue(0, sequence);
                if (!session.exec(*itemQuery))
                    return R::failure(session.error());
                while (itemQuery->next())
                    lines.push_back(itemFrom(*itemQuery, 0));
            }
            ++count;
            if (!visit(row, lines))
                break;
        }
        return R::success(count);
    }

    if (session.isServer()) {
        // A server hands over a result whole, or streams one statement at a time: the jobs come
        // a slice at a time, each slice with its item lines, so that never more than a slice is
        // in memory. The snapshot keeps the slices one reading.
        constexpr int SliceSize = 2000;
        QSqlQuery range = session.query();
        if (!session.exec(range, QStringLiteral("SELECT min(%1) FROM %2")
                                     .arg(column.at(0), session.quotedTable(TableName))) ||
            !range.next())
            return R::failure(session.error());
        // An empty table visits nothing.
        if (range.value(0).isNull())
            return R::success(0);
        qint64 from = range.value(0).toLongLong();
        const PreparedQuery slice = session.prepared(QStringLiteral("records: slice of jobs"), [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? ORDER BY %3 LIMIT %4")
                .arg(rowColumns(column, session), session.quotedTable(TableName), column.at(0))
                .arg(SliceSize);
        });
        if (!slice)
            return R::failure(session.error());
        const PreparedQuery sliceItems =
            withItems ? session.prepared(QStringLiteral("records: items of a slice"),
                                         [&] {
                                             return QStringLiteral(
                                                        "SELECT seq, %1 FROM %2 WHERE seq >= ? "
                                                        "AND seq <= ? ORDER BY seq, line_no")
                                                 .arg(ItemColumns, items);
                                         })
                      : PreparedQuery();
        if (withItems && !sliceItems)
            return R::failure(session.error());
        std::vector<RecordRow> rows;
        std::vector<std::pair<qint64, JobItemLine>> itemLines;
        for (;;) {
            rows.clear();
            slice->bindValue(0, from);
            if (!session.exec(*slice))
                return R::failure(session.error());
            while (slice->next())
                rows.push_back(rowFrom(*slice));
            if (slice->lastError().isValid())
                return R::failure(slice->lastError().text());
            slice->finish();
            if (rows.empty())
                break;
            // A row's sequence number is taken back from the text in slot 0.
            const qint64 first = rows.front()[0].value_or(QString()).toLongLong();
            const qint64 last = rows.back()[0].value_or(QString()).toLongLong();
            itemLines.clear();
            if (withItems) {
                sliceItems->bindValue(0, first);
                sliceItems->bindValue(1, last);
                if (!session.exec(*sliceItems))
                    return R::failure(session.error());
                while (sliceItems->next())
                    itemLines.emplace_back(sliceItems->value(0).toLongLong(),
                                           itemFrom(*sliceItems, 1));
                if (sliceItems->lastError().isValid())
                    return R::failure(sliceItems->lastError().text());
                sliceItems->finish();
            }
            // Both lists are in sequence order, so one cursor walks the lines. It passes lines
            // whose sequence numbers have no job in the slice, then takes the lines of this job.
            std::size_t nextLine = 0;
            for (const RecordRow& row : rows) {
                const qint64 sequence = row[0].value_or(QString()).toLongLong();
                lines.clear();
                while (nextLine < itemLines.size() && itemLines[nextLine].first < sequence)
                    ++nextLine;
                for (; nextLine < itemLines.size() && itemLines[nextLine].first == sequence;
                     ++nextLine)
                    lines.push_back(itemLines[nextLine].second);
                ++count;
                if (!visit(row, lines))
                    return R::success(count);
            }
            if (rows.size() < std::size_t(SliceSize))
                break;
            // The next slice starts just past this slice's last job.
            from = last + 1;
        }
        return R::success(count);
    }

    // Every job: the jobs and the item lines are read side by side, both in sequence order,
    // each a row at a time.
    QSqlQuery jobs = session.query();
    if (!session.exec(jobs, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(rowColumns(column, session), session.quotedTable(TableName),
                                     column.at(0))))
        return R::failure(session.error());
    QSqlQuery itemQuery = session.query();
    bool itemAhead = false;
    if (withItems) {
        if (!session.exec(itemQuery, QStringLiteral("SELECT seq, %1 FROM %2 ORDER BY seq, line_no")
                                         .arg(ItemColumns, items)))
            return R::failure(session.error());
        // itemAhead says whether the items query stands on a row not yet taken. Without an item
        // table it stays false, and every job gets no lines.
        itemAhead = itemQuery.next();
    }
    while (jobs.next()) {
        const RecordRow row = rowFrom(jobs);
        const qint64 sequence = row[0].value_or(QString()).toLongLong();
        lines.clear();
        // Lines of a job no longer stored are passed over.
        while (itemAhead && itemQuery.value(0).toLongLong() < sequence)
            itemAhead = itemQuery.next();
        while (itemAhead && itemQuery.value(0).toLongLong() == sequence) {
            lines.push_back(itemFrom(itemQuery, 1));
            itemAhead = itemQuery.next();
        }
        ++count;
        if (!visit(row, lines))
            return R::success(count);
    }
    if (jobs.lastError().isValid())
        return R::failure(jobs.lastError().text());
    if (itemQuery.lastError().isValid())
        return R::failure(itemQuery.lastError().text());
    return R::success(count);
}

// Probed once per generation of the Database. A failed probe, or a view or other object of that
// name, counts as no table.
bool RecordStore::hasItemTable(DbSession& session) const
{
    if (m_itemTableGeneration != m_database.generation()) {
        const Result<QString> kind = session.tableKind(ItemTableName);
        m_hasItemTable = kind && kind.value() == QLatin1String("table");
        m_itemTableGeneration = m_database.generation();
    }
    return m_hasItemTable;
}

// Probed once per generation, like the item table.
bool RecordStore::hasTakenLinesTable(DbSession& session) const
{
    if (m_takenLinesGeneration != m_database.generation()) {
        const Result<QString> kind = session.tableKind(TakenLinesTableName);
        m_hasTakenLinesTable = kind && kind.value() == QLatin1String("table");
        m_takenLinesGeneration = m_database.generation();
    }
    return m_hasTakenLinesTable;
}

// Forgets the job's mark, clears its lines, then inserts the given lines in order with their own
// line numbers. storeRow, coverRow and removeRow all call it within their write transaction.
Status RecordStore::replaceItems(DbSession& session, qint64 sequence,
                                 const std::vector<JobItemLine>& items) const
{
    // A file of the first layout has no item lines; its jobs are kept as they always were.
    if (!hasItemTable(session))
        return items.empty() ? Status::success()
                             : Status::failure(QStringLiteral("the file has no table for the "
                                                              "item lines of a job"));
    // Lines taken from the catalogue are no longer the job's once it has others.
    if (hasTakenLinesTable(session)) {
        const PreparedQuery forget =
            session.prepared(QStringLiteral("DELETE FROM %1 WHERE seq = ?")
                                 .arg(session.quotedTable(TakenLinesTableName)));
        if (!forget)
            return Status::failure(session.error());
        forget->bindValue(0, sequence);
        if (!session.exec(*forget))
            return Status::failure(session.error());
    }
    // Kept statements: a server prepares each once per connection.
    {
        const PreparedQuery clear = session.prepared(
            QStringLiteral("DELETE FROM %1 WHERE seq = ?").arg(session.quotedTable(ItemTableName)));
        if (!clear)
            return Status::failure(session.error());
        clear->bindValue(0, sequence);
        if (!session.exec(*clear))
            return Status::failure(session.error());
    }
    for (const JobItemLine& line : items) {
        const PreparedQuery insert = session.prepared(
            QStringLiteral("INSERT INTO %1 (seq, line_no, item_no, name, part_number, quantity, "
                           "unit_price, amount, factor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(session.quotedTable(ItemTableName)));
        if (!insert)
            return Status::failure(session.error());
        int position = 0;
        insert->bindValue(position++, sequence);
        insert->bindValue(position++, line.lineNo);
        insert->bindValue(position++, line.itemNo);
        for (const QString* text : {&line.name, &line.partNumber, &line.quantity, &line.unitPrice,
                                    &line.amount, &line.factor})
            insert->bindValue(position++, nonNullText(*text));
        if (!session.exec(*insert))
            return Status::failure(session.error());
        // Each line must store exactly one row.
        if (insert->numRowsAffected() != 1)
            return Status::failure(QStringLiteral("the database accepted an item line but did not "
                                                  "store it"));
    }
    return Status::success();
}

// One job's lines in line order, read without a transaction. A file without the item table gives
// none.
Result<std::vector<JobItemLine>> RecordStore::itemsOf(qint64 sequence) const
{
    using R = Result<std::vector<JobItemLine>>;
    const Result<DbSession*> connection = m_database.connection();
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    std::vector<JobItemLine> lines;
    if (!hasItemTable(session))
        return R::success(std::move(lines));
    QSqlQuery query = session.query();
    query.prepare(QStringLiteral("SELECT line_no, item_no, name, part_number, quantity, "
                                 "unit_price, amount, factor FROM %1 WHERE seq = ? ORDER BY "
                                 "line_no")
                      .arg(session.quotedTable(ItemTableName)));
    query.addBindValue(sequence);
    if (!session.exec(query))
        return R::failure(session.error());
    while (query.next()) {
        lines.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
                         query.value(3).toString(), query.value(4).toString(),
                         query.value(5).toString(), query.value(6).toString(),
                         query.value(7).toString()});
    }
    return R::success(std::move(lines));
}

// The day and catalogue total of a job whose lines were taken from the catalogue. Empty when the
// table is missing or has no row for the job.
Result<std::optional<LinesTaken>> RecordStore::linesTaken(qint64 sequence) const
{
    using R = Result<std::optional<LinesTaken>>;
    const Result<DbSession*> connection = m_database.connection();
    if (!connection)
        return R::failure(connection.error());
    DbSession& session = *connection.value();
    if (!hasTakenLinesTable(session))
        return R::success(std::nullopt);
    const PreparedQuery query =
        session.prepared(QStringLiteral("SELECT taken_on, catalogue_total FROM %1 WHERE seq = ?")
                             .arg(session.quotedTable(TakenLinesTableName)));
    if (!query)
        return R::failure(session.error());
    query->bindValue(0, sequence);
    if (!session.exec(*query))
        return R::failure(session.error());
    if (!query->next())
        return R::success(std::nullopt);
    LinesTaken taken{query->value(0).toString(), query->value(1).toString()};
    // Ends the kept statement's reading before the result is returned.
    query->finish();
    return R::success(std::move(taken));
}
