#pragma once

#include <QString>

class QLabel;

// The label under the total: the total line, and below it what the window tells about the job
// shown (prices since it was saved, services due, what a returning car filled). The designed
// label shows about four lines; the whole text is its tooltip as well, so that all of it can
// be read however long it grows.
namespace TotalNote {

// Shows the text in place of what the label held.
void show(QLabel* label, const QString& text);
// Adds the lines of the note under what the label holds, each line only once: a job chosen
// again tells nothing twice.
void add(QLabel* label, const QString& note);
void clear(QLabel* label);

} // namespace TotalNote
