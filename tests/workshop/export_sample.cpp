// Fills a database with jobs whose fields hold what CSV must carry (quotes, separators, line
// breaks of every kind, text beyond Latin, empty and Null fields) and exports them the way the
// "Export jobs" command does: every job to <folder>/jobs.csv, and jobs 3 and 1 (in that order)
// to <folder>/chosen.csv. tests/workshop/csv_round_trip.py reads the files back.
#include "store/RecordStore.h"
#include "store/WorkshopStores.h"
#include "workshop/JobExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    WorkshopStores stores(folder.filePath(QStringLiteral("Cartype.mdb")));
    QTextStream err(stderr);
    if (!stores.database().prepare().usable()) {
        err << "database not prepared\n";
        return 1;
    }
    const QStringList awkward = {
        QStringLiteral("He said \"hello\", then left"),
        QStringLiteral("a,b;c\td"),
        QStringLiteral("line one\r\nline two\nline three\rend"),
        QStringLiteral("\"\""),
        QStringLiteral("  spaced  "),
        QStringLiteral("Ünïcödé – 汽车修理 – إصلاح – ремонт – 🚗"),
        QStringLiteral("=1+2"),
        QStringLiteral(""),
        QStringLiteral(","),
        QStringLiteral("\n"),
    };
    for (int job = 0; job < 5; ++job) {
        RecordRow row;
        for (int slot = 1; slot < FieldSlots::Count; ++slot) {
            // Every fourth field of the first job is Null; the others cycle through the texts.
            if (job == 0 && slot % 4 == 0)
                continue;
            row[std::size_t(slot)] = awkward.at((slot + job) % awkward.size());
        }
        std::vector<JobItemLine> items;
        // The last job has no item lines.
        const int lines = job == 4 ? 0 : job % 3 + 1;
        for (int line = 1; line <= lines; ++line)
            items.push_back({line, line + 2, awkward.at((line + job) % awkward.size()),
                             awkward.at((line * 3) % awkward.size()), QStringLiteral("1"),
                             QStringLiteral("12.50"), awkward.at(2), QStringLiteral("1.2")});
        if (!stores.records().append(row, items)) {
            err << "job not stored\n";
            return 1;
        }
    }
    const auto report = [&err](const JobExport::Outcome& outcome) {
        if (outcome.state != JobExport::Outcome::State::Written)
            err << "export failed: " << outcome.error << "\n";
        return outcome.state == JobExport::Outcome::State::Written;
    };
    if (!report(JobExport::write(stores.records(), std::nullopt,
                                 folder.filePath(QStringLiteral("jobs.csv")))) ||
        !report(JobExport::write(stores.records(), std::vector<qint64>{3, 1},
                                 folder.filePath(QStringLiteral("chosen.csv")))))
        return 1;
    return 0;
}
