#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's database file: checked at start, created from a script when it is missing.
// A file that exists is only ever opened read-only here, so a foreign or damaged file is never
// changed; a new file is built under a temporary name and renamed into place only when complete.
class DatabaseFile {
public:
    struct Requirement {
        QString table;
        int minColumns = 1;
    };

    enum class State {
        Ready,        // exists and has every required table
        Created,      // was missing and has been created
        Unreadable,   // exists but cannot be opened or is not a database file
        Incomplete,   // a database file, but required tables are missing or too narrow
        CannotCreate, // missing, and the folder does not let it be made
    };

    struct Status {
        State state = State::Ready;
        QString message;          // for the operator; empty when usable
        QStringList faultyTables; // Incomplete: the tables that are missing or too narrow
        bool usable() const { return state == State::Ready || state == State::Created; }
    };

    // Checks the file, creating it from the script when it does not exist.
    static Status prepare(const QString& path, const QString& creationScript,
                          const QList<Requirement>& required);
    // Checks an existing file without changing it.
    static Status check(const QString& path, const QList<Requirement>& required);
    // Builds a new file from the script; never replaces an existing file.
    static Status create(const QString& path, const QString& creationScript);

    // Splits a script into statements at a ";" that ends a line; "--" comment lines are dropped.
    static QStringList statements(const QString& script);
};
