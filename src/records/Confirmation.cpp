/*
 * Handles the record window's ok button. It first checks that the catalogue has not changed since
 * it was loaded, then captures the job and lists the stored records with the same licence and
 * customer name. After that it appends the job's report to list2 and checks the required entries.
 * An accepted job is copied, with its ticked items, into the buffers as the confirmed job. Any
 * refusal clears that confirmation and disables both save buttons, including after findSameRecord
 * has enabled them.
 */
#include "Confirmation.h"

#include "PageSwitch.h"
#include "RecordForm.h"
#include "catalogue/CostSummary.h"
#include "catalogue/RepairCatalogue.h"
#include "core/RecordReport.h"
#include "form/TotalNote.h"
#include "platform/ControlEvents.h"
#include "store/RecordStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace {
// The first line of list3 and comboSame1, standing for saving as a new job; its sameRows entry is
// RecordBuffers::NewJobLine.
const QString NewJobLine = QStringLiteral("NEW_Data");
}

Confirmation::Confirmation(const WindowContext& form, RecordBuffers& buffers,
                           RecordForm& recordForm, const CostSummary& costSummary,
                           RepairCatalogue& catalogue, PageSwitch& pages)
    : m_form(form)
    , m_buffers(buffers)
    , m_recordForm(recordForm)
    , m_costSummary(costSummary)
    , m_catalogue(catalogue)
    , m_pages(pages)
{}

void Confirmation::connectHandlers()
{
    // Until connectHandlers is called, pressing the button does nothing here.
    ControlEvents::onPressed(m_form.ui.command1, [this] { command1Click(); });
}

void Confirmation::command1Click()
{
    // A true result means the items were loaded again, so the confirmation is dropped before
    // anything is captured or checked.
    if (m_catalogue.reloadIfChanged()) {
        // The window costs with the items as stored now; what the operator saw before is not
        // what would be confirmed, so nothing is. (A change that leaves this job's cost as it
        // was, another model's prices, goes by unnoticed.)
        m_buffers.confirmedJob.reset();
        m_buffers.confirmedItems.clear();
        m_form.ui.cmdSaveNew->setEnabled(false);
        m_form.ui.cmdSaveOld->setEnabled(false);
        m_form.ui.list2->clear();
        TotalNote::add(m_form.ui.labelTotal,
                       QStringLiteral("The catalogue was changed since this model's items were "
                                      "loaded, here or at another seat: they are loaded again, "
                                      "and the job is costed as they are stored now. Check the "
                                      "ticked items and press ok again."));
        return;
    }
    // Runs first because findSameRecord and entryCheck read the job from m_buffers.recordData.
    m_recordForm.captureRecord();
    findSameRecord();
    // With check true the report is followed by entryCheck, so the status is Accepted,
    // KeyEntryMissing or NoItemTicked.
    const int status = buildRecordReport(true);
    if (status == Accepted) {
        // The accepted job as the window shows it now (line 0 has just shown it again).
        m_buffers.confirmedJob = m_buffers.recordData;
        m_buffers.confirmedItems = JobItems::ofTicks(m_costSummary.grid(), m_buffers.recordData);
        return;
    }
    // A refused job cannot be saved, even where equal stored records were found.
    m_buffers.confirmedJob.reset();
    m_buffers.confirmedItems.clear();
    m_form.ui.cmdSaveNew->setEnabled(false);
    m_form.ui.cmdSaveOld->setEnabled(false);
    if (status == NoItemTicked) {
        m_form.ui.list2->clear();
        TotalNote::show(m_form.ui.labelTotal, QStringLiteral("Please choice Repair Item"));
    } else if (status == KeyEntryMissing) {
        m_form.ui.list2->clear();
        TotalNote::show(
            m_form.ui.labelTotal,
            QStringLiteral(
                "Please Check Vihicle_License Or Customer_NAME Or Tel Or Mobile=>Not Input"));
    }
}

