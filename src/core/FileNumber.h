#pragma once

#include <QString>
#include <optional>

// File numbers: "F000" followed by a sequence number.
namespace FileNumber {

// The file number the next saved job gets after the last sequence number; "F0001" for an
// empty table.
QString nextAfter(std::optional<qint64> lastSequence);

} // namespace FileNumber
