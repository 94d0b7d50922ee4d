#pragma once

#include "platform/FormContext.h"
#include "platform/FormControls.h"
#include "records/RecordBuffers.h"

#include <QMainWindow>
#include <memory>

class FileNumbering;
class KeywordSearch;
class ModelSelection;
class RecordForm;
class RepairCatalogue;
class Services;
class WorkingModes;

// The main window "Form1": built from its design table, loaded once per run, and the home of
// the procedures that work on it.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Services& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Prepares the window before it is first shown: clears the entries, chooses the printer,
    // fills the lists, shows the next file number, the date and time, and enters the add mode.
    void formLoad();

    const FormControls& controls() const { return m_controls; }
    template <typename T>
    T* control(const QString& name) const
    {
        return m_controls.get<T>(name);
    }

    QString databasePath() const;
    QString helpFile() const { return m_helpFile; }
    // The text colour of an item box under the mouse.
    quint32 hoverColor() const { return m_hoverColor; }

    RecordBuffers& buffers() { return m_buffers; }
    WorkingModes& modes() { return *m_modes; }
    RecordForm& recordForm() { return *m_recordForm; }
    FileNumbering& fileNumbering() { return *m_fileNumbering; }

    void timer1Timer();
    void menHelpClick();
    void menExitClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void createProcedures();
    void choosePrinter();
    void checkDatabase();
    void fillSearchFieldLists();
    void showRecordDateAndTime();

    Services& m_services;
    FormControls m_controls;
    std::unique_ptr<FormContext> m_form;
    RecordBuffers m_buffers;
    QString m_helpFile;
    quint32 m_hoverColor = 0;

    std::unique_ptr<WorkingModes> m_modes;
    std::unique_ptr<RecordForm> m_recordForm;
    std::unique_ptr<FileNumbering> m_fileNumbering;
    std::unique_ptr<RepairCatalogue> m_catalogue;
    std::unique_ptr<ModelSelection> m_modelSelection;
    std::unique_ptr<KeywordSearch> m_search;
};
