/*
 * Window that shows the stored jobs of one vehicle or one customer, newest first, and prints,
 * saves or exports them. showAsked routes to findVehicle or findCustomer. These either go straight
 * to showVehicle or showCustomer, or, when the typed text is ambiguous, fill a match list whose
 * rows hold callbacks leading there. showJobs clears everything, turns record rows into StoredJobs
 * and lets VehicleHistory build the visits. It then fills the table and, for a vehicle, the due
 * lines; the printout and the export work from those visits. Item names of jobs without stored
 * lines come from the catalogue, cached per model in m_grids while one subject is shown.
 */
#include "HistoryWindow.h"

#include "DocumentPrint.h"
#include "core/Counted.h"
#include "core/FieldTable.h"
#include "core/FullStop.h"
#include "core/ItemGrid.h"
#include "core/ModelRange.h"
#include "core/ServiceDue.h"
#include "core/VehicleForms.h"
#include "platform/Services.h"
#include "platform/WindowPlacement.h"
#include "store/CatalogueStore.h"
#include "workshop/JobExport.h"

#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTextDocument>

namespace {
// How many licences or customers are offered to choose from at the most.
constexpr int MostMatches = 200;

// These edits get only an accessible name; their visible labels are the radio buttons or a buddy
// label.
QLineEdit* field(const QString& accessibleName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(accessibleName);
    return edit;
}

// Empty when the visit has no earlier distance to compare with. In the user's number format, 52300
// after 52000 reads "300 KM", and 51900 after 52000 reads "went down by 100 KM".
QString drivenText(const HistoryVisit& visit)
{
    if (!visit.drivenSince)
        return QString();
    if (*visit.drivenSince < 0) // a replaced clock or a typing error
        return QStringLiteral("went down by %1 KM").arg(QLocale().toString(-*visit.drivenSince));
    return QLocale().toString(*visit.drivenSince) + QStringLiteral(" KM");
}
} // namespace

HistoryWindow::HistoryWindow(Services& services, RecordStore& records, CatalogueStore& catalogue,
                             QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_records(records)
    , m_catalogue(catalogue)
    , m_model(new QStandardItemModel(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("Vehicle history - Garvex"));
    auto* layout = new QVBoxLayout(this);

    auto* ask = new QGridLayout;
    m_byVehicle = new QRadioButton(QStringLiteral("&Vehicle, licence:"), this);
    m_byCustomer = new QRadioButton(QStringLiteral("&Customer, name:"), this);
    m_byVehicle->setChecked(true);
    m_licence = field(QStringLiteral("Licence"), this);
    m_customer = field(QStringLiteral("Customer name"), this);
    m_telephone = field(QStringLiteral("Telephone"), this);
    auto* telephoneLabel = new QLabel(QStringLiteral("&Telephone:"), this);
    telephoneLabel->setBuddy(m_telephone);
    auto* show = new QPushButton(QStringLiteral("&Show"), this);
    show->setDefault(true);
    ask->addWidget(m_byVehicle, 0, 0);
    ask->addWidget(m_licence, 0, 1);
    ask->addWidget(m_byCustomer, 1, 0);
    ask->addWidget(m_customer, 1, 1);
    ask->addWidget(telephoneLabel, 1, 2);
    ask->addWidget(m_telephone, 1, 3);
    ask->addWidget(show, 0, 3);
    ask->setColumnStretch(1, 2);
    ask->setColumnStretch(3, 1);
    layout->addLayout(ask);
    connect(show, &QPushButton::clicked, this, [this] { showAsked(); });
    connect(m_licence, &QLineEdit::returnPressed, this, [this] { showAsked(); });
    connect(m_telephone, &QLineEdit::returnPressed, this, [this] { showAsked(); });
    // Typing into a field switches to the search it belongs to, so Show searches by whatever was
    // typed last.
    connect(m_licence, &QLineEdit::textEdited, this, [this] { m_byVehicle->setChecked(true); });
    for (QLineEdit* customer : {m_customer, m_telephone})
        connect(customer, &QLineEdit::textEdited, this, [this] { m_byCustomer->setChecked(true); });

    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_heading);
    m_due = new QLabel(this);
    m_due->setObjectName(QStringLiteral("labelDue"));
    m_due->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_due);
    m_matches = new QListWidget(this);
    m_matches->setObjectName(QStringLiteral("listMatches"));
    m_matches->setAccessibleName(QStringLiteral("Matches"));
    m_matches->setMaximumHeight(160);
    m_matches->hide();
    layout->addWidget(m_matches);
    // Activating a match runs the callback stored at the same row by offer().
    connect(m_matches, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { chooseMatch(m_matches->row(item)); });

    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("File number"),
         QStringLiteral("Vehicle"), QStringLiteral("Distance"), QStringLiteral("Driven since"),
         QStringLiteral("Service"), QStringLiteral("Items"), QStringLiteral("Total")});
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Visits"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(true);
    m_view->verticalHeader()->hide();
    // Items takes the spare width; showJobs sets this again after sizing the columns to their
    // contents.
    m_view->horizontalHeader()->setSectionResizeMode(Items, QHeaderView::Stretch);
    connect(m_view, &QTableView::doubleClicked, this, [this] { openChosen(); });
    layout->addWidget(m_view, 1);

    auto* buttons = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("&Open in the main window"), this);
    m_print = new QPushButton(QStringLiteral("&Print…"), this);
    m_pdf = new QPushButton(QStringLiteral("Save as P&DF…"), this);
    m_export = new QPushButton(QStringLiteral("&Export CSV…"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(m_open);
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addWidget(m_export);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_open, &QPushButton::clicked, this, [this] { openChosen(); });
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Nothing is shown yet, so the four buttons stay disabled until showJobs finds jobs.
    for (QPushButton* button : {m_open, m_print, m_pdf, m_export})
        button->setEnabled(false);
    fitToScreen(this, QSize(1100, 560));
}

