/*
 * Compares the built main window with its design. expectedControls lists every control in control
 * order with its kind, parent, caption, tab index, tag and starting state, and the other functions
 * check names, widget classes, parents, texts, slots, geometry from twips, fonts, accessibility,
 * menu and option states, and the tab chain. initTestCase builds one MainWindow from Services and
 * WorkshopStores rooted in a temporary directory, and every test function reads that same window.
 * The check that an unknown control name ends the program reruns this executable as a child
 * process, where lookUpAMissingControl does the failing lookup.
 */
#include "platform/Fonts.h"
#include "platform/LineShape.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "shell/MainWindow.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using K = ControlKind;

// The window as designed, in its control order: name, kind, parent, caption or initial text,
// tab index, tag and whether the control starts disabled.
struct Expected {
    // Compared with the control's object name and its accessible description.
    const char* name;
    K kind;
    // Name of the designed container; it is empty for top-level frames, menus and non-visual parts
    // (see parentName).
    const char* parent;
    // Compared with shownText, read as UTF-8.
    const char* text;
    // Designed tab index, or -1 where the control has none; only values from 0 up are also checked
    // against the tabIndex property.
    int tab;
    // Compared with the control's tag property; empty where no tag was designed.
    const char* tag;
    // Checked only for widgets, whose enabled state must be its negation.
    bool disabled = false;
};

// The starting text of both the save message label and the retrieval message label.
const char* const AllNewText =
    "This is all NEW Record,NOT Have the Same Record in the Database. SaveNew NOW?";

