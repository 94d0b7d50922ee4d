#include "ControlEvents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <memory>
#include <utility>

namespace ControlEvents {

namespace {
class EventHook : public QObject {
public:
    EventHook(QWidget* control, QEvent::Type type, Handler handler)
        : QObject(control)
        , m_type(type)
        , m_handler(std::move(handler))
    {
        control->installEventFilter(this);
        if (type == QEvent::MouseMove)
            control->setMouseTracking(true);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != m_type)
            return false;
        if (m_type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
        } else if (!onOwnArea(static_cast<QMouseEvent*>(event))) {
            return false;
        }
        m_handler();
        return false;
    }

private:
    // Mouse events that a child passed on to its parent arrive here too; only those over the
    // control's own area count. Disabled children take no mouse events of their own.
    bool onOwnArea(const QMouseEvent* mouse) const
    {
        auto* control = static_cast<QWidget*>(parent());
        const QPoint at = mouse->position().toPoint();
        if (!control->rect().contains(at))
            return false;
        const QWidget* child = control->childAt(at);
        return !child || !child->isEnabled();
    }

    QEvent::Type m_type;
    Handler m_handler;
};
} // namespace

void onTickChanged(QAbstractButton* box, const Handler& handler)
{
    QObject::connect(box, &QAbstractButton::toggled, box, [handler](bool) { handler(); });
}

void onSwitchedOn(QAbstractButton* option, const Handler& handler)
{
    QObject::connect(option, &QAbstractButton::toggled, option, [handler](bool on) {
        if (on)
            handler();
    });
}

void onSelectionChanged(QComboBox* list, const Handler& handler)
{
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [handler](int) { handler(); });
}

void onSelectionChanged(QListWidget* list, const Handler& handler)
{
    // The selected line, not the current one: a list that gets the focus with no line chosen
    // makes its first line current without choosing it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, handler);
}

namespace {
// Remembers the line chosen when a mouse button goes down on the list, before the press can
// change the choice, so that the click that follows can tell a line chosen again.
class PressWatch : public QObject {
public:
    explicit PressWatch(QListWidget* list)
        : QObject(list)
        , m_list(list)
    {
        list->viewport()->installEventFilter(this);
    }
    int chosenAtPress() const { return m_chosenAtPress; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        // A press on empty space below the lines chooses nothing, and keeps the chosen line.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!m_list->itemAt(at))
            return true;
        m_chosenAtPress = selectedRow(m_list);
        return false;
    }

private:
    QListWidget* m_list;
    int m_chosenAtPress = -1;
};
// Remembers the entry chosen when a combo box's drop-down opens (the pick the operator makes
// there may change it), so that the pick can tell the same entry picked again.
class PickWatch : public QObject {
public:
    explicit PickWatch(QComboBox* list)
        : QObject(list)
        , m_list(list)
    {
        // The drop-down's frame holds the list of entries.
        list->view()->parentWidget()->installEventFilter(this);
    }
    // The entry chosen when the drop-down opened, or -1 when it has not opened since the last
    // pick.
    int takePickedFrom() { return std::exchange(m_pickedFrom, -1); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_pickedFrom = m_list->currentIndex();
        return false;
    }

private:
    QComboBox* m_list;
    int m_pickedFrom = -1;
};
} // namespace

void onChosenAgain(QListWidget* list, const Handler& handler)
{
    auto* watch = new PressWatch(list);
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [list, watch, handler](QListWidgetItem* item) {
                         // A click that changed the choice has run the selection handler already.
                         const int row = list->row(item);
                         if (row >= 0 && row == watch->chosenAtPress() && row == selectedRow(list))
                             handler();
                     });
}

void onChosenAgain(QComboBox* list, const Handler& handler)
{
    auto* watch = new PickWatch(list);
    QObject::connect(list, &QComboBox::activated, list, [watch, handler](int entry) {
        if (watch->takePickedFrom() == entry)
            handler();
    });
}

void chooseTypedEntry(QComboBox* list)
{
    // Completion would put text there that the operator did not type.
    list->setCompleter(nullptr);
    QLineEdit* edit = list->lineEdit();
    if (!edit)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, list, [list, edit](const QString& typed) {
        int entry = list->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A disabled entry is not there to be chosen.
        if (entry >= 0 &&
            !(list->model()->index(entry, list->modelColumn()).flags() & Qt::ItemIsEnabled))
            entry = -1;
        if (entry == list->currentIndex())
            return;
        const int cursor = edit->cursorPosition();
        list->setCurrentIndex(entry);
        // No entry chosen empties the edit field; the typed text stays what the list shows.
        if (entry < 0 && edit->text() != typed) {
            edit->setText(typed);
            edit->setCursorPosition(cursor);
        }
    });
}

int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void selectRow(QListWidget* list, int row)
{
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
    } else {
        list->setCurrentRow(row);
    }
}

void onFocusLost(QWidget* control, const Handler& handler)
{
    new EventHook(control, QEvent::FocusOut, handler);
}

void onMouseMove(QWidget* control, const Handler& handler)
{
    new EventHook(control, QEvent::MouseMove, handler);
}

void onClick(QWidget* control, const Handler& handler)
{
    new EventHook(control, QEvent::MouseButtonRelease, handler);
}

void onPressed(QAbstractButton* button, const Handler& handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [handler](bool) { handler(); });
}

void onChosen(QAction* entry, const Handler& handler)
{
    QObject::connect(entry, &QAction::triggered, entry, [entry, handler](bool checked) {
        if (entry->isCheckable())
            entry->setChecked(!checked); // undo the toggle Qt made on its own
        handler();
    });
}

void turnOff(QAbstractButton* option)
{
    if (!option->isChecked())
        return;
    const bool exclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
}

} // namespace ControlEvents
