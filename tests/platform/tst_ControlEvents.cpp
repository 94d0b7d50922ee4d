/*
 * Tests ControlEvents, which attaches handlers to Qt controls for ticks, switch-on, selection and
 * focus loss, and offers turnOff, selectRow and selectedRow helpers. Each test attaches a handler
 * that logs what it sees, changes the control by code or by a simulated click, and compares the
 * log. Child widgets are created with new under a parent frame, which deletes them.
 */
#include "platform/ControlEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// A change made by code runs the control's handler at once, nested in the statement that made
// it, and only when the value changes; options run their handler only when turned on.
class tst_ControlEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tickRunsHandlerNestedOnChangeOnly();
    void optionRunsHandlerOnlyWhenTurnedOn();
    void graphicalOptionsFollowTheSameRule();
    void turnOffClearsAnExclusiveGroupWithoutHandlers();
    void selectionRunsHandlerOnChangeIncludingNone();
    void focusLossRunsHandler();
};

void tst_ControlEvents::tickRunsHandlerNestedOnChangeOnly()
{
    QCheckBox box;
    QStringList log;
    // The handler reads isChecked(), so the log shows the state it sees when it runs.
    ControlEvents::onTickChanged(
        &box, [&] { log << QStringLiteral("handler sees %1").arg(box.isChecked()); });

    box.setChecked(true);
    // This entry lands after the first handler entry, which shows the handler ran inside
    // setChecked.
    log << QStringLiteral("after set");
    box.setChecked(true); // no change: nothing runs
    box.setChecked(false);
    QCOMPARE(log, QStringList({"handler sees 1", "after set", "handler sees 0"}));

    log.clear();
    // The box is shown so the simulated mouse click reaches it.
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton); // the operator's click runs the same handler
    QCOMPARE(log, QStringList({"handler sees 1"}));
}

void tst_ControlEvents::optionRunsHandlerOnlyWhenTurnedOn()
{
    QGroupBox frame;
    // Radio buttons under the same parent are auto-exclusive by Qt's default, so first and second
    // form one group.
    auto* first = new QRadioButton(QStringLiteral("first"), &frame);
    auto* second = new QRadioButton(QStringLiteral("second"), &frame);
    QGroupBox otherFrame;
    auto* elsewhere = new QRadioButton(QStringLiteral("elsewhere"), &otherFrame);
    QStringList log;
    ControlEvents::onSwitchedOn(first, [&] { log << QStringLiteral("first"); });
    ControlEvents::onSwitchedOn(second, [&] { log << QStringLiteral("second"); });
    ControlEvents::onSwitchedOn(elsewhere, [&] { log << QStringLiteral("elsewhere"); });

    first->setChecked(true);
    first->setChecked(true);     // already on: nothing
    second->setChecked(true);    // turns first off without running its handler
    elsewhere->setChecked(true); // another frame is another group
    QCOMPARE(log, QStringList({"first", "second", "elsewhere"}));
    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    QVERIFY(elsewhere->isChecked());
}

void tst_ControlEvents::graphicalOptionsFollowTheSameRule()
{
    // Checkable push buttons made auto-exclusive must behave like the radio buttons above.
    QGroupBox frame;
    auto* add = new QPushButton(QStringLiteral("add"), &frame);
    auto* show = new QPushButton(QStringLiteral("show"), &frame);
    for (QPushButton* button : {add, show}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
    }
    QStringList log;
    ControlEvents::onSwitchedOn(add, [&] { log << QStringLiteral("add"); });
    ControlEvents::onSwitchedOn(show, [&] { log << QStringLiteral("show"); });

    add->setChecked(true);
    show->setChecked(true);
    show->setChecked(true);
    QCOMPARE(log, QStringList({"add", "show"}));
    // Switching on show turned add off without a log entry for add.
    QVERIFY(!add->isChecked());
}

void tst_ControlEvents::turnOffClearsAnExclusiveGroupWithoutHandlers()
{
    QGroupBox frame;
    auto* first = new QRadioButton(&frame);
    auto* second = new QRadioButton(&frame);
    int runs = 0;
    ControlEvents::onSwitchedOn(first, [&] { ++runs; });
    ControlEvents::onSwitchedOn(second, [&] { ++runs; });
    first->setChecked(true);
    runs = 0;

    first->setChecked(false); // an exclusive group refuses this on its own
    QVERIFY(first->isChecked());
    // turnOff clears the checked button despite the group, runs no handler, and leaves
    // autoExclusive on.
    ControlEvents::turnOff(first);
    QVERIFY(!first->isChecked());
    QVERIFY(!second->isChecked());
    QVERIFY(first->autoExclusive());
    QCOMPARE(runs, 0);

    second->setChecked(true); // the group still excludes afterwards
    first->setChecked(true);
    QVERIFY(!second->isChecked());
}

void tst_ControlEvents::selectionRunsHandlerOnChangeIncludingNone()
{
    QComboBox combo;
    combo.addItems({"E28", "E30"});
    // The combo starts with no current item, index -1.
    combo.setCurrentIndex(-1);
    QListWidget list;
    list.addItems({"a", "b"});
    QList<int> comboSeen;
    QList<int> listSeen;
    ControlEvents::onSelectionChanged(&combo, [&] { comboSeen << combo.currentIndex(); });
    // selectedRow gives -1 when no row is selected.
    ControlEvents::onSelectionChanged(&list,
                                      [&] { listSeen << ControlEvents::selectedRow(&list); });

    combo.setCurrentIndex(1);
    // Repeating the same index runs nothing, while going back to -1 is a change and runs the
    // handler.
    combo.setCurrentIndex(1);
    combo.setCurrentIndex(-1);
    ControlEvents::selectRow(&list, 0);
    ControlEvents::selectRow(&list, 0);
    ControlEvents::selectRow(&list, 1);
    // selectRow with -1 clears the selection and runs the handler.
    ControlEvents::selectRow(&list, -1);
    QCOMPARE(comboSeen, QList<int>({1, -1}));
    QCOMPARE(listSeen, QList<int>({0, 1, -1}));

    // The focus alone chooses no line, though Qt makes the first line current.
    listSeen.clear();
    list.show();
    list.activateWindow();
    // The window must be active before focus can arrive.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list.hasFocus());
    QCOMPARE(listSeen, QList<int>());
    QCOMPARE(ControlEvents::selectedRow(&list), -1);
    // A click on a line chooses it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualItemRect(list.item(1)).center());
    // The click at the centre of line b selects row 1 and runs the handler once.
    QCOMPARE(listSeen, QList<int>({1}));
}

void tst_ControlEvents::focusLossRunsHandler()
{
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    // Moved below the first edit so the two do not overlap.
    second->move(0, 40);
    int lost = 0;
    ControlEvents::onFocusLost(first, [&] { ++lost; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QCOMPARE(lost, 0);
    // Moving focus to the second edit is what runs the first edit's handler. QTRY_COMPARE waits
    // because focus changes arrive as events.
    second->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(lost, 1);
}

// QTEST_MAIN rather than the GUI-less form, since these tests show and click widgets.
QTEST_MAIN(tst_ControlEvents)
#include "tst_ControlEvents.moc"
