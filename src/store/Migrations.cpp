#include "Migrations.h"

#include "DatabaseFile.h"
#include "DbSession.h"
#include "ServerDialect.h"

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
        static const QRegularExpression numbered(QStringLiteral("^(\\d+)-.*\\.sql$"));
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
} // namespace

Status bringUpToDate(DbSession& session, const std::vector<Step>& steps, bool copy)
{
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
        const QString backup = copyName(session.filePath(), version.value());
        if (!QFile::copy(session.filePath(), backup)) {
            session.rollback();
            return Status::failure(QStringLiteral("it could not be copied to \"%1\" before its "
                                                  "layout is brought up to date")
                                       .arg(QDir::toNativeSeparators(backup)));
        }
    }
    for (const Step& step : steps) {
        if (step.version <= version.value())
            continue;
        for (const QString& statement : statementsOf(step, session)) {
            QSqlQuery query = session.query();
            if (!session.exec(query, statement)) {
                const QString reason = session.error();
                session.rollback();
                return Status::failure(
                    QStringLiteral("bringing its layout to version %1 failed (%2)")
                        .arg(step.version)
                        .arg(reason));
            }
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
