#include "ControlEvents.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QListWidget>
#include <QMouseEvent>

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
