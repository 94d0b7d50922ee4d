#pragma once

#include "platform/FormControls.h"

#include <QStringList>
#include <array>

class QListWidget;

// The text report of one repair job: a head line, eighteen lines of vehicle and customer data,
// the chosen-item lines and a foot line.
class RecordReport {
public:
    static constexpr int TableLines = 18;
    using Table = std::array<QString, TableLines>;

    // The eighteen lines from the window's data controls as they stand, and the total line.
    static Table tableFromWindow(const FormControls& controls, const QString& totalLine);
    // The whole report: head, the table, the "Repair Item" line, the item lines from index top
    // down to 0 (none when top is -1), and the foot.
    static QStringList compose(const Table& table, const std::array<QString, 36>& itemLines,
                               int itemLineTop);
    // Adds the report of the window to the report list, after what it holds.
    static void write(QListWidget* list, const FormControls& controls, const QString& totalLine,
                      const std::array<QString, 36>& itemLines, int itemLineTop);
};