QList<Expected> expectedControls()
{
    // The order is the design's control order, which inOrder must reproduce; it is neither tab
    // order nor slot order, so, for example, Combos3 comes before Combos1.
    QList<Expected> e{
        {"Timer1", K::Timer, "", "", -1, ""},
        {"CommonDialog1", K::CommonDialog, "", "", -1, ""},
        {"Frame5", K::Frame, "", "Work_AREA", 80, "2"},
        {"Frame12", K::Frame, "Frame5", "", 102, ""},
        {"OptionPrint", K::OptionButton, "Frame12", "Print_Mode", 107, ""},
        {"OptionShow", K::OptionButton, "Frame12", "Show_Mode", 106, ""},
        {"OptionAdd", K::OptionButton, "Frame12", "ADD_Mode", 105, ""},
        {"List2", K::ListBox, "Frame5", "", 82, ""},
        {"Text9", K::TextBox, "Frame5", "", 111, ""},
        {"Frame10", K::Frame, "Frame5", "", 90, ""},
        {"CmdNoSaveADD", K::CommandButton, "Frame10", "AddNew", 104, ""},
        {"CmdSaveOld", K::CommandButton, "Frame10", "SaveOld", 94, "", true},
        {"CmdSaveNew", K::CommandButton, "Frame10", "SaveNew", 93, "", true},
        {"List3", K::ListBox, "Frame10", "", 92, ""},
        {"ComboSame1", K::ComboBox, "Frame10", "Combo3", 91, ""},
        {"Label19", K::Label, "Frame10", "SAVE_INFORMATION:", 120, ""},
        {"Line4", K::Line, "Frame10", "", -1, ""},
        {"Line3", K::Line, "Frame10", "", -1, ""},
        {"LabelSaveMsg", K::Label, "Frame10", AllNewText, 95, ""},
        {"Frame6", K::Frame, "Frame5", "Search_data", 83, ""},
        {"CmdShowall", K::CommandButton, "Frame6", "ShowAll", 108, ""},
        {"CmdSeekFind", K::CommandButton, "Frame6", "Find", 103, ""},
        {"Combos3", K::ComboBox, "Frame6", "", 61, "61"},
        {"Combos2", K::ComboBox, "Frame6", "", 59, "59"},
        {"Combos1", K::ComboBox, "Frame6", "", 57, "57"},
        {"Frame8", K::Frame, "Frame6", "", 85, ""},
        {"Options4", K::OptionButton, "Frame8", "OR", 56, "56"},
        {"Options3", K::OptionButton, "Frame8", "AND", 55, "55"},
        {"Frame7", K::Frame, "Frame6", "", 84, ""},
        {"Options5", K::OptionButton, "Frame7", "NONE", 54, "54"},
        {"Options2", K::OptionButton, "Frame7", "OR", 53, "53"},
        {"Options1", K::OptionButton, "Frame7", "AND", 52, "52"},
        {"TextS3", K::TextBox, "Frame6", "Text11", 62, "62"},
        {"TextS1", K::TextBox, "Frame6", "", 58, "58"},
        {"TextS2", K::TextBox, "Frame6", "Text9", 60, "60"},
        {"Label20", K::Label, "Frame6", "Input KeyWord:", 121, ""},
        {"Line8", K::Line, "Frame6", "", -1, ""},
        {"Line6", K::Line, "Frame6", "", -1, ""},
        {"Line5", K::Line, "Frame6", "", -1, ""},
        {"Frame13", K::Frame, "Frame5", "Printer", 110, ""},
        {"CmdFont5", K::CommandButton, "Frame13", "ACTION", 116, ""},
        {"CmdFont4", K::CommandButton, "Frame13", "Print_Status", 115, ""},
        {"Text10", K::TextBox, "Frame13",
         "Welcome to Garvex system\nVersion 1.0 by JQM\nTest Print_mode Font and Color\n", 114, ""},
        {"CmdFont2", K::CommandButton, "Frame13", "FontColor", 113, ""},
        {"CmdFont1", K::CommandButton, "Frame13", "FontStyle", 112, ""},
        {"Label17", K::Label, "Frame13", "Previou_View:", 118, ""},
        {"Label16", K::Label, "Frame13", "Choice_FontStyle", 117, ""},
        {"Frame11", K::Frame, "Frame5", "GET", 96, ""},
        {"CmdRemove", K::CommandButton, "Frame11", "Remove", 109, "", true},
        {"CmdGetOK", K::CommandButton, "Frame11", "Ok", 101, ""},
        {"ComboSame2", K::ComboBox, "Frame11", "Combo3", 99, ""},
        {"List4", K::ListBox, "Frame11", "", 98, ""},
        {"CmdDelete", K::CommandButton, "Frame11", "Delete", 97, "", true},
        {"Label18", K::Label, "Frame11", "Get_INFORMATION:", 119, ""},
        {"Line2", K::Line, "Frame11", "", -1, ""},
        {"Line1", K::Line, "Frame11", "", -1, ""},
        {"LabelGETmsg", K::Label, "Frame11", AllNewText, 100, ""},
        {"Label22", K::Label, "Frame5", "Label22", 123, ""},
        {"Line7", K::Line, "Frame5", "", -1, ""},
        {"LabelNum2", K::Label, "Frame5", "", 81, ""},
        {"Frame1", K::Frame, "", "ADD_INFO**Remove_DATA", 74, "1"},
        {"Frame9", K::Frame, "Frame1", "File_Record_Time", 86, ""},
        {"LabelRemoveR", K::Label, "Frame9", "0", 49, "49"},
        {"Label15", K::Label, "Frame9", "Remove-Record:", 89, ""},
        {"LabelTime", K::Label, "Frame9", "Time", 48, "48"},
        {"Label14", K::Label, "Frame9", "Time:", 88, ""},
        {"LabelDate", K::Label, "Frame9", "Date", 47, "47"},
        {"Label13", K::Label, "Frame9", "Date:", 87, ""},
        {"Command1", K::CommandButton, "Frame1", "ok", 0, ""},
        {"Frame4", K::Frame, "Frame1", "Reapair Item", 78, ""},
    };
    // All 32 item boxes carry the caption Check1 and use their number as both tab index and tag.
    for (int n = 1; n <= 32; ++n) {
        // Static, so the byte arrays the entries point to stay alive after expectedControls
        // returns.
        static QList<QByteArray> names, tags;
        names << QStringLiteral("Check%1").arg(n).toLatin1();
        tags << QByteArray::number(n);
        e.append({names.last().constData(), K::CheckBox, "Frame4", "Check1", n,
                  tags.last().constData()});
    }
    e.append({
        {"Frame3", K::Frame, "Frame1", "Customer_INFO", 69, ""},
        {"Text8", K::TextBox, "Frame3", "Text8", 45, "45"},
        {"Text7", K::TextBox, "Frame3", "Text7", 44, "44"},
        {"Text6", K::TextBox, "Frame3", "Text6", 43, "43"},
        {"Text5", K::TextBox, "Frame3", "Text5", 42, "42"},
        {"Text4", K::TextBox, "Frame3", "Text4", 41, "41"},
        {"Text3", K::TextBox, "Frame3", "Text3", 40, "40"},
        {"LabelCon_Num", K::Label, "Frame3", "F0001", 46, "46"},
        {"Label12", K::Label, "Frame3", "FileNum:", 77, ""},
        {"Label11", K::Label, "Frame3", "ID:", 76, ""},
        {"Label10", K::Label, "Frame3", "Adress:", 75, ""},
        {"Label9", K::Label, "Frame3", "City:", 73, ""},
        {"Label8", K::Label, "Frame3", "Mobile:", 72, ""},
        {"Label7", K::Label, "Frame3", "TEL:", 71, ""},
        {"Label6", K::Label, "Frame3", "NAME:", 70, ""},
        {"Frame2", K::Frame, "Frame1", "CarInfo_Service", 63, ""},
        {"Option3", K::OptionButton, "Frame2", "(3)Inspection_2", 39, "39", true},
        {"Option2", K::OptionButton, "Frame2", "(2)Inspection_1", 38, "38", true},
        {"Option1", K::OptionButton, "Frame2", "(1)Oil Service", 37, "37", true},
        {"Text2", K::TextBox, "Frame2", "Text2", 36, "36"},
        {"Text1", K::TextBox, "Frame2", "Text1", 35, "35"},
        {"Combo2", K::ComboBox, "Frame2", "Please_Choose", 34, "34"},
        {"Combo1", K::ComboBox, "Frame2", "Please_Choose", 33, "33"},
        {"Label5", K::Label, "Frame2", "5.Service_Type", 68, ""},
        {"Label4", K::Label, "Frame2", "4.Run_Km", 67, ""},
        {"Label3", K::Label, "Frame2", "3.Vihicle_License", 66, ""},
        {"Label2", K::Label, "Frame2", "2.Engine_Type", 65, ""},
        {"Label1", K::Label, "Frame2", "1.CarType:", 64, ""},
        {"List1", K::ListBox, "Frame1", "", 50, ""},
        {"Label21", K::Label, "Frame1", "JQM", 122, ""},
        {"Image1", K::Picture, "Frame1", "", -1, ""},
        {"LabelShowTT", K::Label, "Frame1", "Choose Item And Costs:", 79, ""},
        {"LabelTotal", K::Label, "Frame1", "Label1", 51, ""},
        {"MemFile", K::Menu, "", "File", -1, ""},
        {"menAddfile", K::MenuEntry, "MemFile", "ADDFile", -1, ""},
        {"menExit", K::MenuEntry, "MemFile", "Exit", -1, ""},
        {"MemFunction", K::Menu, "", "Function", -1, ""},
        {"menAdd", K::MenuEntry, "MemFunction", "Add_Mode", -1, ""},
        {"MenShow", K::MenuEntry, "MemFunction", "Show_Mode", -1, ""},
        {"MenPrint", K::MenuEntry, "MemFunction", "Print_Mode", -1, ""},
        {"mentHelp", K::Menu, "", "HELP", -1, ""},
        {"menHelp", K::MenuEntry, "mentHelp", "Help", -1, ""},
    });
    return e;
}

