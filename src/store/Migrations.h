#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class DbSession;

// The versions of the database layout. A file records its version in PRAGMA user_version; a
// file of the first layout from before versions were recorded reads 0 and counts as version 1.
// Each later version is reached by a numbered script from the resources (migrations/NNN-*.sql),
// run in order in one transaction after the file has been copied beside itself. A server database
// runs the same scripts, each followed by what a server needs besides, when it needs anything
// (migrations/server/NNN-*.sql, of the same number). A step may have work of its own besides its
// script: what SQL alone cannot work out (the costing of old jobs), done in the same transaction
// right after the script.
namespace Migrations {

struct Step {
    Step() = default;
    Step(int version, QString script, QString serverScript = QString())
        : version(version)
        , script(std::move(script))
        , serverScript(std::move(serverScript))
    {}
    int version = 0; // the version the script brings a file to
    QString script;
    QString serverScript; // run after the script on a server database only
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
// The statements of a step as the session's engine runs them, in order.
QStringList statementsOf(const Step& step, const DbSession& session);

// Runs a step within the session's transaction: its script, then its work. The failure names
// what the engine or the work said.
Status run(DbSession& session, const Step& step);

// Brings the file from its version up to the last step, in one transaction, after copying it to
// "<file>.v<version>.bak" beside itself (unless copy is false: a file just made). On failure
// nothing of the file changes and the reason names the step. A file newer than the last step
// is refused.
//
// A step that was cut off leaves its copy behind, while the engine rolls the file back to the
// very bytes copied: such a copy is taken again rather than a new one made, and further copies
// of the same bytes are removed (named in removedCopies). Copies of other bytes always stay.
Status bringUpToDate(DbSession& session, const std::vector<Step>& steps, bool copy,
                     QStringList* removedCopies = nullptr);

} // namespace Migrations
