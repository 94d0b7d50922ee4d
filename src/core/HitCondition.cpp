/*
 * Maps search field positions to record slots and turns a combination code into a condition count,
 * a query pattern and a hit test. pattern and isHit encode the same table of rules and must change
 * together, or a query and the rows judged hits would disagree.
 */
#include "HitCondition.h"

#include "FieldTable.h"

namespace HitCondition {

int searchFieldSlot(int position)
{
    const int slot = FieldTable::slotOfSearchPosition(position);
    // An unknown position falls back to slot 0, the sequence number.
    return slot < 0 ? 0 : slot;
}

int conditionsOf(int code)
{
    switch (code) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
        return 3;
    default:
        return 0;
    }
}

QString pattern(int code, bool firstGroupAnd)
{
    switch (code) {
    case 1:
        return QStringLiteral("%1");
    case 2:
        return QStringLiteral("(%1 AND %2)");
    case 3:
        return QStringLiteral("(%1 OR %2)");
    case 4:
        // Example: code 4 with firstGroupAnd false and comparisons a, b and c fills in to "(a OR
        // (b AND c))".
        return firstGroupAnd ? QStringLiteral("(%1 AND %2 AND %3)")
                             : QStringLiteral("(%1 OR (%2 AND %3))");
    case 5:
        return firstGroupAnd ? QStringLiteral("((%1 AND %2) OR %3)")
                             : QStringLiteral("(%1 OR %2 OR %3)");
    default:
        return QString();
    }
}

bool isHit(int code, bool firstGroupAnd, bool c1, bool c2, bool c3)
{
    switch (code) {
    case 1:
        return c1;
    case 2:
        return c1 && c2;
    case 3:
        return c1 || c2;
    case 4:
        // Mirrors pattern case by case.
        return firstGroupAnd ? c1 && c2 && c3 : c1 || (c2 && c3);
    case 5:
        return firstGroupAnd ? (c1 && c2) || c3 : c1 || c2 || c3;
    default:
        return false;
    }
}

} // namespace HitCondition
