// Times the export of every job (and its item lines) and a backup with its check on a filled
// database file, and tells the peak memory of the process, so that runs on files of different
// sizes show whether memory stays flat:
//   export_bench <database file> <scratch folder>
// prints "what <TAB> value" lines.
#include "store/DatabaseBackup.h"
#include "store/WorkshopStores.h"
#include "workshop/JobExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// The peak resident memory of the process so far, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 3) {
        out << "usage: export_bench <database file or server URL> <scratch folder>\n";
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QDir scratch(QString::fromLocal8Bit(argv[2]));
    const Result<DatabaseAddress> address = DatabaseAddress::parse(database);
    if (!address) {
        out << address.error() << '\n';
        return 2;
    }
    WorkshopStores stores(address.value());
    if (!stores.database().prepare().usable()) {
        out << "the database cannot be used\n";
        return 1;
    }
    out << "peak MiB before\t" << peakMiB() << "\n";
    const qint64 jobs = stores.records().jobCount().value();
    QElapsedTimer timer;
    timer.start();
    qint64 calls = 0;
    const JobExport::Outcome outcome =
        JobExport::write(stores.records(), std::nullopt,
                         scratch.filePath(QStringLiteral("jobs.csv")), [&](qint64, qint64) {
                             ++calls;
                             return true;
                         });
    const double exportMs = timer.nsecsElapsed() / 1e6;
    if (outcome.state != JobExport::Outcome::State::Written) {
        out << "export failed: " << outcome.error << "\n";
        return 1;
    }
    out << "jobs\t" << jobs << "\n";
    out << "export ms\t" << exportMs << "\n";
    out << "progress calls\t" << calls << "\n";
    out << "jobs file MiB\t" << QFileInfo(outcome.jobsPath).size() / 1048576.0 << "\n";
    out << "items file MiB\t" << QFileInfo(outcome.itemsPath).size() / 1048576.0 << "\n";
    out << "peak MiB after export\t" << peakMiB() << "\n";
    out.flush();

    stores.database().close();
    timer.restart();
    const Result<QString> copy =
        DatabaseBackup::backUp(database, scratch.path(), QStringLiteral("backup.mdb"));
    const double backupMs = timer.nsecsElapsed() / 1e6;
    if (!copy) {
        out << "backup failed: " << copy.error() << "\n";
        return 1;
    }
    timer.restart();
    const bool sound = DatabaseBackup::verify(copy.value()).ok();
    out << "database MiB\t" << QFileInfo(database).size() / 1048576.0 << "\n";
    out << "backup with its check ms\t" << backupMs << "\n";
    out << "check alone ms\t" << timer.nsecsElapsed() / 1e6 << (sound ? "" : " (FAILED)") << "\n";
    out << "peak MiB after backup\t" << peakMiB() << "\n";
    return 0;
}
