/*
 * Builds the main window from its design table, creates the procedure objects that work on it, and
 * adds a "Workshop" menu whose secondary windows are made at first use as children of this window.
 * Every procedure object shares one WindowContext, one RecordBuffers and one ItemGrid. All of them
 * are constructed before any of them connects its handlers. formLoad brings the window to its
 * starting state. reloadAfterRestore brings it back to nearly that state after a backup replaces
 * the database. Order matters in the constructor: the form's controls must exist before the menus
 * look up "mentHelp" and before MainForm is built from them.
 */
#include "MainWindow.h"

#include "MainWindowDesign.h"
#include "ProgramInfo.h"
#include "WorkingModes.h"
#include "catalogue/CostSummary.h"
#include "catalogue/ModelSelection.h"
#include "catalogue/RepairCatalogue.h"
#include "catalogue/VehicleEntry.h"
#include "core/Counted.h"
#include "core/FieldTable.h"
#include "platform/Colors.h"
#include "platform/ControlEvents.h"
#include "platform/FormBuilder.h"
#include "platform/Services.h"
#include "platform/ShownTextAccess.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "records/Confirmation.h"
#include "records/FileNumbering.h"
#include "records/RecordForm.h"
#include "records/RecordRemoval.h"
#include "records/RecordSaving.h"
#include "report/PrintMode.h"
#include "search/KeywordSearch.h"
#include "search/RecordRetrieval.h"
#include "store/RecordStore.h"
#include "store/WorkshopStores.h"
#include "workshop/Backups.h"
#include "workshop/CatalogueWindow.h"
#include "workshop/DatabaseSettingsDialog.h"
#include "workshop/DueListWindow.h"
#include "workshop/HistoryWindow.h"
#include "workshop/JobExport.h"
#include "workshop/SettingsWindow.h"
#include "workshop/StatisticsWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>

MainWindow::MainWindow(Services& services, WorkshopStores& stores, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_stores(stores)
{
    setObjectName(QStringLiteral("Form1"));
    setAccessibleDescription(objectName());
    setWindowTitle(QStringLiteral("Garvex"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/garvex-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/images/garvex-32.png"), QSize(32, 32));
    setWindowIcon(icon);
    buildForm();
    // Backups is made before the menu whose entries call it, and before createProcedures, which
    // runs last because it wraps the controls that buildForm just made.
    m_backups = std::make_unique<Backups>(m_services, m_stores.database(), this);
    buildWorkshopMenu();
    buildAboutEntry();
    createProcedures();
}

MainWindow::~MainWindow() = default;

quint32 MainWindow::hoverColor() const
{
    return m_costSummary->hoverColor();
}

void MainWindow::buildForm()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    // The form's own font, used by every control the design gives no font of its own.
    client->setFont(QFont(QStringLiteral("Arial"), 8));
    // Setting the Window colour alone paints nothing; autoFillBackground makes the client widget
    // fill its background with that colour.
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, colorFromBgr(SystemColor::ActiveBorder));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // The design places controls in twips. A twip is 1/1440 inch, so at 96 dpi the client's 13950
    // twips are 930 pixels wide and its 9210 twips are 614 pixels high.
    const qreal dpi = logicalDpiX();
    FormBuilder builder(client, menuBar(), dpi);
    builder.build(MainWindowDesign::controls(), m_controls);

    // Each field that names a control gets its slot as the dynamic property "slot" on that
    // control. A field with an empty control name has no widget and is skipped.
    for (const Field& field : FieldTable::fields()) {
        if (!field.control.isEmpty())
            control<QObject>(field.control)->setProperty("slot", field.slot);
    }

    for (const char* name : {"LabelCon_Num", "LabelDate", "LabelTime", "LabelRemoveR", "LabelNum2",
                             "LabelTotal", "LabelSaveMsg", "LabelGETmsg"})
        ShownTextAccess::expose(control<QLabel>(QLatin1String(name)));

    const QSize clientSize(twipsToPixels(MainWindowDesign::ClientWidth, dpi),
                           twipsToPixels(MainWindowDesign::ClientHeight, dpi));
    client->setMinimumSize(clientSize);
    // The client size excludes the menu bar, which sits above the central widget, so the window is
    // made taller by the menu bar's height.
    resize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
    centreOnScreen(this);
}

void MainWindow::buildWorkshopMenu()
{
    // Beside the designed menus: after "Function", before "HELP". The windows first, then the
    // file's safe keeping, then the settings.
    auto* workshop = new QMenu(QStringLiteral("&Workshop"), this);
    workshop->setObjectName(QStringLiteral("menWorkshop"));
    // Each entry gets an object name so it can be found by name. It is connected with this window
    // as context, so the connection ends when the window is destroyed.
    const auto entry = [this, workshop](const QString& caption, const char* name,
                                        std::function<void()> chosen) {
        QAction* action = workshop->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, std::move(chosen));
    };
    entry(QStringLiteral("&Catalogue and prices…"), "menCatalogue", [this] { openCatalogue(); });
    entry(QStringLiteral("Vehicle &history…"), "menHistory", [this] { openHistory(); });
    entry(QStringLiteral("&Due for service…"), "menDueList", [this] { openDueList(); });
    entry(QStringLiteral("&Statistics…"), "menStatistics", [this] { openStatistics(); });
    entry(QStringLiteral("&Export jobs…"), "menExportJobs", [this] { exportJobsClick(); });
    workshop->addSeparator();
    entry(QStringLiteral("&Back up now…"), "menBackUp", [this] { m_backups->backUpNow(); });
    // The question about dropping an unsaved job is handed to restore as a callback rather than
    // asked here. The window is reloaded only when restore reports success.
    entry(QStringLiteral("&Restore…"), "menRestore", [this] {
        const auto mayClearWindow = [this] {
            return m_saving->mayDropJobBeingTyped(
                QStringLiteral("The job on screen is not saved: restoring a backup clears it."
                               "\r\nRestore a backup all the same?"));
        };
        if (m_backups->restore(mayClearWindow))
            reloadAfterRestore();
    });
    workshop->addSeparator();
    entry(QStringLiteral("Se&ttings…"), "menSettings", [this] { openSettings(); });
    entry(QStringLiteral("D&atabase…"), "menDatabase", [this] { openDatabaseSettings(); });
    // Inserting before the help menu's action puts the new menu just left of "HELP".
    menuBar()->insertMenu(m_controls.get<QMenu>(QStringLiteral("mentHelp"))->menuAction(),
                          workshop);
}

