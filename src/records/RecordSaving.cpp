/*
 * Saves the confirmed job as a new stored row, covers a chosen stored row with it, and starts a
 * new file. Each save first checks that a job was confirmed with "ok" and that the window still
 * captures to the entries it showed, then that no field holds a broken character, and then asks
 * Yes/No. The store's answer is split three ways: an error starting with UncertainText (outcome
 * unknown), any other error (nothing written), and success. After a success the save buttons, the
 * equal-record list, the file-number captions and storedShown are brought in step. newFile clears
 * the job, shows a forecast file number and brings the entry area forward.
 */
#include "RecordSaving.h"

#include "FileNumbering.h"
#include "PageSwitch.h"
#include "RecordForm.h"
#include "core/RecordReport.h"
#include "form/TotalNote.h"
#include "platform/ControlEvents.h"
#include "store/RecordStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

RecordSaving::RecordSaving(const WindowContext& form, RecordBuffers& buffers, PageSwitch& pages,
                           FileNumbering& fileNumbering, const RecordForm& recordForm)
    : m_form(form)
    , m_buffers(buffers)
    , m_pages(pages)
    , m_fileNumbering(fileNumbering)
    , m_recordForm(recordForm)
{}

void RecordSaving::connectHandlers()
{
    using ControlEvents::onPressed;
    onPressed(m_form.ui.cmdSaveNew, [this] { cmdSaveNewClick(); });
    onPressed(m_form.ui.cmdSaveOld, [this] { cmdSaveOldClick(); });
    onPressed(m_form.ui.cmdNoSaveAdd, [this] { cmdNoSaveAddClick(); });
    ControlEvents::onChosen(m_form.ui.menAddfile, [this] { menAddfileClick(); });
}

void RecordSaving::answeredNo()
{
    m_form.ui.labelSaveMsg->setText(QStringLiteral("What function You want to do Now?\r\n") +
                                    m_form.services.clock.timeText());
}

// Two tests: a confirmed job must exist, and the window captured now must equal the given record,
// so any edit after "ok" refuses the save.
Status RecordSaving::checkConfirmedJob(const JobRecord& shown) const
{
    if (!m_buffers.confirmedJob)
        return Status::failure(QStringLiteral("Please confirm the job with \"ok\" first: only a "
                                              "confirmed job is saved."));
    JobRecord window;
    m_recordForm.captureInto(window);
    if (!window.sameEntries(shown))
        return Status::failure(QStringLiteral("The job changed since \"ok\" and was NOT saved.\r\n"
                                              "Confirm it again with \"ok\", then save."));
    return Status::success();
}

Status RecordSaving::checkText(const JobRecord& job) const
{
    // A lone half of a surrogate pair is no character; the database would not keep it as it
    // stands.
    const int slot = job.firstBrokenSlot();
    // firstBrokenSlot gives -1 when every slot is whole; any other slot is named to the operator
    // by its display name.
    if (slot >= 0)
        return Status::failure(
            QStringLiteral("The job was NOT saved: the field \"%1\" holds a broken "
                           "character.\r\nType the field again, confirm with \"ok\" and save.")
                .arg(FieldTable::displayName(slot)));
    return Status::success();
}

