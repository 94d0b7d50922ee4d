#pragma once

#include <QString>

class QLabel;

// Labels that show data (a file number, a date, a total, a message) tell assistive technology
// what they show: their accessible name is their caption, where a caption label names them,
// followed by the text shown now ("FileNum: F0042"), and follows every change of that text.
namespace ShownTextAccess {

// Call once the label's caption is its accessible name (the form is built).
void expose(QLabel* label);
// The caption of an exposed label.
QString caption(const QLabel* label);

} // namespace ShownTextAccess