// What the operator sees as the control's caption or text.
QString shownText(QObject* object)
{
    // Combo boxes count with their current text, so a design text such as Please_Choose must be
    // what the combo shows at start; objects of any other class, such as timers, give an empty
    // string.
    if (auto* frame = qobject_cast<QGroupBox*>(object))
        return frame->title();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(object))
        return edit->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->currentText();
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    return QString();
}

// The widget class each kind is drawn with.
bool drawnAsItsKind(K kind, QObject* object)
{
    // Command and option buttons are told apart by whether they are checkable; an option button
    // must also be auto-exclusive and not a check box, so check boxes never pass as options.
    switch (kind) {
    case K::Timer:
        return qobject_cast<QTimer*>(object);
    // Only checks that an object exists and is not a widget.
    case K::CommonDialog:
        return object && !object->isWidgetType();
    case K::Frame:
        return qobject_cast<QGroupBox*>(object);
    case K::CommandButton:
        return qobject_cast<QPushButton*>(object) &&
               !static_cast<QPushButton*>(object)->isCheckable();
    case K::OptionButton: {
        auto* button = qobject_cast<QAbstractButton*>(object);
        return button && button->isCheckable() && button->autoExclusive() &&
               !qobject_cast<QCheckBox*>(object);
    }
    case K::CheckBox:
        return qobject_cast<QCheckBox*>(object);
    case K::ComboBox:
        return qobject_cast<QComboBox*>(object);
    case K::ListBox:
        return qobject_cast<QListWidget*>(object);
    case K::TextBox:
        return qobject_cast<QLineEdit*>(object) || qobject_cast<QPlainTextEdit*>(object);
    case K::Label:
    // Pictures are drawn with labels too, so these two kinds differ only in what the control table
    // records.
    case K::Picture:
        return qobject_cast<QLabel*>(object);
    case K::Line:
        return dynamic_cast<LineShape*>(object);
    case K::Menu:
        return qobject_cast<QMenu*>(object);
    case K::MenuEntry:
        return qobject_cast<QAction*>(object);
    }
    // Reached only for a value outside the enum.
    return false;
}

