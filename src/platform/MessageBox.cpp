/*
 * Every prompt passes through oneFullStop and is recorded before any box would show. Scripted mode
 * returns right after recording, and askYesNo takes queued answers first.
 */
#include "MessageBox.h"

#include "core/FullStop.h"

#include <QMessageBox>
#include <QtDebug>

MessageBox::MessageBox(QString title)
    : m_title(std::move(title))
{}

QString MessageBox::displayText(const QString& prompt)
{
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool MessageBox::askYesNo(const QString& asked, QWidget* parent)
{
    const QString prompt = oneFullStop(asked);
    m_questions.append(prompt);
    // Queued answers are used even outside scripted mode, so setNextAnswer alone suppresses the
    // box until the queue runs out.
    if (m_scripted || !m_answers.isEmpty()) {
        if (m_answers.isEmpty()) {
            // Scripted with nothing queued, the question is answered No and a warning is logged.
            qWarning("MessageBox: no scripted answer for \"%s\"; answering No", qPrintable(prompt));
            return false;
        }
        return m_answers.dequeue();
    }
    QMessageBox box(QMessageBox::NoIcon, m_title, displayText(prompt),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter chooses Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::inform(const QString& told, QWidget* parent)
{
    const QString text = oneFullStop(told);
    m_notices.append(text);
    if (m_scripted)
        return;
    QMessageBox box(QMessageBox::Warning, m_title, displayText(text), QMessageBox::Ok, parent);
    box.exec();
}

void MessageBox::about(const QString& title, const QString& told, QWidget* parent)
{
    const QString text = oneFullStop(told);
    m_notices.append(text);
    if (m_scripted)
        return;
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Ok, parent);
    // Only this box forces plain text; the other boxes keep the default text format.
    box.setTextFormat(Qt::PlainText);
    if (parent)
        box.setIconPixmap(parent->windowIcon().pixmap(32, 32));
    box.exec();
}
