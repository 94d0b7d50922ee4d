#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's database file: checked at start, created from a script when it is missing.
// The check reads only. Its one write is the engine's own: the rollback of a journal that a
// program killed in the middle of a change left beside the file, which makes the file whole
// again. A file the engine does not take for a database is reported without any such rollback,
// so a foreign or damaged file is never changed. A new file is built under a temporary name and
// renamed into place only when complete, and never beside a journal left from a missing file.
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
        InUse,        // another program kept the file locked for the whole wait
        Incomplete,   // a database file, but required tables are missing, views or too narrow
        CannotCreate, // missing, and the folder does not let it be made
        Leftovers,    // missing, but a journal of it is still there: nothing may be created
        Empty,        // a server database without any table: Garvex's may be created in it
        LoginRefused, // the server refused the login (a password may be missing)
    };

    struct Status {
        State state = State::Ready;
        QString message;          // for the operator; empty when usable
        QStringList faultyTables; // Incomplete: the tables that are missing, views or too narrow
        bool usable() const { return state == State::Ready || state == State::Created; }
    };

    // Checks the file, creating it from the script when it does not exist.
    static Status prepare(const QString& path, const QString& creationScript,
                          const QList<Requirement>& required);
    // Checks an existing file without changing it.
    static Status check(const QString& path, const QList<Requirement>& required);
    // Builds a new file from the script; never replaces an existing file, and never makes one
    // where a journal of a missing file is left.
    static Status create(const QString& path, const QString& creationScript);
    // The journal files of the engine that lie beside the given path.
    static QStringList leftovers(const QString& path);

    // Splits a script into statements at a ";" that ends a line; "--" comment lines are dropped.
    static QStringList statements(const QString& script);
};
