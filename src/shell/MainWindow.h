#pragma once

#include "core/ItemGrid.h"
#include "form/RecordBuffers.h"
#include "form/WindowContext.h"
#include "platform/FormControls.h"

#include <QMainWindow>
#include <memory>

class Confirmation;
class Backups;
class CatalogueWindow;
class HistoryWindow;
class CostSummary;
class FileNumbering;
class KeywordSearch;
class ModelSelection;
class PrintMode;
class RecordForm;
class RecordRemoval;
class RecordRetrieval;
class RecordSaving;
class RepairCatalogue;
class StatisticsWindow;
class DueListWindow;
class Services;
class SettingsWindow;
class WorkshopStores;
class VehicleEntry;
class WorkingModes;

// The main window "Form1": built from its design table, loaded once per run, and the home of
// the procedures that work on it.
class MainWindow : public QMainWindow {
public:
    MainWindow(Services& services, WorkshopStores& stores, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Prepares the window before it is first shown: clears the entries, chooses the printer,
    // fills the lists, shows the next file number, the date and time, and enters the add mode.
    void formLoad();

    const FormControls& controls() const { return m_controls; }
    const MainForm& ui() const { return *m_ui; }
    template <typename T>
    T* control(const QString& name) const
    {
        return m_controls.get<T>(name);
    }

    QString helpFile() const { return m_helpFile; }
    // The text colour of an item box under the mouse.
    quint32 hoverColor() const;

    RecordBuffers& buffers() { return m_buffers; }
    WorkingModes& modes() { return *m_modes; }
    RecordForm& recordForm() { return *m_recordForm; }
    FileNumbering& fileNumbering() { return *m_fileNumbering; }
    ItemGrid& itemGrid() { return m_itemGrid; }
    RepairCatalogue& catalogue() { return *m_catalogue; }
    ModelSelection& modelSelection() { return *m_modelSelection; }
    CostSummary& costSummary() { return *m_costSummary; }
    VehicleEntry& vehicleEntry() { return *m_vehicleEntry; }
    Confirmation& confirmation() { return *m_confirmation; }
    RecordSaving& saving() { return *m_saving; }
    RecordRetrieval& retrieval() { return *m_retrieval; }
    RecordRemoval& removal() { return *m_removal; }
    KeywordSearch& search() { return *m_search; }
    PrintMode& printMode() { return *m_printMode; }

    void timer1Timer();
    void menHelpClick();
    void menExitClick();
    // "HELP" > "About Garvex": the version, the database in use and the licence.
    void menAboutClick();
    QString aboutText() const;
    // "Workshop" > "Catalogue and prices…": the catalogue window, made at its first use.
    CatalogueWindow& openCatalogue();
    // "Workshop" > "Vehicle history…": the history window, showing the vehicle of the job the
    // window shows when it has a licence.
    HistoryWindow& openHistory();
    // Lists stored jobs on the GET panel in the show mode and retrieves the chosen one.
    void showStoredJobs(const std::vector<struct FoundRecord>& jobs, int chosen);
    // "Workshop" > "Export jobs…": every job, or the jobs of the search result list when there
    // is one and the operator wants only those.
    void exportJobsClick();
    // "Workshop" > "Settings…": the settings window, made at its first use.
    SettingsWindow& openSettings();
    Backups& backups() { return *m_backups; }
    // The sequence numbers of the jobs the search result list shows, in its order.
    std::vector<qint64> currentSearchSequences() const;
    // After a restore: the database is read again and the window is as at start (the next file
    // number, the lists, an empty job).
    void reloadAfterRestore();
    // "Workshop" > "Statistics…": the statistics window, made at its first use; it counts the
    // jobs of the current year when it is made.
    StatisticsWindow& openStatistics();
    // "Workshop" > "Database…": the database of the next start.
    void openDatabaseSettings();
    // "Workshop" > "Due for service…": the due list, made at its first use; it is read again
    // each time it is opened.
    DueListWindow& openDueList();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void buildWorkshopMenu();
    void buildAboutEntry();
    // The model lists follow the catalogue window's changes while no model is chosen.
    void refreshModels();
    void createProcedures();
    void choosePrinter();
    void checkDatabase();
    void fillSearchFieldLists();
    void showRecordDateAndTime();

    Services& m_services;
    WorkshopStores& m_stores;
    FormControls m_controls;
    std::unique_ptr<MainForm> m_ui;
    std::unique_ptr<WindowContext> m_form;
    RecordBuffers m_buffers;
    ItemGrid m_itemGrid;
    QString m_helpFile;

    std::unique_ptr<WorkingModes> m_modes;
    std::unique_ptr<RecordForm> m_recordForm;
    std::unique_ptr<FileNumbering> m_fileNumbering;
    std::unique_ptr<CostSummary> m_costSummary;
    std::unique_ptr<RepairCatalogue> m_catalogue;
    std::unique_ptr<ModelSelection> m_modelSelection;
    std::unique_ptr<VehicleEntry> m_vehicleEntry;
    std::unique_ptr<Confirmation> m_confirmation;
    std::unique_ptr<RecordSaving> m_saving;
    std::unique_ptr<RecordRetrieval> m_retrieval;
    std::unique_ptr<RecordRemoval> m_removal;
    std::unique_ptr<PrintMode> m_printMode;
    std::unique_ptr<KeywordSearch> m_search;
    CatalogueWindow* m_catalogueWindow = nullptr;
    HistoryWindow* m_historyWindow = nullptr;
    SettingsWindow* m_settingsWindow = nullptr;
    std::unique_ptr<Backups> m_backups;
    bool m_shownOnce = false;
    StatisticsWindow* m_statisticsWindow = nullptr;
    DueListWindow* m_dueListWindow = nullptr;
};
