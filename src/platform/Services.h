#pragma once

#include "Clock.h"
#include "CommonDialog.h"
#include "HelpViewer.h"
#include "MessageBox.h"
#include "Printer.h"
#include "WorkshopSettings.h"

#include <QString>

// The services of the desktop the program runs on. The program gets one set at start; tests
// make their own, scripted so that no dialog waits for a person.
class Services {
public:
    // folder: the folder of the program's own files (the help file): beside the program in a
    // build folder, share/garvex when installed; settingsPath: the settings file, empty for the
    // user's own (WorkshopSettings::defaultPath()). The database is chosen apart (app/).
    explicit Services(QString folder, const QString& settingsPath = QString());

    // The folder of the running program, without a trailing separator.
    static QString programFolder();

    QString folder() const { return m_folder; }
    // A file of the program's own files.
    QString pathOf(const QString& fileName) const;

    // No message box or dialog is shown; answers come from the queues of the services.
    void setScripted(bool scripted);

    MessageBox messages;
    CommonDialog dialogs;
    HelpViewer help;
    Printer printer;
    Clock clock;
    WorkshopSettings settings;

private:
    QString m_folder;
};
