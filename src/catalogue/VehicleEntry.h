#pragma once

#include "form/WindowContext.h"

#include <map>

// The licence and distance fields, brought into their fixed form when the operator leaves them:
// the licence in capitals with "_" after its third character, the distance with "KM". A
// returning car is typed once: leaving the licence of a vehicle with stored jobs fills the
// customer fields that are still empty from its newest job, and chooses its car type and engine
// while none is chosen; what the operator typed or chose stays. When the operator then corrects
// the licence, what was filled for the first one and not typed over since is emptied and
// filled again for the corrected one.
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
    // What the last fill put into the fields, for the licence it was made for; given up when
    // the licence is changed by anything but the operator's typing (a retrieved job, a new file).
    struct Filled {
        QString licence;
        std::map<int, QString> fields; // slot: the text put in
        QString model;                 // the model chosen, when the fill chose it
    };

    // Empties the fields filled for another licence that still hold what was put in; their
    // captions.
    QStringList emptyWhatWasFilled();

    WindowContext m_form;
    Filled m_filled;
    bool m_licenceTyped = false; // the operator typed in the licence since the last fill
};
