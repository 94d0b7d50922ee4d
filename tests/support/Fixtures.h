#pragma once

#include <QFile>
#include <QStringList>

// The lines of a file of tests/report/fixtures, without a last empty line.
inline QStringList fixtureLines(const QString& name)
{
    QFile file(qEnvironmentVariable("GARVEX_TEST_DATA") + "/report/fixtures/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing fixture %1>").arg(name)};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
