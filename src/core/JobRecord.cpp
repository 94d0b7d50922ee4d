/*
 * Implements JobRecord's queries over its 51 slots: comparing the window's entries, reading tick
 * boxes, list positions and service options, and finding text that is not valid UTF-16.
 */
#include "JobRecord.h"

bool JobRecord::sameEntries(const JobRecord& other) const
{
    // Slot 0, the database's sequence, and slot 50, the total line, are not compared.
    for (int slot = 1; slot < FieldSlots::TotalLine; ++slot) {
        if ((*this)[slot] != other[slot])
            return false;
    }
    return true;
}

bool JobRecord::isTicked(int box) const
{
    // The texts the window writes are answered without reading a number: a count over many
    // stored jobs asks this for every box of every job.
    const QString& text = (*this)[box];
    if (text == QLatin1String("1"))
        return true;
    if (text.isEmpty() || text == QLatin1String("0"))
        return false;
    // Other texts are read as numbers: "0.0" and text that is no number give 0 and count as
    // unticked, while "2" counts as ticked.
    return text.toDouble() != 0;
}

bool JobRecord::anyItemTicked() const
{
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box) {
        if (isTicked(box))
            return true;
    }
    return false;
}

int JobRecord::position(int slot) const
{
    bool isNumber = false;
    const int value = (*this)[slot].toInt(&isNumber);
    // Negative numbers and texts that are no number, including empty ones, give -1.
    return isNumber && value >= 0 ? value : -1;
}

int JobRecord::serviceType() const
{
    for (int slot = FieldSlots::FirstService; slot <= FieldSlots::LastService; ++slot) {
        if ((*this)[slot] == QLatin1String("True"))
            return slot - FieldSlots::FirstService + 1;
    }
    return 0;
}

int JobRecord::firstBrokenSlot() const
{
    for (int slot = 0; slot < FieldSlots::Count; ++slot) {
        if (!QStringView((*this)[slot]).isValidUtf16())
            return slot;
    }
    return -1;
}
