#include "RecordReport.h"

namespace RecordReport {

Table table(const JobRecord& job, const QString& carType, const QString& engine)
{
    Table lines;
    lines[1] = QStringLiteral("==============Vihicle_Data") + QString(107, QLatin1Char('='));
    lines[11] =
        QStringLiteral("-----------------------Custom_info") + QString(178, QLatin1Char('-'));
    for (const Field& field : FieldTable::fields()) {
        if (field.reportLine < 0)
            continue;
        QString& line = lines[std::size_t(field.reportLine)];
        const QString& value = job[field.slot];
        switch (field.slot) {
        case FieldSlots::CarType:
            line = field.reportTag + carType;
            break;
        case FieldSlots::EngineType:
            line = field.reportTag + engine;
            break;
        case FieldSlots::CustomerName:
            line = field.reportTag + QLatin1Char('(') + value + QLatin1Char(')');
            break;
        default:
            if (field.slot >= FieldSlots::FirstService && field.slot <= FieldSlots::LastService) {
                // Only the service that is on; no line when none is.
                if (value == QLatin1String("True"))
                    line = field.reportTag + field.caption;
            } else {
                line = field.reportTag + value;
            }
        }
    }
    return lines;
}

QStringList compose(const Table& table, const QStringList& itemLines)
{
    QStringList report;
    report << QStringLiteral("=========FILE_START..") + table[2] + QString(74, QLatin1Char('='));
    for (const QString& line : table)
        report << line;
    report << QStringLiteral("=============Repair Item") + QString(85, QLatin1Char('='));
    report << itemLines;
    report << QStringLiteral("==========FILE_END..") + table[2] + QString(83, QLatin1Char('='));
    return report;
}

} // namespace RecordReport
