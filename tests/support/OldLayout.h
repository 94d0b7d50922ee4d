#pragma once

#include "store/DatabaseFile.h"
#include "store/DatabaseLayout.h"
#include "store/DbSession.h"

#include <QSqlQuery>

// Makes a database file as a Garvex of the layout version made it (a file of the first layout
// records no version), holding six jobs of E30 M40 (list positions 1 and 0) with box 3 ticked,
// of which the last was deleted again; a file of a layout with item lines has one line per job.
// Empty text when done, else what went wrong.
inline QString makeFileOfLayout(const QString& path, int version)
{
    const DatabaseFile::Status made = DatabaseFile::create(
        path, DatabaseLayout::statementsUpTo(version).join(QStringLiteral(";\n")) + ";\n");
    if (!made.usable())
        return made.message;
    DbSession session(path);
    QSqlQuery query = session.query();
    QStringList statements;
    if (version > 1)
        statements.append(QStringLiteral("PRAGMA user_version = %1").arg(version));
    for (int n = 1; n <= 6; ++n) {
        statements.append(QStringLiteral("INSERT INTO CustomData (licence, customer_name, "
                                         "item_03, car_type, engine_type, total_line) VALUES "
                                         "('L%1', 'Customer %1', '1', '1', '0', "
                                         "'TOTAL:%1x1.2=$%1')")
                              .arg(n));
        if (version > 1)
            statements.append(QStringLiteral("INSERT INTO job_items (seq, line_no, item_no, name) "
                                             "VALUES (%1, 1, 3, 'Oil filter')")
                                  .arg(n));
    }
    statements.append(QStringLiteral("DELETE FROM CustomData WHERE seq = 6"));
    if (version > 1)
        statements.append(QStringLiteral("DELETE FROM job_items WHERE seq = 6"));
    for (const QString& statement : statements) {
        if (!session.exec(query, statement))
            return session.error();
    }
    return QString();
}
