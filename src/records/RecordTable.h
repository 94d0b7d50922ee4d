#pragma once

#include "RecordRow.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

class DbSession;

// The record table "CustomData": column 0 is the sequence number the database assigns, columns
// 1 to 50 the record's text slots. Columns are addressed by ordinal; their names are read from
// the table itself. Every call opens its own connection and releases it before it returns.
class RecordTable {
public:
    static const QString TableName;

    explicit RecordTable(QString databasePath);

    // Appends a row from columns 1 to 50 of the row given; the database assigns column 0.
    Result<qint64> append(const RecordRow& row) const;
    // The row with the given sequence number; an empty optional when there is none.
    Result<std::optional<RecordRow>> fetch(qint64 sequence) const;
    // The sequence number of the last row in table order; empty for an empty table.
    Result<std::optional<qint64>> lastSequence() const;

private:
    QString m_path;
};

// The column names of the record table, in ordinal order, as the open file has them.
Result<QStringList> recordColumnNames(DbSession& session);
