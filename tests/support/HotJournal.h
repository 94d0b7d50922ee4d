#pragma once

#include "store/DbSession.h"

#include <QFile>
#include <QSqlQuery>
#include <QString>

// Leaves at `target` a database file and its journal as a program killed in the middle of a
// write leaves them: a write transaction runs `change` on the database at `source` with a page
// cache so small that the changed pages reach the file before any commit, and the file and its
// journal are copied while the transaction is open. The transaction on `source` is rolled back.
// Empty text when done, else what went wrong.
inline QString leaveHotJournal(const QString& source, const QString& target, const QString& change)
{
    DbSession session(source);
    QSqlQuery query = session.query();
    if (!session.exec(query, QStringLiteral("PRAGMA cache_size = 2")) || !session.begin() ||
        !session.exec(query, change))
        return session.error();
    query.finish();
    const QString journal = QStringLiteral("-journal");
    QFile::remove(target);
    QFile::remove(target + journal);
    if (!QFile::copy(source, target) || !QFile::copy(source + journal, target + journal))
        return QStringLiteral("the file or its journal could not be copied");
    return QString();
}
