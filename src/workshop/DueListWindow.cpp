/*
 * Window that asks for a number of days, reads the due list through a DueListRun and shows it in a
 * table over a DueListModel. showDueList records the day and the number of days asked for, locks
 * the inputs through setRunning and starts the run. Progress moves the bar; the result fills the
 * model and the status line. The row buttons are enabled only while rows exist and no run is
 * going. The printout, PDF and CSV are all built from the model's text(), so they match the table.
 * Marking a row contacted writes through ReminderStore and then removes the row locally.
 */
#include "DueListWindow.h"

#include "DocumentPrint.h"
#include "DueListModel.h"
#include "DueListRun.h"
#include "core/Counted.h"
#include "core/Csv.h"
#include "core/FullStop.h"
#include "core/JobFacts.h"
#include "core/WholeFile.h"
#include "platform/Services.h"
#include "platform/WindowPlacement.h"
#include "store/ReminderStore.h"
#include "store/WorkshopStores.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTextDocument>

DueListWindow::DueListWindow(Services& services, WorkshopStores& stores, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_stores(stores)
    , m_run(new DueListRun(this))
    , m_model(new DueListModel(this))
{
    setObjectName(QStringLiteral("DueListWindow"));
    setWindowTitle(QStringLiteral("Due for service - Garvex"));
    auto* layout = new QVBoxLayout(this);

    auto* ask = new QHBoxLayout;
    auto* daysLabel = new QLabel(QStringLiteral("Overdue, or due within the next &days:"), this);
    m_days = new QSpinBox(this);
    m_days->setRange(0, 3650);
    m_days->setValue(30);
    m_days->setAccessibleName(QStringLiteral("Days ahead"));
    daysLabel->setBuddy(m_days);
    m_show = new QPushButton(QStringLiteral("&Show"), this);
    m_show->setDefault(true);
    m_progress = new QProgressBar(this);
    // The bar counts in thousandths: showProgress turns a fraction of 0.25 into 250.
    m_progress->setRange(0, 1000);
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ask->addWidget(daysLabel);
    ask->addWidget(m_days);
    ask->addWidget(m_show);
    ask->addWidget(m_progress, 1);
    ask->addWidget(m_cancel);
    layout->addLayout(ask);
    connect(m_show, &QPushButton::clicked, this, [this] { showDueList(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Vehicles due for service"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);
    // Every reset from setEntries re-evaluates the row buttons, so an empty result disables them.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });

    auto* buttons = new QHBoxLayout;
    m_mark = new QPushButton(QStringLiteral("&Mark contacted"), this);
    m_print = new QPushButton(QStringLiteral("&Print…"), this);
    m_pdf = new QPushButton(QStringLiteral("Save as P&DF…"), this);
    m_export = new QPushButton(QStringLiteral("&Export CSV…"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(m_mark);
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addWidget(m_export);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_mark, &QPushButton::clicked, this, [this] { markContacted(); });
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Both callbacks run on this window's thread, because DueListRun delivers them by queued
    // calls.
    m_run->setProgress([this](double done) { showProgress(done); });
    m_run->setFinished([this](Result<DueScanResult>& result) { showResult(result); });
    // Starts idle: Cancel is disabled and the bar is hidden while its value is still 0.
    setRunning(false);
    updateButtons();
    fitToScreen(this, QSize(1100, 600));
}

DueListWindow::~DueListWindow() = default;

void DueListWindow::setDays(int days)
{
    m_days->setValue(days);
}

int DueListWindow::days() const
{
    return m_days->value();
}

QDate DueListWindow::today() const
{
    return m_services.clock.now().date();
}

bool DueListWindow::isRunning() const
{
    return m_run->isRunning();
}

QString DueListWindow::statusText() const
{
    return m_status->text();
}

void DueListWindow::showDueList()
{
    // The list reads the database on a connection of its own, beside the window's.
    m_listedOn = today();
    // The day and the number of days are kept as asked, so the status line, title and file names
    // still describe this list if the spin box is changed afterwards.
    m_listedDays = days();
    m_progress->setValue(0);
    m_status->setText(QStringLiteral("Reading the jobs…"));
    setRunning(true);
    // start() cancels an earlier run itself, though Show is disabled while one is going.
    m_run->start(m_stores.database().address(), m_listedOn, m_listedDays);
}

void DueListWindow::cancel()
{
    // Does nothing when idle, so closing the window after a finished read keeps its status line.
    if (!m_run->isRunning())
        return;
    // The model is left alone, so the rows of the last completed read stay in the table.
    m_run->cancel();
    setRunning(false);
    m_status->setText(QStringLiteral("Cancelled; the list shows what was read before."));
}

void DueListWindow::showProgress(double done)
{
    // done is a fraction from 0 to 1; for example, 0.4 shows 400 of 1000.
    m_progress->setValue(int(done * 1000));
}

void DueListWindow::showResult(Result<DueScanResult>& result)
{
    // Called first, so the inputs and buttons are restored also when the read failed.
    setRunning(false);
    if (!result) {
        m_status->setText(
            oneFullStop(QStringLiteral("The due list cannot be read: %1.").arg(result.error())));
        return;
    }
    DueScanResult& found = result.value();
    // After an error the bar keeps its last value and the model its old rows; only success reaches
    // here.
    m_progress->setValue(1000);
    const std::size_t listed = found.entries.size();
    // The rows are moved out of the result rather than copied; m_listedOn travels with them to
    // decide which rows read as overdue.
    m_model->setEntries(std::move(found.entries), m_listedOn);
    m_view->resizeColumnsToContents();
    // The day named is m_listedOn plus m_listedDays; for example, listed on the 1st with 30 days,
    // it names the 31st.
    QString text =
        QStringLiteral("%1 due by %2 (overdue included), of %3 in %4.")
            .arg(counted(qint64(listed), QStringLiteral("service"), QStringLiteral("services")),
                 ServiceDue::dayText(m_listedOn.addDays(m_listedDays)),
                 counted(found.vehicles, QStringLiteral("vehicle"), QStringLiteral("vehicles")),
                 counted(found.jobs, QStringLiteral("job"), QStringLiteral("jobs")));
    // Jobs the scan could not use are only counted, with the verb agreeing: "1 job was", "3 jobs
    // were".
    if (found.skippedJobs > 0)
        text += QStringLiteral(" %1 without a readable distance or date %2 left out.")
                    .arg(counted(found.skippedJobs, QStringLiteral("job"), QStringLiteral("jobs")),
                         found.skippedJobs == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    m_status->setText(text);
}

void DueListWindow::setRunning(bool running)
{
    m_show->setEnabled(!running);
    m_days->setEnabled(!running);
    m_cancel->setEnabled(running);
    // After a run has moved the bar, it stays visible, showing how far a finished or cancelled
    // read got; before any run it stays hidden.
    m_progress->setVisible(running || m_progress->value() > 0);
    updateButtons();
}

void DueListWindow::updateButtons()
{
    // The four row buttons need rows and no run going; Show and Cancel are handled in setRunning.
    const bool any = m_model->rowCount() > 0 && !m_run->isRunning();
    for (QPushButton* button : {m_mark, m_print, m_pdf, m_export})
        button->setEnabled(any);
}

bool DueListWindow::markContacted()
{
    const QModelIndex chosen = m_view->currentIndex();
    if (!chosen.isValid()) {
        m_status->setText(QStringLiteral("Please choose a vehicle first."));
        return false;
    }
    // Copied, because removeEntry below destroys the model's element while its fields are still
    // needed for the status line.
    const DueEntry entry = m_model->entries()[std::size_t(chosen.row())];
    const Status marked =
        ReminderStore(m_stores.database())
            .markContacted({entry.licence, entry.due.service, today(), entry.newestSequence});
    if (!marked) {
        m_services.messages.inform(
            QStringLiteral("%1 was NOT marked as contacted: %2").arg(entry.licence, marked.error()),
            this);
        return false;
    }
    // The row is removed only after the store succeeded; on failure the list stays unchanged.
    m_model->removeEntry(chosen.row());
    updateButtons();
    m_status->setText(QStringLiteral("%1 (%2) marked as contacted on %3.")
                          .arg(entry.licence, JobFacts::serviceName(entry.due.service),
                               ServiceDue::dayText(today())));
    return true;
}

QString DueListWindow::title() const
{
    // Names the last day of the window asked for, so a 30-day list made on the 1st is titled by
    // the 31st.
    return QStringLiteral("Due for service by %1")
        .arg(ServiceDue::dayText(m_listedOn.addDays(m_listedDays)));
}

void DueListWindow::composeDocument(QTextDocument& document) const
{
    // Every cell is HTML-escaped, so a name holding < or & prints as typed.
    const auto cell = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<h2>%1</h2>").arg(cell(title()));
    const QString workshop = m_services.settings.workshopLine();
    if (!workshop.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(cell(workshop));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                           "width=\"100%\"><thead><tr>");
    for (const QString& header : DueListModel::headers())
        html += QStringLiteral("<th>%1</th>").arg(cell(header));
    html += QStringLiteral("</tr></thead>");
    // Rows and columns come from the model in table order, through the same text() the view shows.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < DueListModel::ColumnCount; ++column)
            html += QStringLiteral("<td>%1</td>").arg(cell(m_model->text(row, column)));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    document.setHtml(html);
}

bool DueListWindow::printTo(const QString& pdfFile)
{
    const std::optional<QString> done = printWorkshopDocument(
        m_services, title(), QStringLiteral("The due list"),
        [this](QTextDocument& document) { composeDocument(document); }, pdfFile, this);
    if (done)
        m_status->setText(*done);
    return done.has_value();
}

bool DueListWindow::print()
{
    // An empty list is never printed, even when called directly while the button is disabled.
    if (m_model->rowCount() == 0)
        return false;
    return printTo(QString());
}

QString DueListWindow::suggestedName(const QString& extension) const
{
    // The name carries the last day of the listed window in ISO form, so lists for different
    // windows get different names.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("due-for-service-%1.%2")
                      .arg(m_listedOn.addDays(m_listedDays).toString(Qt::ISODate), extension));
}

bool DueListWindow::saveAsPdf()
{
    if (m_model->rowCount() == 0)
        return false;
    const std::optional<QString> path = m_services.dialogs.chooseFileToSave(
        QStringLiteral("Save the due list as PDF"), suggestedName(QStringLiteral("pdf")),
        QStringLiteral("PDF files (*.pdf)"), this);
    if (!path)
        return false;
    return printTo(*path);
}

bool DueListWindow::exportCsv()
{
    if (m_model->rowCount() == 0)
        return false;
    const std::optional<QString> path = m_services.dialogs.chooseFileToSave(
        QStringLiteral("Export the due list"), suggestedName(QStringLiteral("csv")),
        QStringLiteral("CSV files (*.csv)"), this);
    if (!path)
        return false;
    // The header row comes first, then one row per model row with the same text as the table.
    std::vector<QStringList> rows{DueListModel::headers()};
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < DueListModel::ColumnCount; ++column)
            fields << m_model->text(row, column);
        rows.push_back(fields);
    }
    // Written under a name of its own and put in place when every byte is on the disk.
    WholeFile file(*path);
    QString failure;
    // The steps stop at the first failure, and each records its own reason. When Csv::write fails
    // without a device error, a fixed reason is used, so the message never ends in an empty
    // reason.
    if (!file.open(QIODevice::WriteOnly))
        failure = file.errorString();
    else if (!Csv::write(file, rows, Csv::Comma))
        failure = file.errorString().isEmpty() ? QStringLiteral("it could not be written")
                                               : file.errorString();
    else if (!file.commit())
        failure = file.errorString();
    // Every failure, whichever step it came from, ends in the same cancel() of the file and the
    // same message.
    if (!failure.isEmpty()) {
        file.cancel();
        m_services.messages.inform(QStringLiteral("The due list was NOT exported to \"%1\": %2.")
                                       .arg(QDir::toNativeSeparators(*path), failure),
                                   this);
        return false;
    }
    m_status->setText(
        QStringLiteral("The due list was exported to %1.").arg(QDir::toNativeSeparators(*path)));
    return true;
}

void DueListWindow::closeEvent(QCloseEvent* event)
{
    // A read still going is of no use once the window is closed.
    cancel();
    // The close always goes ahead; cancel() does nothing when no read is going.
    event->accept();
}
