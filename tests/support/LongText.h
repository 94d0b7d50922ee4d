#pragma once

#include <QRandomGenerator>
#include <QString>

// Text that does not compress: characters drawn at random (from a fixed seed) from the CJK
// block, three bytes each in UTF-8, so that 10,000 of them are 30,000 bytes however the engine
// stores them.
inline QString incompressibleText(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text;
    text.reserve(length);
    for (int n = 0; n < length; ++n)
        text.append(QChar(char16_t(0x4E00 + random.bounded(0x5000))));
    return text;
}
