#pragma once

#include "form/WindowContext.h"

// The licence and distance fields, brought into their fixed form when the operator leaves them:
// the licence in capitals with "_" after its third character, the distance with "KM". A
// returning car is typed once: leaving the licence of a vehicle with stored jobs fills the
// customer fields that are still empty from its newest job, and chooses its car type and engine
// while none is chosen; what the operator typed or chose stays.
class VehicleEntry {
public:
    explicit VehicleEntry(const WindowContext& form);
    void connectHandlers();

    void text1LostFocus();
    void text2LostFocus();

    // Fills the empty customer fields and the unchosen model from the newest stored job of the
    // licence shown, and says so under the total; nothing when the licence has no stored jobs.
    void fillReturningCar();

private:
    WindowContext m_form;
};
