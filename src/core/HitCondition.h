#pragma once

#include <QString>

// The rules of the keyword search: which record field a field-list position names, and when a
// row is a hit for a combination code. Cn is "the field of condition n equals keyword n".
//
// | code | group 1 | group 2 | hit when               |
// |  1   | NONE    |         | C1                     |
// |  2   | AND     |  none   | C1 and C2              |
// |  3   | OR      |  none   | C1 or C2               |
// |  4   | AND     |  AND    | C1 and C2 and C3       |
// |  4   | OR      |  AND    | C1 or (C2 and C3)      |
// |  5   | AND     |  OR     | (C1 and C2) or C3      |
// |  5   | OR      |  OR     | C1 or C2 or C3         |
namespace HitCondition {

// The record slot (and table column) of a field-list position; 0 for no or another position.
int searchFieldSlot(int position);
// How many conditions a code uses (0 for code 0, which finds nothing).
int conditionsOf(int code);
// The rule as a pattern over the comparisons %1, %2 and %3, each used once and in that order;
// empty for code 0. firstGroupAnd tells the two forms of codes 4 and 5 apart.
QString pattern(int code, bool firstGroupAnd);
// The rule applied to known comparison results.
bool isHit(int code, bool firstGroupAnd, bool c1, bool c2, bool c3);

} // namespace HitCondition
