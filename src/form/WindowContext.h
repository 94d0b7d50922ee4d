#pragma once

#include "MainForm.h"
#include "platform/Services.h"

#include <QString>

class QWidget;

// What the procedures of the main window work with: its controls, the desktop services, the
// window that parents their dialogs, and the database file.
struct WindowContext {
    const MainForm& ui;
    Services& services;
    QWidget* window = nullptr;
    QString databasePath;
};
