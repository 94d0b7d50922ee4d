// Times the record operations of the stores on a server database (the address given): each
// operation's mean over several runs after one to warm up, in milliseconds, one a line:
//   operation <TAB> ms
// The probe values (licence, customer name, city, telephone, sequence numbers) are given by
// bench/run_server.sh, which times the same statements with psql beside them.
#include "core/HitCondition.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdlib>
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
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 8) {
        QTextStream(stderr) << "server_bench URL RUNS LICENCE NAME CITY TELEPHONE SEQUENCE\n";
        return 2;
    }
    const Result<DatabaseAddress> address = DatabaseAddress::parse(args[1]);
    if (!address) {
        QTextStream(stderr) << address.error() << '\n';
        return 2;
    }
    const int runs = args[2].toInt();
    const QString licence = args[3], name = args[4], city = args[5], telephone = args[6];
    const qint64 sequence = args[7].toLongLong();
    Database database(address.value());
    if (!database.prepare().usable())
        return 1;
    const RecordStore records(database);
    // A failed operation would time nothing worth a figure: the run stops there.
    QString failure;
    const auto must = [&](const auto& result) {
        if (!result.ok() && failure.isEmpty())
            failure = result.error();
    };
    const auto report = [&](const QString& operation, double ms) {
        if (!failure.isEmpty()) {
            QTextStream(stderr) << operation << " failed: " << failure << '\n';
            std::exit(1);
        }
        out << operation << '\t' << QString::number(ms, 'f', 3) << Qt::endl;
    };
    report("next file number", meanMs(runs, [&](int) { must(records.nextFileNumber()); }));
    report("duplicate check", meanMs(runs, [&](int) { must(records.findSame(licence, name)); }));
    const std::vector<KeywordComparison> comparisons{{40, name}, {43, city}, {41, telephone}};
    for (const auto& [code, firstAnd] : std::vector<std::pair<int, bool>>{
             {1, true}, {2, true}, {3, false}, {4, true}, {5, false}}) {
        const std::vector<KeywordComparison> used(
            comparisons.begin(), comparisons.begin() + HitCondition::conditionsOf(code));
        const QString rule = HitCondition::pattern(code, firstAnd);
        report(QStringLiteral("search, code %1").arg(code),
               meanMs(runs, [&](int) { must(records.findByKeywords(rule, used, 101)); }));
    }
    report("ShowAll", meanMs(runs, [&](int) { must(records.listFirst(101)); }));
    report("retrieval", meanMs(runs, [&](int) { must(records.fetch(sequence)); }));
    RecordRow row;
    for (int column = 1; column < FieldSlots::Count; ++column)
        row[std::size_t(column)] = QString::number(column);
    report("save", meanMs(runs, [&](int) { must(records.append(row)); }));
    report("deletion", meanMs(runs, [&](int run) { must(records.remove(run + 1)); }));
    return 0;
}
