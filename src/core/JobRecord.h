#pragma once

#include "FieldTable.h"

#include <QString>
#include <array>

// One repair job as the window captures it and the record table keeps it: 51 text slots (see
// FieldSlots). Item boxes hold "1" or "0", the car type and engine their list positions, the
// service options "True" or "False", every other field its text.
class JobRecord {
public:
    QString& operator[](int slot) { return m_slots[std::size_t(slot)]; }
    const QString& operator[](int slot) const { return m_slots[std::size_t(slot)]; }
    bool operator==(const JobRecord& other) const = default;

    // The entries of the window, slots 1 to 49, are the same in both.
    bool sameEntries(const JobRecord& other) const;
    // A box counts as ticked when its slot holds a number other than 0.
    bool isTicked(int box) const;
    bool anyItemTicked() const;
    // The list position a slot holds, or -1 when it holds none (no number, or negative).
    int position(int slot) const;
    // The service type (1 to 3) whose option is on, or 0.
    int serviceType() const;
    // The first slot whose text is not valid Unicode (a lone half of a surrogate pair), or -1.
    int firstBrokenSlot() const;

private:
    std::array<QString, FieldSlots::Count> m_slots;
};
