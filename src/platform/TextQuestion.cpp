#include "TextQuestion.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The widest the question's text may be: a comfortable line, or less on a small screen.
constexpr int ComfortableWidth = 520;

// A label wraps at spaces only. Long runs without one (a file path, a server's address, a
// socket's name in the engine's words) get a point after a separator where the line may break,
// or after a stretch without any: a zero-width space, which shows nothing.
QString breakable(const QString& text)
{
    constexpr qsizetype LongRun = 30;
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    qsizetype run = 0;
    for (const QChar c : text) {
        shown.append(c);
        run = c.isSpace() ? 0 : run + 1;
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                               c == QLatin1Char('.') || c == QLatin1Char('?') ||
                               c == QLatin1Char('&') || c == QLatin1Char('=') ||
                               c == QLatin1Char('@') || c == QLatin1Char('_') ||
                               c == QLatin1Char('-') || c == QLatin1Char(':');
        if ((run >= LongRun && separator) || run >= 2 * LongRun) {
            shown.append(QChar(0x200B));
            run = 0;
        }
    }
    return shown;
}
} // namespace

TextQuestion::TextQuestion(const QString& title, const QString& question, QLineEdit::EchoMode echo,
                           const QString& initial, QWidget* parent)
    : QDialog(parent)
    , m_question(new QLabel(this))
    , m_field(new QLineEdit(this))
{
    setWindowTitle(title);
    QString text = question;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_question->setText(breakable(text));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWordWrap(true);
    m_question->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_question->setBuddy(m_field);

    const QScreen* screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : ComfortableWidth;
    m_question->setMaximumWidth(std::min(ComfortableWidth, available * 3 / 4));
    m_question->setMinimumWidth(std::min(360, available / 2));

    m_field->setEchoMode(echo);
    m_field->setText(initial);
    m_field->setAccessibleName(title);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_question);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
