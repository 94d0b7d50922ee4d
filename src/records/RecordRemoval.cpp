/*
 * Handles the Remove and Delete buttons of the found-record list (list4), each behind a Yes/No
 * question. Both first use chosenFoundLine to check that the selected line indexes foundRows,
 * whose entries the code keeps in step with the lines of list4 and of its mirror comboSame2.
 * Remove only brings the entry area forward. Delete asks the record store to remove the row and,
 * on success, takes line k off both lists and foundRows together. Failures come back as Status
 * text in labelGetMsg, and an uncertain outcome is told apart from a plain refusal.
 */
#include "RecordRemoval.h"

#include "PageSwitch.h"
#include "platform/ControlEvents.h"
#include "store/RecordStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

RecordRemoval::RecordRemoval(const WindowContext& form, RecordBuffers& buffers, PageSwitch& pages)
    : m_form(form)
    , m_buffers(buffers)
    , m_pages(pages)
{}

void RecordRemoval::connectHandlers()
{
    ControlEvents::onPressed(m_form.ui.cmdRemove, [this] { cmdRemoveClick(); });
    ControlEvents::onPressed(m_form.ui.cmdDelete, [this] { cmdDeleteClick(); });
}

int RecordRemoval::chosenFoundLine()
{
    const int line = ControlEvents::selectedRow(m_form.ui.list4);
    // A selected line past the end of foundRows is refused like no selection, so foundRows[line]
    // is never read out of range.
    if (line < 0 || std::size_t(line) >= m_buffers.foundRows.size()) {
        m_form.ui.labelGetMsg->setText(
            QStringLiteral("Please choose a found record in the list first."));
        return -1;
    }
    return line;
}

void RecordRemoval::answeredNo()
{
    m_form.ui.labelGetMsg->setText(QStringLiteral("What function You want to do Now?\r\n") +
                                   m_form.services.clock.timeText());
}

void RecordRemoval::cmdRemoveClick()
{
    if (chosenFoundLine() < 0)
        return;
    if (!m_form.services.messages.askYesNo(QStringLiteral("Are you want to Remove?"),
                                           m_form.window)) {
        answeredNo();
        return;
    }
    // The window keeps the record it shows; the entry area comes to the front with it.
    m_form.ui.optionShow->setChecked(true);
    m_pages.showWorkFrames(1);
}

void RecordRemoval::cmdDeleteClick()
{
    const int line = chosenFoundLine();
    if (line < 0)
        return;
    if (!m_form.services.messages.askYesNo(QStringLiteral("Are you want to Delete This File?"),
                                           m_form.window)) {
        answeredNo();
        return;
    }
    m_form.ui.optionShow->setChecked(true);
    const Status deleted = deleteRecord(line);
    if (!deleted)
        m_form.ui.labelGetMsg->setText(deleted.error());
}

Status RecordRemoval::deleteRecord(int line)
{
    auto* list = m_form.ui.list4;
    // The text is taken before the removal because the item is deleted below and the messages
    // still name it.
    const QString lineText = list->item(line)->text();
    const Result<bool> deleted = m_form.records.remove(m_buffers.foundRows[std::size_t(line)]);
    // An error starting with UncertainText means the store cannot tell whether the row went, so
    // the operator is sent to search rather than delete again.
    if (!deleted && deleted.error().startsWith(RecordStore::UncertainText))
        return Status::failure(QStringLiteral("The record %1 may have been deleted: %2.\r\n"
                                              "Search for it before deleting it again.")
                                   .arg(lineText, deleted.error()));
    if (!deleted)
        return Status::failure(
            QStringLiteral("The record %1 was NOT deleted: %2.").arg(lineText, deleted.error()));
    // Success with false means the store found no such row; both lists and foundRows are left as
    // they are.
    if (!deleted.value())
        return Status::failure(QStringLiteral("The record %1 is no longer in the database; "
                                              "another program may have deleted it.")
                                   .arg(lineText));
    {
        auto* mirror = m_form.ui.comboSame2;
        // The blockers stop selection-change signals while the lists and foundRows differ in
        // length, until all three have lost the same entry.
        const QSignalBlocker quietList(list);
        const QSignalBlocker quietMirror(mirror);
        // takeItem gives the item to the caller, so it is deleted here.
        delete list->takeItem(line);
        mirror->removeItem(line);
        ControlEvents::selectRow(list, -1);
        mirror->setCurrentIndex(-1);
        // foundRows loses the same index as both lists, so line k of each list again names
        // foundRows[k].
        m_buffers.foundRows.erase(m_buffers.foundRows.begin() + line);
    }
    m_form.ui.labelGetMsg->setText(QStringLiteral("Your Old Recodr:") + lineText +
                                   QStringLiteral("Have Deleted!!"));
    return Status::success();
}
