#include "ModelRange.h"

#include <array>

namespace ModelRange {

namespace {
struct Model {
    const char* key;
    const char* table;
};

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

QStringList itemTables()
{
    QStringList tables;
    for (const Model& model : Models)
        tables.append(QString::fromLatin1(model.table));
    return tables;
}

} // namespace ModelRange
