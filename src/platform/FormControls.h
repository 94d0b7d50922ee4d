#pragma once

#include "ControlSpec.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <vector>

// One control of a built form, with what the design says of it.
struct FormControl {
    QString name;
    ControlKind kind;
    QPointer<QObject> object;
    int tab = -1;
    QString tag;
    bool isA(ControlKind k, int lowTab, int highTab) const
    {
        return kind == k && tab >= lowTab && tab <= highTab;
    }
};

// Every control of a form in the design's control order, for walks by kind and tab index and
// for finding a control by name.
class FormControls {
public:
    void add(FormControl control);
    const std::vector<FormControl>& inOrder() const { return m_controls; }
    const FormControl* find(const QString& name) const;
    QObject* object(const QString& name) const;

    // The named control as its widget class. A name the design does not have, or a control of
    // another class, is a fault of the program: it ends with a message naming the control, in
    // every kind of build.
    template <typename T>
    T* get(const QString& name) const
    {
        T* typed = qobject_cast<T*>(object(name));
        if (!typed)
            missing(name, T::staticMetaObject.className());
        return typed;
    }

    [[noreturn]] static void missing(const QString& name, const char* className);

private:
    std::vector<FormControl> m_controls;
    QHash<QString, std::size_t> m_byName;
};
