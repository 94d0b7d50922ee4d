/*
 * Tests how the job window and a JobRecord map onto each other. showRecord(true) fills the
 * controls from storedData and showRecord(false) from newData; captureRecord writes the controls
 * back into recordData. Slots 1 to 32 are item ticks, 33 and 34 are the Combo1 and Combo2 indices,
 * 37 to 39 are the three options and 40 to 45 are texts. Slot 49 shows in LabelRemoveR. Slots 0
 * and 50 are not touched by a capture.
 */
#include "TestWorkshop.h"
#include "records/RecordForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// A record as the window would capture it: item ticks, list positions, options, texts.
JobRecord sampleRecord()
{
    JobRecord record;
    // All 32 item slots start unticked, then items 3, 17 and 32 are ticked.
    for (int n = 1; n <= 32; ++n)
        record[n] = QStringLiteral("0");
    record[3] = record[17] = record[32] = QStringLiteral("1");
    record[33] = QStringLiteral("2"); // E32
    record[34] = QStringLiteral("3"); // M70
    record[35] = QStringLiteral("ABC_12345");
    record[36] = QStringLiteral("12000KM");
    record[37] = QStringLiteral("False");
    // "True" in slot 38 checks Option2.
    record[38] = QStringLiteral("True");
    record[39] = QStringLiteral("False");
    const char* texts[] = {"Ann Lee",     "555-0101",  "0912-000-111",
                           "Springfield", "1 Main St", "A123456789"};
    for (int i = 0; i < 6; ++i)
        record[40 + i] = QString::fromLatin1(texts[i]);
    record[46] = QStringLiteral("F00012");
    record[47] = QStringLiteral("12 Dec 2026");
    record[48] = QStringLiteral("09:30:15");
    record[49] = QStringLiteral("2");
    return record;
}

// Lists every slot from "from" to "to", inclusive, where the two records differ; the result is
// empty when they agree and serves as the failure message.
QString slotsDiff(const JobRecord& a, const JobRecord& b, int from, int to)
{
    QStringList differences;
    for (int i = from; i <= to; ++i) {
        if (a[i] != b[i])
            differences << QStringLiteral("%1: '%2' vs '%3'").arg(i).arg(a[i], b[i]);
    }
    return differences.join(QLatin1String("; "));
}
} // namespace

class tst_RecordForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captureOfAClearedWindow();
    void showThenCaptureRoundTrips();
    void showingAnotherCarTypeRefillsTheEnginesFirst();
    void valuesAControlCannotTakeLeaveItUnset();
    void captureLeavesSlotsZeroAndFiftyAlone();
};

void tst_RecordForm::captureOfAClearedWindow()
{
    TestWorkshop shop;
    shop.window->recordForm().captureRecord();
    const JobRecord& data = shop.window->buffers().recordData;
    QCOMPARE(data[1], QStringLiteral("0"));
    // A combo box with no selection is captured as "-1".
    QCOMPARE(data[33], QStringLiteral("-1"));
    QCOMPARE(data[34], QStringLiteral("-1"));
    QCOMPARE(data[35], QString());
    // On the empty test table the file number captured is F0001.
    QCOMPARE(data[46], QStringLiteral("F0001"));
    QCOMPARE(data[49], QStringLiteral("0"));
    const JobRecord first = data;
    // A second capture gives the same record, so capturing does not change what it reads.
    shop.window->recordForm().captureRecord();
    QCOMPARE(shop.window->buffers().recordData, first);
}

