#pragma once

#include "core/ScratchFile.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Database;
class QThread;
class QWidget;
class Services;

// The backups of the "Workshop" menu: a backup by hand into a folder of the operator's choice,
// the automatic backup of the day with the oldest ones removed, and putting a backup back in
// place of the database file. Every copy is checked before it counts.
class Backups {
public:
    static inline const QString FailureReportedKey = QStringLiteral("backup/failureReported");

    Backups(Services& services, Database& database, QWidget* window);
    ~Backups();
    Backups(const Backups&) = delete;
    Backups& operator=(const Backups&) = delete;

    // The folder of the automatic backups: the one set, or "backups" beside the database file.
    QString automaticFolder() const;

    // "Back up now…": asks for the folder, writes and checks the copy while a progress window
    // shows, and says how it went. The copy's path when it was written.
    std::optional<QString> backUpNow();

    // The automatic backup, once a day: started on a thread of its own when none was made
    // today, so that it never holds up the work. A failure is told once a day. False when no
    // backup was due. finished (optional) is called on this thread when it is done.
    bool startAutomatic(std::function<void()> finished = {});
    bool automaticRunning() const;
    // Waits until an automatic backup under way is done and reported.
    void waitForAutomatic();

    // Removes what backups, restores and changes of layout that were cut off (the program
    // killed, the machine stopped) left beside the database file, and says so once; called at
    // start. Scratch files of work still going, in this program or another, stay
    // (DatabaseBackup::removeLeftovers); so does every file the program did not make.
    void removeLeftovers();

    // "Restore…": asks for a backup, checks it, and puts it in place of the database file,
    // keeping the current file beside it under a dated name. True when the backup is in place;
    // the window must then read the database again.
    bool restore();

private:
    struct Automatic {
        QDate day;
        QString folder;
        QString written;
        QString error;
        QString rotationError;
        ScratchFile::Removed removed;
    };
    void automaticDone();
    bool noFileBackup(const QString& what);

    Services& m_services;
    Database& m_database;
    QWidget* m_window;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<Automatic> m_automatic;
    std::function<void()> m_finished;
};
