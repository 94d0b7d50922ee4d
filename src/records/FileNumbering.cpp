#include "FileNumbering.h"

#include "RecordTable.h"

#include <QLabel>

FileNumbering::FileNumbering(const FormContext& form)
    : m_form(form)
{}

QString FileNumbering::nextAfter(std::optional<qint64> lastSequence)
{
    return QStringLiteral("F000") + QString::number(lastSequence.value_or(0) + 1);
}

Status FileNumbering::showNextFileNumber()
{
    const auto last = RecordTable(m_form.databasePath).lastSequence();
    if (!last)
        return Status::failure(last.error());
    const QString number = nextAfter(last.value());
    m_form.get<QLabel>("LabelCon_Num")->setText(number);
    m_form.get<QLabel>("LabelNum2")->setText(number);
    return Status::success();
}