void tst_RecordForm::showThenCaptureRoundTrips()
{
    TestWorkshop shop;
    RecordBuffers& buffers = shop.window->buffers();
    buffers.storedData = sampleRecord();
    shop.window->recordForm().showRecord(true);
    QCOMPARE(shop.control<QComboBox>("Combo1")->currentText(), QStringLiteral("E32"));
    QCOMPARE(shop.control<QComboBox>("Combo2")->currentText(), QStringLiteral("M70"));
    QVERIFY(shop.control<QAbstractButton>("Option2")->isChecked());
    QVERIFY(shop.control<QCheckBox>("Check17")->isChecked());
    QCOMPARE(shop.control<QLabel>("LabelRemoveR")->text(), QStringLiteral("2"));

    shop.window->recordForm().captureRecord();
    // Only slots 1 to 49 are compared; slots 0 and 50 are not set from the window.
    const QString diff = slotsDiff(buffers.recordData, buffers.storedData, 1, 49);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // NewData goes the same way.
    JobRecord pending = sampleRecord();
    // The pending record keeps the combos unselected and every option unchecked, so the round trip
    // must also keep those empty states.
    pending[33] = QStringLiteral("-1");
    pending[34] = QStringLiteral("-1");
    pending[38] = QStringLiteral("False");
    pending[40] = QStringLiteral("Bo Chan");
    buffers.newData = pending;
    shop.window->recordForm().showRecord(false);
    shop.window->recordForm().captureRecord();
    const QString diffNew = slotsDiff(buffers.recordData, pending, 1, 49);
    QVERIFY2(diffNew.isEmpty(), qPrintable(diffNew));
}

void tst_RecordForm::showingAnotherCarTypeRefillsTheEnginesFirst()
{
    TestWorkshop shop;
    shop.control<QComboBox>("Combo1")->setCurrentIndex(1); // E30: only M40
    shop.control<QComboBox>("Combo2")->setCurrentIndex(0);
    JobRecord record = sampleRecord(); // E32 with its fourth engine
    shop.window->buffers().storedData = record;
    // The car type is switched to E32 first, so Combo2 holds E32's four engines before index 3 is
    // applied; E30's single engine would leave no index 3.
    shop.window->recordForm().showRecord(true);
    auto* engines = shop.control<QComboBox>("Combo2");
    QCOMPARE(engines->count(), 4);
    QCOMPARE(engines->currentIndex(), 3);
    QCOMPARE(engines->currentText(), QStringLiteral("M70"));
}

void tst_RecordForm::valuesAControlCannotTakeLeaveItUnset()
{
    TestWorkshop shop;
    JobRecord record = sampleRecord();
    // "**" and "7" match no entry, so both combos end with index -1 even though they were set
    // beforehand.
    record[33] = QStringLiteral("**");
    record[34] = QStringLiteral("7");
    record[37] = record[38] = record[39] = QStringLiteral("**");
    record[3] = QStringLiteral("**");
    // Neither "**" nor "yes" ticks a box; Check32 keeps its "1" and is ticked.
    record[17] = QStringLiteral("yes");
    shop.control<QComboBox>("Combo1")->setCurrentIndex(2);
    shop.control<QComboBox>("Combo2")->setCurrentIndex(1);
    shop.window->buffers().storedData = record;
    shop.window->recordForm().showRecord(true);
    QCOMPARE(shop.control<QComboBox>("Combo1")->currentIndex(), -1);
    QCOMPARE(shop.control<QComboBox>("Combo2")->currentIndex(), -1);
    for (const char* option : {"Option1", "Option2", "Option3"})
        QVERIFY2(!shop.control<QAbstractButton>(option)->isChecked(), option);
    QVERIFY(!shop.control<QCheckBox>("Check3")->isChecked());
    QVERIFY(!shop.control<QCheckBox>("Check17")->isChecked());
    QVERIFY(shop.control<QCheckBox>("Check32")->isChecked());
    // Values a control cannot take do not stop the text fields from being filled.
    QCOMPARE(shop.control<QLineEdit>("Text3")->text(), QStringLiteral("Ann Lee"));
}

void tst_RecordForm::captureLeavesSlotsZeroAndFiftyAlone()
{
    TestWorkshop shop;
    JobRecord& data = shop.window->buffers().recordData;
    data[0] = QStringLiteral("untouched");
    // Slot 50 holds a total text, which captureRecord must leave as it is.
    data[50] = QStringLiteral("TOTAL:300x1.2=$360");
    shop.window->recordForm().captureRecord();
    QCOMPARE(data[0], QStringLiteral("untouched"));
    QCOMPARE(data[50], QStringLiteral("TOTAL:300x1.2=$360"));
}

QTEST_MAIN(tst_RecordForm)
#include "tst_RecordForm.moc"
