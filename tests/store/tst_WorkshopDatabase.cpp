/*
 * Checks the file that WorkshopDatabase::prepare builds: its tables, column counts and search
 * indexes, the rows of every item table, and how prepare reports a file that lacks one item table.
 * initTestCase creates one file in a temporary folder, and the later tests open that path
 * read-only, so it must run first and they never change it. The two helpers read the file
 * directly: fingerprint hashes its bytes, and readItems decodes item rows by column position. The
 * incomplete-file test uses a folder of its own, so dropping a table there leaves the shared file
 * as it was.
 */
#include "core/ModelRange.h"
#include "store/DbSession.h"
#include "store/RecordStore.h"
#include "store/WorkshopDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {
// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened, so a
// test can tell whether prepare rewrote any byte.
QByteArray fingerprint(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct ItemRow {
    int itemNo;
    QString marks[3];
    QString name;
    double quantity, price, amount, factor, factored;
};

// Columns are read by position: 0 is the item number, 1 to 3 the marks, 4 the name, and 6 and 8 to
// 11 the numbers, while 5 and 7 are skipped. A failed query gives an empty list.
QList<ItemRow> readItems(DbSession& session, const QString& table)
{
    QList<ItemRow> rows;
    QSqlQuery query = session.query();
    if (!session.exec(
            query,
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(session.quotedTable(table))))
        return rows;
    while (query.next()) {
        ItemRow row;
        row.itemNo = query.value(0).toInt();
        for (int s = 0; s < 3; ++s)
            row.marks[s] = query.value(1 + s).toString();
        row.name = query.value(4).toString();
        row.quantity = query.value(6).toString().toDouble();
        row.price = query.value(8).toString().toDouble();
        row.amount = query.value(9).toString().toDouble();
        row.factor = query.value(10).toString().toDouble();
        row.factored = query.value(11).toString().toDouble();
        rows.append(row);
    }
    return rows;
}
} // namespace

class tst_WorkshopDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newFileHasTheRecordTableAndSevenItemTables();
    void recordTableHasTheSearchIndexes();
    void everyItemTableIsACompleteCatalogue_data();
    void everyItemTableIsACompleteCatalogue();
    void fileMissingAnItemTableIsReportedAndUntouched();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void tst_WorkshopDatabase::initTestCase()
{
    const DatabaseFile::Status status = WorkshopDatabase::prepare(m_dir.path());
    QCOMPARE(status.state, DatabaseFile::State::Created);
    m_path = WorkshopDatabase::pathIn(m_dir.path());
    QVERIFY(m_path.endsWith(QLatin1String("/Cartype.mdb")));
}

