/*
 * Checks Costing::summarise, which turns the ticked boxes of a model's item grid into report lines
 * and a total line, and the JobItems helpers that rebuild the lines of a stored job and say how
 * its charged total compares with the catalogue. gridOf fills an ItemGrid from six texts per row,
 * and Oil is a five-row catalogue used by several rows. Boxes are counted from 1: box 5 is the
 * fifth grid row. The expected texts fix both formats, N.Name>>AxB=$L for each ticked box and
 * TOTAL:SxF=$T for the total.
 */
#include "core/Costing.h"
#include "core/JobItems.h"

#include <QTest>

namespace {
// Items of one model: name, first factor, second factor, line amount, total factor, factored.
ItemGrid gridOf(const QList<QStringList>& rows)
{
    // Grid row r is rows[r], counted from 0; each row must hold at least six texts, since all six
    // are read.
    ItemGrid grid;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        grid.cell(r, ItemGrid::Name) = row[0];
        grid.cell(r, ItemGrid::FirstFactor) = row[1];
        grid.cell(r, ItemGrid::SecondFactor) = row[2];
        grid.cell(r, ItemGrid::LineAmount) = row[3];
        grid.cell(r, ItemGrid::TotalFactor) = row[4];
        grid.cell(r, ItemGrid::FactoredAmount) = row[5];
    }
    return grid;
}

// The rows agree with themselves: 7.5 × 40 = 300 and 300 × 1.2 = 360.
const QList<QStringList> Oil{{"Engine oil", "7.5", "40", "300", "1.2", "360"},
                             {"Other oil", "7.5", "32", "240", "1.2", "288"},
                             {"Oil filter", "1", "45", "45", "1.2", "54"},
                             {"Spark plug", "8", "15", "120", "1.2", "144"},
                             {"Oil service wage", "1.25", "80", "100", "1.2", "120"}};
} // namespace

class tst_Costing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void linesOfAnOlderJob_data();
    void linesOfAnOlderJob();
};

void tst_Costing::summary_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("totalLine");
    QTest::addColumn<QStringList>("unreadable");

    // Boxes ticked out of order still come out in box order; the total is 300 + 45 + 100 = 445,
    // and 445 × 1.2 = 534.
    QTest::newRow("an oil service")
        << Oil << QList<int>{5, 1, 3}
        << QStringList{"1.Engine oil>>7.5x40=$300", "3.Oil filter>>1x45=$45",
                       "5.Oil service wage>>1.25x80=$100"}
        << "TOTAL:445x1.2=$534" << QStringList{};
    // With nothing ticked the total line keeps the factor, but both amounts are empty, as a zero
    // total is shown.
    QTest::newRow("nothing ticked")
        << Oil << QList<int>{} << QStringList{} << "TOTAL:x1.2=$" << QStringList{};
    // The lines repeat the cell texts ungrouped, while the total line groups thousands.
    QTest::newRow("thousands grouped")
        << QList<QStringList>{{"Engine", "1", "1234567", "1234567", "1", "1234567"}}
        << QList<int>{1} << QStringList{"1.Engine>>1x1234567=$1234567"}
        << "TOTAL:1,234,567x1=$1,234,567" << QStringList{};
    QTest::newRow("halves to even after two places")
        << QList<QStringList>{{"A", "1", "2.5", "2.5", "1", "2.5"},
                              {"B", "1", "3.5", "3.5", "1", "3.5"}}
        << QList<int>{1, 2} << QStringList{"1.A>>1x2.5=$2.5", "2.B>>1x3.5=$3.5"} << "TOTAL:6x1=$6"
        << QStringList{};
    // An unreadable amount is still listed with its text, is left out of the totals, and is named
    // by its box and name in the unreadable list.
    QTest::newRow("unreadable price counts as nothing, named")
        << QList<QStringList>{{"Part", "1", "**", "**", "1.2", "**"},
                              {"Wage", "1", "80", "80", "1.2", "96"}}
        << QList<int>{1, 2} << QStringList{"1.Part>>1x**=$**", "2.Wage>>1x80=$80"}
        << "TOTAL:80x1.2=$96" << QStringList{"\"1.Part\""};
    // 1,200 is not read as a number, so the total amounts stay empty and the part is named as
    // unreadable.
    QTest::newRow("comma decimals are no number")
        << QList<QStringList>{{"Part", "1", "1,200", "1,200", "1", "1,200"}} << QList<int>{1}
        << QStringList{"1.Part>>1x1,200=$1,200"} << "TOTAL:x1=$" << QStringList{"\"1.Part\""};
}

