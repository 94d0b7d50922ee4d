// The writer of the crash test: saves new jobs and covers them, one after another, until it is
// killed. Each write is logged only after the table reported it done ("committed <sequence>
// <digest>"); a cover is announced before it starts ("attempt <sequence> <digest>"), since a
// kill between its commit and its log line leaves the new version stored but unlogged.
// Arguments: the database file, the log file, the number of the run.

#include "CrashJob.h"
#include "StoreOn.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: crash_writer <database> <log> <run>\n");
        return 2;
    }
    StoreOn tableStore(args.at(1));
    const RecordStore& table = tableStore.records;
    QFile log(args.at(2));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "the log cannot be opened\n");
        return 2;
    }
    const auto note = [&log](const QString& line) {
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        return log.write(bytes) == bytes.size();
    };
    const int run = args.at(3).toInt();
    QRandomGenerator random(quint32(run) + 1);
    std::vector<qint64> saved;

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("run %1 job %2").arg(run).arg(n);
        if (saved.empty() || random.bounded(3) == 0) {
            const RecordRow row = CrashJob::make(name, 0);
            const Result<qint64> appended = table.append(row);
            if (!appended) {
                note(QStringLiteral("failed %1").arg(appended.error()));
                return 1;
            }
            saved.push_back(appended.value());
            if (!note(QStringLiteral("committed %1 %2")
                          .arg(appended.value())
                          .arg(*row[FieldSlots::TotalLine])))
                return 1;
        } else {
            const qint64 sequence = saved[random.bounded(quint32(saved.size()))];
            const RecordRow row = CrashJob::make(name, n);
            const QString digest = *row[FieldSlots::TotalLine];
            if (!note(QStringLiteral("attempt %1 %2").arg(sequence).arg(digest)))
                return 1;
            const auto covered = table.cover(sequence, [&row](const RecordRow&) { return row; });
            if (!covered || !covered.value()) {
                note(QStringLiteral("failed %1").arg(covered ? "row gone" : covered.error()));
                return 1;
            }
            if (!note(QStringLiteral("committed %1 %2").arg(sequence).arg(digest)))
                return 1;
        }
    }
}
