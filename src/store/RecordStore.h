#pragma once

#include "core/JobItems.h"
#include "core/RecordRow.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Database;
class DbSession;

// A record found by a search, with what the result list shows of it: its position in table
// order (1 for the first row), sequence number, record date and licence (Null as empty text).
struct FoundRecord {
    qint64 position = 0;
    qint64 sequence = 0;
    QString recordDate;
    QString licence;
};

// One comparison of a search: the column (by ordinal) must equal the keyword exactly.
struct KeywordComparison {
    int column = 0;
    QString keyword;
};

// A stored record of the same vehicle and customer, with what the equal-record list shows of
// it (a Null column reads as empty text).
struct SameRecord {
    qint64 sequence = 0;
    QString customerName;
    QString recordDate;
};

// A customer as the stored jobs name them: name and telephone exactly as stored (Null as empty
// text), and how many jobs carry them.
struct CustomerMatch {
    QString name;
    QString telephone;
    qint64 jobs = 0;
};

// The record table "CustomData": column 0 is the sequence number the database assigns, columns
// 1 to 50 the record's text slots. Columns are addressed by ordinal; their names are read from
// the table itself (once per connection). Every call works on the database's one connection.
// A write is one transaction that takes the write lock before it reads anything, and it counts
// as done only when the rows it was meant to change did change: a write that the file swallows
// (through a trigger or a view) is a failure, and nothing of it is kept. When the connection is
// lost while a write is committed, the store asks the database on a new connection whether it
// went in, and answers accordingly; when it cannot be asked, the error starts with UncertainText.
// A job just saved: its sequence number and the file number it was stored with.
struct SavedJob {
    qint64 sequence = 0;
    QString fileNumber;
};

class RecordStore {
public:
    static const QString TableName;
    static const QString ItemTableName;
    // Which jobs had their item lines taken from the catalogue (JobItems' LinesTaken), by
    // sequence number; a job's row goes when its lines are replaced or it is deleted.
    static const QString TakenLinesTableName;
    // The start of the error of a cover refused because the stored row changed since it was
    // shown.
    static const QString ChangedText;
    // The start of the error of a save, cover or deletion whose outcome could not be found
    // out: the connection was lost while it was committed, and the database could not be asked
    // afterwards whether it went in.
    static const QString UncertainText;
    // The column of the token each cover writes with the job (layout 4).
    static const QString TokenColumn;

    explicit RecordStore(Database& database);

    // Appends a row from columns 1 to 50 of the row given; the database assigns column 0. A
    // failure unless exactly that one row went in.
    // With item lines, they are stored with the job in the same transaction.
    Result<qint64> append(const RecordRow& row,
                          const std::optional<std::vector<JobItemLine>>& items = {}) const;
    // The same, with the file number the job gets as the database stands at the moment it is
    // stored (within the write lock), in place of the one in the row: the number a window
    // shows beforehand is a forecast, and two seats that showed the same one never both store
    // it.
    Result<SavedJob>
    appendNumbered(const RecordRow& row,
                   const std::optional<std::vector<JobItemLine>>& items = {}) const;
    // The row with the given sequence number; an empty optional when there is none.
    Result<std::optional<RecordRow>> fetch(qint64 sequence) const;
    // The sequence number of the last row in table order; empty for an empty table.
    Result<std::optional<qint64>> lastSequence() const;
    // The rows whose licence and customer name equal the given texts exactly (a Null column is
    // never equal), in table order.
    Result<std::vector<SameRecord>> findSame(const QString& licence,
                                             const QString& customerName) const;
    // The first rows, up to limit, that the hit rule finds: rule is a pattern over %1, %2, %3
    // (see HitCondition), comparisons the column and keyword of each. Keywords are values: they
    // are compared as they are, case-sensitive, untrimmed, with no wildcards.
    Result<std::vector<FoundRecord>>
    findByKeywords(const QString& rule, const std::vector<KeywordComparison>& comparisons,
                   int limit) const;
    // The first rows of the table, up to limit.
    Result<std::vector<FoundRecord>> listFirst(int limit) const;
    // Deletes the row with the given sequence number; false when it was gone already, a failure
    // when it is still there afterwards.
    Result<bool> remove(qint64 sequence) const;
    // Writes columns 1 to 50 over the row with the given sequence number, in one transaction:
    // compose builds the new row from the stored one. An empty optional when the row is gone,
    // in which case nothing is written; otherwise the row as written.
    // With the row as it was shown: refused, and nothing written, when the stored row is no
    // longer that row (another seat covered it meanwhile); the error starts with ChangedText
    // and names the fields that differ.
    Result<std::optional<RecordRow>>
    cover(qint64 sequence, const std::function<RecordRow(const RecordRow& stored)>& compose,
          const std::optional<std::vector<JobItemLine>>& items = {},
          const std::optional<RecordRow>& shown = {}) const;
    // The item lines a job was saved with, in line order; none for a job saved before jobs kept
    // their lines.
    Result<std::vector<JobItemLine>> itemsOf(qint64 sequence) const;
    // When the job's lines were taken from the catalogue (it was saved before jobs kept them);
    // empty for lines saved with the job, and for a job without lines.
    Result<std::optional<LinesTaken>> linesTaken(qint64 sequence) const;

