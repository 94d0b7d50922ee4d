#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The layers of the program and what each may use:
//   core      Qt Core only: the job record, fields, costing, report text, search rules
//   store     core, Qt Sql: every statement the program sends to a database
//   platform  core: desktop services (dialogs, printer, forms, clock); no SQL
//   form and the window procedures (catalogue, records, report, search, shell) above them
//   app       everything
// Includes between folders point one way; nothing below includes what is above it.
class tst_Layers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coreAndStoreLinkOnlyTheirQtModules_data();
    void coreAndStoreLinkOnlyTheirQtModules();
    void foldersDependOneWay();
    void noSqlOutsideTheStore();

private:
    static QString source() { return QStringLiteral(GARVEX_SOURCE_DIR); }
    // folder -> the folders its files include ("folder/File.h"), and its files' includes.
    static QMap<QString, QSet<QString>> folderIncludes();
};

void tst_Layers::coreAndStoreLinkOnlyTheirQtModules_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("allowed");
    QTest::newRow("core") << "garvex_core" << QStringList{"Qt6::Core"};
    QTest::newRow("store") << "garvex_store" << QStringList{"Qt6::Core", "Qt6::Sql", "garvex_core"};
    QTest::newRow("platform") << "garvex_platform"
                              << QStringList{"garvex_core", "Qt6::Widgets", "Qt6::PrintSupport"};
    // Qt Charts, for the statistics window, is the windows' own; garvex_info is the program's
    // version and install places (a generated header).
    QTest::newRow("windows") << "garvex_window"
                             << QStringList{"garvex_platform", "garvex_store", "Qt6::Charts",
                                            "garvex_info"};
}

void tst_Layers::coreAndStoreLinkOnlyTheirQtModules()
{
    QFETCH(QString, target);
    QFETCH(QStringList, allowed);
    QFile links(QStringLiteral(GARVEX_BUILD_DIR "/") + target + QStringLiteral(".links"));
    QVERIFY2(links.open(QIODevice::ReadOnly), qPrintable(links.fileName()));
    const QStringList linked =
        QString::fromUtf8(links.readAll()).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY(!linked.isEmpty());
    for (const QString& library : linked)
        QVERIFY2(allowed.contains(library), qPrintable(target + " links " + library));
}

QMap<QString, QSet<QString>> tst_Layers::folderIncludes()
{
    QMap<QString, QSet<QString>> uses;
    static const QRegularExpression include(QStringLiteral("^#include \"([a-z]+)/"),
                                            QRegularExpression::MultilineOption);
    for (const QString& root : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator files(source() + QLatin1Char('/') + root, {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(source().size() + 1);
            const QString folder =
                root == QLatin1String("app") ? QStringLiteral("app") : relative.section('/', 1, 1);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
            uses[folder];
            while (matches.hasNext()) {
                const QString used = matches.next().captured(1);
                if (used != folder)
                    uses[folder].insert(used);
            }
        }
    }
    return uses;
}

void tst_Layers::foldersDependOneWay()
{
    const QMap<QString, QSet<QString>> uses = folderIncludes();
    QVERIFY(uses.contains(QStringLiteral("core")));
    QVERIFY2(uses.value(QStringLiteral("core")).isEmpty(),
             qPrintable(QStringList(uses.value("core").values()).join(", ")));
    for (const QString& used : uses.value(QStringLiteral("store")))
        QCOMPARE(used, QStringLiteral("core"));
    for (const QString& used : uses.value(QStringLiteral("platform")))
        QCOMPARE(used, QStringLiteral("core"));

    // No circle: a depth-first walk never comes back to a folder on its own path.
    QStringList path;
    QSet<QString> done;
    std::function<void(const QString&)> visit = [&](const QString& folder) {
        if (done.contains(folder))
            return;
        QVERIFY2(!path.contains(folder), qPrintable((path << folder).join(" -> ")));
        path << folder;
        for (const QString& used : uses.value(folder))
            visit(used);
        path.removeLast();
        done.insert(folder);
    };
    for (const QString& folder : uses.keys())
        visit(folder);
}

void tst_Layers::noSqlOutsideTheStore()
{
    // A string literal that starts a statement.
    static const QRegularExpression statement(
        QStringLiteral("\"\\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|PRAGMA|BEGIN|COMMIT|"
                       "ROLLBACK|VACUUM|ATTACH|WITH|REPLACE)\\b"));
    static const QRegularExpression sqlHeader(QStringLiteral("#include <QSql"));
    QStringList offenders;
    for (const QString& root : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator files(source() + QLatin1Char('/') + root, {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/src/store/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            if (text.contains(statement) || text.contains(sqlHeader))
                offenders << path.mid(source().size() + 1);
        }
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(", ")));
}

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_Layers.moc"
