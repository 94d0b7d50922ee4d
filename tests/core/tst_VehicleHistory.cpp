#include "core/FieldTable.h"
#include "core/VehicleHistory.h"

#include <QTest>

namespace {
StoredJob job(qint64 sequence, const QString& date, const QString& distance,
              std::vector<JobItemLine> lines = {})
{
    StoredJob stored;
    stored.record[FieldSlots::Sequence] = QString::number(sequence);
    stored.record[FieldSlots::RecordDate] = date;
    stored.record[FieldSlots::Distance] = distance;
    stored.record[FieldSlots::TotalLine] = QStringLiteral("TOTAL:885x1.2=$1,062");
    stored.record[FieldSlots::FirstService] = QStringLiteral("True");
    stored.lines = std::move(lines);
    return stored;
}

QList<qint64> sequences(const std::vector<HistoryVisit>& visits)
{
    QList<qint64> order;
    for (const HistoryVisit& visit : visits)
        order << visit.sequence;
    return order;
}
} // namespace

class tst_VehicleHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newestFirstWithTheDistanceDriven();
    void itemsFromKeptLinesOrFromTicks();
};

void tst_VehicleHistory::newestFirstWithTheDistanceDriven()
{
    const QLocale writer;
    const auto day = [&writer](int y, int m, int d) {
        return writer.toString(QDate(y, m, d), QLocale::ShortFormat);
    };
    // Saved out of date order (a covered job keeps its number), one without a distance, one
    // with a date that cannot be read, two on the same day.
    const std::vector<StoredJob> jobs{
        job(1, day(2026, 3, 1), "10,000KM"),  job(2, day(2026, 9, 15), "19,500KM"),
        job(3, day(2025, 11, 20), "4,000KM"), job(4, day(2026, 6, 2), ""),
        job(5, "sometime", "25,000KM"),       job(6, day(2026, 9, 15), "19,800KM"),
    };
    const std::vector<HistoryVisit> visits = VehicleHistory::visits(jobs, {});
    QCOMPARE(sequences(visits), (QList<qint64>{6, 2, 4, 1, 3, 5}));
    QCOMPARE(visits[0].drivenSince.value_or(-1), 300);  // 19,800 after 19,500
    QCOMPARE(visits[1].drivenSince.value_or(-1), 9500); // the visit without a distance skipped
    QVERIFY(!visits[2].drivenSince);
    QCOMPARE(visits[3].drivenSince.value_or(-1), 6000);
    QVERIFY(!visits[4].drivenSince); // the first visit
    QVERIFY(!visits[5].day);         // undated, last, and counted from nothing before it
    QCOMPARE(visits[0].total, QStringLiteral("1,062"));
    QCOMPARE(visits[0].totalAmount.value_or(0), 1062);
    QCOMPARE(visits[0].service, QStringLiteral("Oil service"));
}

void tst_VehicleHistory::itemsFromKeptLinesOrFromTicks()
{
    StoredJob kept = job(1, "", "", {{1, 3, "Oil filter", "GX-3", "1", "45", "45", "1.2"}});
    kept.record[3] = QStringLiteral("1");
    StoredJob ticked = job(2, "", "");
    ticked.record[3] = QStringLiteral("1");
    ticked.record[7] = QStringLiteral("1");
    const auto today = [](const JobRecord&, int box) {
        return box == 3 ? QStringLiteral("Filter, oil") : QString();
    };
    const std::vector<HistoryVisit> visits = VehicleHistory::visits({kept, ticked}, today);
    QCOMPARE(visits[1].items, QStringList{"3.Oil filter"});
    QVERIFY(visits[1].keptLines);
    QCOMPARE(visits[0].items, (QStringList{"3.Filter, oil", "item 7"}));
    QVERIFY(!visits[0].keptLines);

    // Lines taken from the catalogue for a job saved before lines were kept, one of them of an
    // item the catalogue did not have: today's catalogue is not asked, and the note says what
    // the lines do not account for.
    StoredJob taken =
        job(3, "", "",
            {{1, 3, "Oil filter", "GX-3", "1", "45", "45", "1.2"}, {2, 7, "", "", "", "", "", ""}});
    taken.taken = LinesTaken{"2026-03-14", "TOTAL:45x1.2=$54"};
    const HistoryVisit visit = VehicleHistory::visits({taken}, today).front();
    QCOMPARE(visit.items, (QStringList{"3.Oil filter", "item 7"}));
    QVERIFY2(visit.linesNote.contains("Item 7 was not in the catalogue then.") &&
                 visit.linesNote.contains("charged TOTAL:885x1.2=$1,062"),
             qPrintable(visit.linesNote));
}

QTEST_GUILESS_MAIN(tst_VehicleHistory)
#include "tst_VehicleHistory.moc"
