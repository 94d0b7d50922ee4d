/*
 * Builds the database file's path inside a given folder and hands the creation script, the
 * requirements and the preparation of that file on to Database.
 */
#include "WorkshopDatabase.h"

#include "Database.h"

#include <QDir>

namespace WorkshopDatabase {

QString pathIn(const QString& folder)
{
    return QDir(folder).filePath(FileName);
}

QString creationScript()
{
    return Database::creationScript();
}

QList<DatabaseFile::Requirement> requirements()
{
    return Database::requirements();
}

DatabaseFile::Status prepare(const QString& folder)
{
    return Database(pathIn(folder)).prepare();
}

} // namespace WorkshopDatabase
