#pragma once

#include "core/ScratchFile.h"
#include "store/DatabaseBackup.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Database;
class QThread;
class QTimer;
class QWidget;
class Services;

// The backups of the "Workshop" menu: a backup by hand into a folder of the operator's choice,
// the automatic backup of the day with the oldest ones removed, and putting a backup back in
// place of the database file. Every copy is checked before it counts.
class Backups : public QObject {
    Q_OBJECT

public:
    Backups(Services& services, Database& database, QWidget* window);
    ~Backups() override;

    // The folder of the automatic backups: the one set, or "backups" beside the database file.
    QString automaticFolder() const;

    // "Back up now…": asks for the folder, writes and checks the copy while a progress window
    // shows, and says how it went. The copy's path when it was written.
    std::optional<QString> backUpNow();

    // The automatic backup, once a day for each database file: started on a thread of its own
    // when none was made of this file today, so that it never holds up the work. A failure is
    // told once a day. False when no backup was due. automaticFinished() follows when it is
    // done.
    bool startAutomatic();
    bool automaticRunning() const;
    // Waits until an automatic backup under way is done and reported.
    void waitForAutomatic();
    // The automatic backup of every day the program runs: today's at once, and the next day's
    // as soon as the clock passes midnight (looked at every second). A day whose backup failed
    // is not tried again that day (the next start tries again).
    void backUpEveryDay();

    // Removes what backups, restores and changes of layout that were cut off (the program
    // killed, the machine stopped) left beside the database file, and says so once; called at
    // start. Scratch files of work still going, in this program or another, stay
    // (DatabaseBackup::removeLeftovers); so does every file the program did not make.
    void removeLeftovers();

    // "Restore…": asks whether the window may be cleared (mayClearWindow, before anything
    // else; false ends the restore), asks for a backup, copies and checks it, asks whether it
    // goes in (saying how many jobs it holds and the date of the newest, and that jobs saved
    // after it are lost), and puts it in place of the database file, keeping the current file
    // beside it under a dated name. True when the backup is in place; the window must then read
    // the database again.
    bool restore(const std::function<bool()>& mayClearWindow = {});

Q_SIGNALS:
    // An automatic backup was done and reported, made or not.
    void automaticFinished();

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
    void backUpToday();
    bool noFileBackup(const QString& what);
    static QString restoreQuestion(const QString& backup, const DatabaseBackup::Contents& held,
                                   const Result<DatabaseBackup::Contents>& current,
                                   const QString& keptName);

    Services& m_services;
    Database& m_database;
    QWidget* m_window;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<Automatic> m_automatic;
    std::unique_ptr<QTimer> m_dayWatch;
    QDate m_dayTried;
};