QString parentName(QObject* object)
{
    // For menu entries, the first object the action was added to counts as the parent, instead of
    // its QObject parent.
    QObject* parent = object->parent();
    if (auto* action = qobject_cast<QAction*>(object);
        action && !action->associatedObjects().isEmpty())
        parent = action->associatedObjects().first();
    // The client container and the menu bar stand for the form itself, so controls placed directly
    // on it expect an empty parent.
    if (!parent || parent->objectName() == QLatin1String("Form1Client") ||
        qobject_cast<QMenuBar*>(parent))
        return QString();
    return parent->objectName();
}

} // namespace

class tst_MainWindowDesign : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Destroys the window before the stores and services it was built from.
    void cleanupTestCase() { m_window.reset(); }
    void controlsFollowTheDesignInControlOrder();
    void everyControlMatchesItsDesign_data();
    void everyControlMatchesItsDesign();
    void slotsOneToFortyNineHaveExactlyOneControlEach();
    void positionsConvertFromTwips_data();
    void positionsConvertFromTwips();
    void itemBoxesFormTwoColumnsOfSixteen();
    void startingStateOfMenusAndOptions();
    void designFacesResolveToInstalledSubstitutes_data();
    void designFacesResolveToInstalledSubstitutes();
    void controlsAreNamedForAssistiveTools();
    void wrongControlNameEndsTheProgramNamingIt();
    void lookUpAMissingControl();
    void dataLabelsReadOutWhatTheyShow_data();
    void dataLabelsReadOutWhatTheyShow();
    void tabKeyFollowsTheTabIndices();

private:
    // Its path is handed to Services and to WorkshopDatabase::pathIn; the directory is removed
    // with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WorkshopStores> m_stores;
    // Declared after the services and stores, so on destruction the window goes first.
    std::unique_ptr<MainWindow> m_window;
};

void tst_MainWindowDesign::initTestCase()
{
    registerFontSubstitutes();
    m_services = std::make_unique<Services>(m_dir.path());
    m_services->setScripted(true);
    m_stores = std::make_unique<WorkshopStores>(WorkshopDatabase::pathIn(m_dir.path()));
    m_window = std::make_unique<MainWindow>(*m_services, *m_stores);
}

void tst_MainWindowDesign::controlsFollowTheDesignInControlOrder()
{
    QStringList built;
    // Names from inOrder must equal the table name by name, so a missing, extra or moved control
    // fails here.
    for (const FormControl& control : m_window->controls().inOrder())
        built << control.name;
    QStringList expected;
    for (const Expected& e : expectedControls())
        expected << QString::fromLatin1(e.name);
    QCOMPARE(built, expected);
}

