/*
 * Reads the help file, records it, and unless scripted shows it in a single browser window that is
 * reused while it stays open.
 */
#include "HelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

HelpViewer::~HelpViewer()
{
    // The window deletes itself on close and the QPointer then becomes null, so only a window that
    // is still open is deleted here.
    delete m_browser;
}

bool HelpViewer::showContents(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QFileInfo::exists(path)
                         ? QStringLiteral("The help file \"%1\" cannot be read: %2.")
                               .arg(path, file.errorString())
                         : QStringLiteral("The help file \"%1\" was not found.").arg(path);
        }
        return false;
    }
    const QString content = QString::fromUtf8(file.readAll());
    // Recorded before the scripted return, so tests see each readable file; refused files are not
    // recorded.
    m_shown.append(path);
    if (m_scripted)
        return true;

    // After the window has closed and deleted itself, a new one is made.
    if (!m_browser) {
        m_browser = new QTextBrowser;
        m_browser->setAttribute(Qt::WA_DeleteOnClose);
        m_browser->setObjectName(QStringLiteral("HelpViewer"));
        m_browser->setOpenExternalLinks(false);
        m_browser->resize(720, 640);
    }
    m_browser->setWindowTitle(QStringLiteral("Garvex Help"));
    // Relative images and links resolve against the help file's folder.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    if (Qt::mightBeRichText(content))
        m_browser->setHtml(content);
    else
        m_browser->setPlainText(content);
    // A reused window could still be scrolled down from an earlier file.
    m_browser->verticalScrollBar()->setValue(0);
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
    return true;
}
