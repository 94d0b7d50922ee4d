#pragma once

#include "core/RecordRow.h"

#include <QCryptographicHash>
#include <QString>

// The jobs of the crash test: every slot filled with text long enough that a row spans several
// pages of the file, and the total line a digest of the other slots, so that a stored row shows
// whether it was stored whole.
namespace CrashJob {

inline QString digest(const RecordRow& row)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int slot = 1; slot < FieldSlots::TotalLine; ++slot) {
        hash.addData(row[std::size_t(slot)].value_or(QStringLiteral("<null>")).toUtf8());
        hash.addData(QByteArrayView("\x1f"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

inline RecordRow make(const QString& name, int version)
{
    RecordRow row;
    for (int slot = 1; slot < FieldSlots::TotalLine; ++slot)
        row[std::size_t(slot)] = QStringLiteral("%1, version %2, slot %3; ")
                                     .arg(name)
                                     .arg(version)
                                     .arg(slot)
                                     .repeated(5);
    row[FieldSlots::CoverCount] = QString::number(version);
    row[FieldSlots::TotalLine] = digest(row);
    return row;
}

inline bool isWhole(const RecordRow& row)
{
    return row[FieldSlots::TotalLine] && *row[FieldSlots::TotalLine] == digest(row);
}

} // namespace CrashJob
