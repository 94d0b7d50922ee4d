#pragma once

#include "core/Result.h"
#include "form/RecordBuffers.h"
#include "form/WindowContext.h"

class FileNumbering;
class PageSwitch;
class RecordForm;

// The save panel's actions, each behind a Yes/No question: "SaveNew" appends the confirmed job,
// "SaveOld" writes it over the chosen equal stored record (covering), and "AddNew" (and the
// menu entry "ADDFile") starts a new file. Every write is one transaction: it is stored whole
// or not at all, and a failure is said in the save panel's message.
class RecordSaving {
public:
    RecordSaving(const WindowContext& form, RecordBuffers& buffers, PageSwitch& pages,
                 FileNumbering& fileNumbering, const RecordForm& recordForm);
    void connectHandlers();

    void cmdSaveNewClick();
    void cmdSaveOldClick();
    void cmdNoSaveAddClick();
    void menAddfileClick();

    // Whether the entry area holds a job the database does not hold as shown: something typed,
    // chosen or ticked since the window was last cleared, showed a stored job or saved one.
    bool jobBeingTyped() const;
    // Before the window is cleared for another reason than a new file: asks the question
    // (Yes/No) when a job is being typed. True when there is none or the answer is Yes; No
    // leaves everything as it is.
    bool mayDropJobBeingTyped(const QString& question);
    // Empties the entry area and forgets the confirmed job, as a new file does, without asking.
    void clearJob();

    // Appends RecordData (empty slots as Null) and takes "NEW_Data" off the equal-record list.
    Status saveNewRecord();
    // Writes NewData (empty slots and "**" as Null) over the stored record of the given line of the
    // equal-record list, counting one more cover; says the outcome in the save panel.
    Status coverOldRecord(int line);
    // The counter a covered row gets: its old value plus 1 when that is a number not below
    // zero, else what the pending job carries.
    static QString nextCoverCount(const std::optional<QString>& stored, const QString& pending);

private:
    void newFile();
    void answeredNo();
    void showStoredNumberInReport(const QString& forecast, const QString& stored);
    // A job can be saved when it was confirmed and the window still shows what the program
    // showed (nothing was edited since); otherwise the reason for the operator.
    Status checkConfirmedJob(const JobRecord& shown) const;
    // Every slot holds text the database keeps exactly; otherwise names the field.
    Status checkText(const JobRecord& job) const;

    WindowContext m_form;
    RecordBuffers& m_buffers;
    PageSwitch& m_pages;
    FileNumbering& m_fileNumbering;
    const RecordForm& m_recordForm;
};
