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

    // The licence as typed, in its fixed form: capitals, cut to nine characters, "_" after the
    // third (at the end of a shorter text). Text already in that form is returned unchanged.
    static QString formLicence(const QString& text);
    static bool isFormedLicence(const QString& text);
    // The distance with "KM" after it; empty text stays empty, and text that already ends with
    // "KM" is returned unchanged.
    static QString formDistance(const QString& text);

private:
    FormContext m_form;
};