void MainWindow::buildAboutEntry()
{
    // After the designed entries of "HELP".
    auto* help = m_controls.get<QMenu>(QStringLiteral("mentHelp"));
    QAction* about = help->addAction(QStringLiteral("&About Garvex"));
    about->setObjectName(QStringLiteral("menAbout"));
    connect(about, &QAction::triggered, this, [this] { menAboutClick(); });
}

QString MainWindow::aboutText() const
{
    // The three arguments fill %1, %2 and %3 in order: the version, the database path in the
    // platform's separators, and the licence.
    return QStringLiteral("Garvex %1\r\nJob costing and records for car repair workshops.\r\n\r\n"
                          "Database in use:\r\n%2\r\n\r\n%3")
        .arg(QLatin1String(ProgramInfo::Version),
             QDir::toNativeSeparators(m_stores.database().path()),
             QLatin1String(ProgramInfo::Licence));
}

void MainWindow::menAboutClick()
{
    m_services.messages.about(QStringLiteral("About Garvex"), aboutText(), this);
}

// The window is created once, as a child of this one, so it is destroyed with it. Later calls only
// show, raise and activate it. Changes to models made there refresh this window's model lists.
CatalogueWindow& MainWindow::openCatalogue()
{
    if (!m_catalogueWindow) {
        m_catalogueWindow = new CatalogueWindow(m_services, m_stores.catalogue(), this);
        m_catalogueWindow->setModelsChanged([this] { refreshModels(); });
    }
    m_catalogueWindow->show();
    m_catalogueWindow->raise();
    m_catalogueWindow->activateWindow();
    return *m_catalogueWindow;
}

HistoryWindow& MainWindow::openHistory()
{
    if (!m_historyWindow) {
        m_historyWindow =
            new HistoryWindow(m_services, m_stores.records(), m_stores.catalogue(), this);
        // Jobs chosen in the history window are listed and retrieved here through showStoredJobs.
        m_historyWindow->setOpenJobs([this](const std::vector<FoundRecord>& jobs, int chosen) {
            showStoredJobs(jobs, chosen);
        });
    }
    // The vehicle of the job the window shows, if it has a licence.
    const QString licence = m_ui->fieldControl(FieldSlots::Licence)->property("text").toString();
    // With an empty licence field the history window keeps whatever it showed before.
    if (!licence.isEmpty())
        m_historyWindow->showVehicle(licence);
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
    return *m_historyWindow;
}

