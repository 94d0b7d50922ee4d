#pragma once

#include "core/Result.h"
#include "store/DueScan.h"

#include <QDate>
#include <QWidget>
#include <functional>

class DueListModel;
class DueListRun;
class QIODevice;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTextDocument;
class Services;
class WorkshopStores;

// "Workshop" > "Due for service…": every vehicle whose next service is overdue or falls within
// the chosen number of days, with its customer, the service, the distance and the date it is
// due, soonest first. The jobs are read in a worker thread with a progress bar and a Cancel
// button. The list prints, saves as PDF and exports as CSV; a vehicle marked as contacted leaves
// the list until a new job of it is saved.
class DueListWindow : public QWidget {
public:
    DueListWindow(Services& services, WorkshopStores& stores, QWidget* parent = nullptr);
    ~DueListWindow() override;

    void setDays(int days);
    int days() const;

    // Reads the list again (a run still going is cancelled first).
    void showDueList();
    void cancel();
    bool isRunning() const;

    // Marks the vehicle of the chosen row as contacted today; it leaves the list.
    bool markContacted();
    bool print();
    bool saveAsPdf();
    bool exportCsv();
    void composeDocument(QTextDocument& document) const;

    DueListModel& model() { return *m_model; }
    QTableView* table() const { return m_view; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress(double done);
    void showResult(Result<DueScanResult>& result);
    void setRunning(bool running);
    void updateButtons();
    bool printTo(const QString& pdfFile);
    QString title() const;
    QString suggestedName(const QString& extension) const;
    QDate today() const;

    Services& m_services;
    WorkshopStores& m_stores;
    DueListRun* m_run;
    DueListModel* m_model;
    QDate m_listedOn;
    int m_listedDays = 0;

    QSpinBox* m_days;
    QPushButton* m_show;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_status;
    QTableView* m_view;
    QPushButton* m_mark;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_export;
};
