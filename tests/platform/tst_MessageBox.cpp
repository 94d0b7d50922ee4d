/*
 * Tests that the message box writes a doubled full stop at the end of a sentence as one, both in
 * notices and in yes/no questions. An ellipsis, and two dots inside a token, are left as they are.
 * The box runs scripted, so it records each text it would show and answers a question with the
 * answer set beforehand.
 */
#include "platform/MessageBox.h"

#include <QTest>

// The program's message box: what it shows of a message put together from parts.
class tst_MessageBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSentenceEndsOnce_data();
    void aSentenceEndsOnce();
};

void tst_MessageBox::aSentenceEndsOnce_data()
{
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a reason with its own full stop")
        << "The jobs were NOT exported: the disk is full.."
        << "The jobs were NOT exported: the disk is full.";
    QTest::newRow("within the text") << "Not saved.. Try again.."
                                     << "Not saved. Try again.";
    QTest::newRow("before a line break") << "Not saved..\r\nTry again."
                                         << "Not saved.\r\nTry again.";
    QTest::newRow("an ellipsis stays") << "Checking..."
                                       << "Checking...";
    // Here the two dots are followed by '<', not by a space, a line break or the end of the text,
    // so they stay.
    QTest::newRow("dots inside a word stay") << "=========FILE_START..<Com_NUM>:F0042"
                                             << "=========FILE_START..<Com_NUM>:F0042";
}

void tst_MessageBox::aSentenceEndsOnce()
{
    QFETCH(QString, told);
    QFETCH(QString, shown);
    MessageBox box;
    box.setScripted(true);
    box.inform(told);
    // The answer has to be set before askYesNo, which returns it; QVERIFY expects the true given
    // here.
    box.setNextAnswer(true);
    QVERIFY(box.askYesNo(told));
    // Each list holds exactly one entry, so inform and askYesNo each record their text once.
    QCOMPARE(box.notices(), QStringList{shown});
    QCOMPARE(box.questions(), QStringList{shown});
}

QTEST_MAIN(tst_MessageBox)
#include "tst_MessageBox.moc"
