#pragma once

#include <QWidget>
#include <functional>

class CatalogueStore;
class QLineEdit;
class QSpinBox;
class Services;

// "Settings": the workshop's name, address and telephone for the printouts, the folder and
// number of the automatic backups, and the labour rate of the catalogue (shown for review
// before the prices change). The settings are kept in the user's configuration folder.
class SettingsWindow : public QWidget {
public:
    static inline const QString LabourRateKey = QStringLiteral("catalogue/labourRate");

    SettingsWindow(Services& services, CatalogueStore& catalogue, QString defaultBackupFolder,
                   QWidget* parent = nullptr);

    // Shows the settings as they are kept.
    void load();
    // What the "Database…" button opens: the choice of the database of the next start.
    void setDatabaseChooser(std::function<void()> choose) { m_chooseDatabase = std::move(choose); }
    // Keeps the entries; a new labour rate is applied to every model after its review. False
    // (and the reason said) when something was not kept.
    bool save();
    void chooseBackupFolder();

    QLineEdit* workshopName() const { return m_name; }
    QLineEdit* address() const { return m_address; }
    QLineEdit* telephone() const { return m_telephone; }
    QLineEdit* backupFolder() const { return m_backupFolder; }
    QSpinBox* backupCount() const { return m_backupCount; }
    QLineEdit* labourRate() const { return m_labourRate; }

private:
    bool applyLabourRate(const QString& rate);

    Services& m_services;
    CatalogueStore& m_catalogue;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_telephone;
    QLineEdit* m_backupFolder;
    QSpinBox* m_backupCount;
    QLineEdit* m_labourRate;
    std::function<void()> m_chooseDatabase;
};
