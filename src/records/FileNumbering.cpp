#include "FileNumbering.h"

#include "core/FileNumber.h"
#include "store/RecordStore.h"

#include <QLabel>

FileNumbering::FileNumbering(const WindowContext& form)
    : m_form(form)
{}

Status FileNumbering::showNextFileNumber()
{
    const auto last = m_form.records.lastSequence();
    if (!last)
        return Status::failure(last.error());
    const QString number = FileNumber::nextAfter(last.value());
    m_form.ui.labelConNum->setText(number);
    m_form.ui.labelNum2->setText(number);
    return Status::success();
}
