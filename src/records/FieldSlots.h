#pragma once

#include "platform/ControlSpec.h"

// A job record is 51 text slots, 0 to 50. Slots 1 to 49 are shown by the data controls of the
// main window: a control's tab index is its slot number, found by kind and index range.
// Slot 0 is the sequence number the database assigns, slot 50 the total line.
namespace FieldSlots {

inline constexpr int Count = 51;
inline constexpr int FirstItem = 1;
inline constexpr int LastItem = 32;
inline constexpr int CarType = 33;
inline constexpr int EngineType = 34;
inline constexpr int Licence = 35;
inline constexpr int Distance = 36;
inline constexpr int FirstService = 37;
inline constexpr int LastService = 39;
inline constexpr int CustomerName = 40;
inline constexpr int Telephone = 41;
inline constexpr int Mobile = 42;
inline constexpr int City = 43;
inline constexpr int Address = 44;
inline constexpr int IdentityNumber = 45;
inline constexpr int FileNumber = 46;
inline constexpr int RecordDate = 47;
inline constexpr int RecordTime = 48;
inline constexpr int CoverCount = 49;
inline constexpr int TotalLine = 50;

// The slot a control carries, or -1. The kind is tested first, so text boxes (35 to 45) and
// the service options (37 to 39) never stand for the same slot.
int slotOf(ControlKind kind, int tab);

} // namespace FieldSlots
