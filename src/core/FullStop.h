#pragma once

#include <QString>

// A text put together from parts may end a sentence twice: "NOT exported: " and a reason that
// ends with its own full stop, then the full stop of the text. One is kept; an ellipsis ("…" or
// "...") is left alone, and so are dots inside a word.
QString oneFullStop(const QString& text);