bool HistoryWindow::showAsked()
{
    if (m_byVehicle->isChecked())
        return findVehicle(m_licence->text());
    return findCustomer(m_customer->text(), m_telephone->text());
}

bool HistoryWindow::findVehicle(const QString& typed)
{
    // The licence as the main window stores it had it been typed in capitals: "lut5637" and
    // "LUT_5637" both ask for LUT_5637.
    const QString formed = VehicleForms::formLicence(typed.trimmed().toUpper());
    const Result<std::vector<RecordRow>> rows = m_records.jobsOfLicence(formed);
    // The formed licence is shown directly when it has jobs, when the read failed (so showJobs
    // reports the error), or when nothing was typed.
    if (!rows || !rows.value().empty() || typed.trimmed().isEmpty())
        return showVehicle(formed);
    // Otherwise the text as typed, not the formed licence, is matched, taking at most MostMatches
    // licences.
    const Result<QStringList> like = m_records.licencesLike(typed, MostMatches);
    // With no similar licence, or a failed search, the formed licence is shown with its empty
    // history.
    if (!like || like.value().isEmpty())
        return showVehicle(formed);
    // A single similar licence is shown without asking.
    if (like.value().size() == 1)
        return showVehicle(like.value().constFirst());
    // One callback per licence in the list's order, so row n of the match list shows licence n.
    std::vector<std::function<bool()>> choices;
    for (const QString& licence : like.value())
        choices.emplace_back([this, licence] { return showVehicle(licence); });
    // The previous subject is cleared, so the buttons cannot act on jobs that no longer fit the
    // heading.
    clearShown();
    offer(QStringLiteral("No vehicle has the licence %1; %2 licences hold \"%3\". Choose one:")
              .arg(formed)
              .arg(like.value().size())
              .arg(typed.trimmed()),
          like.value(), std::move(choices));
    return true;
}

bool HistoryWindow::findCustomer(const QString& name, const QString& telephone)
{
    const QString wantedName = name.trimmed();
    const QString wantedTelephone = telephone.trimmed();
    // An exact customer is tried first only when both a name and a telephone were given; a failed
    // read also goes straight to showCustomer, which shows the error.
    if (!wantedName.isEmpty() && !wantedTelephone.isEmpty()) {
        const Result<std::vector<RecordRow>> rows =
            m_records.jobsOfCustomer(wantedName, wantedTelephone);
        if (!rows || !rows.value().empty())
            return showCustomer(wantedName, wantedTelephone);
    }
    const Result<std::vector<CustomerMatch>> found =
        m_records.customersNamed(wantedName, MostMatches);
    // A failed name search shows the typed pair, and showJobs then reports what it finds.
    if (!found)
        return showCustomer(wantedName, wantedTelephone);
    // A telephone typed narrows the customers of that name to those whose number holds it.
    std::vector<CustomerMatch> matching;
    for (const CustomerMatch& customer : found.value()) {
        // An empty telephone is contained in every number, so without one all customers of the
        // name are kept.
        if (customer.telephone.contains(wantedTelephone))
            matching.push_back(customer);
    }
    // With no match, the typed pair is shown, which then reads as having no stored jobs or shows
    // the read error.
    if (matching.empty())
        return showCustomer(wantedName, wantedTelephone);
    if (matching.size() == 1)
        return showCustomer(matching.front().name, matching.front().telephone);
    QStringList entries;
    std::vector<std::function<bool()>> choices;
    for (const CustomerMatch& customer : matching) {
        // Each entry names the telephone, or "none" when it is empty, and the number of jobs.
        entries << QStringLiteral("%1, telephone %2 (%3)")
                       .arg(customer.name,
                            customer.telephone.isEmpty() ? QStringLiteral("none")
                                                         : customer.telephone,
                            counted(customer.jobs, QStringLiteral("job"), QStringLiteral("jobs")));
        choices.emplace_back(
            [this, customer] { return showCustomer(customer.name, customer.telephone); });
    }
    clearShown();
    offer(QStringLiteral("%1 customers match \"%2\". Choose one:")
              .arg(matching.size())
              .arg(wantedTelephone.isEmpty()
                       ? wantedName
                       : QStringLiteral("%1\", telephone \"%2").arg(wantedName, wantedTelephone)),
          entries, std::move(choices));
    return true;
}

