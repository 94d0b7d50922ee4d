/*
 * Writes a file so that its target is replaced whole or not at all. open creates a scratch file
 * beside the target, and writes gather in a buffer that is flushed in 256 KiB runs. A commit
 * flushes, syncs and checks the scratch, renames it over the target and syncs the folder. Calls go
 * open, then writes, then one of commit, commitWrittenBy or commitAll; close, the destructor and
 * any failed commit cancel instead. m_failed keeps the first error, and later writes and commits
 * fail with it.
 */
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What is gathered before it goes to the disk in one write.
constexpr qsizetype BufferSize = 256 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Waits until the names in the folder (the rename) are on the disk.
void syncFolder(const QString& folder)
{
    // O_DIRECTORY opens only a folder; when the folder cannot be opened the sync is skipped
    // without an error.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

WholeFile::WholeFile(const QString& target)
{
    const QFileInfo info(target);
    // A symbolic link is resolved, so the rename replaces the file it points to and the link
    // itself stays.
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

WholeFile::~WholeFile()
{
    cancel();
}

bool WholeFile::open(OpenMode mode)
{
    // Only WriteOnly, with at most Truncate and Unbuffered added, is accepted, and only while the
    // device is closed.
    if (isOpen() || (mode & ~(WriteOnly | Truncate | Unbuffered)) != 0 || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("a whole file is only written, once"));
        return false;
    }
    const QFileInfo target(m_target);
    if (!QFileInfo(target.absolutePath()).isDir()) {
        setErrorString(QStringLiteral("the folder \"%1\" does not exist")
                           .arg(QDir::toNativeSeparators(target.absolutePath())));
        return false;
    }
    // A file put in place of another keeps its permissions.
    const QFileDevice::Permissions kept =
        target.exists() ? target.permissions() : QFileDevice::Permissions();
    // The scratch goes in the target's own folder, so the later rename stays within one file
    // system.
    if (!m_scratch.create(target.absolutePath(), target.fileName(), 0666)) {
        setErrorString(m_scratch.error());
        return false;
    }
    if (kept)
        QFile::setPermissions(m_scratch.path(), kept);
    m_buffer.clear();
    m_buffer.reserve(BufferSize);
    m_written = 0;
    m_failed = false;
    // Unbuffered keeps QIODevice from adding its own buffer on top of m_buffer.
    return QIODevice::open(WriteOnly | Unbuffered);
}

void WholeFile::close()
{
    cancel();
}

void WholeFile::cancel()
{
    m_scratch.remove();
    m_buffer.clear();
    if (isOpen()) {
        // Why it failed is still to be told after the device is closed.
        const QString error = errorString();
        QIODevice::close();
        setErrorString(error);
    }
}

bool WholeFile::fail(const QString& reason)
{
    // Only the first reason is kept; returning false lets callers write return fail(...).
    if (!m_failed) {
        m_failed = true;
        setErrorString(reason);
    }
    return false;
}

qint64 WholeFile::readData(char*, qint64)
{
    return -1;
}

qint64 WholeFile::writeData(const char* data, qint64 size)
{
    if (m_failed || !m_scratch.isOpen())
        return -1;
    m_buffer.append(data, qsizetype(size));
    if (m_buffer.size() >= BufferSize && !flushBuffer())
        return -1;
    return size;
}

bool WholeFile::flushBuffer()
{
    qsizetype done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_scratch.handle(), m_buffer.constData() + done,
                                  size_t(m_buffer.size() - done));
        // An interrupted call is retried; after a short write the loop goes on from what was
        // written.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? systemError(errno) : QStringLiteral("the disk took no more"));
        done += n;
        m_written += n;
    }
    m_buffer.clear();
    return true;
}

bool WholeFile::finish(bool countedHere)
{
    if (!isOpen() || !m_scratch.isOpen())
        return fail(QStringLiteral("the file was not opened"));
    if (m_failed || !flushBuffer())
        return false;
    // A file system that cannot sync says so (EINVAL); any other answer is a write that did
    // not reach the disk (a network disk tells of a full disk only here).
    if (::fsync(m_scratch.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail(systemError(errno));
    struct stat written {};
    if (::fstat(m_scratch.handle(), &written) != 0)
        return fail(systemError(errno));
    // countedHere is false in commitWrittenBy, where the callback writes the scratch by its path
    // after finish, so m_written does not count those bytes and the size check is skipped.
    if (countedHere && written.st_size != m_written)
        return fail(QStringLiteral("the disk holds %1 of its %2 bytes")
                        .arg(qint64(written.st_size))
                        .arg(m_written));
    return true;
}

bool WholeFile::putInPlace()
{
    // rename() puts the complete file in place in one step, over an older one.
    if (std::rename(QFile::encodeName(m_scratch.path()).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return fail(systemError(errno));
    m_scratch.keep();
    syncFolder(QFileInfo(m_target).absolutePath());
    // This closes through QIODevice rather than close(), which would call cancel.
    QIODevice::close();
    return true;
}

bool WholeFile::commit()
{
    if (finish(true) && putInPlace())
        return true;
    cancel();
    return false;
}

bool WholeFile::commitWrittenBy(const std::function<bool(const QString& scratch)>& whole)
{
    // The callback runs on the flushed scratch by its path; when it returns false, that failure
    // becomes the stored error and the rename is skipped.
    if (finish(false) &&
        (whole(m_scratch.path()) ||
         fail(QStringLiteral("it came out incomplete; the disk may be full"))) &&
        putInPlace())
        return true;
    cancel();
    return false;
}

bool WholeFile::commitAll(const std::vector<WholeFile*>& files, QString* error)
{
    // The error names the first file that failed, then every file is cancelled.
    const auto failed = [&files, error](WholeFile* file) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be written (%2)")
                         .arg(QDir::toNativeSeparators(file->target()), file->errorString());
        for (WholeFile* each : files)
            each->cancel();
        return false;
    };
    // Every file is finished before any is renamed, so a write or sync failure leaves all targets
    // untouched; a failure in the rename loop can come after earlier files were already put in
    // place.
    for (WholeFile* file : files) {
        if (!file->finish(true))
            return failed(file);
    }
    for (WholeFile* file : files) {
        if (!file->putInPlace())
            return failed(file);
    }
    return true;
}
