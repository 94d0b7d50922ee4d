#pragma once

#include "JobRecord.h"

#include <QStringList>
#include <array>

// The text report of one repair job: a head line, eighteen lines of vehicle and customer data,
// the chosen-item lines and a foot line.
namespace RecordReport {

inline constexpr int TableLines = 18;
using Table = std::array<QString, TableLines>;

// The eighteen lines of a job: its total line, then each field the report shows behind its tag
// on its line (the name in brackets, the service option that is on), with the car type and
// engine as their lists name them.
Table table(const JobRecord& job, const QString& carType, const QString& engine);
// The whole report: head, the table, the "Repair Item" line, the item lines in the order given
// (ascending box order), and the foot.
QStringList compose(const Table& table, const QStringList& itemLines);
// Gives a composed report another file number: its head, file-number and foot lines (a job
// that went in under another number than the one it was composed with). The lines changed.
int renumber(QStringList& report, const QString& from, const QString& to);

} // namespace RecordReport
