/*
 * A window for editing the catalogue: a model is chosen in the combo box, its items are edited
 * through CatalogueItemModel and its service intervals in line edits, and both are written back
 * through CatalogueStore. m_table names the item table shown, and it changes only in modelChosen
 * once leaveEdits agrees, or in renameModel for the same model. discard reads the items, the
 * intervals and m_version again, and save passes that version back so the store can refuse a write
 * when someone else changed the items in between. The labour rate, the percentage change and the
 * supplier list all go through previewAndApply, which shows each change, applies the changes when
 * told to, and reads the items again. m_filling keeps combo refills from being taken for a choice.
 */
#include "CatalogueWindow.h"

#include "CatalogueItemModel.h"
#include "core/Amounts.h"
#include "core/CatalogueItem.h"
#include "core/Counted.h"
#include "core/FullStop.h"
#include "core/JobFacts.h"
#include "core/ServiceDue.h"
#include "core/SupplierPriceList.h"
#include "core/WholeFile.h"
#include "platform/BackgroundTask.h"
#include "platform/Services.h"
#include "platform/WindowPlacement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <algorithm>
#include <atomic>

namespace {
// The button belongs to parent and is added to the row. It is returned so that its click can be
// connected.
QPushButton* button(const QString& caption, QWidget* parent, QBoxLayout* row)
{
    auto* pushButton = new QPushButton(caption, parent);
    row->addWidget(pushButton);
    return pushButton;
}

// The rows of a preview: each price that changes, then each line that matches no item.
QList<QStringList> changeRows(const PriceChanges& changes)
{
    QList<QStringList> rows;
    for (const PriceChange& change : changes.changes)
        rows << QStringList{change.table, QString::number(change.itemNo), change.name,
                            change.oldPrice, change.newPrice};
    // A line that matches no item fills the same five cells: a marker, its line number, the part
    // number, an empty old price and the supplier's price.
    for (const SupplierLine& unmatched : changes.unmatched)
        rows << QStringList{
            QStringLiteral("(no item)"), QStringLiteral("line %1").arg(unmatched.line),
            QStringLiteral("part number %1 matches no item").arg(unmatched.partNumber), QString(),
            unmatched.unitPrice};
    return rows;
}

// The five headers match the five cells of each row from changeRows.
const QStringList PreviewHeaders{QStringLiteral("Model table"), QStringLiteral("Item"),
                                 QStringLiteral("Name"), QStringLiteral("Old price"),
                                 QStringLiteral("New price")};
} // namespace

