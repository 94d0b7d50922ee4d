/*
 * Sets the text and tooltip of the note label together, and merges new note lines under the
 * existing text without repeats.
 */
#include "TotalNote.h"

#include <QLabel>

namespace TotalNote {

void show(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setToolTip(text);
}

void add(QLabel* label, const QString& note)
{
    QStringList lines = label->text().split(QLatin1Char('\n'));
    // Splitting an empty text gives one empty line; clearing the list keeps a blank first line out
    // of the join.
    if (label->text().isEmpty())
        lines.clear();
    for (const QString& line : note.split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    show(label, lines.join(QLatin1Char('\n')));
}

void clear(QLabel* label)
{
    show(label, QString());
}

} // namespace TotalNote
