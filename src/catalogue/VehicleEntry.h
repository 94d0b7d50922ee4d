#pragma once

#include "platform/FormContext.h"

// The licence and distance fields, brought into their fixed form when the operator leaves them:
// the licence in capitals with "_" after its third character, the distance with "KM".
class VehicleEntry {
public:
    explicit VehicleEntry(const FormContext& form);
    void connectHandlers();

    void text1LostFocus();
    void text2LostFocus();

private:
    FormContext m_form;
};