void tst_MainWindowDesign::everyControlMatchesItsDesign_data()
{
    QTest::addColumn<int>("index");
    const QList<Expected> all = expectedControls();
    // One row per control, named after it, so a failure names the control.
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void tst_MainWindowDesign::everyControlMatchesItsDesign()
{
    QFETCH(int, index);
    const Expected e = expectedControls().at(index);
    const FormControl* control = m_window->controls().find(QString::fromLatin1(e.name));
    // A control missing from the table ends the row here, before its object is used.
    QVERIFY(control);
    QObject* object = control->object;
    QCOMPARE(control->kind, e.kind);
    QVERIFY2(drawnAsItsKind(e.kind, object), object->metaObject()->className());
    QCOMPARE(object->objectName(), QString::fromLatin1(e.name));
    QCOMPARE(parentName(object), QString::fromLatin1(e.parent));
    QCOMPARE(shownText(object), QString::fromUtf8(e.text));
    QCOMPARE(control->tab, e.tab);
    QCOMPARE(object->property("tag").toString(), QString::fromLatin1(e.tag));
    if (e.tab >= 0)
        QCOMPARE(object->property("tabIndex").toInt(), e.tab);
    // QMenu is a QWidget, so menus must be matched before the widget branch; a menu is hidden
    // until it pops up, so only its menu action's visibility is checked.
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        QVERIFY(menu->menuAction()->isVisible());
        QCOMPARE(menu->accessibleDescription(), QString::fromLatin1(e.name));
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        QCOMPARE(widget->isEnabled(), !e.disabled);
        QVERIFY(!widget->isHidden()); // everything is visible as created
        QCOMPARE(widget->accessibleDescription(), QString::fromLatin1(e.name));
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        QVERIFY(action->isVisible());
        QVERIFY(action->isEnabled());
    }
}

void tst_MainWindowDesign::slotsOneToFortyNineHaveExactlyOneControlEach()
{
    struct Slot {
        K kind;
        const char* name;
    };
    QMap<int, QStringList> bySlot;
    // Each control that has a slot property is listed under that slot; comparing whole maps fails
    // on a missing slot, an extra slot, or two controls sharing one slot.
    for (const FormControl& control : m_window->controls().inOrder()) {
        const QVariant slot = control.object->property("slot");
        if (slot.isValid())
            bySlot[slot.toInt()] << control.name;
    }
    QMap<int, QStringList> expected;
    // Slots 1 to 32 are the item boxes; slots 33 to 49 are the car, customer and file controls
    // listed below.
    for (int n = 1; n <= 32; ++n)
        expected[n] << QStringLiteral("Check%1").arg(n);
    const QList<QPair<int, QString>> others{
        {33, "Combo1"},      {34, "Combo2"},       {35, "Text1"},     {36, "Text2"},
        {37, "Option1"},     {38, "Option2"},      {39, "Option3"},   {40, "Text3"},
        {41, "Text4"},       {42, "Text5"},        {43, "Text6"},     {44, "Text7"},
        {45, "Text8"},       {46, "LabelCon_Num"}, {47, "LabelDate"}, {48, "LabelTime"},
        {49, "LabelRemoveR"}};
    for (const auto& [slot, name] : others)
        expected[slot] << name;
    QCOMPARE(bySlot, expected);
}

void tst_MainWindowDesign::positionsConvertFromTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // Rectangles are in twips as designed: left, top, width and height, relative to the parent.
    QTest::newRow("page") << "Frame1" << QRect(120, 120, 13695, 9015);
    QTest::newRow("work page") << "Frame5" << QRect(120, 120, 13695, 9015);
    QTest::newRow("frame in page") << "Frame4" << QRect(3000, 720, 7215, 8175);
    QTest::newRow("label in frame") << "LabelRemoveR" << QRect(6480, 240, 735, 255);
    QTest::newRow("button") << "Command1" << QRect(10320, 8160, 3255, 615);
    QTest::newRow("report list") << "List2" << QRect(3600, 1800, 9255, 6990);
    QTest::newRow("panel") << "Frame11" << QRect(240, 240, 3255, 8535);
    QTest::newRow("search option") << "Options4" << QRect(120, 660, 1095, 255);
    QTest::newRow("picture") << "Image1" << QRect(10320, 5640, 3255, 2415);
}

void tst_MainWindowDesign::positionsConvertFromTwips()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    const qreal dpi = m_window->logicalDpiX();
    auto* widget = m_window->control<QWidget>(name);
    // twipsToRect at the window's logical DPI gives the expected geometry, so the check holds on
    // any screen.
    QCOMPARE(widget->geometry(),
             twipsToRect(twips.x(), twips.y(), twips.width(), twips.height(), dpi));
    // For example, Frame4's top-left corner at (3000, 720) lands at (200, 48), using integer
    // division.
    if (qFuzzyCompare(dpi, 96.0)) // 15 twips to the pixel
        QCOMPARE(widget->geometry().topLeft(), QPoint(twips.x() / 15, twips.y() / 15));
}

