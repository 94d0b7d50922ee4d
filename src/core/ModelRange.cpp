/*
 * Serves a fixed range of seven car-and-engine models from a built-in table and checks names
 * proposed for new models and item tables. carTypes and enginesOf give list positions, and
 * modelKey joins the two names. itemTableFor maps a key to its table only when the key is in the
 * built-in table, while itemTableOf builds the table name by rule for any pair. modelNameProblem
 * runs its own checks first and then passes the table name it would make to tableNameProblem.
 */
#include "ModelRange.h"

#include <array>

namespace ModelRange {

namespace {
struct Model {
    const char* key;
    const char* table;
};

// Each key is a car type from carTypes joined to one of that type's engines from enginesOf, and
// each table is the key plus "_ENG", so itemTableFor and itemTableOf agree for these seven.
constexpr std::array<Model, 7> Models{{
    {"E28M20", "E28M20_ENG"},
    {"E30M40", "E30M40_ENG"},
    {"E32M30", "E32M30_ENG"},
    {"E32M60_1", "E32M60_1_ENG"},
    {"E32M60_2", "E32M60_2_ENG"},
    {"E32M70", "E32M70_ENG"},
    {"E34M20", "E34M20_ENG"},
}};
} // namespace

const QStringList& carTypes()
{
    static const QStringList types{"E28", "E30", "E32", "E34"};
    return types;
}

QStringList enginesOf(int carTypeIndex)
{
    // The cases follow the positions of carTypes: index 2 is the car type with four engines, and a
    // negative or too large index gives an empty list.
    switch (carTypeIndex) {
    case 0:
        return {"M20"};
    case 1:
        return {"M40"};
    case 2:
        return {"M30", "M60_1", "M60_2", "M70"};
    case 3:
        return {"M20"};
    default:
        return {};
    }
}

QString modelKey(const QString& carType, const QString& engine)
{
    return carType + engine;
}

std::optional<QString> itemTableFor(const QString& modelKey)
{
    for (const Model& model : Models) {
        if (modelKey == QLatin1String(model.key))
            return QString::fromLatin1(model.table);
    }
    return std::nullopt;
}

QString itemTableOf(const QString& carType, const QString& engine)
{
    // Unlike itemTableFor, this does no lookup: "E99" and "M1" give "E99M1_ENG" although no such
    // model is in the range.
    return modelKey(carType, engine) + QStringLiteral("_ENG");
}

namespace {
bool isLetter(QChar c)
{
    // Only ASCII letters count, so an accented letter that QChar::isLetter would accept is
    // refused.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// The first character a table name may not hold.
std::optional<QChar> refusedCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (!isLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            c != QLatin1Char('_'))
            return c;
    }
    return std::nullopt;
}

QString shown(QChar c)
{
    // A space between quotes would be invisible in a message, so any whitespace character is named
    // in words.
    return c.isSpace() ? QStringLiteral("a space") : QStringLiteral("\"%1\"").arg(c);
}
} // namespace

std::optional<QString> tableNameProblem(const QString& table)
{
    // The checks run in order and only the first problem is reported: "9_ENG" passes the character
    // test and fails on its first letter, while a name of 61 allowed characters starting with a
    // letter fails on length alone.
    if (table.isEmpty())
        return QStringLiteral("An item table needs a name.");
    if (const std::optional<QChar> c = refusedCharacter(table))
        return QStringLiteral("\"%1\" cannot name an item table: only the letters A to Z, "
                              "digits and \"_\" may be used, not %2.")
            .arg(table, shown(*c));
    if (!isLetter(table.front()))
        return QStringLiteral("\"%1\" cannot name an item table: it must start with a letter "
                              "(A to Z).")
            .arg(table);
    if (table.size() > MaxTableName)
        return QStringLiteral("\"%1\" cannot name an item table: it has %2 characters, at most "
                              "%3 are allowed.")
            .arg(table)
            .arg(table.size())
            .arg(MaxTableName);
    return std::nullopt;
}

std::optional<QString> modelNameProblem(const QString& carType, const QString& engine)
{
    if (carType.isEmpty())
        return QStringLiteral("A model needs a car type.");
    if (engine.isEmpty())
        return QStringLiteral("The car type \"%1\" needs an engine to make a model.").arg(carType);
    for (const QString& part : {carType, engine}) {
        if (const std::optional<QChar> c = refusedCharacter(part))
            return QStringLiteral("\"%1\" cannot be part of a model name: only the letters A to "
                                  "Z, digits and \"_\" may be used, not %2.")
                .arg(part, shown(*c));
    }
    // The engine may start with a digit because it never comes first in the table name. The length
    // limit is left to tableNameProblem, so car type and engine together may hold at most
    // MaxTableName minus four characters.
    if (!isLetter(carType.front()))
        return QStringLiteral("The car type \"%1\" must start with a letter (A to Z), as the "
                              "name of its item table does.")
            .arg(carType);
    return tableNameProblem(itemTableOf(carType, engine));
}

QStringList itemTables()
{
    QStringList tables;
    for (const Model& model : Models)
        tables.append(QString::fromLatin1(model.table));
    return tables;
}

} // namespace ModelRange
