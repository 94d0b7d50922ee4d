#include "Database.h"

#include "DbSession.h"
#include "RecordStore.h"
#include "core/FieldTable.h"
#include "core/ModelRange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

Database::Database(QString path, std::vector<Migrations::Step> steps)
    : m_path(std::move(path))
    , m_steps(std::move(steps))
{}

Database::~Database() = default;

QList<DatabaseFile::Requirement> Database::requirements()
{
    QList<DatabaseFile::Requirement> required{{RecordStore::TableName, FieldSlots::Count}};
    for (const QString& table : ModelRange::itemTables())
        required.append({table, ModelRange::ItemTableColumns});
    return required;
}

QList<DatabaseFile::Requirement> Database::requirementsOf(const QString& path)
{
    if (!QFileInfo::exists(path))
        return requirements();
    // What cannot be read here is reported by the check that follows.
    DbSession session(path);
    if (!session.isOpen())
        return requirements();
    QSqlQuery models = session.query();
    if (!session.exec(models, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                             "'table' AND name = 'models'")) ||
        !models.next() || models.value(0).toInt() == 0)
        return requirements();
    models.finish();
    QSqlQuery tables = session.query();
    if (!session.exec(tables,
                      QStringLiteral("SELECT item_table FROM models ORDER BY position, model_id")))
        return requirements();
    QList<DatabaseFile::Requirement> required{{RecordStore::TableName, FieldSlots::Count}};
    while (tables.next())
        required.append({tables.value(0).toString(), ModelRange::ItemTableColumns});
    return required;
}

QString Database::creationScript()
{
    QFile script(QStringLiteral(":/cartype.sql"));
    if (!script.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(script.readAll());
}

std::optional<Database::Identity> Database::identityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

DatabaseFile::Status Database::prepare()
{
    close();
    m_refusal.clear();
    DatabaseFile::Status status =
        DatabaseFile::prepare(m_path, creationScript(), requirementsOf(m_path));
    const bool created = status.state == DatabaseFile::State::Created;
    if (!status.usable())
        return status;
    // The layout: a new file is brought from the first layout to the newest without a copy.
    DbSession session(m_path);
    if (!session.isOpen())
        return status;
    const Status updated = Migrations::bringUpToDate(session, m_steps, !created);
    if (!updated) {
        DatabaseFile::Status refused;
        refused.state = DatabaseFile::State::Unreadable;
        refused.message = QStringLiteral("The database file \"%1\" cannot be used: %2. The file "
                                         "was left unchanged.")
                              .arg(QDir::toNativeSeparators(m_path), updated.error());
        m_refusal = refused.message;
        return refused;
    }
    return status;
}

Result<DbSession*> Database::connection()
{
    using R = Result<DbSession*>;
    if (!m_refusal.isEmpty())
        return R::failure(m_refusal);
    if (m_session) {
        const std::optional<Identity> now = identityOf(m_path);
        if (!now) {
            close();
            return R::failure(QStringLiteral("the database file \"%1\" was deleted or moved by "
                                             "another program; nothing was written")
                                  .arg(QDir::toNativeSeparators(m_path)));
        }
        if (!(*now == m_identity)) {
            // The next operation opens the file that is there now.
            close();
            return R::failure(QStringLiteral("the database file \"%1\" was replaced by another "
                                             "program; nothing was written. Do it again to work "
                                             "on the file that is there now")
                                  .arg(QDir::toNativeSeparators(m_path)));
        }
        return R::success(m_session.get());
    }
    auto session = std::make_unique<DbSession>(m_path);
    if (!session->isOpen()) {
        if (session->failure() == DbSession::Failure::InUse)
            return R::failure(session->error());
        return R::failure(
            QStringLiteral("the database cannot be opened: %1").arg(session->error()));
    }
    // A file put there meanwhile may be of a layout this program does not know.
    const Result<int> version = Migrations::versionOf(*session);
    if (version && version.value() > Migrations::latestOf(m_steps))
        return R::failure(QStringLiteral("the database file \"%1\" was made by a newer Garvex; "
                                         "nothing was written")
                              .arg(QDir::toNativeSeparators(m_path)));
    const std::optional<Identity> identity = identityOf(m_path);
    if (!identity)
        return R::failure(QStringLiteral("the database file \"%1\" is gone")
                              .arg(QDir::toNativeSeparators(m_path)));
    m_identity = *identity;
    m_session = std::move(session);
    ++m_generation;
    return R::success(m_session.get());
}

void Database::close()
{
    m_session.reset();
}