void RecordSaving::cmdSaveNewClick()
{
    auto* message = m_form.ui.labelSaveMsg;
    // Only the confirmed job, as confirmed and shown, is saved as new.
    Status ready = checkConfirmedJob(m_buffers.shownJob);
    // Runs only when the first check passed: the shown record must also equal the confirmed job,
    // so a stored record shown after "ok" is not saved as new.
    if (ready && !m_buffers.shownJob.sameEntries(*m_buffers.confirmedJob))
        ready = Status::failure(QStringLiteral("The window shows another record than the job "
                                               "confirmed with \"ok\"; nothing was saved.\r\n"
                                               "Choose \"NEW_Data\" in the list, or confirm "
                                               "the job again with \"ok\"."));
    if (!ready) {
        message->setText(ready.error());
        return;
    }
    // recordData is the buffer checked, and a broken character stops the save before any question
    // is asked.
    if (const Status text = checkText(m_buffers.recordData); !text) {
        message->setText(text.error());
        return;
    }
    if (!m_form.services.messages.askYesNo(QStringLiteral("Save New DAtA Now?"), m_form.window)) {
        answeredNo();
        return;
    }
    const Status saved = saveNewRecord();
    // On an uncertain outcome the buttons stay on and the message warns against a blind second
    // save.
    if (!saved && saved.error().startsWith(RecordStore::UncertainText)) {
        message->setText(QStringLiteral("The job may have been saved: %1.\r\nSearch for it "
                                        "before saving again.")
                             .arg(saved.error()));
        return;
    }
    if (!saved) {
        message->setText(QStringLiteral("The job was NOT saved: %1.\r\nNothing was written; "
                                        "put the cause right and save again.")
                             .arg(saved.error()));
        return;
    }
    // Both buttons go off after a save, so the same confirmed job cannot be stored again from
    // them.
    m_form.ui.cmdSaveNew->setEnabled(false);
    m_form.ui.cmdSaveOld->setEnabled(false);
    JobRecord stored;
    m_recordForm.captureInto(stored);
    // storedShown now holds the window as saved, so jobBeingTyped no longer counts it as a job
    // being typed.
    m_buffers.storedShown = stored;
    message->setText(QStringLiteral("You Have Save a New Record:\r\n=>") +
                     m_form.ui.labelConNum->text());
}

Status RecordSaving::saveNewRecord()
{
    RecordRow row;
    // Slot 0 is skipped because the database assigns it, and empty texts stay unset.
    for (int slot = 1; slot < FieldSlots::Count; ++slot) {
        const QString& text = m_buffers.recordData[slot];
        if (!text.isEmpty())
            row[std::size_t(slot)] = text;
    }
    // The file number shown is a forecast: the job gets the next one as the database stands
    // when it goes in (another seat may have saved meanwhile), and the window shows that one.
    const QString forecast = m_form.ui.labelConNum->text();
    // The store numbers the job only when the buffer's file number still equals the forecast
    // caption; a number that differs is stored as it stands through append.
    const bool numbered = m_buffers.recordData[FieldSlots::FileNumber] == forecast;
    // Starts as a failure with empty text; both branches below replace it.
    Result<SavedJob> appended = Result<SavedJob>::failure(QString());
    if (numbered) {
        appended = m_form.records.appendNumbered(row, m_buffers.confirmedItems);
    } else {
        const Result<qint64> sequence = m_form.records.append(row, m_buffers.confirmedItems);
        // append returns only the sequence, so the file number comes from the row, or is empty
        // when that slot was left unset.
        appended = sequence ? Result<SavedJob>::success(
                                  {sequence.value(), row[FieldSlots::FileNumber].value_or("")})
                            : Result<SavedJob>::failure(sequence.error());
    }
    if (!appended)
        return Status::failure(appended.error());
    // Example: the caption forecasts F00012, but another seat saved first and the store returns
    // F00013. The buffer, both captions and the report all switch to F00013.
    if (numbered && appended->fileNumber != forecast) {
        m_buffers.recordData[FieldSlots::FileNumber] = appended->fileNumber;
        m_form.ui.labelConNum->setText(appended->fileNumber);
        m_form.ui.labelNum2->setText(appended->fileNumber);
        showStoredNumberInReport(forecast, appended->fileNumber);
    }

    // The saved job leaves the equal-record list, so that it cannot be saved as new again; the
    // rows behind the other lines move up with their lines.
    if (!m_buffers.sameRows.empty() && m_buffers.sameRows.front() == RecordBuffers::NewJobLine) {
        auto* list = m_form.ui.list3;
        auto* mirror = m_form.ui.comboSame1;
        const QSignalBlocker quietList(list);
        const QSignalBlocker quietMirror(mirror);
        delete list->takeItem(0);
        mirror->removeItem(0);
        ControlEvents::selectRow(list, -1);
        mirror->setCurrentIndex(-1);
        // The list, its mirror and sameRows lose their first entry together while signals are
        // blocked, so line k still names sameRows[k].
        m_buffers.sameRows.erase(m_buffers.sameRows.begin());
    }
    return Status::success();
}

