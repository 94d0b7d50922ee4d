#pragma once

#include "DatabaseAddress.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Copies a workshop database to another place: an SQLite file to a server database or back
// (or file to file, server to server). Every table of the layout goes, with its keys (the jobs'
// sequence numbers, the models' numbers), and each model's catalogue; which tables there are is
// read from the layout itself (DatabaseLayout), so a table a later layout adds is copied too.
//
// The source is only read: on one read-only connection, in one snapshot (on a server a
// repeatable-read transaction, so that seats saving meanwhile neither wait nor change what is
// copied; on a file a read transaction, during which other programs' writes wait), and the rows
// are counted in that same snapshot. A source of an older layout stays as it is; the copy is
// brought to the newest layout in the target.
//
// The copy is one transaction on the target, committed only when the rows counted on both sides
// agree and the target holds every table of the newest layout. A target that does not exist yet
// (a missing file, a server database without tables) gets Garvex's tables in the same
// transaction; a new file is built under a scratch name ("<file>.copy-XXXXXX") and put in place
// when complete. A target that holds data is refused unless replace is set; then every table of
// Garvex's in it is put in place of anew. A target that is not a sound Garvex database is never
// changed. Afterwards the counters of the keys go on past the highest key the source ever gave.
class DatabaseCopy {
public:
    struct TableCount {
        QString table;
        qint64 source = 0;
        qint64 target = 0;
    };
    struct Report {
        std::vector<TableCount> tables; // every table copied, in the order copied
        int sourceVersion = 0;          // the layout of the source
        int version = 0;                // the layout of the copy (the newest)
    };
    // Called now and then with the table being copied and the rows copied of it so far.
    using Progress = std::function<void(const QString& table, qint64 rows)>;

    // The application id a new file's scratch copy carries in its header from its first moment
    // until the transaction that completes it, so that what a killed copy left is known for the
    // program's own.
    static constexpr qint32 ScratchMark = 0x47584350; // "GXCP"

    static Result<Report> copy(const DatabaseAddress& from, const DatabaseAddress& to, bool replace,
                               const Progress& progress = {});

    // Removes what a copy to the file that was cut off (killed, a power cut) left beside it: a
    // scratch file of its name that carries ScratchMark and that no program writes any more,
    // with its journals. Files of other names, files without the mark and a copy still running
    // are left alone. The files removed (none for a server database).
    static QStringList removeLeftovers(const DatabaseAddress& to);
};