// Amounts in the table are worked out with the decimal places of the system's regional format.
CatalogueWindow::CatalogueWindow(Services& services, CatalogueStore& catalogue, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_catalogue(catalogue)
    , m_items(new CatalogueItemModel(RegionalFormat::system().decimalPlaces, this))
{
    setObjectName(QStringLiteral("CatalogueWindow"));
    setWindowTitle(QStringLiteral("Catalogue and prices - Garvex"));
    auto* layout = new QVBoxLayout(this);

    auto* modelRow = new QHBoxLayout;
    auto* modelLabel = new QLabel(QStringLiteral("&Model:"), this);
    m_model = new QComboBox(this);
    m_model->setAccessibleName(QStringLiteral("Model"));
    modelLabel->setBuddy(m_model);
    modelRow->addWidget(modelLabel);
    modelRow->addWidget(m_model, 1);
    connect(button(QStringLiteral("Add model…"), this, modelRow), &QPushButton::clicked, this,
            [this] { addModel(); });
    connect(button(QStringLiteral("Rename model…"), this, modelRow), &QPushButton::clicked, this,
            [this] { renameModel(); });
    m_retire = button(QStringLiteral("Retire model"), this, modelRow);
    connect(m_retire, &QPushButton::clicked, this, [this] { retireModel(); });
    m_restore = button(QStringLiteral("Restore model"), this, modelRow);
    connect(m_restore, &QPushButton::clicked, this, [this] { restoreModel(); });
    layout->addLayout(modelRow);

    m_view = new QTableView(this);
    m_view->setModel(m_items);
    m_view->setAccessibleName(QStringLiteral("Items of the model"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->horizontalHeader()->setSectionResizeMode(CatalogueItemModel::Name,
                                                     QHeaderView::Stretch);
    m_view->verticalHeader()->hide();
    layout->addWidget(m_view, 1);

    auto* itemRow = new QHBoxLayout;
    connect(button(QStringLiteral("Add item"), this, itemRow), &QPushButton::clicked, this,
            [this] { addItem(); });
    connect(button(QStringLiteral("Remove item"), this, itemRow), &QPushButton::clicked, this,
            [this] { removeItem(); });
    connect(button(QStringLiteral("Move up"), this, itemRow), &QPushButton::clicked, this,
            [this] { moveItem(-1); });
    connect(button(QStringLiteral("Move down"), this, itemRow), &QPushButton::clicked, this,
            [this] { moveItem(1); });
    itemRow->addStretch();
    connect(button(QStringLiteral("Labour rate…"), this, itemRow), &QPushButton::clicked, this,
            [this] { setLabourRate(); });
    connect(button(QStringLiteral("Change prices…"), this, itemRow), &QPushButton::clicked, this,
            [this] { changePricesByPercentage(); });
    connect(button(QStringLiteral("Import price list…"), this, itemRow), &QPushButton::clicked,
            this, [this] { importPriceList(); });
    connect(button(QStringLiteral("Export…"), this, itemRow), &QPushButton::clicked, this,
            [this] { exportCatalogue(); });
    layout->addLayout(itemRow);

    // The model's service intervals, saved with the items.
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QStringLiteral("Service every:"), this));
    for (int service = 1; service <= ServiceDue::ServiceCount; ++service) {
        const QString name = JobFacts::serviceName(service);
        intervalRow->addWidget(new QLabel(name + QLatin1Char(':'), this));
        for (const bool months : {false, true}) {
            auto* edit = new QLineEdit(this);
            edit->setAccessibleName(QStringLiteral("%1 %2").arg(
                name, months ? QStringLiteral("months") : QStringLiteral("kilometres")));
            edit->setPlaceholderText(months ? QStringLiteral("months") : QStringLiteral("KM"));
            edit->setMaximumWidth(80);
            // Each service has two fields, kilometres then months, at index (service - 1) * 2 +
            // months. For example, service 2 in months is index 3.
            m_intervals[std::size_t((service - 1) * 2 + (months ? 1 : 0))] = edit;
            intervalRow->addWidget(edit);
        }
    }
    intervalRow->addStretch();
    layout->addLayout(intervalRow);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    bottom->addWidget(m_status, 1);
    connect(button(QStringLiteral("&Save"), this, bottom), &QPushButton::clicked, this,
            [this] { save(); });
    connect(button(QStringLiteral("&Discard"), this, bottom), &QPushButton::clicked, this,
            [this] { discard(); });
    connect(button(QStringLiteral("Close"), this, bottom), &QPushButton::clicked, this,
            [this] { close(); });
    layout->addLayout(bottom);

    // The combo is connected only once it exists, and fillModels(QString()) then shows the first
    // model, since no table matches an empty name.
    connect(m_model, &QComboBox::currentIndexChanged, this, [this] { modelChosen(); });
    fitToScreen(this, QSize(1180, 680));
    fillModels(QString());
}

// Rebuilds the combo from every model, marking retired ones in the caption, and selects the one
// whose table is select, or the first when none matches. An empty list leaves no selection.
void CatalogueWindow::fillModels(const QString& select)
{
    // Clearing and refilling change the current index, so m_filling keeps modelChosen from acting
    // until the fill is done.
    m_filling = true;
    m_model->clear();
    const Result<std::vector<CatalogueStore::Model>> models = m_catalogue.models(true);
    if (!models) {
        m_status->setText(
            oneFullStop(QStringLiteral("The models cannot be read: %1.").arg(models.error())));
        m_filling = false;
        return;
    }
    int chosen = 0;
    for (const CatalogueStore::Model& model : models.value()) {
        QString caption = model.carType + QLatin1Char(' ') + model.engine;
        if (model.retired)
            caption += QStringLiteral(" (retired)");
        if (model.itemTable == select)
            chosen = m_model->count();
        m_model->addItem(caption, model.itemTable);
    }
    m_model->setCurrentIndex(m_model->count() > 0 ? chosen : -1);
    m_filling = false;
    // The chosen model is read unless it is the one shown already (renamed, retired or
    // restored), whose edits stay.
    modelChosen();
}

// Returns true without asking when neither the items nor the intervals changed. Otherwise the
// question names which of them changed, and Yes drops those edits.
bool CatalogueWindow::leaveEdits()
{
    const bool items = m_items->isModified();
    const bool intervals = intervalsModified();
    if (!items && !intervals)
        return true;
    const QString what = !intervals ? QStringLiteral("The items")
                         : items    ? QStringLiteral("The items and service intervals")
                                    : QStringLiteral("The service intervals");
    return m_services.messages.askYesNo(
        QStringLiteral("%1 of %2 were changed and not saved. Drop the changes?").arg(what, m_table),
        this);
}

void CatalogueWindow::modelChosen()
{
    if (m_filling)
        return;
    const QString table = m_model->currentData().toString();
    // Choosing the table already shown does nothing, so refills keep its edits.
    if (table == m_table)
        return;
    if (!leaveEdits()) {
        // Back to the model whose edits are kept.
        const QSignalBlocker quiet(m_model);
        m_model->setCurrentIndex(m_model->findData(m_table));
        return;
    }
    // m_table must be set before discard, which reads the items of m_table.
    m_table = table;
    discard();
    updateModelButtons();
}

void CatalogueWindow::showIntervals()
{
    // The fields are cleared first, so an interval the model lacks stays empty.
    for (QLineEdit* edit : m_intervals)
        edit->clear();
    const std::optional<CatalogueStore::Model> model = shownModel();
    // A file without a model table keeps no intervals.
    for (QLineEdit* edit : m_intervals)
        edit->setEnabled(model.has_value());
    if (model) {
        const auto read = m_catalogue.intervalsOf(model->id);
        // After a read error the fields stay empty and disabled, so they cannot be saved over.
        if (!read) {
            m_status->setText(
                oneFullStop(QStringLiteral("The service intervals of %1 cannot be read: %2.")
                                .arg(m_table, read.error())));
            for (QLineEdit* edit : m_intervals)
                edit->setEnabled(false);
        } else {
            // Written as they are read: by the rules of the locale.
            const QLocale locale;
            for (int service = 1; service <= ServiceDue::ServiceCount; ++service) {
                const ServiceDue::Interval& interval = read.value()[std::size_t(service - 1)];
                if (interval.km)
                    intervalField(service, false)->setText(locale.toString(*interval.km));
                if (interval.months)
                    intervalField(service, true)->setText(locale.toString(*interval.months));
            }
        }
    }
    // The texts just shown become the baseline that intervalsModified compares with, including
    // after a failure or for an empty window.
    for (std::size_t i = 0; i < m_intervals.size(); ++i)
        m_shownIntervals[i] = m_intervals[i]->text();
}

bool CatalogueWindow::intervalsModified() const
{
    for (std::size_t i = 0; i < m_intervals.size(); ++i)
        if (m_intervals[i]->text() != m_shownIntervals[i])
            return true;
    return false;
}

// Each field that cannot be read adds a line to refused and leaves its interval unset. An accepted
// value may itself be empty: months then stays unset, while km takes the value as read.
std::array<ServiceDue::Interval, ServiceDue::ServiceCount>
CatalogueWindow::typedIntervals(QStringList& refused) const
{
    std::array<ServiceDue::Interval, ServiceDue::ServiceCount> services;
    for (int service = 1; service <= ServiceDue::ServiceCount; ++service) {
        for (const bool months : {false, true}) {
            QLineEdit* edit = intervalField(service, months);
            const auto read = ServiceDue::readInterval(
                edit->text(),
                months ? ServiceDue::IntervalUnit::Months : ServiceDue::IntervalUnit::Kilometres);
            if (!read) {
                refused << QStringLiteral("%1: \"%2\" is not a whole number of %3 above 0.")
                               .arg(edit->accessibleName(), edit->text(),
                                    months ? QStringLiteral("months")
                                           : QStringLiteral("kilometres"));
                continue;
            }
            ServiceDue::Interval& interval = services[std::size_t(service - 1)];
            if (months)
                interval.months = *read ? std::optional<int>(int(**read)) : std::nullopt;
            else
                interval.km = *read;
        }
    }
    return services;
}

// The model list is read again on each call. A model with id 0 is never taken for the shown one,
// and nothing is returned when the list cannot be read or no table is shown.
std::optional<CatalogueStore::Model> CatalogueWindow::shownModel() const
{
    const Result<std::vector<CatalogueStore::Model>> models = m_catalogue.models(true);
    if (!models || m_table.isEmpty())
        return std::nullopt;
    for (const CatalogueStore::Model& model : models.value())
        if (model.itemTable == m_table && model.id != 0)
            return model;
    return std::nullopt;
}

// Retire is enabled only for an active model and Restore only for a retired one; both are disabled
// when no model is shown.
void CatalogueWindow::updateModelButtons()
{
    const std::optional<CatalogueStore::Model> model = shownModel();
    m_retire->setEnabled(model && !model->retired);
    m_restore->setEnabled(model && model->retired);
}

// True only when the given table is shown afterwards: the table may be unknown, or leaveEdits may
// refuse the switch.
bool CatalogueWindow::showModel(const QString& itemTable)
{
    const int index = m_model->findData(itemTable);
    if (index < 0)
        return false;
    m_model->setCurrentIndex(index);
    return m_table == itemTable;
}

// The table and version are emptied first, so a failed read leaves an empty table and no version
// to save against.
void CatalogueWindow::discard()
{
    showIntervals();
    m_items->setItems({});
    m_version.clear();
    if (m_table.isEmpty())
        return;
    const Result<CatalogueContents> read = m_catalogue.readItems(m_table);
    if (!read) {
        m_status->setText(oneFullStop(
            QStringLiteral("The items of %1 cannot be read: %2.").arg(m_table, read.error())));
        return;
    }
    // setItems also clears the modified mark.
    m_items->setItems(read.value().items);
    m_version = read.value().version;
    m_view->resizeColumnsToContents();
    // The Name column is stretched again after the columns are fitted to their contents.
    m_view->horizontalHeader()->setSectionResizeMode(CatalogueItemModel::Name,
                                                     QHeaderView::Stretch);
    m_status->setText(QStringLiteral("%1.").arg(counted(
        qint64(read.value().items.size()), QStringLiteral("item"), QStringLiteral("items"))));
}

QString CatalogueWindow::statusText() const
{
    return m_status->text();
}

// Nothing is saved without a shown table.
bool CatalogueWindow::save()
{
    if (m_table.isEmpty())
        return false;
    const std::vector<CatalogueItem> items = m_items->items();
    // The item rules and the interval check go into one list, so the operator sees every problem
    // at once.
    QStringList refused = ItemRules::check(items);
    std::optional<std::array<ServiceDue::Interval, ServiceDue::ServiceCount>> intervals;
    // The intervals are read only when they changed. Otherwise nullopt goes to writeItems.
    if (intervalsModified())
        intervals = typedIntervals(refused);
    if (!refused.isEmpty()) {
        m_services.messages.inform(QStringLiteral("The catalogue was NOT saved:\r\n") +
                                       refused.join(QStringLiteral("\r\n")),
                                   this);
        return false;
    }
    // m_version is the version read by the last discard, and it lets the store report a conflict.
    const Status saved = m_catalogue.writeItems(m_table, items, m_version, intervals);
    if (!saved) {
        // On a conflict nothing was written. Yes reads the items again and drops the edits here,
        // while No keeps them unsaved.
        if (CatalogueStore::isConflict(saved)) {
            if (m_services.messages.askYesNo(
                    QStringLiteral("The items of %1 were changed by another window or seat since "
                                   "they were read; nothing was saved. Read them again (your "
                                   "changes here are dropped)?")
                        .arg(m_table),
                    this)) {
                m_items->setModified(false);
                discard();
            }
            return false;
        }
        m_services.messages.inform(
            QStringLiteral("The catalogue was NOT saved: %1.").arg(saved.error()), this);
        return false;
    }
    // Reading again after a save brings the new version and a new interval baseline, so a second
    // save is not refused.
    discard();
    m_status->setText(QStringLiteral("Saved. The main window uses the new prices the next time "
                                     "this model is chosen."));
    return true;
}

void CatalogueWindow::addItem()
{
    // The new item goes below the current row, or at the end when no row is current.
    const int row = m_view->currentIndex().isValid() ? m_view->currentIndex().row() + 1 : -1;
    if (!m_items->insertItem(row))
        m_services.messages.inform(
            QStringLiteral("A model has at most %1 items.").arg(CatalogueItemModel::MaxItems),
            this);
}

void CatalogueWindow::removeItem()
{
    if (m_view->currentIndex().isValid())
        m_items->removeItem(m_view->currentIndex().row());
}

void CatalogueWindow::moveItem(int step)
{
    const QModelIndex current = m_view->currentIndex();
    // The current cell follows the moved item.
    if (current.isValid() && m_items->moveItem(current.row(), step))
        m_view->setCurrentIndex(m_items->index(current.row() + step, current.column()));
}

// Cancelling either question stops without adding anything. A copy of the items is offered only
// when a model is shown.
void CatalogueWindow::addModel()
{
    const std::optional<QString> carType = m_services.dialogs.askText(
        windowTitle(), QStringLiteral("Car type of the new model:"), QString(), this);
    if (!carType)
        return;
    const std::optional<QString> engine = m_services.dialogs.askText(
        windowTitle(), QStringLiteral("Engine of the new model:"), QString(), this);
    if (!engine)
        return;
    std::optional<QString> copyFrom;
    if (!m_table.isEmpty() &&
        m_services.messages.askYesNo(
            QStringLiteral("Start the new model with a copy of the items of %1?").arg(m_table),
            this))
        copyFrom = m_table;
    const Status added = m_catalogue.addModel(carType->trimmed(), engine->trimmed(), copyFrom);
    if (!added) {
        m_services.messages.inform(
            QStringLiteral("The model was NOT added: %1.").arg(added.error()), this);
        return;
    }
    // The new model's table is looked up from the trimmed car type and engine joined together.
    // When none is found, fillModels shows the first model.
    const auto table = m_catalogue.itemTableFor(carType->trimmed() + engine->trimmed());
    fillModels(table.value_or(QString()));
    if (m_modelsChanged)
        m_modelsChanged();
}

void CatalogueWindow::renameModel()
{
    const Result<std::vector<CatalogueStore::Model>> models = m_catalogue.models(true);
    if (!models || m_table.isEmpty())
        return;
    // The dialogs are shown only for the model whose table is shown.
    for (const CatalogueStore::Model& model : models.value()) {
        if (model.itemTable != m_table)
            continue;
        const std::optional<QString> carType = m_services.dialogs.askText(
            windowTitle(), QStringLiteral("Car type:"), model.carType, this);
        if (!carType)
            return;
        const std::optional<QString> engine = m_services.dialogs.askText(
            windowTitle(), QStringLiteral("Engine:"), model.engine, this);
        if (!engine)
            return;
        const Status renamed =
            m_catalogue.renameModel(model.id, carType->trimmed(), engine->trimmed());
        if (!renamed)
            m_services.messages.inform(
                QStringLiteral("The model was NOT renamed: %1.").arg(renamed.error()), this);
        // The window stays on the renamed model, under its new item table; its edits stay too
        // (they are of the same rows).
        if (const Result<std::vector<CatalogueStore::Model>> now = m_catalogue.models(true)) {
            for (const CatalogueStore::Model& renamedModel : now.value())
                if (renamedModel.id == model.id)
                    m_table = renamedModel.itemTable;
        }
        fillModels(m_table);
        if (m_modelsChanged)
            m_modelsChanged();
        return;
    }
}

// Asks first, then retires the model and refills the combo on the same table.
void CatalogueWindow::retireModel()
{
    const std::optional<CatalogueStore::Model> model = shownModel();
    if (!model || model->retired)
        return;
    if (!m_services.messages.askYesNo(
            QStringLiteral("Retire %1 %2? It leaves the lists of the main window; its stored "
                           "jobs still show.")
                .arg(model->carType, model->engine),
            this))
        return;
    const Status retired = m_catalogue.retireModel(model->id);
    if (!retired)
        m_services.messages.inform(
            QStringLiteral("The model was NOT retired: %1.").arg(retired.error()), this);
    fillModels(m_table);
    // modelChosen returns early for the same table, so the buttons are brought up to date here.
    updateModelButtons();
    if (m_modelsChanged)
        m_modelsChanged();
}

// Restores a retired model without asking, then refills the combo and updates the buttons as
// retireModel does.
void CatalogueWindow::restoreModel()
{
    const std::optional<CatalogueStore::Model> model = shownModel();
    if (!model || !model->retired)
        return;
    const Status restored = m_catalogue.restoreModel(model->id);
    if (!restored)
        m_services.messages.inform(
            QStringLiteral("The model was NOT restored: %1.").arg(restored.error()), this);
    fillModels(m_table);
    updateModelButtons();
    if (m_modelsChanged)
        m_modelsChanged();
}

// %1 in the question gets the combo's caption. Yes returns the shown table. No, or no model shown,
// returns an empty string, which the callers turn into every model.
QString CatalogueWindow::tableScope(const QString& question)
{
    if (m_table.isEmpty())
        return QString();
    return m_services.messages.askYesNo(question.arg(m_model->currentText()), this) ? m_table
                                                                                    : QString();
}

// A preview that could not be prepared is told and ends there.
void CatalogueWindow::previewAndApply(const Result<PriceChanges>& changes, const QString& what,
                                      const QString& note)
{
    if (!changes) {
        m_services.messages.inform(
            QStringLiteral("%1 cannot be prepared: %2.").arg(what, changes.error()), this);
        return;
    }
    const PriceChanges& preview = changes.value();
    const QList<QStringList> rows = changeRows(preview);
    const qint64 changing = qint64(preview.changes.size());
    const qint64 unmatched = qint64(preview.unmatched.size());
    // The verb follows the count: a single price "changes", any other count "change". Lines that
    // match no item get the same treatment.
    QString text =
        changing == 0
            ? QStringLiteral("%1 changes no price.").arg(what)
            : QStringLiteral("%1: %2 %3.")
                  .arg(what, counted(changing, QStringLiteral("price"), QStringLiteral("prices")),
                       changing == 1 ? QStringLiteral("changes") : QStringLiteral("change"));
    if (unmatched > 0)
        text += QStringLiteral(" %1 %2 no item.")
                    .arg(counted(unmatched, QStringLiteral("line"), QStringLiteral("lines")),
                         unmatched == 1 ? QStringLiteral("matches") : QStringLiteral("match"));
    if (!note.isEmpty())
        text += QLatin1Char(' ') + note;
    // With no price to change the review has only OK and nothing is applied, so the edits are not
    // asked about.
    if (preview.changes.empty()) {
        m_services.dialogs.reviewTable(windowTitle(), text, PreviewHeaders, rows,
                                       QStringLiteral("OK"), this);
        return;
    }
    // The items are read again after applying, which would drop unsaved edits, so the operator is
    // asked first.
    if (!leaveEdits())
        return;
    if (!m_services.dialogs.reviewTable(windowTitle(), text + QStringLiteral(" Apply them?"),
                                        PreviewHeaders, rows, QStringLiteral("&Apply"), this))
        return;
    const Status applied = m_catalogue.applyPriceChanges(preview);
    if (!applied) {
        m_services.messages.inform(
            QStringLiteral("%1 was NOT applied: %2.").arg(what, applied.error()), this);
        return;
    }
    // Applied prices are in the store, so the window reads them again with a clear modified mark.
    m_items->setModified(false);
    discard();
    m_status->setText(QStringLiteral("%1 applied: %2 changed.")
                          .arg(what, counted(qint64(preview.changes.size()),
                                             QStringLiteral("price"), QStringLiteral("prices"))));
}

void CatalogueWindow::setLabourRate()
{
    const std::optional<QString> rate = m_services.dialogs.askText(
        windowTitle(), QStringLiteral("Hourly labour rate (for example 80 or 82.50):"), QString(),
        this);
    if (!rate)
        return;
    // An empty scope becomes nullopt, which sets the rate for every model.
    const QString table =
        tableScope(QStringLiteral("Set the rate for %1 only? (No sets it for every model.)"));
    previewAndApply(m_catalogue.previewLabourRate(rate->trimmed(), table.isEmpty()
                                                                       ? std::optional<QString>()
                                                                       : std::optional(table)),
                    QStringLiteral("The labour rate"));
}

void CatalogueWindow::changePricesByPercentage()
{
    const std::optional<QString> percent = m_services.dialogs.askText(
        windowTitle(), QStringLiteral("Change every price by percent (for example 5 or -2.5):"),
        QString(), this);
    if (!percent)
        return;
    const QString table = tableScope(
        QStringLiteral("Change the prices of %1 only? (No changes every model's prices.)"));
    // The percentage uses the same decimal places as the table.
    previewAndApply(m_catalogue.previewPercentage(percent->trimmed(),
                                                  table.isEmpty() ? std::optional<QString>()
                                                                  : std::optional(table),
                                                  RegionalFormat::system().decimalPlaces),
                    QStringLiteral("The price change"));
}

void CatalogueWindow::importPriceList()
{
    const std::optional<QString> path = m_services.dialogs.chooseFileToOpen(
        QStringLiteral("Supplier price list"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("CSV files (*.csv *.txt);;All files (*)"), this);
    if (!path)
        return;
    // Read and checked on a thread of its own: a file of many lines, or on a slow drive, keeps
    // the window drawn and a progress bar moving.
    QString readError;
    SupplierPriceList::Parsed list;
    // The parser raises this counter on the worker thread, and the progress callback reads it.
    std::atomic<int> percent{0};
    BackgroundTask::run(
        this, QStringLiteral("Supplier price list"), QStringLiteral("Checking the price list…"),
        [&] {
            QFile file(*path);
            if (!file.open(QIODevice::ReadOnly)) {
                readError = file.errorString();
                return;
            }
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                readError = file.errorString();
                return;
            }
            list = SupplierPriceList::parse(bytes, {}, &percent);
        },
        [&percent] { return percent.load(std::memory_order_relaxed); });
    // The cases are checked in order: the file could not be opened or read, then nothing in it
    // could be parsed, then some lines were refused.
    if (!readError.isEmpty()) {
        m_services.messages.inform(QStringLiteral("The file \"%1\" cannot be read: %2.")
                                       .arg(QDir::toNativeSeparators(*path), readError),
                                   this);
        return;
    }
    if (!list.fileError.isEmpty()) {
        m_services.messages.inform(QStringLiteral("Nothing can be read from \"%1\": %2")
                                       .arg(QDir::toNativeSeparators(*path), list.fileError),
                                   this);
        return;
    }
    if (!list.errors.empty()) {
        // The first lines only, so that the message fits the screen however many there are.
        constexpr std::size_t Shown = 8;
        QStringList errors;
        for (std::size_t i = 0; i < std::min(Shown, list.errors.size()); ++i)
            errors << QStringLiteral("line %1: %2")
                          .arg(list.errors[i].line)
                          .arg(list.errors[i].message);
        if (list.errors.size() > Shown)
            errors << QStringLiteral("… and %1 that cannot be read.")
                          .arg(counted(qint64(list.errors.size() - Shown),
                                       QStringLiteral("more line"), QStringLiteral("more lines")));
        // When every line was refused there is nothing to offer, so the errors are only told.
        if (list.lines.empty()) {
            m_services.messages.inform(
                QStringLiteral("Nothing can be read from \"%1\":\r\n%2")
                    .arg(QDir::toNativeSeparators(*path), errors.join(QStringLiteral("\r\n"))),
                this);
            return;
        }
        if (!m_services.messages.askYesNo(
                QStringLiteral("\"%1\" has %2 that cannot be read:\r\n%3\r\nUse the %4 "
                               "that can?")
                    .arg(QDir::toNativeSeparators(*path),
                         counted(qint64(list.errors.size()), QStringLiteral("line"),
                                 QStringLiteral("lines")),
                         errors.join(QStringLiteral("\r\n")),
                         counted(qint64(list.lines.size()), QStringLiteral("line"),
                                 QStringLiteral("lines"))),
                this))
            return;
    }
    // A tab separator is named in words, since it would not show in the message.
    QString format =
        QStringLiteral("Read with \"%1\" between the columns and \"%2\" as the decimal mark.")
            .arg(list.separator == QLatin1Char('\t') ? QStringLiteral("tab")
                                                     : QString(list.separator),
                 QString(list.decimalMark));
    // Never dropped unsaid: the first line when it was taken for column names.
    if (list.hasHeader) {
        // At most three column names are quoted, and an ellipsis marks any more.
        QStringList names = list.header.mid(0, 3);
        for (QString& name : names)
            name = QLatin1Char('"') + name + QLatin1Char('"');
        if (list.header.size() > 3)
            names << QStringLiteral("…");
        format += QStringLiteral(" The first line was taken for column names: %1.")
                      .arg(names.join(QStringLiteral(", ")));
    }
    // The prices apply to the model the list came from or to every model that has its part
    // numbers, as the operator says: read back into its model, a model's export changes nothing,
    // however many other models share its parts at other prices.
    const QString file = QDir::toNativeSeparators(*path);
    // A list that names more than one model table is refused outright.
    if (list.models.size() > 1) {
        m_services.messages.inform(
            QStringLiteral("\"%1\" names %2 model tables (%3); a list read back must be of one "
                           "model. Nothing was changed.")
                .arg(file, QString::number(list.models.size()),
                     list.models.mid(0, 3).join(QStringLiteral(", ")) +
                         (list.models.size() > 3 ? QStringLiteral(", …") : QString())),
            this);
        return;
    }
    // A named table counts only when the combo holds it. Otherwise the shown table is offered.
    const bool named = !list.models.isEmpty() && m_model->findData(list.models.first()) >= 0;
    const QString origin = named ? list.models.first() : m_table;
    std::optional<QString> scope;
    // With no table known and none shown, nothing is asked and the prices go to every model that
    // has the part numbers.
    if (!origin.isEmpty()) {
        const QString model = m_model->itemText(m_model->findData(origin));
        QString question =
            named ? QStringLiteral("\"%1\" was exported from %2. Apply its prices to %2 only?")
                        .arg(file, model)
            : list.models.isEmpty()
                ? QStringLiteral("Apply the prices of \"%1\" to %2 only?").arg(file, model)
                : QStringLiteral("\"%1\" names the model table \"%3\", which the catalogue does "
                                 "not have. Apply its prices to %2 only?")
                      .arg(file, model, list.models.first().left(64));
        question += QStringLiteral(" (No applies them to every model that has their part "
                                   "numbers.)");
        // Yes limits the prices to origin, while No leaves scope empty, meaning every model.
        if (m_services.messages.askYesNo(question, this))
            scope = origin;
    }
    previewAndApply(m_catalogue.previewPriceList(list.lines, scope),
                    QStringLiteral("The supplier price list"), format);
}

void CatalogueWindow::exportCatalogue()
{
    // Nothing is exported without a shown table.
    if (m_table.isEmpty())
        return;
    const std::optional<QString> path = m_services.dialogs.chooseFileToSave(
        QStringLiteral("Export the catalogue"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(m_table + QStringLiteral(".csv")),
        QStringLiteral("CSV files (*.csv)"), this);
    if (!path)
        return;
    // Written under a name of its own and put in place when every byte is on the disk.
    WholeFile file(*path);
    // A failure to open becomes a failed Status, so that failure and a failed write share one
    // error path.
    Status written = file.open(QIODevice::WriteOnly) ? m_catalogue.exportItems(m_table, file)
                                                     : Status::failure(file.errorString());
    if (written && !file.commit())
        written = Status::failure(file.errorString());
    if (!written) {
        // On any failure the file is cancelled instead of committed.
        file.cancel();
        m_services.messages.inform(QStringLiteral("The catalogue was NOT exported to \"%1\": %2.")
                                       .arg(QDir::toNativeSeparators(*path), written.error()),
                                   this);
        return;
    }
    m_status->setText(QStringLiteral("Exported to %1.").arg(QDir::toNativeSeparators(*path)));
}

// The window closes only when there are no unsaved edits or the operator agrees to drop them.
void CatalogueWindow::closeEvent(QCloseEvent* event)
{
    if (leaveEdits())
        event->accept();
    else
        event->ignore();
}