void tst_Costing::summary()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, lines);
    QFETCH(QString, totalLine);
    QFETCH(QStringList, unreadable);
    const Costing::Summary summary =
        Costing::summarise(gridOf(rows), {ticked.begin(), ticked.end()}, {2, ","});
    QStringList texts;
    int previous = 0;
    // Each entry pairs a box number with its text; the check asserts strictly rising box numbers
    // even though ticked is unordered.
    for (const auto& [box, text] : summary.lines) {
        QVERIFY(box > previous); // ascending box order
        previous = box;
        texts << text;
    }
    QCOMPARE(texts, lines);
    QCOMPARE(summary.totalLine, totalLine);
    QCOMPARE(summary.totals.unreadable, unreadable);
}

void tst_Costing::linesOfAnOlderJob_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("chargedTotal");
    QTest::addColumn<QStringList>("reportLines");
    QTest::addColumn<QString>("note"); // what it must say; empty: nothing is said

    // Rows 1 to 3 of the oil service catalogue; box 7 has no item.
    const QList<QStringList> three = Oil.mid(0, 3);
    // 300 + 45 = 345, and 345 × 1.2 = 414 equals the charged total, so the note is empty.
    QTest::newRow("charged at the catalogue's prices: nothing to tell")
        << three << QList<int>{1, 3} << "TOTAL:345x1.2=$414"
        << QStringList{"1.Engine oil>>7.5x40=$300", "3.Oil filter>>1x45=$45"} << QString();
    // The catalogue gives 1234 and 1480.8, while the charge is written 1.234 and 1.481 with dots
    // as separators; the two are expected to count as the same total.
    QTest::newRow("same total written with other separators")
        << QList<QStringList>{{"Engine", "1", "1234", "1234", "1.2", "1480.8"}} << QList<int>{1}
        << "TOTAL:1.234x1.2=$1.481" << QStringList{"1.Engine>>1x1234=$1234"} << QString();
    QTest::newRow("charged at other prices")
        << three << QList<int>{1, 3} << "TOTAL:330x1.2=$396"
        << QStringList{"1.Engine oil>>7.5x40=$300", "3.Oil filter>>1x45=$45"}
        << "At its prices then they came to TOTAL:345x1.2=$414, but the job was charged "
           "TOTAL:330x1.2=$396.";
    // Box 7 has no row in a three-row grid, so its line is the empty >>x=$.
    QTest::newRow("an item the catalogue does not have")
        << three << QList<int>{3, 7} << "TOTAL:45x1.2=$54"
        << QStringList{"3.Oil filter>>1x45=$45", ">>x=$"}
        << "Item 7 was not in the catalogue then.";
    // With an empty grid every ticked box is unknown, and the note also restates the charged
    // total.
    QTest::newRow("no item known at all")
        << QList<QStringList>{} << QList<int>{2, 7} << "TOTAL:100x1.2=$120"
        << QStringList{">>x=$", ">>x=$"}
        << "Items 2, 7 were not in the catalogue then. The job was charged TOTAL:100x1.2=$120.";
    // An empty line amount is reported as 0, while the total stays empty.
    QTest::newRow("an empty amount counts as 0, as the cost list counts it")
        << QList<QStringList>{{"Part", "1", "5", "", "1", ""}} << QList<int>{1} << "TOTAL:x1=$"
        << QStringList{"1.Part>>1x5=$0"} << QString();
}

void tst_Costing::linesOfAnOlderJob()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, chargedTotal);
    QFETCH(QStringList, reportLines);
    QFETCH(QString, note);
    const ItemGrid grid = gridOf(rows);
    JobRecord job;
    // Every box from FirstItem to LastItem gets 1 or 0, so the job mirrors the ticks exactly.
    for (int box = FieldSlots::FirstItem; box <= FieldSlots::LastItem; ++box)
        job[box] = ticked.contains(box) ? QStringLiteral("1") : QStringLiteral("0");
    job[FieldSlots::TotalLine] = chargedTotal;
    const std::vector<JobItemLine> lines = JobItems::asCosted(grid, job);
    QCOMPARE(JobItems::reportLines(lines), reportLines);
    // As the step that takes them keeps them: the day, and what the catalogue gave then.
    const LinesTaken taken{QStringLiteral("2026-03-14"),
                           JobItems::catalogueTotal(grid, job, {2, ","})};
    const QString said = JobItems::takenNote(taken, lines, chargedTotal);
    // An empty note column means takenNote must return an empty text.
    if (note.isEmpty()) {
        QCOMPARE(said, QString());
        return;
    }
    // A note that is said must name the day it was taken and end with the expected text.
    QVERIFY2(said.contains(QStringLiteral("taken from the catalogue on 2026-03-14")),
             qPrintable(said));
    QVERIFY2(said.endsWith(note), qPrintable(said));
}

QTEST_GUILESS_MAIN(tst_Costing)
#include "tst_Costing.moc"
