/*
 * Edits the workshop's printed details, the automatic backups and the labour rate of every model.
 * The constructor builds the form, wires the buttons and fills the fields from the shared settings
 * with load. save checks the backup folder, writes each setting, changes the labour rate through
 * the catalogue when it differs, syncs the settings and reloads the fields. The Database button
 * only calls the callback set from outside, and does nothing when none is set.
 */
#include "SettingsWindow.h"

#include "platform/Services.h"
#include "store/CatalogueStore.h"

#include <QBoxLayout>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The object and accessible names are the same text, so a field can be found by that name with
// findChild and is announced by it.
QLineEdit* entry(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(name);
    return edit;
}
} // namespace

// Qt::Window makes this a window of its own even though it has a parent.
SettingsWindow::SettingsWindow(Services& services, CatalogueStore& catalogue,
                               QString defaultBackupFolder, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_catalogue(catalogue)
    , m_name(entry(QStringLiteral("Workshop name"), this))
    , m_address(entry(QStringLiteral("Address"), this))
    , m_telephone(entry(QStringLiteral("Telephone"), this))
    , m_backupFolder(entry(QStringLiteral("Backup folder"), this))
    , m_backupCount(new QSpinBox(this))
    , m_labourRate(entry(QStringLiteral("Labour rate"), this))
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Settings - Garvex"));
    // The placeholder shows the default folder, which an empty field stands for and from which the
    // folder dialog starts.
    m_backupFolder->setPlaceholderText(QDir::toNativeSeparators(defaultBackupFolder));
    m_backupCount->setObjectName(QStringLiteral("Backups kept"));
    m_backupCount->setAccessibleName(QStringLiteral("Backups kept"));
    m_backupCount->setRange(1, 999);
    // An empty labour rate field leaves the rate alone; save skips it.
    m_labourRate->setPlaceholderText(QStringLiteral("unchanged"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Workshop &name:"), m_name);
    form->addRow(QStringLiteral("&Address:"), m_address);
    form->addRow(QStringLiteral("&Telephone:"), m_telephone);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_backupFolder, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose…"), this);
    folderRow->addWidget(choose);
    form->addRow(QStringLiteral("Backup &folder:"), folderRow);
    form->addRow(QStringLiteral("&Backups kept:"), m_backupCount);
    form->addRow(QStringLiteral("&Labour rate (every model):"), m_labourRate);
    auto* database = new QPushButton(QStringLiteral("&Database…"), this);
    database->setAccessibleName(QStringLiteral("Database of the next start"));
    form->addRow(QStringLiteral("Database:"), database);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("The name, address and telephone are printed under "
                                           "the header of the printouts. An empty backup folder "
                                           "means \"backups\" beside the database."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* saveButton = new QPushButton(QStringLiteral("&Save"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, [this] { chooseBackupFolder(); });
    connect(database, &QPushButton::clicked, this, [this] {
        if (m_chooseDatabase)
            m_chooseDatabase();
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    // The fields are filled only once every widget exists.
    load();
}

void SettingsWindow::load()
{
    const WorkshopSettings& settings = m_services.settings;
    m_name->setText(settings.workshopName());
    m_address->setText(settings.address());
    m_telephone->setText(settings.telephone());
    m_backupFolder->setText(QDir::toNativeSeparators(settings.backupFolder()));
    m_backupCount->setValue(settings.backupCount());
    m_labourRate->setText(settings.value(LabourRateKey).toString());
}

void SettingsWindow::chooseBackupFolder()
{
    // An empty field starts the dialog at the default folder shown as the placeholder.
    const QString current = m_backupFolder->text().trimmed().isEmpty()
                                ? m_backupFolder->placeholderText()
                                : m_backupFolder->text().trimmed();
    const std::optional<QString> folder = m_services.dialogs.chooseFolder(
        QStringLiteral("Folder of the automatic backups"), current, this);
    if (folder)
        m_backupFolder->setText(QDir::toNativeSeparators(*folder));
}

bool SettingsWindow::save()
{
    // The folder is stored with '/' separators; empty stays empty and means the default beside the
    // database.
    const QString folder = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
    // A relative folder is refused before any setter runs, so nothing is changed: "backups\old" is
    // refused, while "C:\backups" passes on Windows.
    if (!folder.isEmpty() && !QDir::isAbsolutePath(folder)) {
        m_services.messages.inform(QStringLiteral("The backup folder must be a whole path (from "
                                                  "the root of the disk); nothing was saved."),
                                   this);
        return false;
    }
    WorkshopSettings& settings = m_services.settings;
    settings.setWorkshopName(m_name->text());
    settings.setAddress(m_address->text());
    settings.setTelephone(m_telephone->text());
    settings.setBackupFolder(folder);
    settings.setBackupCount(m_backupCount->value());
    // A refused or failed labour rate doesn't stop the other settings from being saved, but save
    // then returns false.
    bool kept = true;
    const QString rate = m_labourRate->text().trimmed();
    // Retyping the stored rate does nothing; only a new value is previewed and applied.
    if (!rate.isEmpty() && rate != settings.value(LabourRateKey).toString())
        kept = applyLabourRate(rate);
    QString reason;
    if (!settings.sync(&reason)) {
        m_services.messages.inform(QStringLiteral("The settings were NOT saved: %1.").arg(reason),
                                   this);
        return false;
    }
    // Reloading shows what is stored now, e.g. the folder again in native separators.
    load();
    return kept;
}

bool SettingsWindow::applyLabourRate(const QString& rate)
{
    // The prices are only listed here; they change in applyPriceChanges, after the operator
    // accepts the table.
    const Result<PriceChanges> changes = m_catalogue.previewLabourRate(rate, std::nullopt);
    if (!changes) {
        m_services.messages.inform(
            QStringLiteral("The labour rate was NOT changed: %1.").arg(changes.error()), this);
        return false;
    }
    // When no price changes, the rate is stored with no review.
    if (!changes.value().changes.empty()) {
        QList<QStringList> rows;
        for (const PriceChange& change : changes.value().changes)
            rows << QStringList{change.table, QString::number(change.itemNo), change.name,
                                change.oldPrice, change.newPrice};
        // Declining keeps the old stored rate, so saving the same text later offers the review
        // again.
        if (!m_services.dialogs.reviewTable(
                QStringLiteral("Labour rate"),
                QStringLiteral("The labour rate %1 changes these prices:").arg(rate),
                {QStringLiteral("Model"), QStringLiteral("Item"), QStringLiteral("Name"),
                 QStringLiteral("Price now"), QStringLiteral("New price")},
                rows, QStringLiteral("Apply"), this))
            return false;
        const Status applied = m_catalogue.applyPriceChanges(changes.value());
        if (!applied) {
            m_services.messages.inform(
                QStringLiteral("The labour rate was NOT changed: %1.").arg(applied.error()), this);
            return false;
        }
    }
    // The rate is stored only after its prices were applied or none changed, so save's comparison
    // reflects the prices in the catalogue.
    m_services.settings.setValue(LabourRateKey, rate);
    return true;
}
