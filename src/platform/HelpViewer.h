#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBrowser>

// Shows a help file in a window of its own, opened at the file's beginning (its contents).
// The file is HTML or plain text; a missing or unreadable file is refused with a reason.
class HelpViewer {
public:
    ~HelpViewer();

    // Returns false and sets error when the file cannot be shown.
    bool showContents(const QString& path, QString* error = nullptr);

    // In scripted mode the file is checked and recorded but no window opens.
    void setScripted(bool scripted) { m_scripted = scripted; }
    const QStringList& shownFiles() const { return m_shown; }

private:
    bool m_scripted = false;
    QStringList m_shown;
    QPointer<QTextBrowser> m_browser;
};
