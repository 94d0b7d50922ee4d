#include "FormControls.h"

void FormControls::add(FormControl control)
{
    m_byName.insert(control.name, m_controls.size());
    m_controls.push_back(std::move(control));
}

const FormControl* FormControls::find(const QString& name) const
{
    const auto it = m_byName.constFind(name);
    return it == m_byName.constEnd() ? nullptr : &m_controls[*it];
}

QObject* FormControls::object(const QString& name) const
{
    const FormControl* control = find(name);
    return control ? control->object.data() : nullptr;
}

QString controlKindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Timer:
        return QStringLiteral("timer");
    case ControlKind::CommonDialog:
        return QStringLiteral("dialog component");
    case ControlKind::Frame:
        return QStringLiteral("frame");
    case ControlKind::CommandButton:
        return QStringLiteral("button");
    case ControlKind::OptionButton:
        return QStringLiteral("option button");
    case ControlKind::CheckBox:
        return QStringLiteral("check box");
    case ControlKind::ComboBox:
        return QStringLiteral("combo box");
    case ControlKind::ListBox:
        return QStringLiteral("list box");
    case ControlKind::TextBox:
        return QStringLiteral("text box");
    case ControlKind::Label:
        return QStringLiteral("label");
    case ControlKind::Line:
        return QStringLiteral("line");
    case ControlKind::Picture:
        return QStringLiteral("picture");
    case ControlKind::Menu:
        return QStringLiteral("menu");
    case ControlKind::MenuEntry:
        return QStringLiteral("menu entry");
    }
    return QString();
}
