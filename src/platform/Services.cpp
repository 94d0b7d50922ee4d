/*
 * Builds the desktop services from the folder of the program's own files and a settings file,
 * resolves file names against that folder, and switches message boxes, dialogs and help between
 * scripted and shown together.
 */
#include "Services.h"

#include <QCoreApplication>
#include <QDir>

Services::Services(QString folder, const QString& settingsPath)
    : settings(settingsPath.isEmpty() ? WorkshopSettings::defaultPath() : settingsPath)
    , m_folder(QDir::cleanPath(std::move(folder)))
{}

QString Services::programFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString Services::pathOf(const QString& fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

void Services::setScripted(bool scripted)
{
    messages.setScripted(scripted);
    dialogs.setScripted(scripted);
    help.setScripted(scripted);
}