void MainWindow::showStoredJobs(const std::vector<FoundRecord>& jobs, int chosen)
{
    m_modes->showWorkFrames(2);
    m_search->showJobs(jobs, chosen);
    // Raising and activating brings the main window forward over the history window the jobs were
    // chosen from.
    raise();
    activateWindow();
}

SettingsWindow& MainWindow::openSettings()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(m_services, m_stores.catalogue(),
                                              m_backups->automaticFolder(), this);
        m_settingsWindow->setDatabaseChooser([this] { openDatabaseSettings(); });
    }
    // The settings are loaded again at every opening, not only when the window is created.
    m_settingsWindow->load();
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
    return *m_settingsWindow;
}

std::vector<qint64> MainWindow::currentSearchSequences() const
{
    // This returns a copy, so the caller's vector does not change when a later search refills the
    // buffers.
    return m_buffers.foundRows;
}

void MainWindow::exportJobsClick()
{
    const QString day = m_services.clock.now().toString(QStringLiteral("yyyy-MM-dd"));
    const std::vector<qint64> found = currentSearchSequences();
    // "Yes" exports only the found jobs. "No", or an empty result list that asks nothing, exports
    // every job through std::nullopt. For example, with 3 found rows the question reads "Export
    // only the 3 jobs…". The count is formatted with the default locale, so large counts are
    // digit-grouped.
    if (!found.empty() &&
        m_services.messages.askYesNo(
            found.size() == 1
                ? QStringLiteral("Export only the 1 job of the search result? (No exports every "
                                 "job.)")
                : QStringLiteral("Export only the %1 jobs of the search result? (No exports "
                                 "every job.)")
                      .arg(QLocale().toString(qint64(found.size()))),
            this)) {
        exportJobs(m_services, m_stores.records(), found,
                   QStringLiteral("Garvex search %1.csv").arg(day), this);
        return;
    }
    exportJobs(m_services, m_stores.records(), std::nullopt,
               QStringLiteral("Garvex jobs %1.csv").arg(day), this);
}

void MainWindow::reloadAfterRestore()
{
    // What the other windows read came from the file that was replaced.
    if (m_catalogueWindow) {
        m_catalogueWindow->hide();
        m_catalogueWindow->deleteLater();
        m_catalogueWindow = nullptr;
    }
    // Only visible windows are refreshed here; hidden ones are left as they are.
    if (m_historyWindow && m_historyWindow->isVisible())
        m_historyWindow->showAsked();
    if (m_statisticsWindow && m_statisticsWindow->isVisible())
        m_statisticsWindow->showStatistics();
    if (m_dueListWindow && m_dueListWindow->isVisible())
        m_dueListWindow->showDueList();
    // The window as a start on the restored file shows it: no job, search, report or message
    // of the file that was replaced stays on screen (a job saved after the backup would show
    // as saved while the database no longer holds it).
    m_buffers = RecordBuffers();
    m_search->clearResults();
    m_saving->clearJob();
    // Only the listed controls are put back to their designed state; the rest keep what the steps
    // below give them.
    FormBuilder::showAsDesigned(MainWindowDesign::controls(), m_controls,
                                {"LabelTotal", "Option1", "Option2", "Option3", "List2", "List3",
                                 "ComboSame1", "LabelGETmsg", "ComboSame2", "Text9", "TextS1",
                                 "TextS2", "TextS3", "CmdDelete", "CmdRemove"});
    // These are formLoad's steps, without the printer choice, the help file, the leftover removal,
    // the timer start and the filling of the search field lists. The field lists are only
    // re-indexed, because filling them again would append a second copy of their names.
    checkDatabase();
    m_modelSelection->fillCarTypes();
    m_fileNumbering->showNextFileNumber();
    m_ui->combinations[4]->setChecked(true);
    m_ui->searchFields[0]->setCurrentIndex(2);
    m_ui->searchFields[1]->setCurrentIndex(0);
    m_ui->searchFields[2]->setCurrentIndex(0);
    showRecordDateAndTime();
    m_ui->menShow->setChecked(false);
    m_ui->menPrint->setChecked(false);
    m_ui->menAdd->setChecked(true);
    m_modes->showWorkFrames(2);
    m_ui->optionAdd->setChecked(true);
    m_modes->optionAddClick();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The automatic backup of each day starts once the window is there, never before.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // A zero-delay single shot runs after the show event has been handled, once the event loop
        // is free. m_shownOnce keeps later shows, such as after a minimize, from starting the
        // daily backup again.
        QTimer::singleShot(0, this, [this] { m_backups->backUpEveryDay(); });
    }
}

