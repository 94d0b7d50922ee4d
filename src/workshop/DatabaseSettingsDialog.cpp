/*
 * Lets the user type the database address to be used at the next start, prefilled from the
 * settings. The address is stored only once it parses. The constructor builds an explanation, the
 * address field and a problem label that starts empty. accept() calls remember(), which does one
 * of three things: stores an empty value for empty input, stores the parsed address as
 * DatabaseAddress renders it, or puts the parse error into the problem label and keeps the dialog
 * open. On success the user is told the change applies at the next start, and then the dialog
 * closes.
 */
#include "DatabaseSettingsDialog.h"

#include "platform/Services.h"
#include "store/DatabaseAddress.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Settings key shared by the constructor, which reads it, and remember(), which writes it.
const QString SettingsKey = QStringLiteral("database/address");
}

DatabaseSettingsDialog::DatabaseSettingsDialog(Services& services, const QString& current,
                                               QWidget* parent)
    : QDialog(parent)
    , m_services(services)
{
    setWindowTitle(QStringLiteral("Database - Garvex"));
    auto* layout = new QVBoxLayout(this);
    auto* explanation =
        new QLabel(QStringLiteral("The database Garvex opens at its next start: the path of an "
                                  "SQLite file, or a server address such as\n"
                                  "postgresql://garvex@server.lan:5432/garvex?sslmode=verify-full\n"
                                  "Leave it empty for the file beside the program. The password "
                                  "comes from ~/.pgpass, or Garvex asks for it."),
                   this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    // A value already stored under the key wins over current; current is only the fallback the
    // settings lookup is given.
    m_address = new QLineEdit(m_services.settings.value(SettingsKey, current).toString(), this);
    m_address->setObjectName(QStringLiteral("databaseAddress"));
    m_address->setAccessibleName(QStringLiteral("Database file or server address"));
    m_address->setMinimumWidth(480);
    explanation->setBuddy(m_address);
    layout->addWidget(m_address);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("databaseProblem"));
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DatabaseSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatabaseSettingsDialog::reject);
    layout->addWidget(buttons);
}

bool DatabaseSettingsDialog::remember()
{
    // Spaces around the text are dropped, so a field holding only spaces counts as empty.
    const QString text = m_address->text().trimmed();
    if (text.isEmpty()) {
        // Empty input needs no parsing and is stored as an empty string.
        m_services.settings.setValue(SettingsKey, QString());
        return true;
    }
    // What is stored is the parsed address's own text, not the text as typed.
    const Result<DatabaseAddress> address = DatabaseAddress::parse(text);
    if (!address) {
        // The dialog stays open with the reason shown, so the text can be corrected and OK pressed
        // again.
        m_problem->setText(address.error());
        return false;
    }
    // What is kept never holds a password (the address refuses one).
    m_services.settings.setValue(SettingsKey, address->text());
    return true;
}

void DatabaseSettingsDialog::accept()
{
    // When remember() fails, the base accept() is never reached and the dialog stays open.
    if (!remember())
        return;
    m_services.messages.inform(QStringLiteral("Garvex opens that database at its next start."),
                               this);
    QDialog::accept();
}
