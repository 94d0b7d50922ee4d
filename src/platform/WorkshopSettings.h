#pragma once

#include <QDate>
#include <QSettings>
#include <QString>

// The workshop's own settings: its name, address and telephone for printouts, and where and how
// many backups are kept. Kept in an INI file; the program's is in the user's configuration
// folder, tests give a file of their own.
class WorkshopSettings {
public:
    static constexpr int DefaultBackupCount = 14;

    explicit WorkshopSettings(const QString& path);

    // The program's settings file: garvex.conf in the user's configuration folder.
    static QString defaultPath();
    QString path() const { return m_settings.fileName(); }

    QString workshopName() const;
    void setWorkshopName(const QString& name);
    QString address() const;
    void setAddress(const QString& address);
    QString telephone() const;
    void setTelephone(const QString& telephone);
    // The name, address and telephone that are set, joined by " - "; empty when none is set.
    QString workshopLine() const;

    // The folder of the automatic backups; empty means "backups" beside the database.
    QString backupFolder() const;
    void setBackupFolder(const QString& folder);
    // How many automatic backups are kept (at least 1).
    int backupCount() const;
    void setBackupCount(int count);
    // The day of the last automatic backup of the database file (each file has its own);
    // invalid when there was none.
    QDate lastAutomaticBackup(const QString& databasePath) const;
    void setLastAutomaticBackup(const QString& databasePath, const QDate& day);
    // The day the operator was last told that the automatic backup of the database file failed.
    QDate backupFailureTold(const QString& databasePath) const;
    void setBackupFailureTold(const QString& databasePath, const QDate& day);

    // Any other value, under a key of the caller's.
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);

    // Writes pending changes; false (with the reason) when the file cannot be written.
    bool sync(QString* reason = nullptr);

private:
    QSettings m_settings;
};
