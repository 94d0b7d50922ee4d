#pragma once

#include "platform/FormContext.h"

// The repair items of the chosen model in the 32 item boxes, and the service types.
class RepairCatalogue {
public:
    explicit RepairCatalogue(const FormContext& form);
    void connectHandlers();

    void loadRepairItems(const QString& table);
    void applyServiceType(int serviceType);

private:
    FormContext m_form;
};
