#pragma once

#include "core/Result.h"

#include <QString>

class DbSession;

// The work of the layout step that gives every job saved before jobs kept their item lines the
// lines of its ticked boxes, costed from its model's catalogue as it stands at that moment (as
// the window would have costed them), so that no later edit of the catalogue changes what such
// a job shows. Each such job is marked with the day and the total line the catalogue gave
// (RecordStore::TakenLinesTableName); its own total line, what was charged, is left as it is.
// A ticked box whose item the catalogue does not have gives a line of its number only; so does
// every box of a job whose model is not in the catalogue. Jobs with no box ticked get nothing.
namespace OlderJobLines {

// The name of the step's script (NNN-<name>.sql).
inline const QString StepName = QStringLiteral("item-lines-of-older-jobs");

// Within the session's transaction.
Status take(DbSession& session);

} // namespace OlderJobLines
