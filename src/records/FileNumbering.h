#pragma once

#include "core/Result.h"
#include "platform/FormContext.h"

#include <optional>

// File numbers: "F000" followed by the last stored row's sequence number plus 1. The number is
// a forecast, kept only in the captions that show it.
class FileNumbering {
public:
    explicit FileNumbering(const FormContext& form);

    // Shows the next file number in the file-number field and the mode indicator. When the
    // table cannot be read both captions keep what they had and the reason is returned.
    Status showNextFileNumber();

private:
    FormContext m_form;
};
