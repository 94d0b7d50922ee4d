#include "Migrations.h"

#include "DatabaseFile.h"
#include "DbSession.h"
#include "OlderJobLines.h"
#include "ServerDialect.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace Migrations {

const std::vector<Step>& builtIn()
{
    static const std::vector<Step> steps = [] {
        std::map<int, Step> found;
        static const QRegularExpression numbered(QStringLiteral("^(\\d+)-(.*)\\.sql$"));
        // The work of a step goes by the name of its script, whatever number it has.
        const std::map<QString, std::function<Status(DbSession&)>> works{
            {OlderJobLines::StepName, &OlderJobLines::take}};
        for (const bool server : {false, true}) {
            QDirIterator scripts(server ? QStringLiteral(":/migrations/server")
                                        : QStringLiteral(":/migrations"),
                                 {"*.sql"}, QDir::Files);
            while (scripts.hasNext()) {
                const QString path = scripts.next();
                const QRegularExpressionMatch match = numbered.match(QFileInfo(path).fileName());
                QFile file(path);
                if (!match.hasMatch() || !file.open(QIODevice::ReadOnly))
                    continue;
                Step& step = found[match.captured(1).toInt()];
                step.version = match.captured(1).toInt();
                (server ? step.serverScript : step.script) = QString::fromUtf8(file.readAll());
                if (!server) {
                    const auto work = works.find(match.captured(2));
                    if (work != works.end())
                        step.work = work->second;
                }
            }
        }
        std::vector<Step> ordered;
        for (auto& [version, step] : found)
            ordered.push_back(std::move(step));
        return ordered;
    }();
    return steps;
}

QStringList statementsOf(const Step& step, const DbSession& session)
{
    QStringList statements;
    QStringList written = DatabaseFile::statements(step.script);
    if (session.isServer())
        written += DatabaseFile::statements(step.serverScript);
    for (const QString& statement : std::as_const(written)) {
        const QString adapted = session.adapted(statement);
        if (!adapted.isEmpty())
            statements.append(adapted);
    }
    return statements;
}

int latestOf(const std::vector<Step>& steps)
{
    return steps.empty() ? 1 : std::max(1, steps.back().version);
}

Result<int> versionOf(DbSession& session)
{
    QSqlQuery query = session.query();
    if (session.isServer()) {
        if (!session.exec(
                query,
                QStringLiteral("SELECT max(version) FROM %1").arg(ServerDialect::LayoutTable)) ||
            !query.next())
            return Result<int>::failure(session.error());
        return Result<int>::success(std::max(1, query.value(0).toInt()));
    }
    if (!session.exec(query, QStringLiteral("PRAGMA user_version")) || !query.next())
        return Result<int>::failure(session.error());
    return Result<int>::success(std::max(1, query.value(0).toInt()));
}

Status run(DbSession& session, const Step& step)
{
    for (const QString& statement : statementsOf(step, session)) {
        QSqlQuery query = session.query();
        if (!session.exec(query, statement))
            return Status::failure(session.error());
    }
    return step.work ? step.work(session) : Status::success();
}

namespace {
// A free name for the copy: "<file>.v<N>.bak", or with "-2", "-3" … before ".bak".
QString copyName(const QString& path, int version)
{
    const QString base = QStringLiteral("%1.v%2").arg(path).arg(version);
    QString name = base + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1-%2.bak").arg(base).arg(n);
    return name;
}

// The copies of the file at that version beside it, in the order they were made.
QStringList copiesOf(const QString& path, int version)
{
    const QFileInfo file(path);
    const QRegularExpression name(QStringLiteral("^%1\\.v%2(?:-(\\d+))?\\.bak$")
                                      .arg(QRegularExpression::escape(file.fileName()))
                                      .arg(version));
    std::vector<std::pair<int, QString>> found;
    const QDir folder = file.absoluteDir();
    for (const QString& entry : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (match.hasMatch())
            found.emplace_back(match.captured(1).isEmpty() ? 1 : match.captured(1).toInt(),
                               folder.filePath(entry));
    }
    std::sort(found.begin(), found.end());
    QStringList copies;
    for (const auto& [number, copy] : found)
        copies << copy;
    return copies;
}

// Whether the file holds the bytes of the one read through source.
bool sameBytes(const QString& path, QFile& source)
{
    QFile file(path);
    if (file.size() != source.size() || !file.open(QIODevice::ReadOnly) || !source.seek(0))
        return false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty() || source.read(chunk.size()) != chunk)
            return false;
    }
    return source.atEnd();
}

