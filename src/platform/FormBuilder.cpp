/*
 * Turns a form's design table into live Qt objects. build walks the table once, asking create for
 * each entry: timers, bare objects for common dialogs, menus and their actions, line shapes, or
 * widgets placed in the box converted from twips and given the design's font and colours. Each
 * object is named, tagged and added to FormControls before the next entry is made, so later
 * entries find their parents by name. finish then walks the table again for stacking, caption
 * buddies and the focus chain. showAsDesigned can later put named controls back to the table's
 * starting text and state.
 */
#include "FormBuilder.h"

#include "Colors.h"
#include "ControlEvents.h"
#include "Fonts.h"
#include "FrameBox.h"
#include "LineShape.h"
#include "Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace {

// Keeps an autosized label sized to its caption. A new caption makes the label ask its parent
// for a new layout; the parent has none, so the request is taken as the cue to resize.
class AutoSizer : public QObject {
public:
    // Owned by the label, so the filter is destroyed with it; it watches both the label and the
    // label's parent, whose LayoutRequest is the cue.
    explicit AutoSizer(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
        label->installEventFilter(this);
        if (QWidget* parent = label->parentWidget())
            parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // On the label, a font change or polish can change the size hint; on the parent, only a
        // layout request counts.
        const bool cue = watched == m_label ? event->type() == QEvent::FontChange ||
                                                  event->type() == QEvent::Polish
                                            : event->type() == QEvent::LayoutRequest;
        // A label that already matches its hint is left alone, so only a changed caption or font
        // resizes it.
        if (cue && m_label->size() != m_label->sizeHint())
            m_label->adjustSize();
        // Never consumes an event: every watched event still reaches its target.
        return false;
    }

private:
    QLabel* m_label;
};

// Kinds that can join the focus chain; finish gives every other kind Qt::NoFocus.
bool takesFocus(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::TextBox:
        return true;
    default:
        return false;
    }
}

// A picture stretched to its box, decoded at no more than the box's size. The design's photos
// are several times larger than their boxes; decoding them whole costs time and megabytes that
// the label would throw away when it scales them down to the box.
QPixmap pictureFor(const QString& file, const QSize& box)
{
    QImageReader reader(file);
    const QSize full = reader.size();
    // Decodes at box size only when the file's size is known and the box is smaller on both axes.
    // For example, a 4000x3000 photo for a 400x300 box is read at 400x300, while a 300x200 image
    // for that box is read whole and scaled up by the label.
    if (full.isValid() && !box.isEmpty() && box.width() < full.width() &&
        box.height() < full.height())
        reader.setScaledSize(box);
    // An unreadable file gives a null image, and so a null pixmap.
    return QPixmap::fromImage(reader.read());
}

} // namespace

// menuBar may be null as long as the design has no Menu entries; create ends the program
// otherwise.
FormBuilder::FormBuilder(QWidget* client, QMenuBar* menuBar, qreal dpi)
    : m_client(client)
    , m_menuBar(menuBar)
    , m_dpi(dpi)
{}

void FormBuilder::keepSizedToText(QLabel* label)
{
    // Fits the label to its caption now; the AutoSizer, owned by the label, keeps it fitted
    // afterwards.
    label->adjustSize();
    new AutoSizer(label);
}

QWidget* FormBuilder::parentWidget(const ControlSpec& spec, const FormControls& controls) const
{
    // Entries without a parent name go on the client area. A named parent must already be built,
    // which is why the table lists parents first; a missing or non-widget parent ends the program
    // through missing.
    if (spec.parent.isEmpty())
        return m_client;
    QWidget* parent = qobject_cast<QWidget*>(controls.object(spec.parent));
    if (!parent)
        FormControls::missing(spec.parent, "QWidget");
    return parent;
}

