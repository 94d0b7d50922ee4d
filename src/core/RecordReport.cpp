/*
 * Builds the text report of one job line by line and gives a finished report a new file number.
 * table fills an eighteen-line array from the field table, and compose wraps that array in a head,
 * the item section and a foot. renumber rewrites the three lines that carry the file number, and
 * it finds them only in a report whose head and foot were built from the same number line.
 */
#include "RecordReport.h"

namespace RecordReport {

Table table(const JobRecord& job, const QString& carType, const QString& engine)
{
    Table lines;
    // Positions 1 and 11 are fixed separators, and any position that no field is placed on stays
    // empty.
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

namespace {
QString headLine(const QString& numberLine)
{
    return QStringLiteral("=========FILE_START..") + numberLine + QString(74, QLatin1Char('='));
}

QString footLine(const QString& numberLine)
{
    return QStringLiteral("==========FILE_END..") + numberLine + QString(83, QLatin1Char('='));
}

QString numberLine(const QString& fileNumber)
{
    return FieldTable::field(FieldSlots::FileNumber).reportTag + fileNumber;
}
} // namespace

QStringList compose(const Table& table, const QStringList& itemLines)
{
    QStringList report;
    // The head and foot embed position 2 of the table as given, and renumber expects that position
    // to be the file-number tag followed by the number.
    report << headLine(table[2]);
    for (const QString& line : table)
        report << line;
    report << QStringLiteral("=============Repair Item") + QString(85, QLatin1Char('='));
    report << itemLines;
    report << footLine(table[2]);
    return report;
}

int renumber(QStringList& report, const QString& from, const QString& to)
{
    const QString fromLine = numberLine(from);
    const QString toLine = numberLine(to);
    const QString fromHead = headLine(fromLine);
    const QString fromFoot = footLine(fromLine);
    int changed = 0;
    // Only whole-line matches change. A report composed with from gives 3 (the head, the
    // file-number line and the foot), and 0 means nothing matched.
    for (QString& line : report) {
        if (line == fromLine)
            line = toLine;
        else if (line == fromHead)
            line = headLine(toLine);
        else if (line == fromFoot)
            line = footLine(toLine);
        else
            continue;
        ++changed;
    }
    return changed;
}

} // namespace RecordReport
