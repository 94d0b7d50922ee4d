#pragma once

#include "core/Result.h"

#include <QString>
#include <functional>
#include <vector>

class DbSession;

// The versions of the database layout. A file records its version in PRAGMA user_version; a
// file of the first layout from before versions were recorded reads 0 and counts as version 1.
// Each later version is reached by a numbered script from the resources (migrations/NNN-*.sql),
// run in order in one transaction after the file has been copied beside itself. A step may have
// work of its own besides its script: what SQL alone cannot work out (the costing of old jobs),
// done in the same transaction right after the script.
namespace Migrations {

struct Step {
    int version = 0; // the version the script brings a file to
    QString script;
    // Run after the script, within its transaction; none for most steps. It changes rows only:
    // the layout is the script's alone (DatabaseLayout reads it from the scripts).
    std::function<Status(DbSession&)> work = {};
};

// The program's own steps, in version order.
const std::vector<Step>& builtIn();
// The newest version a list of steps reaches (1 for no steps).
int latestOf(const std::vector<Step>& steps);
// The version the open file records (0 counts as 1).
Result<int> versionOf(DbSession& session);

// Runs a step within the session's transaction: its script, then its work. The failure names
// what the engine or the work said.
Status run(DbSession& session, const Step& step);

// Brings the file from its version up to the last step, in one transaction, after copying it to
// "<file>.v<version>.bak" beside itself (unless copy is false: a file just made). On failure
// nothing of the file changes and the reason names the step. A file newer than the last step
// is refused.
Status bringUpToDate(DbSession& session, const std::vector<Step>& steps, bool copy);

} // namespace Migrations
