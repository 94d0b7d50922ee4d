#pragma once

#include "platform/FormContext.h"

// The search panel: up to three keywords, each compared with a chosen field, joined by the
// combination options of two groups.
class KeywordSearch {
public:
    explicit KeywordSearch(const FormContext& form);
    void connectHandlers();

    // Combination group 1 ("AND", "OR", "NONE") and group 2 ("AND", "OR").
    void options1Click();
    void options2Click();
    void options3Click();
    void options4Click();
    void options5Click();

private:
    void showSecondCondition();
    void showThirdCondition();

    FormContext m_form;
};
