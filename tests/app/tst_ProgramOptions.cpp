#include "ProgramInfo.h"
#include "ProgramOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using Action = ProgramOptions::Action;

class tst_ProgramOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void helpListsOnlyTheProgramsOwnOptions();
    void manualPageNamesTheOptionsOfHelp();
    void helpAndVersionAnswerWithoutADisplay_data();
    void helpAndVersionAnswerWithoutADisplay();
};

void tst_ProgramOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("textHas");
    const QString version = QStringLiteral("garvex %1\n").arg(ProgramInfo::Version);

    QTest::newRow("no options") << QStringList{} << Action::Run << ""
                                << "";
    QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion << "" << version;
    QTest::newRow("-v") << QStringList{"-v"} << Action::ShowVersion << "" << version;
    QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp << ""
                            << "Usage: garvex [options]\n";
    QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << ""
                        << "--database <PATH|URL>";
    QTest::newRow("help before a bad argument")
        << QStringList{"--database", "a.mdb", "--help"} << Action::ShowHelp << ""
        << "--version";
    QTest::newRow("absolute database")
        << QStringList{"--database", "/srv/shop/../data/x.mdb"} << Action::Run << "/srv/data/x.mdb"
        << "";
    QTest::newRow("relative database")
        << QStringList{"--database=shop/Cartype.mdb"} << Action::Run
        << QDir::cleanPath(QDir::current().absoluteFilePath("shop/Cartype.mdb")) << "";
    QTest::newRow("Qt's own options pass")
        << QStringList{"-platform", "offscreen",  "-style",    "Fusion",
                       "-reverse",  "--database", "/tmp/a.mdb"}
        << Action::Run << "/tmp/a.mdb"
        << "";
    QTest::newRow("unknown option") << QStringList{"--databse", "x.mdb"} << Action::Refuse << ""
                                    << "Unknown option 'databse'";
    QTest::newRow("database without a value") << QStringList{"--database"} << Action::Refuse << ""
                                              << "Missing value after '--database'";
    QTest::newRow("database with an empty value")
        << QStringList{"--database="} << Action::Refuse << ""
        << "--database needs a file";
    QTest::newRow("a bare file name") << QStringList{"Cartype.mdb"} << Action::Refuse << ""
                                      << "unexpected argument \"Cartype.mdb\"";
    // A server database is no file: it is kept apart and DataLocation never sees it.
    QTest::newRow("server database")
        << QStringList{"--database", "postgresql://desk@db.shop:5432/garvex?sslmode=require"}
        << Action::Run << ""
        << "";
    QTest::newRow("server address with a password")
        << QStringList{"--database", "postgresql://desk:secret@db.shop/garvex"} << Action::Refuse
        << ""
        << "password";
    QTest::newRow("init-database")
        << QStringList{"--init-database", "postgresql://desk@db/g"} << Action::DatabaseCommand << ""
        << "";
    QTest::newRow("copy-database") << QStringList{"--copy-database", "a.mdb", "postgresql://d@h/g"}
                                   << Action::DatabaseCommand << ""
                                   << "";
}

void tst_ProgramOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, database);
    QFETCH(QString, textHas);
    const ProgramOptions options =
        ProgramOptions::parse(QStringList{QStringLiteral("/usr/bin/garvex")} + arguments);
    QCOMPARE(options.action, action);
    QCOMPARE(options.database, database);
    QVERIFY2(options.text.contains(textHas), qPrintable(options.text));
    if (action == Action::Refuse)
        QVERIFY(options.text.contains(QLatin1String("garvex --help")));
    if (action == Action::Run)
        QVERIFY(options.text.isEmpty());
}

void tst_ProgramOptions::helpListsOnlyTheProgramsOwnOptions()
{
    const QString help = ProgramOptions::parse({QStringLiteral("garvex"), "--help"}).text;
    for (const char* own : {"-h, --help", "-v, --version", "--database <PATH|URL>",
                            "--init-database <URL>", "--copy-database <FROM>", "--replace"})
        QVERIFY2(help.contains(QLatin1String(own)), own);
    for (const char* qt : {"platform", "style", "reverse"})
        QVERIFY2(!help.contains(QLatin1String(qt)), qt);
}

void tst_ProgramOptions::manualPageNamesTheOptionsOfHelp()
{
    // The options of --help: the names at the start of each line of its option list.
    const QString help = ProgramOptions::parse({QStringLiteral("garvex"), "--help"}).text;
    QStringList helped;
    const QRegularExpression optionName(QStringLiteral("(?:^|[ ,])(--?[a-z][a-z-]*)"));
    const QString optionList =
        help.section(QStringLiteral("Options:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    for (const QString& line : optionList.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("  -")))
            continue; // the continued description of the option above
        const QString names = line.trimmed().section(QStringLiteral("  "), 0, 0);
        for (const QRegularExpressionMatch& match : optionName.globalMatch(names))
            helped << match.captured(1);
    }

    // The options of the manual page: the first line of each entry under OPTIONS, in roff.
    QFile page(QStringLiteral(GARVEX_MANUAL_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString roff = QString::fromUtf8(page.readAll());
    const QString options =
        roff.section(QStringLiteral(".SH OPTIONS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QStringList documented;
    const QStringList lines = options.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i) != QLatin1String(".TP"))
            continue;
        QString entry = lines.at(i + 1).section(QLatin1Char(' '), 1);
        entry.remove(QLatin1Char('\\')).remove(QLatin1Char('"'));
        for (const QRegularExpressionMatch& match : optionName.globalMatch(entry))
            documented << match.captured(1);
    }
    helped.sort();
    documented.sort();
    QVERIFY(helped.contains(QLatin1String("--copy-database")));
    QCOMPARE(documented, helped);
}

void tst_ProgramOptions::helpAndVersionAnswerWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("version") << "--version" << 0
                             << QStringLiteral("garvex %1\n").arg(ProgramInfo::Version) << "";
    QTest::newRow("help") << "--help" << 0 << "Usage: garvex [options]\n"
                          << "";
    QTest::newRow("refused") << "--no-such-option" << 1 << ""
                             << "garvex: Unknown option 'no-such-option'.\n";
}

void tst_ProgramOptions::helpAndVersionAnswerWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    // With the X11 platform and no display, making a QApplication would end the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(GARVEX_PROGRAM), {option});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(program.readAllStandardError());
    // Each stream holds exactly what it should begin with, or nothing.
    const auto holds = [](const QString& stream, const QString& start) {
        return start.isEmpty() ? stream.isEmpty() : stream.startsWith(start);
    };
    QVERIFY2(holds(printed, output), qPrintable(printed));
    QVERIFY2(holds(complained, error), qPrintable(complained));
}

QTEST_GUILESS_MAIN(tst_ProgramOptions)
#include "tst_ProgramOptions.moc"
