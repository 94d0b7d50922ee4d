/*
 * Looks up each control of the main window once, by its design name, when the window is built, and
 * keeps plain pointers to them for the window's procedures. Numbered controls (Check1 to Check32,
 * Option1 to Option3, Combos and TextS 1 to 3, Options1 to Options5) are found by names built in
 * loops and stored from index 0. The field controls come from the field table, each stored at its
 * slot. showPanel switches between the four panels of the work area.
 */
#include "MainForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
// Turns a C string literal into the QLatin1String name that FormControls::get takes, so each
// initializer below stays one name per member.
template <typename T>
T* find(const FormControls& controls, const char* name)
{
    return controls.get<T>(QLatin1String(name));
}
} // namespace

// Every initializer reads only c, so the order in which members are initialised does not matter;
// the arrays other than fields are not initialised here and must all be filled by the loops in the
// body.
MainForm::MainForm(const FormControls& c)
    : controls(c)
    , frame1(find<QWidget>(c, "Frame1"))
    , frame2(find<QWidget>(c, "Frame2"))
    , frame4(find<QWidget>(c, "Frame4"))
    , combo1(find<QComboBox>(c, "Combo1"))
    , combo2(find<QComboBox>(c, "Combo2"))
    , text1(find<QLineEdit>(c, "Text1"))
    , text2(find<QLineEdit>(c, "Text2"))
    , labelConNum(find<QLabel>(c, "LabelCon_Num"))
    , labelDate(find<QLabel>(c, "LabelDate"))
    , labelTime(find<QLabel>(c, "LabelTime"))
    , labelRemoveR(find<QLabel>(c, "LabelRemoveR"))
    , command1(find<QAbstractButton>(c, "Command1"))
    , list1(find<QListWidget>(c, "List1"))
    , labelTotal(find<QLabel>(c, "LabelTotal"))
    , frame5(find<QWidget>(c, "Frame5"))
    , optionAdd(find<QAbstractButton>(c, "OptionAdd"))
    , optionShow(find<QAbstractButton>(c, "OptionShow"))
    , optionPrint(find<QAbstractButton>(c, "OptionPrint"))
    , list2(find<QListWidget>(c, "List2"))
    , text9(find<QPlainTextEdit>(c, "Text9"))
    , labelNum2(find<QLabel>(c, "LabelNum2"))
    , label22(find<QLabel>(c, "Label22"))
    , frame10(find<QWidget>(c, "Frame10"))
    , cmdNoSaveAdd(find<QAbstractButton>(c, "CmdNoSaveADD"))
    , cmdSaveOld(find<QAbstractButton>(c, "CmdSaveOld"))
    , cmdSaveNew(find<QAbstractButton>(c, "CmdSaveNew"))
    , list3(find<QListWidget>(c, "List3"))
    , comboSame1(find<QComboBox>(c, "ComboSame1"))
    , labelSaveMsg(find<QLabel>(c, "LabelSaveMsg"))
    , frame6(find<QWidget>(c, "Frame6"))
    , frame8(find<QWidget>(c, "Frame8"))
    , cmdShowall(find<QAbstractButton>(c, "CmdShowall"))
    , cmdSeekFind(find<QAbstractButton>(c, "CmdSeekFind"))
    , frame11(find<QWidget>(c, "Frame11"))
    , cmdRemove(find<QAbstractButton>(c, "CmdRemove"))
    , cmdGetOk(find<QAbstractButton>(c, "CmdGetOK"))
    , comboSame2(find<QComboBox>(c, "ComboSame2"))
    , list4(find<QListWidget>(c, "List4"))
    , cmdDelete(find<QAbstractButton>(c, "CmdDelete"))
    , labelGetMsg(find<QLabel>(c, "LabelGETmsg"))
    , frame13(find<QWidget>(c, "Frame13"))
    , cmdFont1(find<QAbstractButton>(c, "CmdFont1"))
    , cmdFont2(find<QAbstractButton>(c, "CmdFont2"))
    , cmdFont4(find<QAbstractButton>(c, "CmdFont4"))
    , cmdFont5(find<QAbstractButton>(c, "CmdFont5"))
    , text10(find<QWidget>(c, "Text10"))
    , menAddfile(find<QAction>(c, "menAddfile"))
    , menExit(find<QAction>(c, "menExit"))
    , menAdd(find<QAction>(c, "menAdd"))
    , menShow(find<QAction>(c, "MenShow"))
    , menPrint(find<QAction>(c, "MenPrint"))
    , menHelp(find<QAction>(c, "menHelp"))
    , timer1(find<QTimer>(c, "Timer1"))
{
    // Box n goes to element n - 1, so check(n) reads it back: "Check7" is stored at index 6.
    for (int box = 1; box <= 32; ++box)
        checks[std::size_t(box - 1)] = c.get<QCheckBox>(QStringLiteral("Check%1").arg(box));
    for (int service = 1; service <= 3; ++service)
        options[std::size_t(service - 1)] =
            c.get<QAbstractButton>(QStringLiteral("Option%1").arg(service));
    // Combos n and TextS n go to the same index, so searchFields and keywords stay paired by
    // index.
    for (int n = 1; n <= 3; ++n) {
        searchFields[std::size_t(n - 1)] = c.get<QComboBox>(QStringLiteral("Combos%1").arg(n));
        keywords[std::size_t(n - 1)] = c.get<QLineEdit>(QStringLiteral("TextS%1").arg(n));
    }
    // Options1 to Options5 are a separate set from Option1 to Option3 above; the names differ only
    // by the "s".
    for (int n = 1; n <= 5; ++n)
        combinations[std::size_t(n - 1)] =
            c.get<QAbstractButton>(QStringLiteral("Options%1").arg(n));
    // Unlike the other arrays, fields is indexed by the slot itself, not slot - 1, which matches
    // fieldControl. A field with an empty control name gets no lookup, and its slot keeps the null
    // pointer from the member's {} initializer.
    for (const Field& field : FieldTable::fields()) {
        if (!field.control.isEmpty())
            fields[std::size_t(field.slot)] = c.get<QWidget>(field.control);
    }
}

void MainForm::showPanel(QWidget* panel) const
{
    // The requested panel is skipped, so it is never hidden and then shown again within one call.
    // A panel that is not one of the four is shown with all four hidden.
    for (QWidget* other : {frame10, frame6, frame11, frame13}) {
        if (other != panel)
            other->hide();
    }
    panel->show();
}