// The report on screen was composed with the forecast; what is printed or read off it now must
// name the number the job went in under.
void RecordSaving::showStoredNumberInReport(const QString& forecast, const QString& stored)
{
    auto* report = m_form.ui.list2;
    QStringList lines;
    for (int row = 0; row < report->count(); ++row)
        lines << report->item(row)->text();
    // renumber rewrites the copied lines in place and returns how many it changed; with none, the
    // report items are left alone, else each row gets its line back.
    if (RecordReport::renumber(lines, forecast, stored) == 0)
        return;
    for (int row = 0; row < report->count(); ++row)
        report->item(row)->setText(lines.at(row));
}

void RecordSaving::cmdSaveOldClick()
{
    auto* list = m_form.ui.list3;
    const int line = ControlEvents::selectedRow(list);
    // A line past sameRows, or the pending job's own line, names no stored row to cover.
    if (line < 0 || std::size_t(line) >= m_buffers.sameRows.size() ||
        m_buffers.sameRows[std::size_t(line)] == RecordBuffers::NewJobLine) {
        m_form.ui.labelSaveMsg->setText(
            QStringLiteral("Please choose a stored record in the list first;\r\n"
                           "SaveOld covers the record you choose."));
        return;
    }
    // The chosen stored record is shown as retrieval showed it; the confirmed job covers it.
    const Status ready = checkConfirmedJob(m_buffers.shownJob);
    if (!ready) {
        m_form.ui.labelSaveMsg->setText(ready.error());
        return;
    }
    // The cover writes newData, so that buffer is checked here, not recordData.
    if (const Status text = checkText(m_buffers.newData); !text) {
        m_form.ui.labelSaveMsg->setText(text.error());
        return;
    }
    const QString prompt =
        QStringLiteral("Are you sure want Cover the File?:\r\n=>") + list->item(line)->text();
    if (m_form.services.messages.askYesNo(prompt, m_form.window)) {
        const Status covered = coverOldRecord(line);
        if (!covered)
            m_form.ui.labelSaveMsg->setText(covered.error());
    } else {
        answeredNo();
    }
    // The button goes off whatever the answer or outcome, even after a failed cover.
    m_form.ui.cmdSaveOld->setEnabled(false);
}

// Gives the stored count plus one when it reads as a whole number 0 or above, e.g. " 4 " gives
// "5". A missing, negative or non-numeric count such as "**" gives the pending value instead.
QString RecordSaving::nextCoverCount(const std::optional<QString>& stored, const QString& pending)
{
    if (stored) {
        bool isNumber = false;
        const qlonglong count = stored->trimmed().toLongLong(&isNumber);
        if (isNumber && count >= 0)
            return QString::number(count + 1);
    }
    return pending;
}

Status RecordSaving::coverOldRecord(int line)
{
    const qint64 sequence = m_buffers.sameRows[std::size_t(line)];
    const QString lineText = m_form.ui.list3->item(line)->text();
    // The callback builds the row from this copy; newData takes the new count only after a
    // confirmed cover.
    const JobRecord pending = m_buffers.newData;
    // The row as the window showed it: another seat's cover since then refuses this one.
    std::optional<RecordRow> shown;
    // storedRow is passed on only when its slot 0 is this line's sequence; otherwise shown stays
    // empty.
    if (m_buffers.storedRow && (*m_buffers.storedRow)[0] == QString::number(sequence))
        shown = m_buffers.storedRow;
    QString counter;
    // The callback receives the stored row and returns the row to write; counter is set inside it
    // and read after the call returns.
    const auto covered = m_form.records.cover(
        sequence,
        [&](const RecordRow& stored) {
            counter =
                nextCoverCount(stored[FieldSlots::CoverCount], pending[FieldSlots::CoverCount]);
            // An empty field is stored as Null, as a new job's is ("**" is how the window
            // shows a Null field of a stored job).
            RecordRow row;
            for (int slot = 1; slot < FieldSlots::Count; ++slot) {
                // The cover-count slot takes the computed counter; any other slot that is empty or
                // "**" stays unset.
                const QString text = slot == FieldSlots::CoverCount ? counter : pending[slot];
                if (!text.isEmpty() && text != QLatin1String("**"))
                    row[std::size_t(slot)] = text;
            }
            return row;
        },
        m_buffers.confirmedItems, shown);
    if (!covered && covered.error().startsWith(RecordStore::UncertainText))
        return Status::failure(QStringLiteral("The stored record %1 may have been covered: %2.\r\n"
                                              "Choose it in the list again to see it as it is "
                                              "now before covering it again.")
                                   .arg(lineText, covered.error()));
    // ChangedText marks a refusal because the row differs from the one shown, so the operator is
    // told to reload it before covering.
    if (!covered && covered.error().startsWith(RecordStore::ChangedText))
        return Status::failure(
            QStringLiteral("The stored record %1 was NOT covered: %2.\r\nChoose it in the list "
                           "again to see it as it is now, confirm with \"ok\" and cover it "
                           "again. Nothing was written.")
                .arg(lineText, covered.error()));
    if (!covered)
        return Status::failure(QStringLiteral("The stored record %1 was NOT covered: %2.\r\n"
                                              "Nothing was written.")
                                   .arg(lineText, covered.error()));
    if (!covered.value())
        return Status::failure(QStringLiteral("The stored record %1 is no longer in the "
                                              "database; another program may have deleted it.\r\n"
                                              "Nothing was written.")
                                   .arg(lineText));
    // A failed cover returns above, so newData keeps its old count.
    m_buffers.newData[FieldSlots::CoverCount] = counter;
    m_form.ui.labelSaveMsg->setText(
        QStringLiteral("Your Old Recodr:") + m_form.ui.comboSame1->currentText() +
        QStringLiteral("Have Cover for NEWDATA and Old Data is canceled!!\r\n"
                       "Choice Addnew?"));
    return Status::success();
}

