/*
 * Checks that the field table agrees with itself: one entry per slot in slot order, unique column
 * and control names, the fixed mapping from search positions to slots, the report lines the fields
 * fill, and the display names taken from the table. Every slot calls FieldTable's static accessors
 * directly and needs no setup.
 */
#include "core/FieldTable.h"

#include <QSet>
#include <QTest>

// The one table of fields must be consistent with itself: every other list of the program
// (slots, columns, report places, search positions, controls) is read from it.
class tst_FieldTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everySlotOnceInOrder();
    void columnsAndControlsAreUnique();
    void searchPositionsAreTheListEntries();
    void reportPlacesFillTheTable();
    void displayNames_data();
    void displayNames();
};

void tst_FieldTable::everySlotOnceInOrder()
{
    const std::vector<Field>& fields = FieldTable::fields();
    // fields() is indexed by slot: entry k must describe slot k, and there must be exactly
    // FieldSlots::Count entries.
    QCOMPARE(int(fields.size()), FieldSlots::Count);
    for (int slot = 0; slot < FieldSlots::Count; ++slot)
        QCOMPARE(fields[std::size_t(slot)].slot, slot);
    // Slots 1 to 49 are shown by a control each; the sequence number and total line by none.
    for (int slot = 1; slot <= FieldSlots::CoverCount; ++slot)
        QVERIFY2(!FieldTable::field(slot).control.isEmpty(), qPrintable(QString::number(slot)));
    QVERIFY(FieldTable::field(FieldSlots::Sequence).control.isEmpty());
    QVERIFY(FieldTable::field(FieldSlots::TotalLine).control.isEmpty());
}

void tst_FieldTable::columnsAndControlsAreUnique()
{
    QSet<QString> columns;
    QSet<QString> controls;
    for (const Field& field : FieldTable::fields()) {
        // Every field needs a column, but controls are optional, so only the non-empty controls
        // are checked for uniqueness.
        QVERIFY2(!field.column.isEmpty(), qPrintable(QString::number(field.slot)));
        QVERIFY2(!columns.contains(field.column), qPrintable(field.column));
        columns.insert(field.column);
        if (!field.control.isEmpty()) {
            QVERIFY2(!controls.contains(field.control), qPrintable(field.control));
            controls.insert(field.control);
        }
    }
    // Spot checks of column naming: item slots are zero padded to two digits, so slot 7 becomes
    // item_07.
    QCOMPARE(FieldTable::field(FieldSlots::Sequence).column, QStringLiteral("seq"));
    QCOMPARE(FieldTable::field(7).column, QStringLiteral("item_07"));
    QCOMPARE(FieldTable::field(FieldSlots::TotalLine).column, QStringLiteral("total_line"));
}

void tst_FieldTable::searchPositionsAreTheListEntries()
{
    const QStringList expected{"Vihicle_License", "Run_Km",      "NAME",        "TEL",
                               "Mobile",          "City",        "Adress",      "ID",
                               "Com_Num",         "Record_Date", "Record_Time", "RemoveTimes"};
    QCOMPARE(FieldTable::searchFieldNames(), expected);
    // Search position k maps to slots[k]; slots 37 to 39 have no search position.
    const int slots[] = {35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    for (int position = 0; position < 12; ++position)
        QCOMPARE(FieldTable::slotOfSearchPosition(position), slots[position]);
    // A position outside 0 to 11 gives -1 instead of failing.
    QCOMPARE(FieldTable::slotOfSearchPosition(-1), -1);
    QCOMPARE(FieldTable::slotOfSearchPosition(12), -1);
}

void tst_FieldTable::reportPlacesFillTheTable()
{
    // Lines 0 and 2 to 17 carry fields (the three services share line 8); 1 and 11 are rules.
    QMap<int, QStringList> byLine;
    for (const Field& field : FieldTable::fields()) {
        // A negative reportLine means the field has no place in the report.
        if (field.reportLine >= 0)
            byLine[field.reportLine] << field.reportTag;
    }
    for (int line = 0; line < 18; ++line)
        QCOMPARE(byLine.contains(line), line != 1 && line != 11);
    QCOMPARE(byLine[8], QStringList(3, QStringLiteral("<ServieMode>:")));
    QCOMPARE(byLine[12], QStringList{QStringLiteral("<NAME>:")});
}

void tst_FieldTable::displayNames_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::newRow("numbered caption") << 35 << "Vihicle_License";
    QTest::newRow("caption with colon") << 41 << "TEL";
    QTest::newRow("name") << 40 << "NAME";
    // An item slot is shown as Item followed by its slot number.
    QTest::newRow("item") << 3 << "Item 3";
}

void tst_FieldTable::displayNames()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QCOMPARE(FieldTable::displayName(slot), name);
}

QTEST_GUILESS_MAIN(tst_FieldTable)
#include "tst_FieldTable.moc"