void tst_MainWindowDesign::itemBoxesFormTwoColumnsOfSixteen()
{
    // Tops step by 495 twips, except between the eighth and ninth boxes, which are 510 apart.
    const int tops[16] = {360,  855,  1350, 1845, 2340, 2835, 3330, 3825,
                          4335, 4830, 5325, 5820, 6315, 6810, 7305, 7800};
    const qreal dpi = m_window->logicalDpiX();
    for (int n = 1; n <= 32; ++n) {
        auto* box = m_window->control<QCheckBox>(QStringLiteral("Check%1").arg(n));
        // Boxes 1 to 16 form the left column and 17 to 32 the right; Check20 takes tops[3], so it
        // sits at (4080, 1845).
        const int left = n <= 16 ? 480 : 4080;
        const int top = tops[(n - 1) % 16];
        QCOMPARE(box->geometry(), twipsToRect(left, top, 2775, 255, dpi));
    }
}

void tst_MainWindowDesign::startingStateOfMenusAndOptions()
{
    // The three mode entries start checkable and checked, with no shortcut; the file and help
    // entries start unchecked.
    for (const char* name : {"menAdd", "MenShow", "MenPrint"}) {
        auto* entry = m_window->control<QAction>(QString::fromLatin1(name));
        QVERIFY(entry->isCheckable());
        QVERIFY(entry->isChecked());
        QVERIFY(entry->shortcut().isEmpty());
    }
    for (const char* name : {"menAddfile", "menExit", "menHelp"})
        QVERIFY(!m_window->control<QAction>(QString::fromLatin1(name))->isChecked());
    // No option button, whether in a search group or among the service types, starts checked.
    for (const FormControl& control : m_window->controls().inOrder()) {
        if (control.kind == K::OptionButton)
            QVERIFY2(!qobject_cast<QAbstractButton*>(control.object)->isChecked(),
                     qPrintable(control.name));
    }
    // The timer ticks once a second; the title, the window icon and the picture must all be set at
    // start.
    QCOMPARE(m_window->control<QTimer>(QStringLiteral("Timer1"))->interval(), 1000);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Garvex"));
    QVERIFY(!m_window->windowIcon().isNull());
    QVERIFY(!m_window->control<QLabel>(QStringLiteral("Image1"))->pixmap().isNull());
}

void tst_MainWindowDesign::designFacesResolveToInstalledSubstitutes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("heavy");
    // Row names give the designed face; family is what QFontInfo reports after
    // registerFontSubstitutes, so the row fails when that substitute is not installed.
    QTest::newRow("Arial") << "Label22"
                           << "Liberation Sans" << 12.0 << false;
    // Fractional point sizes such as 21.75 must survive unrounded, which is why pointSizeF is
    // compared.
    QTest::newRow("Arial Narrow") << "List2"
                                  << "Liberation Sans Narrow" << 21.75 << false;
    QTest::newRow("Arial Black") << "CmdSaveNew"
                                 << "Liberation Sans" << 20.25 << true;
    QTest::newRow("Ming") << "LabelTotal"
                          << "AR PL UMing TW" << 12.0 << false;
    QTest::newRow("form default") << "Label6"
                                  << "Liberation Sans" << 8.0 << false;
}

void tst_MainWindowDesign::designFacesResolveToInstalledSubstitutes()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, heavy);
    auto* widget = m_window->control<QWidget>(name);
    const QFontInfo info(widget->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(widget->font().pointSizeF(), points);
    // A heavy face counts as bold either by the bold flag or by a weight of Bold or more.
    QCOMPARE(info.bold() || info.weight() >= QFont::Bold, heavy);
}

void tst_MainWindowDesign::controlsAreNamedForAssistiveTools()
{
    // Each field takes its accessible name from the text of its caption label.
    const QList<QPair<QString, QString>> named{
        {"Combo1", "1.CarType:"}, {"Combo2", "2.Engine_Type"}, {"Text1", "3.Vihicle_License"},
        {"Text2", "4.Run_Km"},    {"Text3", "NAME:"},          {"Text4", "TEL:"},
        {"Text5", "Mobile:"},     {"Text6", "City:"},          {"Text7", "Adress:"},
        {"Text8", "ID:"}};
    for (const auto& [name, caption] : named)
        QCOMPARE(m_window->control<QWidget>(name)->accessibleName(), caption);
    // Label3 is Text1's buddy, so that caption leads focus to the field.
    QCOMPARE(m_window->control<QLabel>(QStringLiteral("Label3"))->buddy(),
             m_window->control<QWidget>(QStringLiteral("Text1")));
}

