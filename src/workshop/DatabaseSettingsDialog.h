#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class Services;

// "Workshop" > "Database…": where the workshop's database is (an SQLite file, or a server
// address postgresql://user@host:port/dbname?sslmode=…), remembered in the settings for the next
// start. A password is never taken here or stored: libpq's password file or the question at
// start supplies it.
class DatabaseSettingsDialog : public QDialog {
    Q_OBJECT

public:
    DatabaseSettingsDialog(Services& services, const QString& current, QWidget* parent = nullptr);

    // Checks the address typed and remembers it; false, with the reason shown, when it cannot
    // be used. Empty text goes back to the file beside the program.
    bool remember();

private:
    void accept() override;

    Services& m_services;
    QLineEdit* m_address = nullptr;
    QLabel* m_problem = nullptr;
};
