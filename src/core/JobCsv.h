#pragma once

#include "JobItems.h"
#include "RecordRow.h"

#include <QString>
#include <QStringList>

class QIODevice;

// Jobs as comma-separated values for a spreadsheet: one file with a row per job (a column per
// field, named as the operator knows it) and one with a row per item line, keyed by the job's
// sequence number. UTF-8 with a byte order mark (so that a spreadsheet takes the text for
// UTF-8), CR LF line ends, fields quoted as RFC 4180 says. A value is written as it is stored;
// a Null field is an empty one.
namespace JobCsv {

// The column names of the jobs file: the readable name of each of the 51 fields, in slot order.
QStringList jobHeader();
QStringList jobFields(const RecordRow& job);
// The column names of the item lines file; the first is the jobs file's first.
QStringList itemHeader();
QStringList itemFields(qint64 sequence, const JobItemLine& line);

// The item lines file that goes with a jobs file: "jobs.csv" -> "jobs-items.csv".
QString itemsPathFor(const QString& jobsPath);

// Writes records one at a time to a device.
class Writer {
public:
    explicit Writer(QIODevice& device);
    // The byte order mark and the header; false when the device refuses the bytes.
    bool start(const QStringList& header);
    bool write(const QStringList& fields);

private:
    QIODevice& m_device;
};

} // namespace JobCsv