StatisticsWindow& MainWindow::openStatistics()
{
    if (!m_statisticsWindow) {
        m_statisticsWindow = new StatisticsWindow(m_services, m_stores, this);
        // The figures are computed only when the window is made; later openings show the same
        // window as it was.
        m_statisticsWindow->showStatistics();
    }
    m_statisticsWindow->show();
    m_statisticsWindow->raise();
    m_statisticsWindow->activateWindow();
    return *m_statisticsWindow;
}

void MainWindow::openDatabaseSettings()
{
    // The dialog is modal and starts from the address currently in use.
    DatabaseSettingsDialog dialog(m_services, m_stores.database().address().text(), this);
    dialog.exec();
}

DueListWindow& MainWindow::openDueList()
{
    if (!m_dueListWindow)
        m_dueListWindow = new DueListWindow(m_services, m_stores, this);
    // A due list still being read is not started again; otherwise it is read anew at each opening.
    if (!m_dueListWindow->isRunning())
        m_dueListWindow->showDueList();
    m_dueListWindow->show();
    m_dueListWindow->raise();
    m_dueListWindow->activateWindow();
    return *m_dueListWindow;
}

void MainWindow::refreshModels()
{
    m_modelSelection->refreshLists();
}

void MainWindow::createProcedures()
{
    m_ui = std::make_unique<MainForm>(m_controls);
    // WindowContext is kept on the heap under a unique_ptr, so the reference passed to each
    // procedure stays valid for the window's life.
    m_form = std::make_unique<WindowContext>(
        WindowContext{*m_ui, m_services, this, m_stores.records(), m_stores.catalogue()});
    const WindowContext& form = *m_form;
    m_modes = std::make_unique<WorkingModes>(form);
    m_recordForm = std::make_unique<RecordForm>(*m_ui, m_buffers);
    m_fileNumbering = std::make_unique<FileNumbering>(form);
    m_costSummary = std::make_unique<CostSummary>(form, m_itemGrid, m_buffers);
    m_catalogue = std::make_unique<RepairCatalogue>(form, m_itemGrid);
    m_modelSelection = std::make_unique<ModelSelection>(form, *m_catalogue);
    m_vehicleEntry = std::make_unique<VehicleEntry>(form);
    m_search = std::make_unique<KeywordSearch>(form, m_buffers);
    // Construction follows dependencies: Confirmation needs the record form, cost summary,
    // catalogue and modes, so those are made earlier.
    m_confirmation = std::make_unique<Confirmation>(form, m_buffers, *m_recordForm, *m_costSummary,
                                                    *m_catalogue, *m_modes);
    m_saving =
        std::make_unique<RecordSaving>(form, m_buffers, *m_modes, *m_fileNumbering, *m_recordForm);
    m_retrieval = std::make_unique<RecordRetrieval>(form, m_buffers, *m_recordForm, *m_catalogue,
                                                    *m_confirmation, *m_search);
    m_removal = std::make_unique<RecordRemoval>(form, m_buffers, *m_modes);
    m_printMode = std::make_unique<PrintMode>(form);

    // Handlers are connected only after every procedure object exists, so a handler never reaches
    // an object not yet made.
    m_modes->connectHandlers();
    m_costSummary->connectHandlers();
    m_catalogue->connectHandlers();
    m_modelSelection->connectHandlers();
    m_vehicleEntry->connectHandlers();
    m_search->connectHandlers();
    m_confirmation->connectHandlers();
    m_saving->connectHandlers();
    m_retrieval->connectHandlers();
    m_removal->connectHandlers();
    m_printMode->connectHandlers();
    connect(m_ui->timer1, &QTimer::timeout, this, [this] { timer1Timer(); });
    ControlEvents::onChosen(m_ui->menHelp, [this] { menHelpClick(); });
    ControlEvents::onChosen(m_ui->menExit, [this] { menExitClick(); });
}

void MainWindow::formLoad()
{
    // The form is reset first, so the steps below start from cleared entries.
    m_modes->resetForm();
    m_costSummary->setHoverColor(0x80FF);
    choosePrinter();
    m_ui->combinations[4]->setChecked(true);
    m_helpFile = m_services.pathOf(QStringLiteral("jqmhelp.hlp"));
    m_modelSelection->fillCarTypes();
    checkDatabase();
    m_backups->removeLeftovers();
    m_fileNumbering->showNextFileNumber();
    fillSearchFieldLists();
    showRecordDateAndTime();
    m_ui->menShow->setChecked(false);
    m_ui->menPrint->setChecked(false);
    m_ui->menAdd->setChecked(true);
    m_modes->showWorkFrames(2);
    m_ui->optionAdd->setChecked(true);
    // The clock timer starts last, so the time label begins updating only once loading is done.
    m_ui->timer1->start();
}