// Returns the object unnamed, because build names, tags and registers it. Menus and menu entries
// have no widget parent, so parentWidget is not asked for them.
QObject* FormBuilder::create(const ControlSpec& spec, const FormControls& controls)
{
    const QRect box = twipsToRect(spec.left, spec.top, spec.width, spec.height, m_dpi);
    QWidget* parent = nullptr;
    if (spec.kind != ControlKind::Menu && spec.kind != ControlKind::MenuEntry)
        parent = parentWidget(spec, controls);

    // The first switch handles objects that are not plain placed widgets. They return before
    // geometry and look are applied.
    switch (spec.kind) {
    case ControlKind::Timer: {
        auto* timer = new QTimer(parent);
        timer->setInterval(spec.interval);
        return timer;
    }
    case ControlKind::CommonDialog:
        // A common dialog is a bare QObject: it has a name among the controls but no geometry or
        // look.
        return new QObject(parent);
    case ControlKind::Menu: {
        if (!m_menuBar)
            FormControls::missing(spec.name, "QMenuBar");
        QMenu* menu = m_menuBar->addMenu(spec.caption);
        menu->setAccessibleDescription(spec.name);
        return menu;
    }
    case ControlKind::MenuEntry: {
        // A menu entry's parent must be a menu built from an earlier entry.
        QMenu* menu = qobject_cast<QMenu*>(controls.object(spec.parent));
        if (!menu)
            FormControls::missing(spec.parent, "QMenu");
        QAction* action = menu->addAction(spec.caption);
        action->setCheckable(spec.flags & ControlFlag::Checkable);
        action->setChecked(spec.flags & ControlFlag::Checked);
        return action;
    }
    case ControlKind::Line: {
        // The line's ends are left/top and x2/y2, each converted separately; LineShape works out
        // its own box from them.
        const QPoint from(twipsToPixels(spec.left, m_dpi), twipsToPixels(spec.top, m_dpi));
        const QPoint to(twipsToPixels(spec.x2, m_dpi), twipsToPixels(spec.y2, m_dpi));
        return new LineShape(from, to, spec.lineWidth, parent);
    }
    default:
        break;
    }

    QWidget* widget = nullptr;
    switch (spec.kind) {
    case ControlKind::Frame:
        // Frames are opaque, so that a page or panel covers what lies beneath it.
        widget = new FrameBox(spec.caption, parent);
        widget->setAutoFillBackground(true);
        break;
    case ControlKind::CommandButton:
        widget = new QPushButton(spec.caption, parent);
        break;
    case ControlKind::OptionButton:
        // A graphical option is a checkable push button. Auto-exclusivity makes the buttons that
        // share a parent widget act as one group, like radio buttons.
        if (spec.flags & ControlFlag::Graphical) {
            auto* button = new QPushButton(spec.caption, parent);
            button->setCheckable(true);
            button->setAutoExclusive(true);
            widget = button;
        } else {
            auto* option = new QRadioButton(spec.caption, parent);
            option->setAutoExclusive(true);
            widget = option;
        }
        break;
    case ControlKind::CheckBox:
        widget = new QCheckBox(spec.caption, parent);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text stays in the edit field and is never added to the list as an entry.
        combo->setInsertPolicy(QComboBox::NoInsert);
        ControlEvents::chooseTypedEntry(combo);
        combo->setEditText(spec.caption);
        widget = combo;
        break;
    }
    case ControlKind::ListBox:
        widget = new QListWidget(parent);
        break;
    case ControlKind::TextBox:
        if (spec.flags & ControlFlag::MultiLine) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setPlainText(spec.caption);
            widget = edit;
        } else {
            widget = new QLineEdit(spec.caption, parent);
        }
        break;
    case ControlKind::Label: {
        auto* label = new QLabel(spec.caption, parent);
        // Plain text, so a caption containing markup characters is shown literally.
        label->setTextFormat(Qt::PlainText);
        if (spec.flags & ControlFlag::Border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Text always sits at the top. Centred wins when both Centred and RightAligned are set.
        Qt::Alignment alignment = Qt::AlignLeft;
        if (spec.flags & ControlFlag::Centred)
            alignment = Qt::AlignHCenter;
        else if (spec.flags & ControlFlag::RightAligned)
            alignment = Qt::AlignRight;
        label->setAlignment(alignment | Qt::AlignTop);
        // An autosized label does not wrap, so adjustSize widens it to the caption's lines; other
        // labels wrap within their design box.
        label->setWordWrap(!(spec.flags & ControlFlag::AutoSize));
        widget = label;
        break;
    }
    case ControlKind::Picture: {
        auto* picture = new QLabel(parent);
        const bool stretched = spec.flags & ControlFlag::Stretch;
        // Scaled by the device pixel ratio, so the decode matches physical pixels: a 200x100 box
        // at ratio 2 decodes at 400x200. Unstretched pictures load whole at their natural size.
        picture->setPixmap(stretched
                               ? pictureFor(spec.picture, box.size() * parent->devicePixelRatioF())
                               : QPixmap(spec.picture));
        picture->setScaledContents(stretched);
        widget = picture;
        break;
    }
    default:
        Q_UNREACHABLE();
    }
    widget->setGeometry(box);
    applyLook(widget, spec);
    // An autosized label keeps the design box's top-left corner, while its size follows the
    // caption from then on.
    if (spec.kind == ControlKind::Label && (spec.flags & ControlFlag::AutoSize)) {
        widget->move(box.topLeft());
        keepSizedToText(static_cast<QLabel*>(widget));
    }
    return widget;
}

