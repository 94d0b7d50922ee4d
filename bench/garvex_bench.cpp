// Times the record operations of the main window on a filled database file: each operation's
// database work alone (the repository call) and the whole procedure with the window's lists
// and labels, as the mean of several runs after one to warm up, in milliseconds, one operation
// per line (reads, which change nothing, run again and again for at least 200 ms, so that
// a single hiccup of the machine does not sway the mean of a fraction of a millisecond):
//   operation <TAB> database ms <TAB> whole ms <TAB> what was searched for
#include "StoreOn.h"
#include "core/HitCondition.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "records/Confirmation.h"
#include "records/FileNumbering.h"
#include "records/RecordForm.h"
#include "records/RecordRemoval.h"
#include "records/RecordSaving.h"
#include "search/KeywordSearch.h"
#include "search/RecordRetrieval.h"
#include "shell/MainWindow.h"
#include "shell/WorkingModes.h"
#include "store/DbSession.h"
#include "store/RecordStore.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {
double meanMs(int runs, const std::function<void(int run)>& operation)
{
    operation(0);
    QElapsedTimer timer;
    timer.start();
    for (int run = 1; run <= runs; ++run)
        operation(run);
    return timer.nsecsElapsed() / 1e6 / runs;
}

double meanReadMs(int runs, const std::function<void()>& read)
{
    read();
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    while (done < runs || timer.elapsed() < 200) {
        read();
        ++done;
    }
    return timer.nsecsElapsed() / 1e6 / done;
}

// A stored row's field, straight from the file.
QString field(const QString& path, qint64 sequence, const QString& column)
{
    DbSession session(path, DbSession::Access::ReadOnly);
    QSqlQuery query = session.query();
    query.prepare(QStringLiteral("SELECT %1 FROM CustomData WHERE seq = ?").arg(column));
    query.addBindValue(sequence);
    session.exec(query);
    return query.next() ? query.value(0).toString() : QString();
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFontSubstitutes();
    if (argc < 2) {
        QTextStream(stderr) << "usage: garvex_bench <program folder with Cartype.mdb> [runs]\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::clamp(atoi(argv[2]), 1, 30) : 20;
    Services services(folder);
    services.setScripted(true);
    services.printer.setInstalledForTest({});
    WorkshopStores stores(WorkshopDatabase::pathIn(folder));
    MainWindow window(services, stores);
    window.formLoad();
    const QString path = stores.database().path();
    const RecordStore& table = stores.records();
    const qint64 last = table.lastSequence().value().value_or(0);
    // Keywords of a record near the end of the table: positions are counted up to there.
    const qint64 probe = std::max<qint64>(1, last - 10);
    const QString licence = field(path, probe, "licence");
    const QString name = field(path, probe, "customer_name");
    const QString city = field(path, probe, "city");
    const QString telephone = field(path, probe, "telephone");
    QTextStream out(stdout);
    const auto report = [&](const QString& operation, double db, double whole,
                            const QString& about) {
        out << operation << '\t' << QString::number(db, 'f', 3) << '\t'
            << QString::number(whole, 'f', 3) << '\t' << about << '\n';
        out.flush();
    };

    // What the first operation of a run pays once: the connection, the schema and the column
    // names. Every later operation works on that one connection.
    report("connection",
           meanMs(runs,
                  [&](int) {
                      StoreOn fresh(path);
                      (void)fresh.records.lastSequence();
                  }),
           0, "open, read the schema and the column names, close (once per run)");
    report("next file number", meanReadMs(runs, [&] { (void)table.lastSequence(); }),
           meanReadMs(runs, [&] { window.fileNumbering().showNextFileNumber(); }), "");

    window.control<QLineEdit>("Text1")->setText(licence);
    window.control<QLineEdit>("Text3")->setText(name);
    window.recordForm().captureRecord();
    report("duplicate check", meanReadMs(runs, [&] { (void)table.findSame(licence, name); }),
           meanReadMs(runs, [&] { window.confirmation().findSameRecord(); }),
           licence + " / " + name);

    window.control<QAbstractButton>("OptionShow")->setChecked(true);
    KeywordSearch& search = window.search();
    auto* combos1 = window.control<QComboBox>("Combos1");
    auto* combos2 = window.control<QComboBox>("Combos2");
    auto* combos3 = window.control<QComboBox>("Combos3");
    combos1->setCurrentIndex(2); // NAME
    combos2->setCurrentIndex(5); // City
    combos3->setCurrentIndex(3); // TEL
    struct Search {
        int code;
        bool firstAnd;
        const char* group1;
        const char* group2;
    };
    const Search searches[] = {{1, false, "Options5", nullptr},
                               {2, true, "Options1", nullptr},
                               {3, false, "Options2", nullptr},
                               {4, true, "Options1", "Options3"},
                               {5, false, "Options2", "Options4"}};
    for (const Search& s : searches) {
        window.control<QAbstractButton>(s.group1)->setChecked(true);
        if (s.group2)
            window.control<QAbstractButton>(s.group2)->setChecked(true);
        window.control<QLineEdit>("TextS1")->setText(name);
        window.control<QLineEdit>("TextS2")->setText(city);
        window.control<QLineEdit>("TextS3")->setText(s.group2 ? telephone : "Text11");
        const std::vector<KeywordComparison> comparisons{{40, name}, {43, city}, {41, telephone}};
        const std::vector<KeywordComparison> used(
            comparisons.begin(), comparisons.begin() + HitCondition::conditionsOf(s.code));
        const QString rule = HitCondition::pattern(s.code, s.firstAnd);
        const double db = meanReadMs(runs, [&] { (void)table.findByKeywords(rule, used, 101); });
        const double whole = meanReadMs(runs, [&] { search.searchRecords(true); });
        report(QStringLiteral("search, code %1").arg(s.code), db, whole,
               QString::number(window.control<QListWidget>("List4")->count()) + " lines");
    }

    const double allDb = meanReadMs(runs, [&] { (void)table.listFirst(101); });
    const double allWhole = meanReadMs(runs, [&] { search.searchRecords(false); });
    report("ShowAll", allDb, allWhole, "");

    const int line = 50;
    const qint64 sequence = window.buffers().foundRows[line];
    report("retrieval", meanReadMs(runs, [&] { (void)table.fetch(sequence); }),
           meanReadMs(runs, [&] { window.retrieval().getRecord(line, true); }),
           QStringLiteral("row %1").arg(sequence));

    // Deletions take different rows of the listing each run.
    report("deletion",
           meanMs(runs, [&](int run) { (void)table.remove(window.buffers().foundRows[run]); }),
           meanMs(runs, [&](int) { window.removal().deleteRecord(60); }), "");

    window.recordForm().captureRecord();
    RecordRow row;
    for (int slot = 1; slot < FieldSlots::Count; ++slot) {
        if (!window.buffers().recordData[slot].isEmpty())
            row[std::size_t(slot)] = window.buffers().recordData[slot];
    }
    report("save", meanMs(runs, [&](int) { (void)table.append(row); }),
           meanMs(runs, [&](int) { window.saving().saveNewRecord(); }), "");
    return 0;
}
