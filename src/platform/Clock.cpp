#include "Clock.h"

#include <QLocale>

QDateTime Clock::now() const
{
    return m_fixed ? *m_fixed : QDateTime::currentDateTime();
}

QString Clock::dateText() const
{
    return QLocale().toString(now().date(), QLocale::ShortFormat);
}

QString Clock::timeText() const
{
    // The short time form of many locales stops at the minutes; a clock that ticks every second
    // and a record time that tells two jobs of one minute apart need the seconds as well.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
    }
    return locale.toString(now().time(), format);
}
