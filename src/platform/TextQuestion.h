#pragma once

#include <QDialog>
#include <QLineEdit>

class QLabel;

// A question answered with one line of text (or a password): the question's text above a field,
// OK and Cancel below. The text is wrapped, long names and addresses too, so that the window is
// never wider than the screen it opens on, however long the message it shows.
class TextQuestion : public QDialog {
public:
    TextQuestion(const QString& title, const QString& question, QLineEdit::EchoMode echo,
                 const QString& initial = QString(), QWidget* parent = nullptr);

    QString answer() const { return m_field->text(); }
    QLineEdit* field() const { return m_field; }

private:
    QLabel* m_question;
    QLineEdit* m_field;
};
