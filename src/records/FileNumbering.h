#pragma once

#include "core/Result.h"
#include "form/WindowContext.h"

#include <optional>

// File numbers: "F000" followed by the last stored row's sequence number plus 1. The number is
// a forecast, kept only in the captions that show it.
class FileNumbering {
public:
    explicit FileNumbering(const WindowContext& form);

    // Shows the next file number in the file-number field and the mode indicator. When the
    // table cannot be read both captions keep what they had and the reason is returned.
    Status showNextFileNumber();

private:
    WindowContext m_form;
};
