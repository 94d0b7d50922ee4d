/*
 * Makes the next file number: "F000" followed by the last sequence plus one.
 */
#include "FileNumber.h"

namespace FileNumber {

QString nextAfter(std::optional<qint64> lastSequence)
{
    return QStringLiteral("F000") + QString::number(lastSequence.value_or(0) + 1);
}

} // namespace FileNumber
