#pragma once

#include "FormControls.h"
#include "Services.h"

#include <QString>

class QWidget;

// What the procedures of a form work with: its controls, the desktop services, the window
// that parents their dialogs, and the database file.
struct FormContext {
    const FormControls& controls;
    Services& services;
    QWidget* window = nullptr;
    QString databasePath;

    template <typename T>
    T* get(const QString& name) const
    {
        return controls.get<T>(name);
    }
};
