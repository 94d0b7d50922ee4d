#pragma once

#include "core/ItemGrid.h"
#include "core/VehicleHistory.h"
#include "store/RecordStore.h"

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class CatalogueStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTextDocument;
class Services;

// "Workshop" > "Vehicle history…": every stored job of one vehicle (by licence) or of one
// customer (by name and telephone), newest first, with the distance driven between visits.
// A chosen job opens in the main window; the history prints as a document or is saved as PDF.
class HistoryWindow : public QWidget {
    Q_OBJECT

public:
    enum Column {
        Date,
        Time,
        FileNumber,
        Vehicle,
        Distance,
        Driven,
        Service,
        Items,
        Total,
        ColumnCount
    };

    HistoryWindow(Services& services, RecordStore& records, CatalogueStore& catalogue,
                  QWidget* parent = nullptr);

    // Shows the history of a licence, or of a customer; false (and the reason shown) when the
    // jobs cannot be read.
    bool showVehicle(const QString& licence);
    bool showCustomer(const QString& customerName, const QString& telephone);
    // Shows what the fields ask for: the licence in its fixed form, or the customer of that
    // name and telephone. When no job has exactly that, the licences or customers that hold
    // the text typed are offered to choose from (one alone is shown at once).
    bool showAsked();
    // What is offered to choose from, as listed.
    QStringList matches() const;
    // Shows the history of the offered entry in that row.
    bool chooseMatch(int row);

    const std::vector<HistoryVisit>& visits() const { return m_visits; }
    QStandardItemModel& model() const { return *m_model; }
    QTableView* table() const { return m_view; }
    // When the vehicle's next services are due, one line per service; empty for a customer.
    const QStringList& dueLines() const { return m_dueLines; }
    QString title() const;

    // Opens the chosen visit (a row of the table) in the main window.
    void openChosen();
    // Prints the history on the program's printer, or saves it as a PDF file.
    bool print();
    bool saveAsPdf();
    // Exports the shown jobs and their item lines to CSV files.
    bool exportCsv();
    // The history as the printed document: title, workshop, a table of the visits.
    void composeDocument(QTextDocument& document) const;

    // Called with the visits as found records and the chosen one, to show it in the main window.
    void setOpenJobs(std::function<void(const std::vector<FoundRecord>&, int)> open)
    {
        m_openJobs = std::move(open);
    }

private:
    bool showJobs(const Result<std::vector<RecordRow>>& rows, const QString& subject);
    bool findVehicle(const QString& typed);
    bool findCustomer(const QString& name, const QString& telephone);
    // Lists the entries to choose from under the heading; none hides the list.
    void offer(const QString& heading, const QStringList& entries,
               std::vector<std::function<bool()>> choices);
    void clearShown();
    QString itemName(const JobRecord& job, int box);
    QStringList dueLinesOf(const std::vector<RecordRow>& rows) const;
    bool printTo(const QString& pdfFile);
    // The subject as a part of a file name.
    QString fileName() const;

    Services& m_services;
    RecordStore& m_records;
    CatalogueStore& m_catalogue;
    QRadioButton* m_byVehicle;
    QRadioButton* m_byCustomer;
    QLineEdit* m_licence;
    QLineEdit* m_customer;
    QLineEdit* m_telephone;
    QLabel* m_heading;
    QLabel* m_due;
    QListWidget* m_matches;
    std::vector<std::function<bool()>> m_choices;
    QStringList m_dueLines;
    QTableView* m_view;
    QStandardItemModel* m_model;
    QPushButton* m_open;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_export;
    QString m_subject;
    std::vector<HistoryVisit> m_visits;
    // Today's item tables of the models of the jobs shown, by list positions "type/engine".
    std::map<QString, ItemGrid> m_grids;
    std::function<void(const std::vector<FoundRecord>&, int)> m_openJobs;
};