void FormBuilder::showAsDesigned(const std::vector<ControlSpec>& design,
                                 const FormControls& controls, const QStringList& names)
{
    // Walks the whole design in order but touches only the listed names; a name not built, or not
    // a widget, is skipped silently.
    for (const ControlSpec& spec : design) {
        if (!names.contains(spec.name))
            continue;
        auto* widget = qobject_cast<QWidget*>(controls.object(spec.name));
        if (!widget)
            continue;
        // Blocks the widget's signals for this iteration, so setText, clear and setEditText reach
        // no handler.
        const QSignalBlocker quiet(widget);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Picture controls are QLabels too; only Label controls get their caption back, and
            // pictures keep their pixmap.
            if (spec.kind == ControlKind::Label)
                label->setText(spec.caption);
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setText(spec.caption);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
            text->setPlainText(spec.caption);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            list->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->clear();
            combo->setEditText(spec.caption);
        }
        // Unlike applyLook, sets both directions, so a control disabled or hidden since start-up
        // is enabled or shown again.
        widget->setEnabled(!(spec.flags & ControlFlag::Disabled));
        widget->setHidden(spec.flags & ControlFlag::Hidden);
    }
}

void FormBuilder::applyLook(QWidget* widget, const ControlSpec& spec)
{
    // The widget's inherited font is touched only when the design sets a family, size, bold or
    // italic.
    if (!spec.font.family.isEmpty() || spec.font.points > 0 || spec.font.bold || spec.font.italic) {
        QFont font = widget->font();
        if (!spec.font.family.isEmpty())
            applyDesignFace(font, spec.font.family);
        if (spec.font.points > 0)
            font.setPointSizeF(spec.font.points);
        // applyDesignFace may pick a Black weight for a heavy face. setBold would lower it to
        // Bold, so bold is applied only to weights below Black.
        if (font.weight() < QFont::Black)
            font.setBold(spec.font.bold);
        font.setItalic(spec.font.italic);
        widget->setFont(font);
    }
    // Window colours go first, so explicit fore and back colours below override them.
    if (spec.flags & ControlFlag::WindowColours) {
        setBackColour(widget, colorFromBgr(SystemColor::WindowBackground));
        setForeColour(widget, colorFromBgr(SystemColor::WindowText));
    }
    if (spec.foreColour != NoColour)
        setForeColour(widget, colorFromBgr(quint32(spec.foreColour)));
    // A plain command button ignores its back colour; only graphical ones take it.
    if (spec.backColour != NoColour &&
        (spec.kind != ControlKind::CommandButton || (spec.flags & ControlFlag::Graphical)))
        setBackColour(widget, colorFromBgr(quint32(spec.backColour)));
    // These flags only disable or hide; nothing here enables or shows.
    if (spec.flags & ControlFlag::Disabled)
        widget->setEnabled(false);
    if (spec.flags & ControlFlag::Hidden)
        widget->setHidden(true);
}

void FormBuilder::build(const std::vector<ControlSpec>& design, FormControls& controls)
{
    for (const ControlSpec& spec : design) {
        QObject* object = create(spec, controls);
        object->setObjectName(spec.name);
        object->setProperty("tag", spec.tag);
        // No tabIndex property is set without a tab index; the FormControl still records -1.
        if (spec.tab >= 0)
            object->setProperty("tabIndex", spec.tab);
        if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setAccessibleDescription(spec.name);
        controls.add(FormControl{spec.name, spec.kind, object, spec.tab, spec.tag});
    }
    // Runs after every entry exists, because a caption label or a tab neighbour may come later in
    // the table than the control that uses it.
    finish(design, controls);
}

void FormBuilder::finish(const std::vector<ControlSpec>& design, const FormControls& controls)
{
    std::vector<std::pair<int, QWidget*>> focusChain;
    for (const ControlSpec& spec : design) {
        QObject* object = controls.object(spec.name);
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        // Lowered in design order, so when two Beneath controls share a parent, the later one ends
        // up lowest.
        if (spec.flags & ControlFlag::Beneath)
            widget->lower();
        // The caption label must be a QLabel. As buddy, its mnemonic moves focus to this widget,
        // and its text becomes the widget's accessible name.
        if (!spec.captionLabel.isEmpty()) {
            auto* caption = qobject_cast<QLabel*>(controls.object(spec.captionLabel));
            if (!caption)
                FormControls::missing(spec.captionLabel, "QLabel");
            caption->setBuddy(widget);
            widget->setAccessibleName(caption->text());
        }
        // A focusable control without a tab index keeps its default focus policy but stays out of
        // the chain.
        if (takesFocus(spec.kind) && spec.tab >= 0)
            focusChain.emplace_back(spec.tab, widget);
        else if (!takesFocus(spec.kind))
            widget->setFocusPolicy(Qt::NoFocus);
    }
    // Sorted by tab index, so tabs 3, 1, 2 give the chain 1→2→3. The sort is not stable, so equal
    // indices come in an unspecified order.
    std::sort(focusChain.begin(), focusChain.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Links each neighbouring pair, which chains the whole sorted list.
    for (std::size_t i = 1; i < focusChain.size(); ++i)
        QWidget::setTabOrder(focusChain[i - 1].second, focusChain[i].second);
}
