#pragma once

#include <functional>

class QAbstractButton;
class QAction;
class QComboBox;
class QListWidget;
class QObject;
class QWidget;

// The event rule the forms rely on: a change of a tick, an option or a list selection runs the
// control's handler at once, nested in whatever made the change (the operator or code), and
// only when the value really changes.
//
// - Tick boxes: QAbstractButton::toggled fires for setChecked() and for clicks, on change only.
// - Options: toggled fires for the option turned on and the one turned off; the handler runs
//   only for the one turned on.
// - Combo boxes: currentIndexChanged fires for code and operator, on change only, including a
//   change to no selection (-1).
// - List boxes: the chosen (selected) line is the list's position; itemSelectionChanged fires
//   for code and operator, on change only.
// clicked() is not used: it does not fire for changes made by code.
namespace ControlEvents {

using Handler = std::function<void()>;

void onTickChanged(QAbstractButton* box, const Handler& handler);
void onSwitchedOn(QAbstractButton* option, const Handler& handler);
void onSelectionChanged(QComboBox* list, const Handler& handler);
void onSelectionChanged(QListWidget* list, const Handler& handler);
// The operator choosing the line or entry that is chosen already: a click on the selected line
// of a list box, or the current entry picked again from a combo box's drop-down. A click on
// empty space below the lines chooses nothing.
void onChosenAgain(QListWidget* list, const Handler& handler);
void onChosenAgain(QComboBox* list, const Handler& handler);
// Text typed into an editable combo box chooses the entry it spells exactly (case-sensitive)
// and, when it spells none, leaves the list with no entry chosen while the typed text stays.
void chooseTypedEntry(QComboBox* list);
// The chosen line of a list box, -1 for none; choosing from code runs the list's handler.
int selectedRow(const QListWidget* list);
void selectRow(QListWidget* list, int row);

// Loss of the input focus to another control of the program (not a switch to another window,
// nor a popup menu opened over the control).
void onFocusLost(QWidget* control, const Handler& handler);
// The mouse moving over the control's own area (not over its children).
void onMouseMove(QWidget* control, const Handler& handler);
// A click on the control's own area (not on its children).
void onClick(QWidget* control, const Handler& handler);

// A command button pressed by the operator.
void onPressed(QAbstractButton* button, const Handler& handler);

// A menu entry chosen by the operator. An entry with a checkmark does not change its own mark:
// the handler (or what it calls) sets it.
void onChosen(QAction* entry, const Handler& handler);

// Turns an option off even when it is the checked member of an exclusive group.
void turnOff(QAbstractButton* option);

} // namespace ControlEvents
