/*
 * Turns the header's checks into file work: names matched against QTemporaryFile's pattern, the id
 * read as raw header bytes, a write lock taken and at once let go, then deletion with journals
 * first.
 */
#include "Leftovers.h"

#include "DatabaseFile.h"
#include "DbSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Leftovers {

QStringList scratchFiles(const QString& folder, const QString& name, const QString& infix)
{
    // Escaping makes dots in the name literal; the anchors demand exactly six characters after it,
    // so a "-journal" or "-wal" file never matches.
    const QRegularExpression pattern(
        QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(name + infix)));
    QStringList found;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : names) {
        if (pattern.match(entry).hasMatch())
            found.append(dir.filePath(entry));
    }
    return found;
}

std::optional<qint32> applicationId(const QString& path)
{
    // The header of an SQLite file: 16 bytes of magic, the application id big-endian at 68.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(100);
    // A file shorter than the 100-byte header, or lacking the 16-byte magic with its closing NUL,
    // gives nothing.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::nullopt;
    const auto byte = [&header](int at) { return quint32(quint8(header.at(at))); };
    // Byte 68 is the most significant.
    return qint32(byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71));
}

bool abandoned(const QString& path)
{
    DbSession session(path);
    // An open that fails, or a lock still held after the busy timeout, counts as still written.
    if (!session.isOpen() || !session.begin())
        return false;
    session.rollback();
    return true;
}

QStringList remove(const QString& path)
{
    QStringList removed;
    for (const QString& journal : DatabaseFile::leftovers(path)) {
        if (QFile::remove(journal))
            removed.append(journal);
    }
    // The list names the file first, though it is removed last.
    if (QFile::remove(path))
        removed.prepend(path);
    return removed;
}

} // namespace Leftovers
