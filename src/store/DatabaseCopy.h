#pragma once

#include "DatabaseAddress.h"
#include "core/Result.h"

#include <QString>
#include <functional>
#include <vector>

// Copies a workshop database to another place: an SQLite file to a server database or back
// (or file to file, server to server). Every table goes: the jobs with their sequence numbers,
// their item lines, the models and each model's catalogue. The copy is one transaction on the
// target, and it is committed only when the rows counted on both sides agree.
//
// A target that does not exist yet (a missing file, a server database without tables) gets
// Garvex's tables in the same transaction; a new file is built under a name of its own and put
// in place when complete. A target that holds data is refused unless replace is set, and a
// target that is not a Garvex database is never changed.
class DatabaseCopy {
public:
    struct TableCount {
        QString table;
        qint64 source = 0;
        qint64 target = 0;
    };
    // Called now and then with the table being copied and the rows copied of it so far.
    using Progress = std::function<void(const QString& table, qint64 rows)>;

    static Result<std::vector<TableCount>> copy(const DatabaseAddress& from,
                                                const DatabaseAddress& to, bool replace,
                                                const Progress& progress = {});
};
