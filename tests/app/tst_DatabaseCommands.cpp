#include "PasswordDatabase.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The console commands on a server role that must give a password (scripts/with_postgres.sh
// makes one for the run): asked on the terminal with the echo off, never taken elsewhere.
class tst_DatabaseCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void passwordAskedOnTheTerminal_data();
    void passwordAskedOnTheTerminal();
    void withoutATerminalTheRefusalIsReported();
    void leftoversOfAKilledCopyAreRemovedAndToldOnce();

private:
    std::unique_ptr<PasswordDatabase> m_database;
};

namespace {
// Runs the program with a terminal of its own (a pseudo terminal as its controlling terminal)
// and answers each password question with the next of the answers. What the terminal showed
// comes back in shown.
struct TerminalRun {
    int exitCode = -1;
    QString out;
    QString err;
    QString shown;
    int questions = 0;
};

TerminalRun runWithTerminal(const QStringList& arguments, const QStringList& answers)
{
    TerminalRun run;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([slave, master] {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
    });
    program.start(QStringLiteral(GARVEX_PROGRAM), arguments);
    ::close(slave);
    QByteArray shown;
    QElapsedTimer clock;
    clock.start();
    while (program.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        pollfd wait{master, POLLIN, 0};
        if (::poll(&wait, 1, 50) > 0 && (wait.revents & POLLIN)) {
            char buffer[512];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0)
                shown.append(buffer, got);
        }
        if (shown.count("Password for ") > run.questions) {
            const QByteArray answer =
                (run.questions < answers.size() ? answers.at(run.questions) : QString()).toUtf8() +
                '\n';
            ++run.questions;
            if (::write(master, answer.constData(), std::size_t(answer.size())) != answer.size())
                break;
        }
        program.waitForFinished(10);
    }
    program.waitForFinished(10000);
    ::close(master);
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    run.shown = QString::fromUtf8(shown);
    return run;
}
} // namespace

void tst_DatabaseCommands::init()
{
    m_database = std::make_unique<PasswordDatabase>(QStringLiteral("garvex_password"));
    QVERIFY2(m_database->problem().isEmpty(), qPrintable(m_database->problem()));
}

void tst_DatabaseCommands::cleanup()
{
    m_database.reset();
}

void tst_DatabaseCommands::passwordAskedOnTheTerminal_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("questions");
    const QString right = PasswordDatabase::password();
    QTest::newRow("right at once") << QStringList{right} << 0 << 1;
    QTest::newRow("right at the second try") << QStringList{"wrong", right} << 0 << 2;
    QTest::newRow("wrong three times") << QStringList{"wrong1", "wrong2", "wrong3"} << 1 << 3;
}

void tst_DatabaseCommands::passwordAskedOnTheTerminal()
{
    QFETCH(QStringList, answers);
    QFETCH(int, exitCode);
    QFETCH(int, questions);
    const TerminalRun run =
        runWithTerminal({QStringLiteral("--init-database"), m_database->url()}, answers);
    QCOMPARE(run.questions, questions);
    QCOMPARE(run.exitCode, exitCode);
    // The echo is off: no answer shows on the terminal.
    for (const QString& answer : answers)
        QVERIFY2(!run.shown.contains(answer), qPrintable(run.shown));
    if (exitCode == 0) {
        QVERIFY2(run.out.contains(QStringLiteral("Created Garvex's tables")), qPrintable(run.out));
        QVERIFY(!m_database->isEmpty());
    } else {
        QVERIFY2(run.err.contains(QStringLiteral("The server refused that password.")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("password")), qPrintable(run.err));
        QVERIFY(m_database->isEmpty());
    }
}

void tst_DatabaseCommands::withoutATerminalTheRefusalIsReported()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { ::setsid(); }); // no controlling terminal
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Cartype.mdb"));
    QVERIFY(Database(source).prepare().usable());
    program.start(QStringLiteral(GARVEX_PROGRAM),
                  {QStringLiteral("--copy-database"), source, m_database->url()});
    QVERIFY(program.waitForFinished(60000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitCode() != 0, qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("Password for")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("password")), qPrintable(err));
    QVERIFY(m_database->isEmpty());
}

void tst_DatabaseCommands::leftoversOfAKilledCopyAreRemovedAndToldOnce()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Cartype.mdb"));
    QVERIFY(Database(source).prepare().usable());
    const QString target = folder.filePath(QStringLiteral("Copy.mdb"));
    const auto leftovers = [&] {
        return QDir(folder.path()).entryList({QStringLiteral("Copy.mdb.copy-*")}, QDir::Files);
    };
    // A copy killed in the middle of its transaction (it says "copying" there and waits).
    QProcess killed;
    killed.start(QStringLiteral(COPY_RUNNER), {source, target});
    bool copying = false;
    while (!copying && killed.state() != QProcess::NotRunning) {
        killed.waitForReadyRead(60000);
        while (killed.canReadLine())
            copying = copying || killed.readLine().trimmed() == "copying";
    }
    QVERIFY(copying);
    killed.kill();
    QVERIFY(killed.waitForFinished(60000));
    const QStringList left = leftovers();
    QCOMPARE(left.size(), 2); // the scratch file and its journal

    const auto copy = [&](const QStringList& more) {
        QProcess program;
        program.start(QStringLiteral(GARVEX_PROGRAM),
                      QStringList{QStringLiteral("--copy-database"), source, target} + more);
        program.waitForFinished(60000);
        return std::pair{program.exitCode(), QString::fromUtf8(program.readAllStandardOutput())};
    };
    const auto [firstCode, first] = copy({});
    QCOMPARE(firstCode, 0);
    QCOMPARE(first.count(QStringLiteral("Removed what an earlier copy")), 1);
    for (const QString& name : left)
        QVERIFY2(first.contains(name), qPrintable(first));
    QVERIFY(leftovers().isEmpty());
    {
        Database database(source);
        RecordRow job;
        job[FieldSlots::Licence] = QStringLiteral("ONE_1");
        QVERIFY(RecordStore(database).append(job));
    }
    const auto [secondCode, second] = copy({QStringLiteral("--replace")});
    QCOMPARE(secondCode, 0);
    QVERIFY2(!second.contains(QStringLiteral("Removed")), qPrintable(second));
    // Each count agrees with its noun.
    QVERIFY2(second.contains(QStringLiteral("CustomData       : 1 row copied, 1 in the copy")),
             qPrintable(second));
    QVERIFY2(second.contains(QStringLiteral("Copied; the counts agree.")), qPrintable(second));
}

QTEST_GUILESS_MAIN(tst_DatabaseCommands)
#include "tst_DatabaseCommands.moc"
