#pragma once

#include <QDateTime>
#include <optional>

// The current date and time, shown as text in the short formats of the regional settings.
// Tests fix the clock at a known moment.
class Clock {
public:
    QDateTime now() const;
    QString dateText() const;
    QString timeText() const;

    void fixAt(const QDateTime& moment) { m_fixed = moment; }
    void release() { m_fixed.reset(); }

private:
    std::optional<QDateTime> m_fixed;
};
