/*
 * Turns a choice on the found-record list (list4) or the equal-record list (list3) into a shown
 * job. Each list has a combo mirror: the mirror selects the list row, and the list's handler does
 * the fetching. getRecord reads the row by the sequence number kept in the list's buffer, fills
 * storedRow and storedData, and lets RecordForm show and capture it. For the equal-record list it
 * also sets the save buttons. It then builds the report with the job's saved item lines and adds
 * notes under the total about those lines, changed prices and services that are due.
 */
#include "RecordRetrieval.h"

#include "KeywordSearch.h"
#include "catalogue/RepairCatalogue.h"
#include "core/Costing.h"
#include "core/ModelRange.h"
#include "core/ServiceDue.h"
#include "form/TotalNote.h"
#include "platform/ControlEvents.h"
#include "records/Confirmation.h"
#include "records/RecordForm.h"
#include "store/CatalogueStore.h"
#include "store/RecordStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

RecordRetrieval::RecordRetrieval(const WindowContext& form, RecordBuffers& buffers,
                                 RecordForm& recordForm, RepairCatalogue& catalogue,
                                 Confirmation& confirmation, KeywordSearch& search)
    : m_form(form)
    , m_buffers(buffers)
    , m_recordForm(recordForm)
    , m_catalogue(catalogue)
    , m_confirmation(confirmation)
    , m_search(search)
{}

void RecordRetrieval::connectHandlers()
{
    using ControlEvents::onPressed;
    using ControlEvents::onSelectionChanged;
    // Retrieval runs only in the list handlers; the combo handlers just move the list's selection,
    // which then runs them.
    onSelectionChanged(m_form.ui.list4, [this] { list4Click(); });
    onSelectionChanged(m_form.ui.comboSame2, [this] { comboSame2Click(); });
    onSelectionChanged(m_form.ui.list3, [this] { list3Click(); });
    onSelectionChanged(m_form.ui.comboSame1, [this] { comboSame1Click(); });
    onPressed(m_form.ui.cmdGetOk, [this] { cmdGetOkClick(); });
    // Choosing the chosen line again brings its record back, as choosing another line does.
    using ControlEvents::onChosenAgain;
    onChosenAgain(m_form.ui.list4, [this] { list4Click(); });
    onChosenAgain(m_form.ui.comboSame2, [this] { list4Click(); });
    onChosenAgain(m_form.ui.list3, [this] { list3Click(); });
    onChosenAgain(m_form.ui.comboSame1, [this] { list3Click(); });
}

void RecordRetrieval::list4Click()
{
    const int line = ControlEvents::selectedRow(m_form.ui.list4);
    if (line < 0)
        return;
    // This keeps the mirror on the same line; the list row is also the index into foundRows.
    m_form.ui.comboSame2->setCurrentIndex(line);
    getRecord(line, true);
}

void RecordRetrieval::comboSame2Click()
{
    // A cleared mirror (index -1) leaves the list's selection alone.
    const int line = m_form.ui.comboSame2->currentIndex();
    if (line >= 0)
        ControlEvents::selectRow(m_form.ui.list4, line);
}

void RecordRetrieval::list3Click()
{
    const int line = ControlEvents::selectedRow(m_form.ui.list3);
    if (line < 0)
        return;
    m_form.ui.comboSame1->setCurrentIndex(line);
    getRecord(line, false);
}

void RecordRetrieval::comboSame1Click()
{
    const int line = m_form.ui.comboSame1->currentIndex();
    if (line >= 0)
        ControlEvents::selectRow(m_form.ui.list3, line);
}

// There are three outcomes: a read error, a row that is no longer present, or the row copied into
// the buffers. On false the buffers still hold the previous record, and message says why.
bool RecordRetrieval::fetchStored(qint64 sequence, const QString& line, QLabel* message)
{
    const auto fetched = m_form.records.fetch(sequence);
    if (!fetched) {
        message->setText(
            QStringLiteral("The record %1 cannot be read: %2.").arg(line, fetched.error()));
        return false;
    }
    if (!fetched.value()) {
        message->setText(QStringLiteral("The record %1 is no longer in the database; another "
                                        "program may have changed or deleted it.")
                             .arg(line));
        return false;
    }
    const RecordRow& row = *fetched.value();
    m_buffers.storedRow = row;
    for (int slot = 0; slot < FieldSlots::Count; ++slot)
        m_buffers.storedData[slot] = row[std::size_t(slot)].value_or(QStringLiteral("**"));
    return true;
}

