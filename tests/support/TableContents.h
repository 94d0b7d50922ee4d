#pragma once

#include "store/DatabaseLayout.h"
#include "store/DbSession.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

// Every row of every table of the newest layout and of each catalogue the models table names,
// read straight from the database (a file or a server database) in key order: table name to a
// digest of its rows, or to what went wrong. Two databases hold the same when the maps are
// equal; a table a later layout adds is compared without being named here.
inline std::map<QString, QByteArray> tableContentsOf(const DatabaseAddress& address)
{
    std::map<QString, QByteArray> contents;
    DbSession session(address, DbSession::Access::ReadOnly);
    const Result<DatabaseLayout::Layout> layout = DatabaseLayout::of(DatabaseLayout::newest());
    if (!session.isOpen() || !layout) {
        contents[QStringLiteral("?")] = (session.error() + layout.error()).toUtf8();
        return contents;
    }
    const auto quoted = [&session](const QStringList& columns) {
        QStringList list;
        for (const QString& column : columns)
            list.append(
                session.database().driver()->escapeIdentifier(column, QSqlDriver::FieldName));
        return list.join(QStringLiteral(", "));
    };
    const auto digestOf = [&](const QString& table, const QString& columns, const QString& order) {
        QSqlQuery rows = session.query();
        if (!session.exec(rows, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                    .arg(columns, session.quotedTable(table), order)))
            return QByteArray("unreadable: ") + session.error().toUtf8();
        QCryptographicHash digest(QCryptographicHash::Sha256);
        qint64 count = 0;
        while (rows.next()) {
            ++count;
            for (int c = 0; c < rows.record().count(); ++c) {
                const QVariant value = rows.value(c);
                digest.addData(value.isNull() ? QByteArray("N|")
                                              : ("T" + value.toString() + "|").toUtf8());
            }
            digest.addData(QByteArray("\n"));
        }
        return QByteArray::number(count) + " rows " + digest.result().toHex();
    };
    for (const DatabaseLayout::Table& table : layout->tables)
        contents[table.name] = digestOf(table.name, quoted(table.columns),
                                        quoted(table.key.isEmpty() ? table.columns : table.key));
    QSqlQuery models = session.query();
    QStringList itemTables;
    if (session.exec(models, QStringLiteral("SELECT item_table FROM models"))) {
        while (models.next())
            itemTables.append(models.value(0).toString());
    }
    for (const QString& table : itemTables)
        contents[table] = digestOf(table, QStringLiteral("*"), QStringLiteral("1"));
    return contents;
}
