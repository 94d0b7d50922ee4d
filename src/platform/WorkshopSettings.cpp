/*
 * Keeps the workshop's details, the backup options and per-database backup marks in one INI file
 * through QSettings. Text fields are trimmed when written, and the backup count is held at 1 or
 * more both when written and when read. Per-database keys come from a hash of the file's resolved
 * path, so each database has its own marks. Changes stay in QSettings until sync writes them and
 * reports why a write failed.
 */
#include "WorkshopSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString NameKey = QStringLiteral("workshop/name");
const QString AddressKey = QStringLiteral("workshop/address");
const QString TelephoneKey = QStringLiteral("workshop/telephone");
const QString BackupFolderKey = QStringLiteral("backup/folder");
const QString BackupCountKey = QStringLiteral("backup/count");
// The %1 in this key and the next is filled by keyOf, which gives one key for each database file.
const QString LastBackupKey = QStringLiteral("backup/lastAutomatic-%1");
const QString FailureToldKey = QStringLiteral("backup/failureTold-%1");

// A key of its own for each database file, the same for every name of it (a link, a relative
// path): the marks of one database say nothing about another.
QString keyOf(const QString& pattern, const QString& databasePath)
{
    // canonicalFilePath resolves links and relative parts but is empty for a file that does not
    // exist; the absolute path then stands in, so a database not yet created still gets a key.
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    const QString path = canonical.isEmpty() ? file.absoluteFilePath() : canonical;
    // The first 16 hex digits of the SHA-256 of the path fill the pattern, so the key reads
    // "backup/lastAutomatic-" followed by 16 hex characters.
    return pattern.arg(QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)));
}
} // namespace

WorkshopSettings::WorkshopSettings(const QString& path)
    : m_settings(path, QSettings::IniFormat)
{}

QString WorkshopSettings::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("garvex/garvex.conf"));
}

QString WorkshopSettings::workshopName() const
{
    return m_settings.value(NameKey).toString();
}

void WorkshopSettings::setWorkshopName(const QString& name)
{
    // Trimming keeps stray spaces out of the stored name and out of workshopLine; "  Garage " is
    // stored as "Garage".
    m_settings.setValue(NameKey, name.trimmed());
}

QString WorkshopSettings::address() const
{
    return m_settings.value(AddressKey).toString();
}

void WorkshopSettings::setAddress(const QString& address)
{
    m_settings.setValue(AddressKey, address.trimmed());
}

QString WorkshopSettings::telephone() const
{
    return m_settings.value(TelephoneKey).toString();
}

void WorkshopSettings::setTelephone(const QString& telephone)
{
    m_settings.setValue(TelephoneKey, telephone.trimmed());
}

QString WorkshopSettings::workshopLine() const
{
    // Empty parts are skipped, so a name "A", no address and a telephone "123" give "A - 123",
    // never a doubled separator.
    QStringList parts;
    for (const QString& part : {workshopName(), address(), telephone()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" - "));
}

QString WorkshopSettings::backupFolder() const
{
    return m_settings.value(BackupFolderKey).toString();
}

void WorkshopSettings::setBackupFolder(const QString& folder)
{
    m_settings.setValue(BackupFolderKey, folder);
}

int WorkshopSettings::backupCount() const
{
    bool ok = false;
    const int count = m_settings.value(BackupCountKey).toInt(&ok);
    // A missing key, a value that is not a number, or one below 1 (a hand-edited "0" or "abc") all
    // give DefaultBackupCount, 14.
    return ok && count >= 1 ? count : DefaultBackupCount;
}

void WorkshopSettings::setBackupCount(int count)
{
    // setBackupCount(0) or a negative count stores 1.
    m_settings.setValue(BackupCountKey, std::max(1, count));
}

QDate WorkshopSettings::lastAutomaticBackup(const QString& databasePath) const
{
    // A missing or malformed value parses to an invalid QDate, which callers take as no backup
    // yet.
    return QDate::fromString(m_settings.value(keyOf(LastBackupKey, databasePath)).toString(),
                             Qt::ISODate);
}

void WorkshopSettings::setLastAutomaticBackup(const QString& databasePath, const QDate& day)
{
    // Written in ISO form, the form the reader parses, so a stored day reads back unchanged.
    m_settings.setValue(keyOf(LastBackupKey, databasePath), day.toString(Qt::ISODate));
}

QDate WorkshopSettings::backupFailureTold(const QString& databasePath) const
{
    return QDate::fromString(m_settings.value(keyOf(FailureToldKey, databasePath)).toString(),
                             Qt::ISODate);
}

void WorkshopSettings::setBackupFailureTold(const QString& databasePath, const QDate& day)
{
    m_settings.setValue(keyOf(FailureToldKey, databasePath), day.toString(Qt::ISODate));
}

QVariant WorkshopSettings::value(const QString& key, const QVariant& fallback) const
{
    return m_settings.value(key, fallback);
}

void WorkshopSettings::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
}

bool WorkshopSettings::sync(QString* reason)
{
    m_settings.sync();
    // status() is read after the sync, so it tells whether this write succeeded.
    if (m_settings.status() == QSettings::NoError)
        return true;
    // AccessError is told as an unwritable file; any other error status is told as a file that is
    // not a settings file.
    if (reason)
        *reason = m_settings.status() == QSettings::AccessError
                      ? QStringLiteral("the file %1 cannot be written")
                            .arg(QDir::toNativeSeparators(m_settings.fileName()))
                      : QStringLiteral("the file %1 is not a settings file")
                            .arg(QDir::toNativeSeparators(m_settings.fileName()));
    return false;
}
