#include "DataLocation.h"
#include "ProgramInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Place = DataLocation::Place;

namespace {
const QString Program = QStringLiteral("/opt/garvex/bin");
const QString UserData = QStringLiteral("/home/ann/.local/share/Garvex");

QStringList everythingIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}
} // namespace

class tst_DataLocation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
    void probeTellsAnInstalledProgramFromABuild();
    void makeFolder_data();
    void makeFolder();
};

void tst_DataLocation::choose_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<QString>("userData");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("path");
    const QString beside = Program + "/Cartype.mdb";
    const QString own = UserData + "/Cartype.mdb";

    QTest::newRow("--database over a file beside the program")
        << "/srv/shop.mdb" << false << true << true << UserData << Place::Option << "/srv/shop.mdb";
    QTest::newRow("build folder") << "" << false << true << false << UserData
                                  << Place::ProgramFolder << beside;
    QTest::newRow("file beside a read-only program stays")
        << "" << false << false << true << UserData << Place::ProgramFolder << beside;
    QTest::newRow("file beside an installed program stays")
        << "" << true << false << true << UserData << Place::ProgramFolder << beside;
    QTest::newRow("read-only program folder")
        << "" << false << false << false << UserData << Place::UserDataFolder << own;
    QTest::newRow("installed in /usr")
        << "" << true << false << false << UserData << Place::UserDataFolder << own;
    // Root may write to /usr/bin, a user to a prefix of their own: still nothing goes there.
    QTest::newRow("installed, writable folder")
        << "" << true << true << false << UserData << Place::UserDataFolder << own;
    QTest::newRow("no user data folder")
        << "" << true << false << false << "" << Place::UserDataFolder << "";
}

void tst_DataLocation::choose()
{
    QFETCH(QString, option);
    QFETCH(bool, installed);
    QFETCH(bool, writable);
    QFETCH(bool, besideProgram);
    QFETCH(QString, userData);
    QFETCH(Place, place);
    QFETCH(QString, path);
    DataLocation::Facts facts;
    facts.programFolder = Program;
    facts.userDataFolder = userData;
    facts.databaseOption = option;
    facts.installed = installed;
    facts.programFolderWritable = writable;
    facts.databaseBesideProgram = besideProgram;
    const DataLocation chosen = DataLocation::choose(facts);
    QCOMPARE(chosen.place(), place);
    QCOMPARE(chosen.databasePath(), path);
}

void tst_DataLocation::probeTellsAnInstalledProgramFromABuild()
{
    QTemporaryDir root;
    const QString build = root.filePath("build/bin");
    const QString prefix = root.filePath("usr");
    const QString bin = prefix + "/bin";
    QVERIFY(QDir().mkpath(build) && QDir().mkpath(bin));
    QVERIFY(QDir(bin).mkpath(QLatin1String(ProgramInfo::InstalledFilesFolder)));

    DataLocation::Facts facts = DataLocation::probe(build, UserData, QString());
    QVERIFY(!facts.installed);
    QVERIFY(!facts.databaseBesideProgram);
    QCOMPARE(DataLocation::filesFolder(build), build);

    facts = DataLocation::probe(bin, UserData, QString());
    QVERIFY(facts.installed);
    QCOMPARE(DataLocation::filesFolder(bin), prefix + "/share/garvex");
    QCOMPARE(DataLocation::choose(facts).databasePath(), UserData + "/Cartype.mdb");

    QFile beside(bin + "/Cartype.mdb");
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    facts = DataLocation::probe(bin, UserData, QString());
    QVERIFY(facts.databaseBesideProgram);
    QCOMPARE(DataLocation::choose(facts).databasePath(), beside.fileName());
}

void tst_DataLocation::makeFolder_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("userData");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("named"); // the folder the message names
    QTest::newRow("user data folder made with its parents") << ""
                                                            << "a/b/Garvex" << true << "";
    QTest::newRow("user data folder already there") << ""
                                                    << "." << true << "";
    QTest::newRow("user data folder under a file") << ""
                                                   << "file/Garvex" << false << "file/Garvex";
    QTest::newRow("--database in a folder that exists") << "shop.mdb"
                                                        << "" << true << "";
    QTest::newRow("--database in a missing folder is not made") << "missing/shop.mdb"
                                                                << "" << false << "missing";
    QTest::newRow("--database naming a folder") << "program"
                                                << "" << false << "program";
    QTest::newRow("no user data folder at all") << ""
                                                << "" << false << "--database FILE";
}

void tst_DataLocation::makeFolder()
{
    QFETCH(QString, option);
    QFETCH(QString, userData);
    QFETCH(bool, made);
    QFETCH(QString, named);
    QTemporaryDir root;
    QFile file(root.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir().mkpath(root.filePath("program")));
    DataLocation::Facts facts;
    facts.programFolder = root.filePath("program");
    facts.installed = true;
    facts.userDataFolder = userData.isEmpty() ? QString() : root.filePath(userData);
    facts.databaseOption = option.isEmpty() ? QString() : root.filePath(option);
    const DataLocation location = DataLocation::choose(facts);

    const QStringList before = everythingIn(root.path());
    QString error;
    QCOMPARE(location.makeFolder(&error), made);
    if (made) {
        QVERIFY(QFileInfo(location.folder()).isDir());
        QVERIFY(error.isEmpty());
        // Making the folder never makes the database: that is the store's work, under a
        // temporary name.
        QVERIFY(!QFileInfo::exists(location.databasePath()));
    } else {
        const QString folder = named.startsWith(QLatin1String("--")) ? named : root.filePath(named);
        QVERIFY2(error.contains(folder), qPrintable(error));
        QCOMPARE(everythingIn(root.path()), before);
    }
}

QTEST_GUILESS_MAIN(tst_DataLocation)
#include "tst_DataLocation.moc"
