#pragma once

#include "core/Result.h"
#include "form/RecordBuffers.h"
#include "form/WindowContext.h"

class PageSwitch;

// The GET panel's "Remove" (take the found record back into the entry area for rework) and
// "Delete" (delete its stored row), each behind a Yes/No question.
class RecordRemoval {
public:
    RecordRemoval(const WindowContext& form, RecordBuffers& buffers, PageSwitch& pages);
    void connectHandlers();

    void cmdRemoveClick();
    void cmdDeleteClick();
    // Deletes the row of result line k and takes the line off both result lists.
    Status deleteRecord(int line);

private:
    // The chosen result line when it names a stored row; else says so and gives -1.
    int chosenFoundLine();
    void answeredNo();

    WindowContext m_form;
    RecordBuffers& m_buffers;
    PageSwitch& m_pages;
};
