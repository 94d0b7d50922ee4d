#pragma once

#include "TestWorkshop.h"

// Replaces the E32 M60_1 item table with five known items, so that reports and totals are
// known exactly: two engine oils, an oil filter, spark plugs (inspections only) and the
// oil-service wage.
inline bool useSmallCatalogue(const TestWorkshop& shop)
{
    const QStringList statements{
        "DELETE FROM E32M60_1_ENG",
        "INSERT INTO E32M60_1_ENG VALUES (1, 'v', 'v', 'v', 'Engine oil 5W-30', 'GX-1', '7.5', "
        "'L', '40', '300', '1.2', '360')",
        "INSERT INTO E32M60_1_ENG VALUES (2, 'v', 'v', 'v', 'Engine oil 10W-40', 'GX-2', '7.5', "
        "'L', '32', '240', '1.2', '288')",
        "INSERT INTO E32M60_1_ENG VALUES (3, 'v', 'v', 'v', 'Oil filter', 'GX-3', '1', 'pc', "
        "'45', '45', '1.2', '54')",
        "INSERT INTO E32M60_1_ENG VALUES (4, NULL, 'v', 'v', 'Spark plug', 'GX-4', '8', 'pc', "
        "'15', '120', '1.2', '144')",
        "INSERT INTO E32M60_1_ENG VALUES (5, 'v', NULL, NULL, 'Oil service wage', 'GX-5', "
        "'1.25', 'h', '80', '100', '1.2', '120')",
    };
    for (const QString& statement : statements) {
        if (!shop.sql(statement))
            return false;
    }
    return true;
}