void HistoryWindow::offer(const QString& heading, const QStringList& entries,
                          std::vector<std::function<bool()>> choices)
{
    // The list's rows and m_choices are replaced together, so row n always runs choice n.
    m_matches->clear();
    m_matches->addItems(entries);
    m_choices = std::move(choices);
    // An empty call, as from showVehicle and showCustomer, hides the list and leaves the heading
    // for showJobs to set.
    m_matches->setVisible(!entries.isEmpty());
    if (!entries.isEmpty()) {
        m_heading->setText(heading);
        m_matches->setCurrentRow(0);
    }
}

QStringList HistoryWindow::matches() const
{
    QStringList listed;
    for (int row = 0; row < m_matches->count(); ++row)
        listed << m_matches->item(row)->text();
    return listed;
}

bool HistoryWindow::chooseMatch(int row)
{
    if (row < 0 || row >= int(m_choices.size()))
        return false;
    // The choice outlives the list it came from.
    const std::function<bool()> choice = m_choices[std::size_t(row)];
    return choice();
}

void HistoryWindow::clearShown()
{
    m_model->removeRows(0, m_model->rowCount());
    m_visits.clear();
    m_grids.clear();
    m_subject.clear();
    m_dueLines.clear();
    m_due->clear();
    m_due->hide();
    for (QPushButton* button : {m_open, m_print, m_pdf, m_export})
        button->setEnabled(false);
}

bool HistoryWindow::showVehicle(const QString& licence)
{
    // The inputs are set to what is shown, so a later Show repeats this subject, also when it came
    // from a match.
    m_byVehicle->setChecked(true);
    m_licence->setText(licence);
    // Hides the match list and drops its callbacks; chooseMatch runs its own copy of the one that
    // led here.
    offer(QString(), {}, {});
    return showJobs(m_records.jobsOfLicence(licence), QStringLiteral("Vehicle %1").arg(licence));
}

bool HistoryWindow::showCustomer(const QString& customerName, const QString& telephone)
{
    m_byCustomer->setChecked(true);
    m_customer->setText(customerName);
    m_telephone->setText(telephone);
    offer(QString(), {}, {});
    return showJobs(m_records.jobsOfCustomer(customerName, telephone),
                    QStringLiteral("Customer %1, telephone %2").arg(customerName, telephone));
}

QString HistoryWindow::itemName(const JobRecord& job, int box)
{
    // Jobs saved before their lines were kept name their items by today's catalogue; each
    // model's table is read once for the jobs shown.
    const int type = job.position(FieldSlots::CarType);
    const int engine = job.position(FieldSlots::EngineType);
    // Cache key from the two positions, for example "2/5" for car type 2 and engine 5.
    const QString model = QStringLiteral("%1/%2").arg(type).arg(engine);
    auto known = m_grids.find(model);
    if (known == m_grids.end()) {
        ItemGrid grid;
        const auto types = m_catalogue.carTypeEntries();
        const auto engines = m_catalogue.engineEntries(type);
        // Positions outside the catalogue's lists, such as -1, leave the grid empty.
        if (type >= 0 && type < int(types.size()) && engine >= 0 && engine < int(engines.size())) {
            const std::optional<QString> table = m_catalogue.itemTableFor(ModelRange::modelKey(
                types[std::size_t(type)].name, engines[std::size_t(engine)].name));
            // A missing table or a failed read also ends in an empty grid, and the empty grid is
            // cached, so the catalogue is not asked again for this model.
            if (!table || !m_catalogue.readItemTable(*table, grid))
                grid = ItemGrid();
        }
        known = m_grids.emplace(model, std::move(grid)).first;
    }
    return known->second.ofBox(box, ItemGrid::Name);
}

