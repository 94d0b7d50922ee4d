#pragma once

#include "core/JobStatistics.h"
#include "core/Result.h"

#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QChartView;
class QComboBox;
class QDateEdit;
class QIODevice;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class Services;
class StatisticsRun;
class StatisticsTableModel;
class WorkshopStores;

// "Statistics": for a chosen period, jobs and revenue per month, revenue by service type, the
// ten most used items and the models seen, as charts with the numbers in a table beside them.
// The jobs are counted in a worker thread with a progress bar and a Cancel button; the window
// stays responsive meanwhile. The charts export as a PNG picture, the table as CSV.
class StatisticsWindow : public QWidget {
public:
    enum PeriodKind { Month, Quarter, Year, FromTo, AllDates };

    StatisticsWindow(Services& services, WorkshopStores& stores, QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // The period the controls describe.
    StatisticsPeriod chosenPeriod() const;
    // Chooses the kind of period; the controls for it are enabled.
    void setPeriodKind(PeriodKind kind);

    // Counts the jobs of the chosen period (a run still going is cancelled first).
    void showStatistics();
    void cancel();
    bool isRunning() const;
    // The last result shown; none while nothing was counted yet.
    const std::optional<StatisticsResult>& result() const { return m_result; }

    // Ask for a file and write the charts as a PNG picture, or the table as CSV; false when
    // cancelled or refused (the reason told).
    bool exportChart();
    bool exportTable();

    StatisticsTableModel& table() { return *m_table; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPeriodRow(QBoxLayout* layout);
    void periodKindChosen();
    void showProgress(double done);
    void showResult(const Result<StatisticsResult>& result);
    void showCharts(const StatisticsResult& result);
    void setRunning(bool running);
    // Writes bytes under a temporary name and puts them in place; false (and told) on failure.
    bool saveFile(const QString& path, const QString& what,
                  const std::function<bool(QIODevice&)>& write);
    QString suggestedName(const QString& extension) const;

    Services& m_services;
    WorkshopStores& m_stores;
    StatisticsRun* m_run;
    StatisticsTableModel* m_table;
    std::optional<StatisticsResult> m_result;

    QComboBox* m_kind;
    QSpinBox* m_year;
    QComboBox* m_month;
    QComboBox* m_quarter;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QPushButton* m_show;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_status;
    QWidget* m_charts;
    QChartView* m_jobsChart;
    QChartView* m_revenueChart;
    QChartView* m_serviceChart;
    QTableView* m_view;
    QPushButton* m_exportChart;
    QPushButton* m_exportTable;
};