void RecordSaving::cmdNoSaveAddClick()
{
    newFile();
}

void RecordSaving::menAddfileClick()
{
    newFile();
}

// True when the window holds any operator entry and differs from storedShown. For example, one
// ticked box with no stored record shown counts as typing, but a stored record shown unchanged
// does not.
bool RecordSaving::jobBeingTyped() const
{
    using namespace FieldSlots;
    JobRecord window;
    m_recordForm.captureInto(window);
    // The file number, record date and time and the cover count are the program's, not typed.
    bool entered = window.anyItemTicked() || window.position(CarType) >= 0 ||
                   window.position(EngineType) >= 0 || window.serviceType() != 0;
    for (int slot :
         {Licence, Distance, CustomerName, Telephone, Mobile, City, Address, IdentityNumber})
        entered = entered || !window[slot].isEmpty();
    // An entry that equals storedShown is the stored job as shown, not typing.
    return entered && !(m_buffers.storedShown && window.sameEntries(*m_buffers.storedShown));
}

bool RecordSaving::mayDropJobBeingTyped(const QString& question)
{
    // The question is asked only when jobBeingTyped is true; with nothing typed the answer is yes
    // without asking.
    return !jobBeingTyped() || m_form.services.messages.askYesNo(question, m_form.window);
}

void RecordSaving::clearJob()
{
    m_pages.resetForm();
    // Nothing ticked, no cost lines, no total, and nothing that a save button could store.
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
        m_form.ui.check(box)->setChecked(false);
    TotalNote::clear(m_form.ui.labelTotal);
    // With confirmedJob dropped, checkConfirmedJob refuses every save until "ok" is pressed again.
    m_buffers.confirmedJob.reset();
    m_buffers.confirmedItems.clear();
    m_form.ui.cmdSaveNew->setEnabled(false);
    m_form.ui.cmdSaveOld->setEnabled(false);
}

void RecordSaving::newFile()
{
    if (!m_form.services.messages.askYesNo(QStringLiteral("Create a New File?"), m_form.window)) {
        answeredNo();
        return;
    }
    // The new file starts with no job.
    clearJob();
    // The number is fetched after the clearing, and a failure is reported only at the end, in the
    // total caption, after the entry area is shown.
    const Status numbered = m_fileNumbering.showNextFileNumber();
    // Every search field is set to no selection.
    for (QComboBox* list : m_form.ui.searchFields)
        list->setCurrentIndex(-1);
    m_form.ui.labelDate->setText(m_form.services.clock.dateText());
    m_form.ui.labelTime->setText(m_form.services.clock.timeText());
    m_pages.showWorkFrames(1);
    if (!numbered)
        TotalNote::show(m_form.ui.labelTotal,
                        QStringLiteral("No file number: %1").arg(numbered.error()));
}
