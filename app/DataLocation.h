#pragma once

#include <QString>

// Where the workshop's database lives, chosen once at start:
//  1. the file given with --database;
//  2. else Cartype.mdb beside the program, when it already lies there, or when the program runs
//     from a folder of its own that it may write to (the build folder, a portable copy);
//  3. else Cartype.mdb in the user's data folder (QStandardPaths::AppDataLocation), made on first
//     start. An installed program (its own files in ../share/garvex) always comes here unless
//     the file already lies beside it: even when its folder is writable (root, a user's own
//     prefix), nothing is put among the installed files.
class DataLocation {
public:
    enum class Place { Option, ProgramFolder, UserDataFolder };

    // What the choice depends on, as found on this computer (probe) or set by a test.
    struct Facts {
        QString programFolder;
        QString userDataFolder; // empty when the system names none
        QString databaseOption; // --database, empty when not given
        bool installed = false; // the program's own files lie in InstalledFilesFolder
        bool programFolderWritable = false;
        bool databaseBesideProgram = false;
    };

    static Facts probe(const QString& programFolder, const QString& userDataFolder,
                       const QString& databaseOption);
    static DataLocation choose(const Facts& facts);

    Place place() const { return m_place; }
    QString databasePath() const { return m_databasePath; }
    QString folder() const;

    // Makes sure the database's folder exists: the user's data folder is made when it is
    // missing; the folder of a --database file must exist already (a mistyped name makes no
    // folders), and the file must not be a folder. Returns false with a message naming the
    // folder when it is not there.
    bool makeFolder(QString* error) const;

    // The folder of the program's own read-only files (the help file): beside the program in
    // a build folder or a portable copy, in ../share/garvex when installed.
    static QString filesFolder(const QString& programFolder);
    static bool isInstalled(const QString& programFolder);

private:
    DataLocation(Place place, QString databasePath);

    Place m_place;
    QString m_databasePath;
};
