#pragma once

#include "MainForm.h"
#include "platform/Services.h"

class QWidget;

class CatalogueStore;
class RecordStore;

// What the procedures of the main window work with: its controls, the desktop services, the
// window that parents their dialogs, and the stores of the job records and the catalogue.
struct WindowContext {
    const MainForm& ui;
    Services& services;
    QWidget* window = nullptr;
    RecordStore& records;
    CatalogueStore& catalogue;
};
