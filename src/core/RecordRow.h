#pragma once

#include "FieldTable.h"

#include <QString>
#include <array>
#include <optional>

// One row of the record table as stored: column k holds slot k; an empty optional is Null.
using RecordRow = std::array<std::optional<QString>, FieldSlots::Count>;
