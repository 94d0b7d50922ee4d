#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A file the program fills under a name of its own before it is put in place (a backup, a
// restore, an export): "<name>.part-<process id>-XXXXXX" in the folder of the final file, always
// a new file, locked by the process (flock) for as long as the object lives.
//
// A run that is killed leaves such a file behind. removeLeftovers() tells those apart from files
// another run is filling at that moment, and from files that are not the program's: it takes a
// file only when its name is of that form, the process named in it is gone, and nobody holds its
// lock. The lock covers what the process id cannot (another process namespace, another machine
// on a network folder whose file system passes locks on); a process id that was taken again by
// another program keeps the file until that program ends, never the other way round.
class ScratchFile {
public:
    ScratchFile() = default;
    // A file that was not kept is removed; the lock is let go.
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Makes the file, empty, in the folder, for the final name given (a file name, no folder),
    // with the permission bits given (less the process's umask). False with error() on failure.
    bool create(const QString& folder, const QString& name, int mode = 0600);
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Open for reading and writing, at its start.
    int handle() const { return m_fd; }
    QString error() const { return m_error; }
    // The file got its final name: it is not removed any more.
    void keep();
    // Removes the file now, unless it was kept.
    void remove();

    // Whether a file name has the form of a scratch file's.
    static bool isScratchName(const QString& fileName);

    struct Removed {
        QStringList files;
        qint64 bytes = 0;
    };
    // Removes from the folder the scratch files whose names start with prefix that were left by
    // a run that ended: the process named in the name is gone and no one holds the file's lock.
    // Anything else is left alone, a file that cannot be removed too.
    static Removed removeLeftovers(const QString& folder, const QString& prefix);
    // "3 unfinished files (1.2 GB)", for a message.
    static QString describe(const Removed& removed);

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_kept = false;
};