void RecordRetrieval::getRecord(int index, bool fromSearch)
{
    // The job shown is costed with the items as stored now.
    m_catalogue.reloadIfChanged();
    if (fromSearch) {
        auto* message = m_form.ui.labelGetMsg;
        // The "Data Not Find" line is row 0 of list4, but foundRows is empty, so choosing it lands
        // here.
        if (index < 0 || std::size_t(index) >= m_buffers.foundRows.size()) {
            message->setText(QStringLiteral("Please choose a found record first."));
            return;
        }
        const QString line = m_form.ui.list4->item(index)->text();
        if (!fetchStored(m_buffers.foundRows[std::size_t(index)], line, message))
            return;
        m_form.ui.list2->clear();
        m_recordForm.showRecord(true);
    } else {
        if (index < 0 || std::size_t(index) >= m_buffers.sameRows.size())
            return;
        const qint64 sequence = m_buffers.sameRows[std::size_t(index)];
        // NewJobLine marks the pending job itself; it is shown unsaved, and only SaveNew can store
        // it.
        if (sequence == RecordBuffers::NewJobLine) {
            m_form.ui.list2->clear();
            m_form.ui.cmdSaveOld->setEnabled(false);
            m_form.ui.cmdSaveNew->setEnabled(true);
            m_recordForm.showRecord(false);
        } else {
            const QString line = m_form.ui.list3->item(index)->text();
            if (!fetchStored(sequence, line, m_form.ui.labelSaveMsg))
                return;
            m_form.ui.list2->clear();
            // A stored equal record can only be covered, so SaveOld is on and SaveNew is off.
            m_form.ui.cmdSaveOld->setEnabled(true);
            m_form.ui.cmdSaveNew->setEnabled(false);
            m_recordForm.showRecord(true);
        }
    }
    // captureRecord reads the window into recordData; a copy is kept as shownJob, what the window
    // showed before any edit.
    m_recordForm.captureRecord();
    m_buffers.shownJob = m_buffers.recordData;
    // Only the NewJobLine line of list3 is unstored; every found record is stored.
    const bool stored =
        fromSearch || m_buffers.sameRows[std::size_t(index)] != RecordBuffers::NewJobLine;
    // A job saved with its item lines is reported with them; older jobs as today's prices give.
    // Lines taken from the catalogue for a job saved before lines were kept say what they do
    // not account for.
    std::vector<JobItemLine> savedLines;
    QString linesNote;
    if (stored) {
        // Item lines are looked up by the sequence slot of the row just fetched.
        const qint64 sequence = m_buffers.storedData[FieldSlots::Sequence].toLongLong();
        const auto lines = m_form.records.itemsOf(sequence);
        if (lines)
            savedLines = lines.value();
        else
            linesNote = QStringLiteral("The item lines this job was saved with cannot be read "
                                       "(%1); the report names its items as the catalogue does "
                                       "today.")
                            .arg(lines.error());
        const auto taken = m_form.records.linesTaken(sequence);
        // A note about lines taken from the catalogue replaces a read-error note.
        if (taken && taken.value())
            linesNote = JobItems::takenNote(*taken.value(), savedLines,
                                            m_buffers.storedData[FieldSlots::TotalLine]);
    }
    // The pending job gets nullopt; a stored job gets its saved lines, even when there are none.
    m_confirmation.buildRecordReport(
        false, stored ? std::optional<std::vector<JobItemLine>>(savedLines) : std::nullopt,
        linesNote);
    if (!linesNote.isEmpty())
        TotalNote::add(m_form.ui.labelTotal, linesNote);
    // Only jobs that have saved lines are compared with today's prices.
    if (!savedLines.empty())
        tellPricesSinceSaved();
    if (stored)
        tellServicesDue();
}

void RecordRetrieval::tellServicesDue()
{
    const QString licence = m_buffers.storedData[FieldSlots::Licence];
    // Without a licence there is no history to read.
    if (licence.trimmed().isEmpty())
        return;
    const auto jobs = m_form.records.jobsOfLicence(licence);
    const auto intervals = m_form.catalogue.serviceIntervals();
    if (!jobs || !intervals)
        return; // the job shows as before; the history names what cannot be read
    const QStringList due = ServiceDue::lines(
        ServiceDue::nextDue(ServiceDue::visitsOf(jobs.value()), intervals.value()),
        m_form.services.clock.now().date());
    if (due.isEmpty())
        return;
    TotalNote::add(m_form.ui.labelTotal, due.join(QLatin1Char('\n')));
}

void RecordRetrieval::tellPricesSinceSaved()
{
    // Today's prices are the catalogue's as it is stored now, whatever the window loaded last.
    const JobRecord& job = m_buffers.recordData;
    // The model key comes from the combo texts at the positions the job holds, not from the
    // combos' current selection.
    const QString key =
        ModelRange::modelKey(m_form.ui.combo1->itemText(job.position(FieldSlots::CarType)),
                             m_form.ui.combo2->itemText(job.position(FieldSlots::EngineType)));
    const std::optional<QString> table = m_form.catalogue.itemTableFor(key);
    ItemGrid grid;
    // When there is no item table for this model, or the table cannot be read, no note is added.
    if (!table || !m_form.catalogue.readItemTable(*table, grid))
        return;
    std::vector<int> ticked;
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
        if (job.isTicked(box))
            ticked.push_back(box);
    }
    const QString saved = m_buffers.storedData[FieldSlots::TotalLine];
    const QString today = Costing::summarise(grid, ticked, RegionalFormat::system()).totalLine;
    // Totals are compared as formatted text, and equal text adds nothing. For example, saved X and
    // today Y add "Saved with a total of X; at today's prices Y".
    if (saved == today)
        return;
    TotalNote::add(
        m_form.ui.labelTotal,
        QStringLiteral("Saved with a total of %1; at today's prices %2").arg(saved, today));
}

void RecordRetrieval::cmdGetOkClick()
{
    // Returns to frame6 and empties the report list and the search results; the search results are
    // cleared with signals blocked, so nothing is fetched.
    m_form.ui.showPanel(m_form.ui.frame6);
    m_form.ui.list2->clear();
    m_search.clearResults();
}