bool HistoryWindow::showJobs(const Result<std::vector<RecordRow>>& rows, const QString& subject)
{
    // Cleared before anything else, so a failed read leaves no rows of the previous subject.
    clearShown();
    m_subject = subject;
    if (!rows) {
        m_heading->setText(
            QStringLiteral("%1: the stored jobs cannot be read: %2.").arg(subject, rows.error()));
        return false;
    }
    std::vector<StoredJob> jobs;
    jobs.reserve(rows.value().size());
    for (const RecordRow& row : rows.value()) {
        StoredJob job;
        // Missing values in a row become empty strings.
        for (int slot = 0; slot < FieldSlots::Count; ++slot)
            job.record[slot] = row[std::size_t(slot)].value_or(QString());
        const qint64 sequence = job.record[FieldSlots::Sequence].toLongLong();
        const auto lines = m_records.itemsOf(sequence);
        // A failed read of the lines or of what was taken leaves those fields at their defaults,
        // and the job is still shown.
        if (lines)
            job.lines = lines.value();
        if (const auto taken = m_records.linesTaken(sequence); taken)
            job.taken = taken.value();
        jobs.push_back(std::move(job));
    }
    // Due lines are worked out only for a vehicle's history; for a customer they are emptied.
    m_dueLines = m_byVehicle->isChecked() ? dueLinesOf(rows.value()) : QStringList();
    m_due->setText(m_dueLines.join(QLatin1Char('\n')));
    m_due->setVisible(!m_dueLines.isEmpty());
    m_visits = VehicleHistory::visits(
        jobs, [this](const JobRecord& job, int box) { return itemName(job, box); });
    for (const HistoryVisit& visit : m_visits) {
        QList<QStandardItem*> cells;
        QString items = visit.items.join(QStringLiteral(", "));
        if (!visit.linesNote.isEmpty())
            items += QStringLiteral("\n") + visit.linesNote;
        for (const QString& text :
             {visit.date, visit.time, visit.fileNumber, visit.licence, visit.distance,
              drivenText(visit), visit.service, items, visit.total}) {
            auto* cell = new QStandardItem(text);
            // Each cell carries the job's sequence under Qt::UserRole.
            cell->setData(QVariant::fromValue(visit.sequence), Qt::UserRole);
            cells << cell;
        }
        // Distance, Driven and Total index into the nine cells, which follow the column order.
        for (int column : {Distance, Driven, Total})
            cells[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow(cells);
    }
    // One vehicle's history names its licence in the heading; a customer's names it per job.
    m_view->setColumnHidden(Vehicle, m_byVehicle->isChecked());
    // Sizing to contents undoes the stretch of Items, so it is set again right after.
    m_view->resizeColumnsToContents();
    m_view->horizontalHeader()->setSectionResizeMode(Items, QHeaderView::Stretch);
    m_view->resizeRowsToContents();
    const bool any = !m_visits.empty();
    QString heading =
        any ? QStringLiteral("%1: %2, newest first.")
                  .arg(subject, counted(qint64(m_visits.size()), QStringLiteral("job"),
                                        QStringLiteral("jobs")))
            : QStringLiteral("%1: no stored jobs.").arg(subject);
    // Only a vehicle's heading names the last customer, taken from the newest visit.
    if (any && !m_visits.front().customer.isEmpty() && m_byVehicle->isChecked())
        heading += QStringLiteral(" Last customer: %1, %2.")
                       .arg(m_visits.front().customer, m_visits.front().telephone);
    m_heading->setText(heading);
    for (QPushButton* button : {m_open, m_print, m_pdf, m_export})
        button->setEnabled(any);
    // The newest visit is selected, so Open works without a click first.
    if (any)
        m_view->selectRow(0);
    return true;
}

QStringList HistoryWindow::dueLinesOf(const std::vector<RecordRow>& rows) const
{
    // No rows means no due lines and no catalogue read.
    if (rows.empty())
        return {};
    const auto intervals = m_catalogue.serviceIntervals();
    // A failed interval read gives one line with the reason instead of no lines at all.
    if (!intervals)
        return {oneFullStop(QStringLiteral("When the services are due cannot be told: %1.")
                                .arg(intervals.error()))};
    return ServiceDue::lines(ServiceDue::nextDue(ServiceDue::visitsOf(rows), intervals.value()),
                             m_services.clock.now().date());
}

QString HistoryWindow::title() const
{
    // Empty before any subject is shown.
    return m_subject.isEmpty() ? QString() : QStringLiteral("History: ") + m_subject;
}

void HistoryWindow::openChosen()
{
    const QModelIndex chosen = m_view->currentIndex();
    // Does nothing without a current row or when m_openJobs is empty.
    if (!chosen.isValid() || !m_openJobs)
        return;
    std::vector<FoundRecord> found;
    // Every visit goes along with a number counted from 1, its sequence, date and licence, so the
    // whole list is passed together with the chosen row.
    for (std::size_t n = 0; n < m_visits.size(); ++n)
        found.push_back(
            {qint64(n + 1), m_visits[n].sequence, m_visits[n].date, m_visits[n].licence});
    m_openJobs(found, chosen.row());
}

void HistoryWindow::composeDocument(QTextDocument& document) const
{
    const auto cell = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<h2>%1</h2>").arg(cell(title()));
    const QString workshop = m_services.settings.workshopLine();
    if (!workshop.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(cell(workshop));
    // The customer line is taken from the newest visit.
    if (!m_visits.empty())
        html += QStringLiteral("<p>Customer: %1, telephone %2. %3, newest first.</p>")
                    .arg(cell(m_visits.front().customer), cell(m_visits.front().telephone),
                         counted(qint64(m_visits.size()), QStringLiteral("job"),
                                 QStringLiteral("jobs")));
    for (const QString& due : m_dueLines)
        html += QStringLiteral("<p>%1</p>").arg(cell(due));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                           "width=\"100%\"><thead><tr>");
    // Columns hidden in the table, such as Vehicle for one vehicle, are left out of the printout
    // in the header and the rows alike.
    for (int column = 0; column < ColumnCount; ++column) {
        if (!m_view->isColumnHidden(column))
            html += QStringLiteral("<th>%1</th>")
                        .arg(cell(m_model->horizontalHeaderItem(column)->text()));
    }
    html += QStringLiteral("</tr></thead>");
    for (const HistoryVisit& visit : m_visits) {
        QStringList items;
        for (const QString& item : visit.items)
            items << cell(item);
        // The items are joined with line breaks, with the lines note last, in italics.
        if (!visit.linesNote.isEmpty())
            items << QStringLiteral("<i>%1</i>").arg(cell(visit.linesNote));
        html += QStringLiteral("<tr>");
        // cells follows the model's column order, so cells.at(column) pairs with the header of the
        // same column.
        const QStringList cells{cell(visit.date),       cell(visit.time),
                                cell(visit.fileNumber), cell(visit.licence),
                                cell(visit.distance),   cell(drivenText(visit)),
                                cell(visit.service),    items.join(QStringLiteral("<br>")),
                                cell(visit.total)};
        for (int column = 0; column < ColumnCount; ++column) {
            if (!m_view->isColumnHidden(column))
                html += QStringLiteral("<td>%1</td>").arg(cells.at(column));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    document.setHtml(html);
}

bool HistoryWindow::printTo(const QString& pdfFile)
{
    const std::optional<QString> done = printWorkshopDocument(
        m_services, title(), QStringLiteral("The history"),
        [this](QTextDocument& document) { composeDocument(document); }, pdfFile, this);
    if (done)
        m_heading->setText(*done);
    return done.has_value();
}

bool HistoryWindow::print()
{
    if (m_visits.empty())
        return false;
    return printTo(QString());
}

QString HistoryWindow::fileName() const
{
    QString name = m_subject;
    // Each run of characters other than letters, digits, _ and - becomes one hyphen: "Vehicle
    // LUT_5637" gives "Vehicle-LUT_5637".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    return name;
}

bool HistoryWindow::exportCsv()
{
    if (m_visits.empty())
        return false;
    // The export covers exactly the visits shown, by sequence, newest first.
    std::vector<qint64> sequences;
    for (const HistoryVisit& visit : m_visits)
        sequences.push_back(visit.sequence);
    return exportJobs(m_services, m_records, sequences,
                      QStringLiteral("history-%1.csv").arg(fileName()), this);
}

bool HistoryWindow::saveAsPdf()
{
    if (m_visits.empty())
        return false;
    const QString name = fileName();
    // Suggested in the user's documents folder, named after the subject through fileName().
    const std::optional<QString> path = m_services.dialogs.chooseFileToSave(
        QStringLiteral("Save the history as PDF"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("history-%1.pdf").arg(name)),
        QStringLiteral("PDF files (*.pdf)"), this);
    if (!path)
        return false;
    return printTo(*path);
}