void tst_WorkshopDatabase::newFileHasTheRecordTableAndSevenItemTables()
{
    DbSession session(m_path, DbSession::Access::ReadOnly);
    QVERIFY(session.isOpen());
    QStringList tables = session.database().tables();
    // SQLite's own tables, those prefixed sqlite_, are dropped so that only the schema's tables
    // are compared.
    tables.removeIf(
        [](const QString& table) { return table.startsWith(QLatin1String("sqlite_")); });
    QStringList expected = ModelRange::itemTables();
    expected << QStringLiteral("CustomData") << QStringLiteral("models")
             << QStringLiteral("job_items") << QStringLiteral("service_intervals")
             << QStringLiteral("service_contacts") << QStringLiteral("lines_from_catalogue")
             << QStringLiteral("catalogue_changes");
    // Both lists are sorted, so the comparison ignores the order in which tables are listed.
    tables.sort();
    expected.sort();
    QCOMPARE(tables, expected);
    // The 51 fields of a job and the token a cover writes with it (layout 4).
    const QSqlRecord record = session.database().record(QStringLiteral("CustomData"));
    QCOMPARE(record.count(), 52);
    QCOMPARE(record.fieldName(51), RecordStore::TokenColumn);
    // Every item table has 12 columns, which matches the highest index, 11, that readItems reads.
    for (const QString& table : ModelRange::itemTables())
        QCOMPARE(session.database().record(table).count(), 12);
    // The record table starts empty.
    QSqlQuery query = session.query();
    QVERIFY(session.exec(query, QStringLiteral("SELECT count(*) FROM CustomData")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
}

void tst_WorkshopDatabase::recordTableHasTheSearchIndexes()
{
    DbSession session(m_path, DbSession::Access::ReadOnly);
    QSqlQuery query = session.query();
    QVERIFY(session.exec(query, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                               "'index' AND tbl_name = 'CustomData'")));
    QStringList indexed;
    while (query.next()) {
        const QString sql = query.value(0).toString();
        // Only the text from the first parenthesis on is kept, so index names are ignored. For
        // example, CREATE INDEX i ON CustomData (city) gives "(city)".
        indexed << sql.mid(sql.indexOf(QLatin1Char('(')));
    }
    indexed.sort();
    QStringList expected{"(licence, customer_name)",
                         "(distance)",
                         "(customer_name)",
                         "(telephone)",
                         "(mobile)",
                         "(city)",
                         "(address)",
                         "(identity_no)",
                         "(file_number)",
                         "(record_date)",
                         "(record_time)",
                         "(cover_count)",
                         "(seq)"};
    expected.sort();
    QCOMPARE(indexed, expected);
}

void tst_WorkshopDatabase::everyItemTableIsACompleteCatalogue_data()
{
    QTest::addColumn<QString>("table");
    for (const QString& table : ModelRange::itemTables())
        QTest::newRow(qPrintable(table)) << table;
}

void tst_WorkshopDatabase::everyItemTableIsACompleteCatalogue()
{
    QFETCH(QString, table);
    DbSession session(m_path, DbSession::Access::ReadOnly);
    const QList<ItemRow> rows = readItems(session, table);
    // A catalogue must hold 20 to 32 rows, and on failure the message shows the actual count.
    QVERIFY2(rows.size() >= 20 && rows.size() <= 32, qPrintable(QString::number(rows.size())));

    const QString wages[3] = {"Oil service wage", "Inspection 1 wage", "Inspection 2 wage"};
    int wageRows[3] = {-1, -1, -1};
    for (int i = 0; i < rows.size(); ++i) {
        const ItemRow& row = rows[i];
        QCOMPARE(row.itemNo, i + 1); // rows come in item order
        QVERIFY(!row.name.isEmpty());
        QVERIFY(!row.name.contains(QLatin1String(">>")));
        for (const QString& mark : row.marks)
            QVERIFY(mark.isEmpty() || mark == QLatin1String("v"));
        // The amount must equal quantity times price, and factored must equal amount times factor.
        // For example, 2 × 15 gives 30, and 30 × 1.5 gives 45, which is whole and within 1 to
        // 32767 as the checks below require.
        QVERIFY(std::abs(row.amount - row.quantity * row.price) < 1e-9);
        QVERIFY(std::abs(row.factored - row.amount * row.factor) < 1e-9);
        QCOMPARE(row.amount, std::floor(row.amount));
        QCOMPARE(row.factored, std::floor(row.factored));
        QVERIFY(row.factored > 0 && row.factored <= 32767);
        for (int s = 0; s < 3; ++s) {
            if (row.name.endsWith(wages[s])) {
                // Each wage label may match only one row, and the loop at the end requires every
                // label to be found.
                QCOMPARE(wageRows[s], -1);
                wageRows[s] = i;
                // A wage belongs to its own service only, so no service ticks two wages.
                for (int t = 0; t < 3; ++t)
                    QCOMPARE(row.marks[t] == QLatin1String("v"), s == t);
            }
        }
    }
    for (int s = 0; s < 3; ++s)
        QVERIFY2(wageRows[s] >= 0, qPrintable(wages[s]));
}

void tst_WorkshopDatabase::fileMissingAnItemTableIsReportedAndUntouched()
{
    QTemporaryDir dir;
    QVERIFY(WorkshopDatabase::prepare(dir.path()).usable());
    const QString path = WorkshopDatabase::pathIn(dir.path());
    {
        DbSession session(path);
        QSqlQuery query = session.query();
        QVERIFY(session.exec(query, QStringLiteral("DROP TABLE \"E32M70_ENG\"")));
    }
    const QByteArray before = fingerprint(path);
    const DatabaseFile::Status status = WorkshopDatabase::prepare(dir.path());
    QCOMPARE(status.state, DatabaseFile::State::Incomplete);
    QCOMPARE(status.faultyTables, QStringList{"E32M70_ENG"});
    QVERIFY(status.message.contains(path));
    // An identical hash shows that prepare reported the damaged file without writing to it.
    QCOMPARE(fingerprint(path), before);
}

QTEST_GUILESS_MAIN(tst_WorkshopDatabase)
#include "tst_WorkshopDatabase.moc"
