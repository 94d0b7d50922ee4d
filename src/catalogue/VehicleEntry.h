#pragma once

#include "form/WindowContext.h"

// The licence and distance fields, brought into their fixed form when the operator leaves them:
// the licence in capitals with "_" after its third character, the distance with "KM".
class VehicleEntry {
public:
    explicit VehicleEntry(const WindowContext& form);
    void connectHandlers();

    void text1LostFocus();
    void text2LostFocus();

private:
    WindowContext m_form;
};