// Copies the file (read through source) beside itself before its layout changes, every byte
// checked before the copy gets its name (WholeFile). A copy of the same bytes that is there
// already is taken instead: an earlier attempt at this step made it and was cut off (killed, the
// machine stopped), and the engine has rolled the file back to exactly those bytes since.
// Further copies of the same bytes are the same once more, and are removed into removed. A copy
// of other bytes (the one of a step that was completed before the file was put back) is the
// operator's and stays. The copy kept.
Result<QString> copyBeforeUpdate(const QString& path, QFile& source, int version,
                                 QStringList& removed)
{
    QString kept;
    for (const QString& copy : copiesOf(path, version)) {
        if (!sameBytes(copy, source))
            continue;
        if (kept.isEmpty())
            kept = copy;
        else if (QFile::remove(copy))
            removed << copy;
    }
    if (!kept.isEmpty())
        return Result<QString>::success(kept);
    const QString name = copyName(path, version);
    const auto failure = [&name](const QString& reason) {
        return Result<QString>::failure(QStringLiteral("it could not be copied to \"%1\" before "
                                                       "its layout is brought up to date (%2)")
                                            .arg(QDir::toNativeSeparators(name), reason));
    };
    WholeFile copy(name);
    if (!source.seek(0))
        return failure(source.errorString());
    if (!copy.open(QIODevice::WriteOnly))
        return failure(copy.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty())
            return failure(source.errorString());
        if (copy.write(chunk) != chunk.size())
            return failure(copy.errorString());
    }
    if (!copy.commit())
        return failure(copy.errorString());
    return Result<QString>::success(name);
}
} // namespace

Status bringUpToDate(DbSession& session, const std::vector<Step>& steps, bool copy,
                     QStringList* removedCopies)
{
    // The file is read for its copy through one handle, let go of only when the transaction is
    // over: the engine's locks belong to the process, and closing any handle of the file would
    // let go of them too.
    QFile source;
    // The write lock first: nothing changes the file between its copy and the new version.
    if (!session.begin())
        return Status::failure(session.error());
    const Result<int> version = versionOf(session);
    if (!version) {
        session.rollback();
        return Status::failure(version.error());
    }
    const int latest = latestOf(steps);
    if (version.value() > latest) {
        session.rollback();
        return Status::failure(
            QStringLiteral("it was made by a newer Garvex (layout version %1; this Garvex knows "
                           "versions up to %2)")
                .arg(version.value())
                .arg(latest));
    }
    // A file made just now records its version even when it needs no step.
    if (version.value() == latest && copy) {
        session.rollback();
        return Status::success();
    }
    // A server database is not copied: the transaction alone keeps it whole.
    if (copy && !session.isServer()) {
        source.setFileName(session.filePath());
        QStringList removed;
        const Result<QString> backup =
            source.open(QIODevice::ReadOnly)
                ? copyBeforeUpdate(session.filePath(), source, version.value(), removed)
                : Result<QString>::failure(
                      QStringLiteral("it cannot be read for a copy before its layout "
                                     "is brought up to date (%1)")
                          .arg(source.errorString()));
        if (removedCopies)
            *removedCopies << removed;
        if (!backup) {
            session.rollback();
            return Status::failure(backup.error());
        }
    }
    for (const Step& step : steps) {
        if (step.version <= version.value())
            continue;
        if (const Status done = run(session, step); !done) {
            session.rollback();
            return Status::failure(QStringLiteral("bringing its layout to version %1 failed (%2)")
                                       .arg(step.version)
                                       .arg(done.error()));
        }
    }
    QSqlQuery stamp = session.query();
    bool stamped = false;
    if (session.isServer()) {
        stamped = session.exec(stamp, QStringLiteral("UPDATE %1 SET version = %2")
                                          .arg(ServerDialect::LayoutTable)
                                          .arg(latest));
        stamped = stamped && ServerDialect::fixCounters(session);
    } else {
        stamped = session.exec(stamp, QStringLiteral("PRAGMA user_version = %1").arg(latest));
    }
    if (!stamped || !session.commit()) {
        const QString reason = session.error();
        session.rollback();
        return Status::failure(QStringLiteral("bringing its layout to version %1 failed (%2)")
                                   .arg(latest)
                                   .arg(reason));
    }
    return Status::success();
}

} // namespace Migrations
