/*
 * Tests RecordTable against a real database file that init prepares in a fresh temporary folder
 * before each test. One test appends a row mixing text, Null, empty text and awkward quoting, then
 * reads it back by its sequence number column by column. Another checks that the database assigns
 * the numbers and that they keep rising after a row is deleted. The last checks that a path with
 * no file fails both reading and appending, and that neither call creates the file.
 */
#include "platform/DbSession.h"
#include "records/RecordTable.h"
#include "shell/WorkshopDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class tst_RecordTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rowsRoundTripTextAndNullByOrdinal();
    void sequenceNumbersComeFromTheDatabaseAndAreNeverReused();
    void missingFileIsAFailureNotAnEmptyTable();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_RecordTable::init()
{
    // Assigning a new QTemporaryDir destroys the previous one, which removes its folder, so no
    // test sees another's database.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(WorkshopDatabase::prepare(m_dir->path()).usable());
    m_path = WorkshopDatabase::pathIn(m_dir->path());
}

void tst_RecordTable::rowsRoundTripTextAndNullByOrdinal()
{
    RecordRow row;
    for (int column = 1; column < FieldSlots::Count; ++column)
        row[column] = QStringLiteral("v%1").arg(column);
    // reset empties the optional, which is how a RecordRow holds Null, as distinct from the two
    // empty strings that follow.
    row[FieldSlots::Telephone].reset();   // Null
    row[FieldSlots::Address] = QString(); // empty text, not Null
    row[FieldSlots::City] = QStringLiteral("");
    // Quotes, a semicolon and statement-like text must come back unchanged.
    row[FieldSlots::CustomerName] = QString::fromUtf8("陳 O'Brien \"; DROP TABLE x; --");
    row[0] = QStringLiteral("999"); // never written: the database assigns column 0

    const RecordTable table(m_path);
    const Result<qint64> appended = table.append(row);
    QVERIFY2(appended.ok(), qPrintable(appended.error()));
    // The 999 put into column 0 is ignored.
    QVERIFY(appended.value() != 999);

    const auto fetched = table.fetch(appended.value());
    QVERIFY2(fetched.ok(), qPrintable(fetched.error()));
    QVERIFY(fetched.value().has_value());
    const RecordRow& stored = *fetched.value();
    // Column 0 comes back as the decimal text of the assigned number.
    QCOMPARE(stored[0], std::optional<QString>(QString::number(appended.value())));
    for (int column = 1; column < FieldSlots::Count; ++column) {
        QVERIFY2(stored[column].has_value() == row[column].has_value(),
                 qPrintable(QString::number(column)));
        // value_or lets Null columns compare by a marker once the has_value check above has
        // passed.
        QCOMPARE(stored[column].value_or("<null>"), row[column].value_or("<null>"));
    }
    QVERIFY(!stored[FieldSlots::Telephone].has_value());
    QVERIFY(stored[FieldSlots::Address].has_value());
}

void tst_RecordTable::sequenceNumbersComeFromTheDatabaseAndAreNeverReused()
{
    const RecordTable table(m_path);
    RecordRow row;
    const qint64 first = table.append(row).value();
    const qint64 second = table.append(row).value();
    // Consecutive appends of an empty row get consecutive numbers, for example 5 then 6.
    QCOMPARE(second, first + 1);
    {
        // The session lives only in this block, so it ends before the table appends again.
        DbSession session(m_path);
        QSqlQuery query = session.query();
        QVERIFY(session.exec(query,
                             QStringLiteral("DELETE FROM CustomData WHERE seq = %1").arg(second)));
    }
    // With 5 and 6 assigned and 6 deleted, the next append gets 7, not 6 again.
    QCOMPARE(table.append(row).value(), second + 1); // one more than the highest ever assigned
    QVERIFY(!table.fetch(second).value().has_value());
}

void tst_RecordTable::missingFileIsAFailureNotAnEmptyTable()
{
    const RecordTable table(m_dir->filePath(QStringLiteral("elsewhere.mdb")));
    const auto fetched = table.fetch(1);
    QVERIFY(!fetched.ok());
    QVERIFY(fetched.error().contains(QLatin1String("cannot be opened")));
    QVERIFY(!table.append(RecordRow()).ok());
    // The failed calls must not create the missing file.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere.mdb"))));
}

QTEST_GUILESS_MAIN(tst_RecordTable)
#include "tst_RecordTable.moc"
