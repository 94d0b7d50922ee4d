#pragma once

#include "store/Database.h"
#include "store/RecordStore.h"

// A database and record store of their own on a file, as a second program (or a test) opens
// them.
struct StoreOn {
    explicit StoreOn(const QString& path)
        : database(path)
        , records(database)
    {}
    Database database;
    RecordStore records;
};
