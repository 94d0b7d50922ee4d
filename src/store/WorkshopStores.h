#pragma once

#include "CatalogueStore.h"
#include "Database.h"
#include "RecordStore.h"

// The workshop's database with the stores of its job records and its catalogue, for the windows
// that work on them.
class WorkshopStores {
public:
    explicit WorkshopStores(const QString& databasePath)
        : m_database(databasePath)
        , m_records(m_database)
        , m_catalogue(m_database)
    {}
    explicit WorkshopStores(const DatabaseAddress& address)
        : m_database(address)
        , m_records(m_database)
        , m_catalogue(m_database)
    {}

    Database& database() { return m_database; }
    RecordStore& records() { return m_records; }
    CatalogueStore& catalogue() { return m_catalogue; }

private:
    Database m_database;
    RecordStore m_records;
    CatalogueStore m_catalogue;
};
