#pragma once

#include "core/FieldTable.h"
#include "platform/FormControls.h"

#include <QPointer>
#include <array>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class QWidget;

// The controls of the main window that its procedures work with, each resolved once by its
// design name when the window is built. A control the design does not have ends the program
// with a message naming it (FormControls::get), so a procedure never meets a missing control.
struct MainForm {
    explicit MainForm(const FormControls& controls);

    // Item box n (1 to 32) and service option n (1 to 3).
    QCheckBox* check(int box) const { return checks[std::size_t(box - 1)]; }
    QAbstractButton* option(int service) const { return options[std::size_t(service - 1)]; }
    // The control that shows a field of the job record (slots 1 to 49).
    QWidget* fieldControl(int slot) const { return fields[std::size_t(slot)]; }
    // Shows one of the four panels of the work area (save, search, GET, print) and hides the
    // other three.
    void showPanel(QWidget* panel) const;

    const FormControls& controls;

    // The entry area.
    QWidget* frame1;
    QWidget* frame2;
    QWidget* frame4;
    std::array<QCheckBox*, 32> checks;
    std::array<QAbstractButton*, 3> options;
    QComboBox* combo1;
    QComboBox* combo2;
    QLineEdit* text1;
    QLineEdit* text2;
    QLabel* labelConNum;
    QLabel* labelDate;
    QLabel* labelTime;
    QLabel* labelRemoveR;
    QAbstractButton* command1;
    QListWidget* list1;
    QLabel* labelTotal;
    std::array<QWidget*, FieldSlots::Count> fields{};

    // The work area and its mode switches.
    QWidget* frame5;
    QAbstractButton* optionAdd;
    QAbstractButton* optionShow;
    QAbstractButton* optionPrint;
    QListWidget* list2;
    QPlainTextEdit* text9;
    QLabel* labelNum2;
    QLabel* label22;

    // The save panel.
    QWidget* frame10;
    QAbstractButton* cmdNoSaveAdd;
    QAbstractButton* cmdSaveOld;
    QAbstractButton* cmdSaveNew;
    QListWidget* list3;
    QComboBox* comboSame1;
    QLabel* labelSaveMsg;

    // The search panel.
    QWidget* frame6;
    QWidget* frame8;
    QAbstractButton* cmdShowall;
    QAbstractButton* cmdSeekFind;
    std::array<QComboBox*, 3> searchFields;       // Combos1, Combos2, Combos3
    std::array<QLineEdit*, 3> keywords;           // TextS1, TextS2, TextS3
    std::array<QAbstractButton*, 5> combinations; // Options1 to Options5

    // The GET panel.
    QWidget* frame11;
    QAbstractButton* cmdRemove;
    QAbstractButton* cmdGetOk;
    QComboBox* comboSame2;
    QListWidget* list4;
    QAbstractButton* cmdDelete;
    QLabel* labelGetMsg;

    // The print panel.
    QWidget* frame13;
    QAbstractButton* cmdFont1;
    QAbstractButton* cmdFont2;
    QAbstractButton* cmdFont4;
    QAbstractButton* cmdFont5;
    QWidget* text10;

    // Menus and the clock.
    QAction* menAddfile;
    QAction* menExit;
    QAction* menAdd;
    QAction* menShow;
    QAction* menPrint;
    QAction* menHelp;
    QTimer* timer1;
};
