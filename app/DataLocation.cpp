/*
 * Decides where the workshop database file lives and makes sure its folder is there before it is
 * opened. probe reads the disk into a Facts value, and choose turns those facts into a place and a
 * path without touching the disk, so a test can hand choose facts of its own. makeFolder then
 * checks or creates the folder for the chosen place. isInstalled and filesFolder both depend only
 * on whether the installed-files subfolder exists under the program folder.
 */
#include "DataLocation.h"

#include "ProgramInfo.h"
#include "store/WorkshopDatabase.h"

#include <QDir>
#include <QFileInfo>

DataLocation::DataLocation(Place place, QString databasePath)
    : m_place(place)
    , m_databasePath(QDir::cleanPath(std::move(databasePath)))
{}

DataLocation::Facts DataLocation::probe(const QString& programFolder, const QString& userDataFolder,
                                        const QString& databaseOption)
{
    Facts facts;
    facts.programFolder = programFolder;
    facts.userDataFolder = userDataFolder;
    facts.databaseOption = databaseOption;
    facts.installed = isInstalled(programFolder);
    facts.programFolderWritable = QFileInfo(programFolder).isWritable();
    facts.databaseBesideProgram = QFileInfo::exists(WorkshopDatabase::pathIn(programFolder));
    return facts;
}

DataLocation DataLocation::choose(const Facts& facts)
{
    // A --database value wins even when a database already lies beside the program.
    if (!facts.databaseOption.isEmpty())
        return {Place::Option, facts.databaseOption};
    // A writable build folder with no installed-files subfolder gets ProgramFolder even before any
    // file exists there. An installed program gets ProgramFolder only when the file already lies
    // beside it.
    if (facts.databaseBesideProgram || (facts.programFolderWritable && !facts.installed))
        return {Place::ProgramFolder, WorkshopDatabase::pathIn(facts.programFolder)};
    // With no user data folder the path is left empty rather than built from an empty folder, and
    // makeFolder reports that as its first failure.
    return {Place::UserDataFolder, facts.userDataFolder.isEmpty()
                                       ? QString()
                                       : WorkshopDatabase::pathIn(facts.userDataFolder)};
}

QString DataLocation::folder() const
{
    // path() drops the last component, so "/data/w/Cartype.mdb" gives "/data/w"; an empty path
    // gives an empty folder.
    return m_databasePath.isEmpty() ? QString() : QFileInfo(m_databasePath).path();
}

bool DataLocation::makeFolder(QString* error) const
{
    // Writes the message only when the caller passed a place for it, and always yields false.
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (m_databasePath.isEmpty())
        return fail(QStringLiteral("Garvex cannot start: the system names no data folder for "
                                   "this user (is HOME set?). Start it with --database FILE."));
    const QString dir = folder();
    // For a --database file or the program folder, no folder is ever created; the folder is only
    // checked.
    if (m_place != Place::UserDataFolder) {
        if (QFileInfo(m_databasePath).isDir())
            return fail(QStringLiteral("Garvex cannot start: the database given is a folder, "
                                       "not a file:\r\n%1")
                            .arg(QDir::toNativeSeparators(m_databasePath)));
        if (QFileInfo(dir).isDir())
            return true;
        return fail(QStringLiteral("Garvex cannot start: the folder of the database file does "
                                   "not exist:\r\n%1")
                        .arg(QDir::toNativeSeparators(dir)));
    }
    // mkpath also succeeds when the folder is already there; the isDir check confirms that a
    // folder, not a file, stands at that path.
    if (QDir().mkpath(dir) && QFileInfo(dir).isDir())
        return true;
    return fail(QStringLiteral("Garvex cannot start: its data folder cannot be created:\r\n%1\r\n"
                               "Make the folder, or let this user write to the folder above it, "
                               "then start Garvex again. Nothing was created.")
                    .arg(QDir::toNativeSeparators(dir)));
}

bool DataLocation::isInstalled(const QString& programFolder)
{
    // "Installed" means only that the subfolder exists as a directory; a file with that name does
    // not count.
    return QFileInfo(QDir(programFolder).filePath(QLatin1String(ProgramInfo::InstalledFilesFolder)))
        .isDir();
}

QString DataLocation::filesFolder(const QString& programFolder)
{
    // A build folder or portable copy keeps its read-only files right beside the program.
    if (!isInstalled(programFolder))
        return programFolder;
    return QDir::cleanPath(
        QDir(programFolder).filePath(QLatin1String(ProgramInfo::InstalledFilesFolder)));
}
