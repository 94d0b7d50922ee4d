#pragma once

#include <QCryptographicHash>
#include <QFile>

// A digest of a file's bytes, to tell whether it changed.
inline QByteArray fingerprint(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}
