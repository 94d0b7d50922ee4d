#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// One repair item of a model's catalogue, as its item table holds it. The line amount and the
// factored amount are not kept here: they follow from quantity, unit price and total factor.
struct CatalogueItem {
    int itemNo = 0;
    // Oil service, inspection 1, inspection 2: whether the service includes the item.
    std::array<bool, 3> marks{};
    QString name;
    QString partNumber;
    QString quantity;
    QString unit;
    QString unitPrice;
    QString totalFactor;

    // Quantity times unit price, and that line amount times the total factor: exact, rounded to
    // the given decimal places (halves away from zero), written with "." and exactly that many
    // places. Empty when a factor of the product cannot be read as a number.
    QString lineAmount(int places) const;
    QString factoredAmount(int places) const;
    // The labour of a service: the name ends with "Oil service wage", "Inspection 1 wage" or
    // "Inspection 2 wage".
    bool isWage() const;

    bool operator==(const CatalogueItem&) const = default;
};

// The most items a model's catalogue holds: one per item box of the main window.
inline constexpr int MaxCatalogueItems = 32;

// What a model's catalogue must satisfy before it is stored.
namespace ItemRules {

// One message per refused value, naming the item and the field; empty when all can be stored.
// Items must have rising item numbers from 1, at most MaxCatalogueItems of them; an item without
// a name may only follow the named ones. A named item needs a quantity that is a number not
// below zero and a unit price that is a number, both written with "." as the decimal point; a
// total factor, when given, is such a number too.
QStringList check(const std::vector<CatalogueItem>& items);

// Why a unit price (written with ".") cannot be stored for an item of the quantity, in the words
// check() uses after the item's name; empty when it can. The price must be a number that an
// amount holds exactly, and when the quantity is a number, their line amount at the decimal
// places must not exceed the largest amount. A supplier's price list is read by the same rule.
QString unitPriceProblem(const QString& unitPrice, const QString& quantity, int places = 0);

} // namespace ItemRules

// Price changes by a percentage.
namespace Prices {

// The price raised (or lowered, for a negative percentage) by the percentage, exact and rounded
// to the decimal places with halves away from zero; written with "." and exactly that many
// places. Nothing when the price or the percentage is not a number written with ".".
std::optional<QString> adjusted(const QString& price, const QString& percent, int places);

} // namespace Prices
