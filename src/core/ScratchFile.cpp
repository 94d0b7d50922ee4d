/*
 * Creates uniquely named, locked scratch files and clears away those left behind by runs that
 * ended. create picks a name holding the process id and a random six-character tag and opens it
 * exclusively. The object then owns the descriptor and the path until keep() spares the file, or
 * until remove() or the destructor unlinks it. removeLeftovers reads the process id back out of
 * each name with the same pattern and takes a file only when that process is gone and the file's
 * lock can be taken.
 */
#include "ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QRegularExpression& scratchPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\.part-(\\d{1,10})-[A-Za-z0-9]{6}$"));
    return pattern;
}

QByteArray randomTag()
{
    // The set has sixty-two characters; sizeof less one leaves out the terminating null, so the
    // null is never picked.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tag(6, '0');
    for (char& c : tag)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    return tag;
}

// Whether a process of that id runs on this machine (one of another user counts too).
bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only checks that the process exists, and EPERM means it exists under another user.
    // The bound check stops the cast to pid_t from wrapping.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

ScratchFile::~ScratchFile()
{
    remove();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ScratchFile::create(const QString& folder, const QString& name, int mode)
{
    remove();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_kept = false;
    m_path.clear();
    const QString stem =
        QDir(folder).filePath(name + QStringLiteral(".part-%1-").arg(qint64(::getpid())));
    // O_EXCL makes open fail on any existing name, so a taken tag only costs another try; any
    // other error ends the attempt at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = QFile::encodeName(stem) + randomTag();
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // A file system without locks has the process id in the name alone to tell.
        ::flock(fd, LOCK_EX | LOCK_NB);
        m_fd = fd;
        m_path = QFile::decodeName(path);
        return true;
    }
    m_error = QStringLiteral("no free name for a scratch file");
    return false;
}

void ScratchFile::keep()
{
    m_kept = true;
}

void ScratchFile::remove()
{
    if (!m_path.isEmpty() && !m_kept)
        ::unlink(QFile::encodeName(m_path).constData());
    // The file is marked kept afterwards, so a second call or the destructor never unlinks a path
    // that another file may have taken since.
    m_kept = true;
}

bool ScratchFile::isScratchName(const QString& fileName)
{
    return scratchPattern().match(fileName).hasMatch();
}

ScratchFile::Removed ScratchFile::removeLeftovers(const QString& folder, const QString& prefix)
{
    Removed removed;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = scratchPattern().match(name);
        if (!name.startsWith(prefix) || !match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == qint64(::getpid()) || processRuns(pid))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // O_NOFOLLOW and O_NONBLOCK stop a name that was swapped for a link or a pipe after the
        // listing from being followed or from blocking the open.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Held by a run elsewhere; a file system without locks answers otherwise and lets the
        // process id decide.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        // Removed only while it is still the file looked at, and locked by this process.
        if (!held && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && ::unlink(path.constData()) == 0) {
            // st_size comes from the descriptor opened before the unlink, so the bytes counted are
            // those of the file actually removed.
            removed.files << dir.filePath(name);
            removed.bytes += opened.st_size;
        }
        ::close(fd);
    }
    return removed;
}

QString ScratchFile::describe(const Removed& removed)
{
    // The C locale keeps the size text the same whatever the user's regional settings, with one
    // decimal place.
    return QStringLiteral("%1 unfinished %2 (%3)")
        .arg(removed.files.size())
        .arg(removed.files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        .arg(QLocale::c().formattedDataSize(removed.bytes, 1));
}
