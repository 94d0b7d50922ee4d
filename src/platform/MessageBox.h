#pragma once

#include <QQueue>
#include <QString>
#include <QStringList>

class QWidget;

// Questions and notices in a message box with the program's title and no icon.
// In scripted mode (tests) no box is shown: questions take the answers queued with
// setNextAnswer, and every prompt is recorded.
class MessageBox {
public:
    explicit MessageBox(QString title = QStringLiteral("Garvex"));

    // Buttons Yes and No; true only for Yes.
    bool askYesNo(const QString& prompt, QWidget* parent = nullptr);
    // A notice with an OK button, for faults the operator must know about.
    void inform(const QString& text, QWidget* parent = nullptr);
    // A box about the program under the given title, with the parent window's icon and an OK
    // button; the text is shown as plain text. Recorded with the notices.
    void about(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString title() const { return m_title; }

    void setScripted(bool scripted) { m_scripted = scripted; }
    void setNextAnswer(bool yes) { m_answers.enqueue(yes); }
    const QStringList& questions() const { return m_questions; }
    const QStringList& notices() const { return m_notices; }

    // Prompts use carriage return and line feed between lines; the box shows them as lines.
    static QString displayText(const QString& prompt);

private:
    QString m_title;
    bool m_scripted = false;
    QQueue<bool> m_answers;
    QStringList m_questions;
    QStringList m_notices;
};
