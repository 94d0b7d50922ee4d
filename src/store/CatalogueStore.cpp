#include "CatalogueStore.h"

#include "Database.h"
#include "DbSession.h"
#include "core/ModelRange.h"

#include <QSqlRecord>
#include <QVariant>

CatalogueStore::CatalogueStore(Database& database)
    : m_database(database)
{}

QStringList CatalogueStore::carTypes() const
{
    return ModelRange::carTypes();
}

QStringList CatalogueStore::enginesOf(int carTypeIndex) const
{
    return ModelRange::enginesOf(carTypeIndex);
}

std::optional<QString> CatalogueStore::itemTableFor(const QString& modelKey) const
{
    return ModelRange::itemTableFor(modelKey);
}

Status CatalogueStore::readItemTable(const QString& table, ItemGrid& grid) const
{
    // The connection may write: its first read rolls back what a program killed in the middle
    // of a save left unfinished, where a read-only one would fail. It writes nothing else.
    const Result<DbSession*> connection = m_database.connection();
    if (!connection)
        return Status::failure(connection.error());
    DbSession& session = *connection.value();
    QSqlQuery query = session.query();
    if (!session.exec(
            query,
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(session.quotedTable(table))))
        return Status::failure(session.error());
    const int columns = query.record().count();
    if (columns < ModelRange::ItemTableColumns)
        return Status::failure(QStringLiteral("it has %1 columns instead of %2")
                                   .arg(columns)
                                   .arg(ModelRange::ItemTableColumns));
    int row = 0;
    bool anyRow = false;
    while (row < ItemGrid::Rows && query.next()) {
        anyRow = true;
        const QVariant name = query.value(ItemGrid::Name);
        if (name.isNull() || name.toString().isEmpty())
            break;
        for (int column = 0; column < ModelRange::ItemTableColumns; ++column) {
            const QVariant value = query.value(column);
            grid.cell(row, column) = value.isNull() ? QStringLiteral("**") : value.toString();
        }
        ++row;
    }
    if (!anyRow)
        return Status::failure(QStringLiteral("it has no rows"));
    return Status::success();
}
