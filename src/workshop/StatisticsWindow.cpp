/*
 * A window where the user picks a period, starts a job count, follows its progress and sees the
 * result as a table beside three charts, then exports the charts as PNG or the table as CSV. The
 * Show button calls showStatistics, which builds the period and the catalogue names and starts
 * StatisticsRun; the run's callbacks lead to showProgress and showResult. m_result keeps the last
 * successful result: a failed or cancelled count leaves it, the table and the charts as they were,
 * and the exports are enabled only while a result exists and no count is running. Closing the
 * window cancels a count still going.
 */
#include "StatisticsWindow.h"

#include "StatisticsRun.h"
#include "StatisticsTableModel.h"
#include "core/Counted.h"
#include "core/Csv.h"
#include "core/FullStop.h"
#include "core/WholeFile.h"
#include "platform/Services.h"
#include "platform/WindowPlacement.h"
#include "store/WorkshopStores.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QPieSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QValueAxis>

namespace {
// A chart view with a name for screen readers and antialiasing turned on; the window fills it
// later through showCharts.
QChartView* chartView(const QString& accessibleName, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setAccessibleName(accessibleName);
    view->setRenderHint(QPainter::Antialiasing);
    // Three stacked charts and the rows around them fit a screen of 768 lines.
    view->setMinimumSize(320, 170);
    return view;
}

// A bar chart of one figure per month.
QChart* monthChart(const QString& title, const QString& setName,
                   const std::vector<StatisticsResult::Month>& months,
                   qint64 StatisticsFigure::*figure, const QColor& color)
{
    // figure is a pointer to a member of StatisticsFigure, so the same function draws the jobs
    // chart and the revenue chart.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    auto* set = new QBarSet(setName);
    set->setColor(color);
    QStringList categories;
    qint64 highest = 0;
    for (const StatisticsResult::Month& month : months) {
        *set << double(month.figure.*figure);
        highest = std::max(highest, month.figure.*figure);
        // Each category is a short English month name and a two-digit year: March 2024 becomes
        // "Mar 24", and 2005 gives "05".
        categories << QStringLiteral("%1 %2")
                          .arg(QLocale::c().monthName(month.month, QLocale::ShortFormat))
                          .arg(month.year % 100, 2, 10, QLatin1Char('0'));
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    // Upright labels would be cut short beyond half a year.
    if (categories.size() > 6)
        axisX->setLabelsAngle(-90);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    // With a highest value below 5, the axis goes up to max(highest, 1) with a tick for each whole
    // number: a highest of 3 gives 0 to 3 with ticks 0, 1, 2 and 3, and a highest of 0 gives 0 to
    // 1.
    if (highest < 5) {
        // Whole numbers only: a tick per unit, never a tick between 0 and 1 shown as 0.
        const qint64 top = std::max<qint64>(highest, 1);
        axisY->setRange(0, double(top));
        axisY->setTickCount(int(top) + 1);
    } else {
        // Ten percent of headroom above the highest bar before the range is rounded to nice
        // numbers; a highest of 200 starts from 0 to 220.
        axisY->setRange(0, double(highest) * 1.1);
        axisY->applyNiceNumbers();
    }
    // Labels without decimals, as the figures are whole numbers.
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    return chart;
}

QChart* serviceChart(const std::vector<StatisticsResult::Line>& services)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Revenue by service type"));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* series = new QPieSeries;
    for (const StatisticsResult::Line& service : services) {
        // Only services with positive revenue become slices, since a pie cannot show a zero or
        // negative share.
        if (service.figure.revenue <= 0)
            continue;
        QPieSlice* slice = series->append(
            QStringLiteral("%1: %2").arg(service.name, QLocale().toString(service.figure.revenue)),
            double(service.figure.revenue));
        // The labels on the slices are hidden; each service's name and revenue still show through
        // its slice label in the legend on the right.
        slice->setLabelVisible(false);
    }
    chart->addSeries(series);
    return chart;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The buddy lets the label's mnemonic, such as Alt+P for "&Period:", move focus to the field.
    label->setBuddy(buddy);
    return label;
}
} // namespace

