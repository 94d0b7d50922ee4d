/*
 * Reads the three marks and the name of each row of one item table, in rowid order, through a
 * read-only session. A failed query gives an empty list.
 */
#pragma once

#include "store/DbSession.h"

#include <QSqlQuery>
#include <QStringList>

// One item table row as the tests read it straight from the file.
struct CatalogueRow {
    QString marks[3];
    QString name;
};

inline QList<CatalogueRow> catalogueRows(const QString& databasePath, const QString& table)
{
    QList<CatalogueRow> rows;
    DbSession session(databasePath, DbSession::Access::ReadOnly);
    QSqlQuery query = session.query();
    if (!session.exec(
            query,
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(session.quotedTable(table))))
        return rows;
    while (query.next()) {
        CatalogueRow row;
        // Columns 1 to 3 hold the marks and column 4 the name, matching the positions readItems
        // uses.
        for (int s = 0; s < 3; ++s)
            row.marks[s] = query.value(1 + s).toString();
        row.name = query.value(4).toString();
        rows.append(row);
    }
    return rows;
}
