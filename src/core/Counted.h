#pragma once

#include <QLocale>
#include <QString>

// A number and the noun it counts, agreeing: "1 job", "2 jobs", "1,204 jobs" (the number as the
// locale writes it).
QString counted(qint64 number, const QString& one, const QString& many,
                const QLocale& locale = QLocale());
