/*
 * Holds controls in a vector in insertion order, with a name-to-index hash for lookup by name.
 */
#include "FormControls.h"

void FormControls::add(FormControl control)
{
    // A duplicate name points the hash at the later control; both stay in the vector.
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

void FormControls::missing(const QString& name, const char* className)
{
    qFatal("The window has no control \"%s\" of the class %s.", qPrintable(name), className);
}
