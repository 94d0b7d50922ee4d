#include "core/Costing.h"

#include <QTest>

namespace {
// Items of one model: name, first factor, second factor, line amount, total factor, factored.
ItemGrid gridOf(const QList<QStringList>& rows)
{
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
};

void tst_Costing::summary_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("totalLine");
    QTest::addColumn<QStringList>("unreadable");

    QTest::newRow("an oil service")
        << Oil << QList<int>{5, 1, 3}
        << QStringList{"1.Engine oil>>7.5x40=$300", "3.Oil filter>>1x45=$45",
                       "5.Oil service wage>>1.25x80=$100"}
        << "TOTAL:445x1.2=$534" << QStringList{};
    QTest::newRow("nothing ticked")
        << Oil << QList<int>{} << QStringList{} << "TOTAL:x1.2=$" << QStringList{};
    QTest::newRow("thousands grouped")
        << QList<QStringList>{{"Engine", "1", "1234567", "1234567", "1", "1234567"}}
        << QList<int>{1} << QStringList{"1.Engine>>1x1234567=$1234567"}
        << "TOTAL:1,234,567x1=$1,234,567" << QStringList{};
    QTest::newRow("halves to even after two places")
        << QList<QStringList>{{"A", "1", "2.5", "2.5", "1", "2.5"},
                              {"B", "1", "3.5", "3.5", "1", "3.5"}}
        << QList<int>{1, 2} << QStringList{"1.A>>1x2.5=$2.5", "2.B>>1x3.5=$3.5"} << "TOTAL:6x1=$6"
        << QStringList{};
    QTest::newRow("unreadable price counts as nothing, named")
        << QList<QStringList>{{"Part", "1", "**", "**", "1.2", "**"},
                              {"Wage", "1", "80", "80", "1.2", "96"}}
        << QList<int>{1, 2} << QStringList{"1.Part>>1x**=$**", "2.Wage>>1x80=$80"}
        << "TOTAL:80x1.2=$96" << QStringList{"\"1.Part\""};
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
    for (const auto& [box, text] : summary.lines) {
        QVERIFY(box > previous); // ascending box order
        previous = box;
        texts << text;
    }
    QCOMPARE(texts, lines);
    QCOMPARE(summary.totalLine, totalLine);
    QCOMPARE(summary.totals.unreadable, unreadable);
}

QTEST_GUILESS_MAIN(tst_Costing)
#include "tst_Costing.moc"