StatisticsWindow::StatisticsWindow(Services& services, WorkshopStores& stores, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_stores(stores)
    , m_run(new StatisticsRun(this))
    , m_table(new StatisticsTableModel(this))
{
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(QStringLiteral("Statistics - Garvex"));
    auto* layout = new QVBoxLayout(this);
    // The period row creates m_show and m_kind, which the connections below use, so it has to be
    // built first.
    buildPeriodRow(layout);

    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(QStringLiteral("Progress of the count"));
    m_progress->setRange(0, 100);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_cancel);
    progressRow->addWidget(m_status, 1);
    layout->addLayout(progressRow);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_charts = new QWidget(splitter);
    m_charts->setObjectName(QStringLiteral("StatisticsCharts"));
    auto* charts = new QGridLayout(m_charts);
    charts->setContentsMargins(0, 0, 0, 0);
    m_jobsChart = chartView(QStringLiteral("Jobs per month"), m_charts);
    m_revenueChart = chartView(QStringLiteral("Revenue per month"), m_charts);
    m_serviceChart = chartView(QStringLiteral("Revenue by service type"), m_charts);
    charts->addWidget(m_jobsChart, 0, 0);
    charts->addWidget(m_revenueChart, 1, 0);
    charts->addWidget(m_serviceChart, 2, 0);
    m_view = new QTableView(splitter);
    m_view->setModel(m_table);
    m_view->setAccessibleName(QStringLiteral("Statistics figures"));
    m_view->verticalHeader()->hide();
    // Rows are as tall as a line of the font plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionResizeMode(StatisticsTableModel::Name,
                                                     QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);
    splitter->addWidget(m_charts);
    splitter->addWidget(m_view);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({680, 580});
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    m_exportChart = new QPushButton(QStringLiteral("Export chart as PNG…"), this);
    m_exportTable = new QPushButton(QStringLiteral("Export table as CSV…"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(m_exportChart);
    bottom->addWidget(m_exportTable);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // Every button and the run's callbacks are connected to this window, so nothing is called on
    // it once it is gone.
    connect(m_show, &QPushButton::clicked, this, [this] { showStatistics(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_exportChart, &QPushButton::clicked, this, [this] { exportChart(); });
    connect(m_exportTable, &QPushButton::clicked, this, [this] { exportTable(); });
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { periodKindChosen(); });
    m_run->setProgress([this](double done) { showProgress(done); });
    m_run->setFinished([this](const Result<StatisticsResult>& result) { showResult(result); });

    // No result exists yet, so this hides the progress bar and disables Cancel and both exports.
    setRunning(false);
    // The period kind was set to Year before its signal was connected, so the field states are
    // brought in line here by hand.
    periodKindChosen();
    fitToScreen(this, QSize(1280, 860));
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::buildPeriodRow(QBoxLayout* layout)
{
    // Today comes from the services' clock, not from the system date.
    const QDate today = m_services.clock.now().date();
    auto* row = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->addItems({QStringLiteral("Month"), QStringLiteral("Quarter"), QStringLiteral("Year"),
                      QStringLiteral("From – to"), QStringLiteral("All dates")});
    m_kind->setAccessibleName(QStringLiteral("Kind of period"));
    // The combo's item order has to match the PeriodKind values, because chosenPeriod and
    // periodKindChosen compare the current index with them.
    m_kind->setCurrentIndex(Year);
    m_year = new QSpinBox(this);
    m_year->setRange(1900, 9999);
    m_year->setValue(today.year());
    m_year->setAccessibleName(QStringLiteral("Year"));
    m_month = new QComboBox(this);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QLocale::c().monthName(month));
    m_month->setCurrentIndex(today.month() - 1);
    m_month->setAccessibleName(QStringLiteral("Month"));
    m_quarter = new QComboBox(this);
    m_quarter->addItems({QStringLiteral("Q1 (Jan – Mar)"), QStringLiteral("Q2 (Apr – Jun)"),
                         QStringLiteral("Q3 (Jul – Sep)"), QStringLiteral("Q4 (Oct – Dec)")});
    // The quarter is worked out from the month: August gives (8 - 1) / 3 = 2, so Q3.
    m_quarter->setCurrentIndex((today.month() - 1) / 3);
    m_quarter->setAccessibleName(QStringLiteral("Quarter"));
    // The range starts on 1 January of this year and ends today.
    m_from = new QDateEdit(QDate(today.year(), 1, 1), this);
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_from->setAccessibleName(QStringLiteral("From"));
    m_to = new QDateEdit(today, this);
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_to->setAccessibleName(QStringLiteral("To"));
    m_show = new QPushButton(QStringLiteral("&Show"), this);

    row->addWidget(labelFor(QStringLiteral("&Period:"), m_kind, this));
    row->addWidget(m_kind);
    row->addWidget(labelFor(QStringLiteral("&Year:"), m_year, this));
    row->addWidget(m_year);
    row->addWidget(labelFor(QStringLiteral("&Month:"), m_month, this));
    row->addWidget(m_month);
    row->addWidget(labelFor(QStringLiteral("&Quarter:"), m_quarter, this));
    row->addWidget(m_quarter);
    row->addWidget(labelFor(QStringLiteral("&From:"), m_from, this));
    row->addWidget(m_from);
    row->addWidget(labelFor(QStringLiteral("&To:"), m_to, this));
    row->addWidget(m_to);
    row->addWidget(m_show);
    row->addStretch();
    layout->addLayout(row);
}

void StatisticsWindow::setPeriodKind(PeriodKind kind)
{
    m_kind->setCurrentIndex(kind);
}

void StatisticsWindow::periodKindChosen()
{
    const int kind = m_kind->currentIndex();
    // The year applies to the month, quarter and year kinds; "From – to" and "All dates" leave it
    // disabled.
    m_year->setEnabled(kind == Month || kind == Quarter || kind == Year);
    m_month->setEnabled(kind == Month);
    m_quarter->setEnabled(kind == Quarter);
    m_from->setEnabled(kind == FromTo);
    m_to->setEnabled(kind == FromTo);
}

StatisticsPeriod StatisticsWindow::chosenPeriod() const
{
    switch (m_kind->currentIndex()) {
    case Month:
        // Combo indexes count from 0, months and quarters from 1.
        return StatisticsPeriod::month(m_year->value(), m_month->currentIndex() + 1);
    case Quarter:
        return StatisticsPeriod::quarter(m_year->value(), m_quarter->currentIndex() + 1);
    case Year:
        return StatisticsPeriod::year(m_year->value());
    case FromTo:
        return StatisticsPeriod::range(m_from->date(), m_to->date());
    default:
        // The default case takes "All dates", the last item.
        return StatisticsPeriod::all();
    }
}

void StatisticsWindow::showStatistics()
{
    const StatisticsPeriod period = chosenPeriod();
    // The count reads the database on a connection of its own, beside the window's.
    m_status->setText(QStringLiteral("Counting the jobs of %1…").arg(period.caption()));
    m_progress->setValue(0);
    setRunning(true);
    // The names are read from the catalogue on this thread before the run starts; the count itself
    // uses the database's address, not the window's connection.
    m_run->start(m_stores.database().address(), period,
                 StatisticsRun::namesOf(m_stores.catalogue()));
}

void StatisticsWindow::cancel()
{
    // Does nothing when no count is running, so closeEvent can call it at any time.
    if (!m_run->isRunning())
        return;
    m_run->cancel();
    setRunning(false);
    // Cancelling leaves m_result, the table and the charts as the last count left them.
    m_status->setText(QStringLiteral("Cancelled; the figures shown are those of the last count."));
}

bool StatisticsWindow::isRunning() const
{
    return m_run->isRunning();
}

QString StatisticsWindow::statusText() const
{
    return m_status->text();
}

void StatisticsWindow::setRunning(bool running)
{
    m_progress->setVisible(running);
    m_cancel->setEnabled(running);
    // The exports write m_result, so they stay disabled until a count has succeeded.
    m_exportChart->setEnabled(!running && m_result.has_value());
    m_exportTable->setEnabled(!running && m_result.has_value());
}

void StatisticsWindow::showProgress(double done)
{
    // done runs from 0 to 1; 0.374 shows as 37.
    m_progress->setValue(int(done * 100));
}

void StatisticsWindow::showResult(const Result<StatisticsResult>& result)
{
    // A failed count leaves the previous result on screen; the reason goes both to the status line
    // and to a message.
    if (!result) {
        setRunning(false);
        m_status->setText(
            oneFullStop(QStringLiteral("The jobs cannot be counted: %1.").arg(result.error())));
        m_services.messages.inform(
            QStringLiteral("The statistics cannot be shown: %1.").arg(result.error()), this);
        return;
    }
    // The result is kept so that the exports and the suggested file names use the figures on
    // screen.
    m_result = result.value();
    m_table->setResult(*m_result);
    showCharts(*m_result);
    // Called after m_result is set so that the exports become enabled.
    setRunning(false);
    const StatisticsResult& shown = *m_result;
    QString status =
        QStringLiteral("%1: %2, revenue %3.")
            .arg(shown.period.caption(),
                 counted(shown.total.jobs, QStringLiteral("job"), QStringLiteral("jobs")),
                 QLocale().toString(shown.total.revenue));
    // Undated jobs are described differently depending on whether the result counted them, with
    // "is" or "are" to match their number.
    if (shown.undated.jobs > 0)
        status +=
            shown.undatedCounted
                ? QStringLiteral(" %1 whose date cannot be read %2 counted as undated.")
                      .arg(counted(shown.undated.jobs, QStringLiteral("job"),
                                   QStringLiteral("jobs")),
                           shown.undated.jobs == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                : QStringLiteral(" %1 whose date cannot be read %2 not placed in any "
                                 "period.")
                      .arg(counted(shown.undated.jobs, QStringLiteral("job"),
                                   QStringLiteral("jobs")),
                           shown.undated.jobs == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    // A single job without a total gets its own wording; more jobs are counted in the current
    // locale.
    if (shown.withoutTotal > 0)
        status += shown.withoutTotal == 1 ? QStringLiteral(" 1 job has no total.")
                                          : QStringLiteral(" %1 jobs have no total.")
                                                .arg(QLocale().toString(shown.withoutTotal));
    m_status->setText(status);
}

void StatisticsWindow::showCharts(const StatisticsResult& result)
{
    // The old chart is deleted by hand, because setChart hands it back without deleting it.
    const auto replace = [](QChartView* view, QChart* chart) {
        QChart* old = view->chart();
        view->setChart(chart);
        delete old;
    };
    // The same months feed both bar charts, which differ only in the figure drawn and the colour.
    replace(m_jobsChart, monthChart(QStringLiteral("Jobs per month"), QStringLiteral("Jobs"),
                                    result.months, &StatisticsFigure::jobs, QColor(0x3a6ea5)));
    replace(m_revenueChart,
            monthChart(QStringLiteral("Revenue per month"), QStringLiteral("Revenue"),
                       result.months, &StatisticsFigure::revenue, QColor(0x5a9e4b)));
    replace(m_serviceChart, serviceChart(result.services));
}

QString StatisticsWindow::suggestedName(const QString& extension) const
{
    // The file is named after the shown period, with "statistics" when there is none yet.
    QString period = m_result ? m_result->period.caption() : QStringLiteral("statistics");
    // Spaces become dashes, so a caption "A B" gives "statistics-A-B.png" in the Documents folder.
    period.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("statistics-%1.%2").arg(period, extension));
}

bool StatisticsWindow::saveFile(const QString& path, const QString& what,
                                const std::function<bool(QIODevice&)>& write)
{
    // Written under a name of its own and put in place when every byte is on the disk.
    WholeFile file(path);
    // Only the first step that fails is tried: its reason is kept and the later steps are skipped.
    QString failure;
    if (!file.open(QIODevice::WriteOnly))
        failure = file.errorString();
    else if (!write(file))
        failure = file.errorString().isEmpty() ? QStringLiteral("it could not be written")
                                               : file.errorString();
    else if (!file.commit())
        failure = file.errorString();
    if (!failure.isEmpty()) {
        // A failed export discards what was written.
        file.cancel();
        m_services.messages.inform(QStringLiteral("The %1 was NOT exported to \"%2\": %3.")
                                       .arg(what, QDir::toNativeSeparators(path), failure),
                                   this);
        return false;
    }
    // Success is told only in the status line, while a failure gets a message as well.
    m_status->setText(
        QStringLiteral("The %1 was exported to %2.").arg(what, QDir::toNativeSeparators(path)));
    return true;
}

bool StatisticsWindow::exportChart()
{
    if (!m_result)
        return false;
    const std::optional<QString> path = m_services.dialogs.chooseFileToSave(
        QStringLiteral("Export the charts"), suggestedName(QStringLiteral("png")),
        QStringLiteral("PNG pictures (*.png)"), this);
    if (!path)
        return false;
    // The whole chart area is grabbed as it shows on screen, all three charts in one picture at
    // their current size.
    const QImage picture = m_charts->grab().toImage();
    return saveFile(*path, QStringLiteral("chart"), [&](QIODevice& device) {
        QImageWriter writer(&device, "png");
        return writer.write(picture);
    });
}

bool StatisticsWindow::exportTable()
{
    if (!m_result)
        return false;
    const std::optional<QString> path = m_services.dialogs.chooseFileToSave(
        QStringLiteral("Export the table"), suggestedName(QStringLiteral("csv")),
        QStringLiteral("CSV files (*.csv)"), this);
    if (!path)
        return false;
    return saveFile(*path, QStringLiteral("table"), [&](QIODevice& device) {
        // The CSV gets the header and the rows with plain numbers from csvRows, separated by
        // commas.
        return Csv::write(device, m_table->csvRows(), Csv::Comma);
    });
}

void StatisticsWindow::closeEvent(QCloseEvent* event)
{
    // A count still going is of no use once the window is closed.
    cancel();
    // The window closes in every case; a count still going has been cancelled and its worker
    // waited for.
    event->accept();
}
