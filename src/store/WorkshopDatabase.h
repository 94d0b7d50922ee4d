#pragma once

#include "DatabaseFile.h"

#include <QString>

// The workshop's database file in the program folder: the record table and the item tables of
// the model range. A missing file is created with the default catalogue.
namespace WorkshopDatabase {

inline const QString FileName = QStringLiteral("Cartype.mdb");

QString pathIn(const QString& folder);
// The statements that build a new file: the tables, their indexes and the default catalogue.
QString creationScript();
QList<DatabaseFile::Requirement> requirements();
DatabaseFile::Status prepare(const QString& folder);

} // namespace WorkshopDatabase