void MainWindow::choosePrinter()
{
    // The first installed printer that prints portrait, else the system's default printer.
    Printer& printer = m_services.printer;
    const bool chosen = printer.selectFirstPortrait() || printer.selectDefault();
    // A machine without a printer starts all the same; printing says so when asked.
    if (chosen)
        printer.setColorMode(QPrinter::Color);
}

void MainWindow::checkDatabase()
{
    // prepare is called again after each change, a password or a creation, and only its latest
    // status decides what follows.
    DatabaseFile::Status status = m_stores.database().prepare();
    // A server that wants a password: asked for, kept in memory only, and tried once.
    if (status.state == DatabaseFile::State::LoginRefused) {
        const std::optional<QString> password = m_services.dialogs.askPassword(
            QStringLiteral("Database password"),
            QStringLiteral("%1\r\nPassword for %2:")
                .arg(status.message, m_stores.database().address().describe()),
            this);
        // A cancelled password prompt leaves the LoginRefused status, which reaches the default
        // message below.
        if (password) {
            m_stores.database().setPassword(*password);
            status = m_stores.database().prepare();
        }
    }
    // An empty server database is Garvex's to fill, when the operator says so.
    if (status.state == DatabaseFile::State::Empty &&
        m_services.messages.askYesNo(status.message + QStringLiteral("\r\nCreate them now?"),
                                     this)) {
        // prepare runs only when initialise succeeded; a failed initialise keeps its own status
        // for the message.
        status = m_stores.database().initialise();
        if (status.usable())
            status = m_stores.database().prepare();
    }
    if (status.usable())
        return;
    QString consequence;
    switch (status.state) {
    case DatabaseFile::State::Incomplete:
        // When the stored-records table is among the faulty ones, the message says records are
        // unavailable. Otherwise only the models of the faulty tables are affected.
        consequence = status.faultyTables.contains(RecordStore::TableName)
                          ? QStringLiteral("Garvex works on without stored records until the file "
                                           "is mended or moved away.")
                          : QStringLiteral("The models of those tables cannot be costed until "
                                           "the file is mended.");
        break;
    case DatabaseFile::State::InUse:
        consequence = QStringLiteral("Garvex works on without stored records; close the other "
                                     "program and start Garvex again.");
        break;
    case DatabaseFile::State::Leftovers:
        consequence = QStringLiteral("Garvex works on without stored records until that is done.");
        break;
    default:
        consequence = QStringLiteral("Garvex works on without stored records until the file is "
                                     "mended or moved away.");
        break;
    }
    m_services.messages.inform(status.message + QStringLiteral("\r\n") + consequence, this);
}

void MainWindow::fillSearchFieldLists()
{
    for (QComboBox* list : m_ui->searchFields) {
        const QSignalBlocker quiet(list); // the field lists have no handlers
        list->addItems(FieldTable::searchFieldNames());
        // With index -1 and signals blocked, no entry is chosen and no change notification is sent
        // while the lists are filled.
        list->setCurrentIndex(-1);
    }
    // The three indexes are set after the loop, so every list is full before any is given a
    // choice; reloadAfterRestore sets the same three indexes.
    m_ui->searchFields[0]->setCurrentIndex(2);
    m_ui->searchFields[1]->setCurrentIndex(0);
    m_ui->searchFields[2]->setCurrentIndex(0);
}

// These labels are set only at load and after a restore, while timer1Timer keeps label22 current.
void MainWindow::showRecordDateAndTime()
{
    m_ui->labelDate->setText(m_services.clock.dateText());
    m_ui->labelTime->setText(m_services.clock.timeText());
}

void MainWindow::timer1Timer()
{
    // The result is the time followed by the date in parentheses, as in "time(date)".
    m_ui->label22->setText(m_services.clock.timeText() + QLatin1Char('(') +
                           m_services.clock.dateText() + QLatin1Char(')'));
}

void MainWindow::menHelpClick()
{
    // The help file's path is worked out again at each click rather than taken from formLoad.
    m_helpFile = m_services.pathOf(QStringLiteral("jqmhelp.hlp"));
    QString error;
    if (!m_services.help.showContents(m_helpFile, &error))
        m_services.messages.inform(error, this);
}

void MainWindow::menExitClick()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing is saved on the way out and no question is asked.
    event->accept();
    // quit ends the application's event loop; the secondary windows are children of this window
    // and go with it.
    QCoreApplication::quit();
}
