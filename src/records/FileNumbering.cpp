/*
 * Writes the next file number from the record store into both captions, but only when the store
 * could read it.
 */
#include "FileNumbering.h"

#include "store/RecordStore.h"

#include <QLabel>

FileNumbering::FileNumbering(const WindowContext& form)
    : m_form(form)
{}

Status FileNumbering::showNextFileNumber()
{
    const Result<QString> next = m_form.records.nextFileNumber();
    // On failure neither caption is touched.
    if (!next)
        return Status::failure(next.error());
    const QString& number = next.value();
    m_form.ui.labelConNum->setText(number);
    m_form.ui.labelNum2->setText(number);
    return Status::success();
}
