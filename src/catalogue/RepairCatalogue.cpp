#include "RepairCatalogue.h"

RepairCatalogue::RepairCatalogue(const FormContext& form)
    : m_form(form)
{}

void RepairCatalogue::connectHandlers() {}

void RepairCatalogue::loadRepairItems(const QString&) {}

void RepairCatalogue::applyServiceType(int) {}
