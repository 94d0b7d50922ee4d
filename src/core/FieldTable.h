#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A job record is 51 text slots, 0 to 50. Slot 0 is the sequence number the database assigns,
// slots 1 to 49 are shown by the data controls of the main window, slot 50 is the total line.
// Slot k is column k of the record table.
namespace FieldSlots {

inline constexpr int Count = 51;
inline constexpr int Sequence = 0;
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

} // namespace FieldSlots

// What the program knows of one field of a job, in one place.
struct Field {
    int slot = 0;
    // The column of the record table that stores it.
    QString column;
    // What the operator reads beside it, or the readable name where nothing is written beside
    // it; service options name their service.
    QString caption;
    // The control of the main window that shows it; empty for the sequence number.
    QString control;
    // Its place in the record report: the table line and the tag in front of the value; -1 and
    // empty when the report does not show it.
    int reportLine = -1;
    QString reportTag;
    // Its entry in the search field lists: the position and the entry's text; -1 and empty when
    // it cannot be searched.
    int searchPosition = -1;
    QString searchName;
};

// The fields of a job record, slot by slot.
namespace FieldTable {

// All 51 fields, index = slot.
const std::vector<Field>& fields();
const Field& field(int slot);
// The slot of a search field list position; -1 for no or another position.
int slotOfSearchPosition(int position);
// The entries of the search field lists, in list order.
QStringList searchFieldNames();
// The name of a field for messages: its caption without a leading number and trailing colon
// ("3.Vihicle_License" names "Vihicle_License", "TEL:" names "TEL").
QString displayName(int slot);

} // namespace FieldTable
