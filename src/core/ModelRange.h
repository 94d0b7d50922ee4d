#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The fixed model range: the car types, the engines each offers, and the item table that
// holds the repair items of each car-and-engine model.
namespace ModelRange {

// Car types in list order; the list position is the car-type index.
const QStringList& carTypes();
// Engines of a car type, in list order; none for an index outside the car types.
QStringList enginesOf(int carTypeIndex);
// The model key: car type immediately followed by engine ("E32" and "M60_1" give "E32M60_1").
QString modelKey(const QString& carType, const QString& engine);
// The item table of a model key; exact and case-sensitive, nothing for an unknown key.
std::optional<QString> itemTableFor(const QString& modelKey);
// All item tables, in the order of the model range.
QStringList itemTables();

// The item table of a model: its key followed by "_ENG".
QString itemTableOf(const QString& carType, const QString& engine);
// Why a text cannot be an item table name, or nothing when it can: only letters A to Z (either
// case), digits and "_", a letter first, and at most MaxTableName characters.
std::optional<QString> tableNameProblem(const QString& table);
// Why a car type and engine cannot name a model, or nothing when they can: both must be given,
// and the item table they make must pass tableNameProblem.
std::optional<QString> modelNameProblem(const QString& carType, const QString& engine);

inline constexpr int MaxTableName = 60;

// Every item table has at least these columns.
inline constexpr int ItemTableColumns = 12;

} // namespace ModelRange