void Confirmation::findSameRecord()
{
    m_recordForm.captureInto(m_buffers.newData);
    // The total line comes from recordData rather than from the capture, just as buildRecordReport
    // sets it for its own job.
    m_buffers.newData[FieldSlots::TotalLine] = m_buffers.recordData[FieldSlots::TotalLine];

    auto* list = m_form.ui.list3;
    auto* mirror = m_form.ui.comboSame1;
    QStringList lines{NewJobLine};
    // sameRows runs parallel to the lines: index 0 holds the new-job marker and index n holds the
    // sequence of the nth listed record, so a chosen row maps to a stored record.
    m_buffers.sameRows.assign(1, RecordBuffers::NewJobLine);

    const JobRecord& job = m_buffers.recordData;
    const auto same =
        m_form.records.findSame(job[FieldSlots::Licence], job[FieldSlots::CustomerName]);
    if (same) {
        int line = 1;
        for (const SameRecord& record : same.value()) {
            // Record sequence 17 named ABC, listed first, gives "1.17-ABC" followed directly by
            // its record date.
            lines << QStringLiteral("%1.%2-%3%4")
                         .arg(line++)
                         .arg(record.sequence)
                         .arg(record.customerName, record.recordDate);
            m_buffers.sameRows.push_back(record.sequence);
        }
    }
    {
        // Filling the lists chooses no line and runs no handler.
        const QSignalBlocker quietList(list);
        const QSignalBlocker quietMirror(mirror);
        list->clear();
        mirror->clear();
        list->addItems(lines);
        mirror->addItems(lines);
        // Index -1 leaves the mirror combo showing no choice.
        mirror->setCurrentIndex(-1);
    }

    auto* message = m_form.ui.labelSaveMsg;
    if (!same) {
        message->setText(QStringLiteral("The stored records could not be read: %1.\r\n"
                                        "Equal stored records are not listed.")
                             .arg(same.error()));
    } else if (lines.size() == 1) {
        message->setText(QStringLiteral("This is all NEW Record,NOT Have the Same Record in the "
                                        "Database. SaveNew NOW?"));
    } else {
        // This is the only place the save buttons are enabled; command1Click disables them again
        // if the check then refuses the job.
        m_form.ui.cmdSaveNew->setEnabled(true);
        m_form.ui.cmdSaveOld->setEnabled(true);
        // The count leaves out the new-job line, so three lines report 2 equal records.
        message->setText(QStringLiteral("DataBase have SameRecord:(%1)\r\n"
                                        "Do you want to save NEW Or cover OLD Record?")
                             .arg(lines.size() - 1));
    }
}

int Confirmation::buildRecordReport(bool check,
                                    const std::optional<std::vector<JobItemLine>>& savedLines,
                                    const QString& linesNote)
{
    // The report of the job the window shows, as captured, after what the report list holds.
    JobRecord job;
    m_recordForm.captureInto(job);
    // With savedLines a stored job is being reported, so its total comes from storedData;
    // otherwise it comes from recordData.
    job[FieldSlots::TotalLine] = savedLines ? m_buffers.storedData[FieldSlots::TotalLine]
                                            : m_buffers.recordData[FieldSlots::TotalLine];
    const QString carType = m_form.ui.combo1->itemText(job.position(FieldSlots::CarType));
    const QString engine = m_form.ui.combo2->itemText(job.position(FieldSlots::EngineType));
    // A job saved without item lines names the items its boxes have today.
    QStringList itemLines = savedLines && !savedLines->empty() ? JobItems::reportLines(*savedLines)
                                                               : m_costSummary.itemLinesInOrder();
    if (!linesNote.isEmpty())
        itemLines << linesNote;
    // addItems appends and list2 is not cleared here, so the report follows what the list already
    // holds; the refusal paths in command1Click clear it.
    m_form.ui.list2->addItems(
        RecordReport::compose(RecordReport::table(job, carType, engine), itemLines));
    // With check false the entries are not checked and NoItemTicked is returned without meaning
    // it.
    return check ? entryCheck() : NoItemTicked;
}

int Confirmation::entryCheck()
{
    const JobRecord& job = m_buffers.recordData;
    // A missing name, licence, telephone or mobile is reported before the ticks are looked at, so
    // missing entries win over no item ticked.
    for (int slot : {FieldSlots::CustomerName, FieldSlots::Licence, FieldSlots::Telephone,
                     FieldSlots::Mobile}) {
        if (job[slot].isEmpty())
            return KeyEntryMissing;
    }
    if (!job.anyItemTicked())
        return NoItemTicked;
    m_pages.showWorkFrames(2);
    m_form.ui.optionAdd->setChecked(true);
    // Choosing the pending job shows it again and writes its report once more.
    ControlEvents::selectRow(m_form.ui.list3, 0);
    return Accepted;
}
