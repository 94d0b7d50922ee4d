/*
 * Writes jobs and their item lines as CSV rows. The header and field helpers turn a record or a
 * kept item line into lists of text, and itemsPathFor names the companion file. Writer puts the
 * byte order mark and the header on a device, then one CR LF ended row per write, so start must
 * come before any write.
 */
#include "JobCsv.h"

#include "Csv.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

namespace JobCsv {

QStringList jobHeader()
{
    QStringList header;
    for (const Field& field : FieldTable::fields())
        header << FieldTable::displayName(field.slot);
    return header;
}

QStringList jobFields(const RecordRow& job)
{
    QStringList fields;
    fields.reserve(FieldSlots::Count);
    // Slots are taken in order, so column k is slot k; a Null slot becomes an empty field.
    for (const std::optional<QString>& value : job)
        fields << value.value_or(QString());
    return fields;
}

QStringList itemHeader()
{
    return {FieldTable::displayName(FieldSlots::Sequence),
            QStringLiteral("Line"),
            QStringLiteral("Item box"),
            QStringLiteral("Name"),
            QStringLiteral("Part number"),
            QStringLiteral("Quantity"),
            QStringLiteral("Unit price"),
            QStringLiteral("Amount"),
            QStringLiteral("Factor")};
}

QStringList itemFields(qint64 sequence, const JobItemLine& line)
{
    return {QString::number(sequence),
            QString::number(line.lineNo),
            QString::number(line.itemNo),
            line.name,
            line.partNumber,
            line.quantity,
            line.unitPrice,
            line.amount,
            line.factor};
}

QString itemsPathFor(const QString& jobsPath)
{
    const QFileInfo jobs(jobsPath);
    const QString suffix = jobs.suffix();
    // Without a suffix the whole name is the base and csv is used: "jobs" gives "jobs-items.csv",
    // and "a.b.csv" gives "a.b-items.csv".
    const QString base = suffix.isEmpty() ? jobs.fileName() : jobs.completeBaseName();
    return jobs.dir().filePath(base + QStringLiteral("-items.") +
                               (suffix.isEmpty() ? QStringLiteral("csv") : suffix));
}

Writer::Writer(QIODevice& device)
    : m_device(device)
{}

bool Writer::start(const QStringList& header)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    return m_device.write(mark) == mark.size() && write(header);
}

bool Writer::write(const QStringList& fields)
{
    QByteArray bytes = Csv::line(fields, Csv::Comma).toUtf8();
    bytes.append("\r\n");
    // A short write counts as a failure, as in start.
    return m_device.write(bytes) == bytes.size();
}

} // namespace JobCsv
