/*
 * Locates, creates and checks the workshop database file. prepare joins the folder with FileName
 * and hands DatabaseFile both the SQL from the cartype.sql resource and the tables that file must
 * hold.
 */
#include "WorkshopDatabase.h"

#include "core/FieldTable.h"
#include "core/ModelRange.h"
#include "records/RecordTable.h"

#include <QDir>
#include <QFile>

namespace WorkshopDatabase {

QString pathIn(const QString& folder)
{
    return QDir(folder).filePath(FileName);
}

QString creationScript()
{
    QFile script(QStringLiteral(":/cartype.sql"));
    // A missing resource yields an empty script rather than a failure.
    if (!script.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(script.readAll());
}

QList<DatabaseFile::Requirement> requirements()
{
    // The record table comes first with FieldSlots::Count columns, then each item table in
    // ModelRange order with ModelRange::ItemTableColumns.
    QList<DatabaseFile::Requirement> required{{RecordTable::TableName, FieldSlots::Count}};
    for (const QString& table : ModelRange::itemTables())
        required.append({table, ModelRange::ItemTableColumns});
    return required;
}

DatabaseFile::Status prepare(const QString& folder)
{
    return DatabaseFile::prepare(pathIn(folder), creationScript(), requirements());
}

} // namespace WorkshopDatabase
