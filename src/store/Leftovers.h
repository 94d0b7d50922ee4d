#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the program leaves behind when it is killed while it writes a file under a scratch name
// (QTemporaryFile's "<name><infix>XXXXXX", such as "Cartype.mdb.copy-a1B2c3") and the database
// engine's journals of it. The program finds such files by their names, proves them its own by
// a mark it put inside (see applicationId), makes sure that no program is still writing them,
// and only then removes them. Nothing here ever touches a file the caller did not prove its own.
namespace Leftovers {

// The files in the folder named "<name><infix>" and six letters or digits, as QTemporaryFile
// names its scratch files; their journals ("-journal", "-wal", "-shm") are not listed.
QStringList scratchFiles(const QString& folder, const QString& name, const QString& infix);

// The application id in the header of an SQLite file as it lies on the disk (no journal played
// into it, no lock taken), or nothing when the file is not an SQLite database.
std::optional<qint32> applicationId(const QString& path);

// Whether no program writes the database file any more: its write lock can be had (every writer
// of this program holds it for the whole of its transaction). Waits the busy timeout for a writer
// that holds it. A journal of a write that was cut off is rolled back into the file by this
// check, so call it only on a file proven the program's own.
bool abandoned(const QString& path);

// Removes the engine's journals of the file and then the file; the paths removed.
QStringList remove(const QString& path);

} // namespace Leftovers