    // The file number the next saved job gets, as the last stored row foretells it.
    Result<QString> nextFileNumber() const;
    // Every stored job of a licence (exactly as stored), in table order.
    Result<std::vector<RecordRow>> jobsOfLicence(const QString& licence) const;
    // Every stored job of a customer: name and telephone exactly as stored, in table order.
    Result<std::vector<RecordRow>> jobsOfCustomer(const QString& customerName,
                                                  const QString& telephone) const;
    // The customers whose name holds the text given, in any case of its letters, by name and
    // telephone; at most limit of them.
    Result<std::vector<CustomerMatch>> customersNamed(const QString& part, int limit) const;
    // The stored licences that hold the text given, with "_" and the case of letters not
    // counted ("lut5637" holds "LUT_5637"), in order; at most limit of them.
    Result<QStringList> licencesLike(const QString& part, int limit) const;
    // Hands every stored job to the visitor in table order, one at a time, without holding them
    // all in memory; the visitor returns false to stop, and reads nothing of the database
    // meanwhile. The number of jobs handed over.
    Result<qint64> forEachJob(const std::function<bool(const RecordRow& job)>& visit) const;
    // The number of stored jobs.
    Result<qint64> jobCount() const;
    // Hands jobs with their item lines to the visitor, one job at a time and without holding
    // them all in memory: every stored job in table order, or the jobs of the sequence numbers
    // given, in that order (numbers no longer stored are passed over). All of it is read from
    // the file as it stood when the reading began, so jobs and lines belong together. The
    // visitor returns false to stop. The number of jobs handed over.
    Result<qint64> forEachJobWithItems(
        const std::optional<std::vector<qint64>>& sequences,
        const std::function<bool(const RecordRow& job, const std::vector<JobItemLine>& items)>&
            visit) const;

private:
    // What a write that failed at its commit leaves to be found out: the connection was lost
    // once COMMIT had gone out, so the write may have gone in.
    struct Unsettled {
        bool unknown = false;
        qint64 sequence = 0;
        QString token; // written with a cover; empty when the table has no token column
        QString fileNumber;
        RecordRow written; // what a cover wrote
    };
    Result<SavedJob> appendRow(RecordRow row, const std::optional<std::vector<JobItemLine>>& items,
                               bool numbered) const;
    Result<SavedJob> storeRow(RecordRow row, const std::optional<std::vector<JobItemLine>>& items,
                              bool numbered, Unsettled& unsettled) const;
    Result<std::optional<RecordRow>>
    coverRow(qint64 sequence, const std::function<RecordRow(const RecordRow& stored)>& compose,
             const std::optional<std::vector<JobItemLine>>& items,
             const std::optional<RecordRow>& shown, Unsettled& unsettled) const;
    Result<bool> removeRow(qint64 sequence, Unsettled& unsettled) const;
    // After a commit whose outcome is unknown: whether the row of the sequence number is
    // stored (with the token, when one is given). It asks on a new connection, under the write
    // lock: once the lock is free, the transaction of the lost connection has ended one way or
    // the other. A failure when the database cannot be asked.
    Result<bool> isStored(const Unsettled& unsettled) const;
    struct Opened {
        DbSession* session = nullptr;
        QStringList columns;
        QString tokenColumn; // empty for a table without one
    };
    Result<QStringList> columns(DbSession& session) const;
    QString tokenColumn() const { return m_tokenColumn; }
    Result<Opened> openForReading() const;
    // The jobs whose columns of the given slots equal the values, in table order; the statement
    // is kept under its name.
    Result<std::vector<RecordRow>> jobsWhere(const QString& statementName,
                                             const std::vector<int>& fieldSlots,
                                             const QStringList& values) const;
    // Starts a write transaction; the caller commits or rolls back.
    Result<Opened> openForWriting() const;

    bool hasItemTable(DbSession& session) const;
    bool hasTakenLinesTable(DbSession& session) const;
    // Puts the given lines in place of a job's stored item lines.
    Status replaceItems(DbSession& session, qint64 sequence,
                        const std::vector<JobItemLine>& items) const;

    Database& m_database;
    mutable bool m_hasItemTable = false;
    mutable quint64 m_itemTableGeneration = ~quint64(0);
    mutable bool m_hasTakenLinesTable = false;
    mutable quint64 m_takenLinesGeneration = ~quint64(0);
    mutable QStringList m_columns;
    mutable QString m_tokenColumn;
    mutable quint64 m_columnsGeneration = 0;
};

// The column names of the record table, in ordinal order, as the open file has them.
Result<QStringList> recordColumnNames(DbSession& session);