void tst_MainWindowDesign::wrongControlNameEndsTheProgramNamingIt()
{
    // The look-up runs in a child process of this same test program: it must end there, with
    // a message naming the control, whatever the build type.
    QProcess child;
    // The environment variable lets lookUpAMissingControl run in the child; everywhere else that
    // function skips.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GARVEX_LOOK_UP_MISSING"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The child runs this program with lookUpAMissingControl as its only test function argument.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("lookUpAMissingControl")});
    QVERIFY(child.waitForFinished(30000));
    // Both output streams are read, since the message may arrive on either.
    const QString errors =
        QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    // A crash and a non-zero exit both count as the program ending; the collected output is
    // printed on failure.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0,
             qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("no control \"Comb01\"")), qPrintable(errors));
    // Finding "still running" would mean the lookup returned and the next line ran.
    QVERIFY(!errors.contains(QStringLiteral("still running")));
}

void tst_MainWindowDesign::lookUpAMissingControl()
{
    if (qEnvironmentVariableIsEmpty("GARVEX_LOOK_UP_MISSING"))
        QSKIP("run as the child process of wrongControlNameEndsTheProgramNamingIt");
    // Comb01 has a zero where Combo1 has the letter o, so no control has this name.
    m_window->control<QComboBox>(QStringLiteral("Comb01"))->setCurrentIndex(0);
    qWarning("still running");
}

void tst_MainWindowDesign::dataLabelsReadOutWhatTheyShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Labels paired with a caption read out the caption, a blank and their text; labels given no
    // caption read out their text alone.
    QTest::newRow("file number") << "LabelCon_Num"
                                 << "FileNum:";
    QTest::newRow("date") << "LabelDate"
                          << "Date:";
    QTest::newRow("time") << "LabelTime"
                          << "Time:";
    QTest::newRow("covers") << "LabelRemoveR"
                            << "Remove-Record:";
    QTest::newRow("mode") << "LabelNum2"
                          << "";
    QTest::newRow("total") << "LabelTotal"
                           << "";
    QTest::newRow("save message") << "LabelSaveMsg"
                                  << "";
    QTest::newRow("retrieval message") << "LabelGETmsg"
                                       << "";
}

void tst_MainWindowDesign::dataLabelsReadOutWhatTheyShow()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    auto* label = m_window->control<QLabel>(name);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(label);
    QVERIFY(access);
    // The description is the object name, as it is for every widget.
    QCOMPARE(access->text(QAccessible::Description), name);

    // These label texts stay changed on the shared window; test functions run in declaration
    // order, so the starting-text checks have already run.
    label->setText(QStringLiteral("F0042"));
    const QString expected = caption.isEmpty() ? QStringLiteral("F0042") : caption + " F0042";
    QCOMPARE(access->text(QAccessible::Name), expected);
    QCOMPARE(access->text(QAccessible::Value), QStringLiteral("F0042"));
    // A later change must show in the name too, so the name follows the current text rather than a
    // value stored once.
    label->setText(QStringLiteral("TOTAL:445x1.2=$534"));
    QVERIFY(access->text(QAccessible::Name).endsWith(QStringLiteral("TOTAL:445x1.2=$534")));
}

void tst_MainWindowDesign::tabKeyFollowsTheTabIndices()
{
    QWidget* from = m_window->control<QWidget>(QStringLiteral("Command1"));
    QStringList chain{from->objectName()};
    // 40 steps from Command1 give 41 names, skipping widgets that take no focus, have no name or
    // are not form controls. The order must follow tab indices 0, 1, 2 and so on, so Check32 (tab
    // 32) is entry 32 and Text3 (tab 40) is entry 40.
    for (int i = 0; i < 40; ++i) {
        from = from->nextInFocusChain();
        while (from->focusPolicy() == Qt::NoFocus || from->objectName().isEmpty() ||
               !m_window->controls().find(from->objectName()))
            from = from->nextInFocusChain();
        chain << from->objectName();
    }
    QCOMPARE(chain.mid(0, 4), QStringList({"Command1", "Check1", "Check2", "Check3"}));
    QCOMPARE(chain.mid(32, 9), QStringList({"Check32", "Combo1", "Combo2", "Text1", "Text2",
                                            "Option1", "Option2", "Option3", "Text3"}));
}

QTEST_MAIN(tst_MainWindowDesign)
#include "tst_MainWindowDesign.moc"
