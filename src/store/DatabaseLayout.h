#pragma once

#include "Migrations.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <vector>

class DbSession;

// What each layout version of the database holds: its tables and their columns. The description
// is read from a database built in memory by the very statements that build a real one (the
// creation script, then the layout steps up to that version), so a table added by a later step
// is known here the moment its script exists, and nothing is listed twice.
//
// The item tables of the catalogue are not part of it: which there are is told by the models
// table (in a file of the first layout, by the fixed model range), and each has the shape of
// CatalogueStore::itemTableStatement.
namespace DatabaseLayout {

struct Table {
    QString name;
    QStringList columns; // in ordinal order
    QStringList key;     // the columns of the primary key, in key order; empty when none
    // Read by ordinal (the record table, whose column names a file may have of its own): the
    // count of its columns is what matters, not their names.
    bool byPosition = false;
};

struct Layout {
    int version = 0;
    // Each table after the tables it refers to, else in the order the statements made them.
    std::vector<Table> tables;
    const Table* find(const QString& name) const;
};

// The newest version this program knows.
int newest();
// The statements that build a database of the version, written for SQLite: the creation script
// and each step up to the version; for a server database with the steps' statements that run
// there only (the layout of its tables is the same, some of its indexes differ).
QStringList statementsUpTo(int version, bool server = false);
// The statements of one step, written for SQLite; on a server with those that run there only.
QStringList stepStatements(const Migrations::Step& step, bool server);
// The steps that bring a database of the version to the newest.
std::vector<Migrations::Step> stepsAfter(int version);

// The description of a version from 1 to newest(); read once and kept.
Result<Layout> of(int version);

// Whether the open database (a file or a server database) holds every table and column the
// version promises: each a table, not a view; each column by name, and of a table read by
// ordinal at least as many columns. The failure names every shortfall.
Status check(DbSession& session, int version);

} // namespace DatabaseLayout
