/*
 * Drives the keyword search through the window's controls. init gives each test a fresh
 * TestWorkshop in show mode, with the three field lists set to name, city and telephone; each test
 * then stores rows, fills the keyword boxes TextS1 to TextS3, picks the AND, OR or NONE options
 * and clicks CmdSeekFind. Outcomes are read from List4, whose lines begin with a table position,
 * from the LabelGETmsg message, from the window's buffers, and from which frames and buttons are
 * shown or enabled. Expected hits are computed with HitCondition::isHit, so the window and that
 * function must agree.
 */
#include "TestWorkshop.h"
#include "core/HitCondition.h"
#include "platform/ControlEvents.h"
#include "search/KeywordSearch.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// Its trailing blank is part of the text, so a row matches it only when it stores exactly this
// string.
const QString Prompt = QStringLiteral("Please Input Keywork Here..OK ");

// Eight rows whose name, city and telephone make the three comparisons of a search true or
// false in every combination: row i (position i + 1) has C1 = bit 2, C2 = bit 1, C3 = bit 0.
void storeCombinations(TestWorkshop& shop)
{
    // Example: i = 5 (binary 101) stores Ann, Oslo and 555, so C1 and C3 are true and C2 is false;
    // this row is at position 6 with licence LIC_5.
    for (int i = 0; i < 8; ++i) {
        shop.store({{35, QStringLiteral("LIC_%1").arg(i)},
                    {40, i & 4 ? "Ann" : "Bob"},
                    {43, i & 2 ? "Rome" : "Oslo"},
                    {41, i & 1 ? "555" : "777"},
                    {47, QStringLiteral("0%1/01/26").arg(i + 1)}});
    }
}

QList<int> positionsFound(const TestWorkshop& shop)
{
    QList<int> positions;
    // Result lines start with the table position before the first dot, as in
    // "3.30-12/12/26(ABC_3)"; the "Data Not Find" placeholder is skipped, so a search without hits
    // gives an empty list.
    for (const QString& line : linesOf(shop.control<QListWidget>("List4"))) {
        if (line != QLatin1String("Data Not Find"))
            positions << line.section(QLatin1Char('.'), 0, 0).toInt();
    }
    return positions;
}

void choose(TestWorkshop& shop, const char* option)
{
    shop.control<QAbstractButton>(QLatin1String(option))->setChecked(true);
}

void find(TestWorkshop& shop)
{
    shop.control<QAbstractButton>("CmdSeekFind")->click();
}

QString getMessage(const TestWorkshop& shop)
{
    return shop.control<QLabel>("LabelGETmsg")->text();
}
} // namespace

class tst_KeywordSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void hitTable_data();
    void hitTable();
    void emptySecondOrThirdKeywordFallsBackToNone_data();
    void emptySecondOrThirdKeywordFallsBackToNone();
    void comparisonsAreExact_data();
    void comparisonsAreExact();
    void resultLinesNameTablePositions();
    void moreThanHundredAndOneMatches();
    void emptyTable();
    void emptyFirstKeywordAsksForOne();
    void fieldListTypedOverComparesTheSequenceNumber();
    void tablesBeyondSixteenBits();
    void manyMatchesListTheFirstHitsInTableOrder_data();
    void manyMatchesListTheFirstHitsInTableOrder();
    void searchingNeverWrites();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_KeywordSearch::init()
{
    // Each test gets a fresh workshop, so no rows or control states carry over; show mode is
    // entered before the field lists are set.
    m_shop = std::make_unique<TestWorkshop>();
    m_shop->control<QAbstractButton>("OptionShow")->click();
    m_shop->control<QComboBox>("Combos1")->setCurrentIndex(2); // NAME
    m_shop->control<QComboBox>("Combos2")->setCurrentIndex(5); // City
    m_shop->control<QComboBox>("Combos3")->setCurrentIndex(3); // TEL
}

void tst_KeywordSearch::hitTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("firstGroupAnd");
    QTest::newRow("1 NONE") << 1 << false;
    QTest::newRow("2 AND") << 2 << true;
    QTest::newRow("3 OR") << 3 << false;
    QTest::newRow("4 AND AND") << 4 << true;
    QTest::newRow("4 OR AND") << 4 << false;
    QTest::newRow("5 AND OR") << 5 << true;
    QTest::newRow("5 OR OR") << 5 << false;
}

void tst_KeywordSearch::hitTable()
{
    QFETCH(int, code);
    QFETCH(bool, firstGroupAnd);
    TestWorkshop& shop = *m_shop;
    storeCombinations(shop);
    // Code 1 uses only the first box with NONE. Codes 2 and 3 add a second keyword under the first
    // AND/OR group. Codes 4 and 5 add a third keyword under the second group's AND or OR, and
    // combinationCode must report the code before Find.
    if (code == 1) {
        choose(shop, "Options5");
    } else {
        choose(shop, firstGroupAnd ? "Options1" : "Options2");
        shop.control<QLineEdit>("TextS2")->setText("Rome");
        if (code >= 4) {
            choose(shop, code == 4 ? "Options3" : "Options4");
            shop.control<QLineEdit>("TextS3")->setText("555");
        }
    }
    shop.control<QLineEdit>("TextS1")->setText("Ann");
    QCOMPARE(shop.window->search().combinationCode(), code);
    find(shop);

    QList<int> expected;
    // Expected positions come from isHit with the same bit layout as storeCombinations; for code 2
    // (Ann AND Rome) only i = 6 and 7 hit, giving positions 7 and 8.
    for (int i = 0; i < 8; ++i) {
        if (HitCondition::isHit(code, firstGroupAnd, i & 4, i & 2, i & 1))
            expected << i + 1;
    }
    QCOMPARE(positionsFound(shop), expected);
    QCOMPARE(getMessage(shop), QStringLiteral("DataBase have SameRecord:(%1)\r\nWhich Record you "
                                              "want to Choice?")
                                   .arg(expected.size()));
    // A search with hits enables Delete and Remove, shows the result frame in place of the search
    // frame, mirrors the lines in ComboSame2 and leaves no line selected.
    QVERIFY(shop.control<QWidget>("CmdDelete")->isEnabled());
    QVERIFY(shop.control<QWidget>("CmdRemove")->isEnabled());
    QVERIFY(!shop.control<QWidget>("Frame11")->isHidden());
    QVERIFY(shop.control<QWidget>("Frame6")->isHidden());
    QCOMPARE(entriesOf(shop.control<QComboBox>("ComboSame2")),
             linesOf(shop.control<QListWidget>("List4")));
    QCOMPARE(ControlEvents::selectedRow(shop.control<QListWidget>("List4")), -1);
}

void tst_KeywordSearch::emptySecondOrThirdKeywordFallsBackToNone_data()
{
    QTest::addColumn<QString>("groupTwo"); // "", "Options3" or "Options4"
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third");
    // The third box keeps the text "Text11", yet the empty second box alone makes the search fall
    // back.
    QTest::newRow("AND, box 2 empty") << ""
                                      << ""
                                      << "Text11";
    QTest::newRow("AND then AND, box 3 empty") << "Options3"
                                               << "Rome"
                                               << "";
    QTest::newRow("AND then OR, box 3 empty") << "Options4"
                                              << "Rome"
                                              << "";
}

void tst_KeywordSearch::emptySecondOrThirdKeywordFallsBackToNone()
{
    QFETCH(QString, groupTwo);
    QFETCH(QString, second);
    QFETCH(QString, third);
    TestWorkshop& shop = *m_shop;
    storeCombinations(shop);
    choose(shop, "Options1");
    if (!groupTwo.isEmpty())
        choose(shop, qPrintable(groupTwo));
    shop.control<QLineEdit>("TextS1")->setText("Ann");
    shop.control<QLineEdit>("TextS2")->setText(second);
    shop.control<QLineEdit>("TextS3")->setText(third);
    find(shop);
    // Whichever groups were chosen, an empty second or third keyword switches the search to NONE.
    // It then searches on the name alone (rows i = 4 to 7), clears and hides the second box, and
    // hides the second field list and the third box.
    QVERIFY(shop.control<QAbstractButton>("Options5")->isChecked());
    QCOMPARE(positionsFound(shop), QList<int>({5, 6, 7, 8})); // C1 alone
    QVERIFY(shop.control<QWidget>("TextS2")->isHidden());
    QCOMPARE(shop.control<QLineEdit>("TextS2")->text(), QString());
    QVERIFY(shop.control<QWidget>("Combos2")->isHidden());
    QVERIFY(shop.control<QWidget>("TextS3")->isHidden());
}

// Case, trailing blanks and partial text all prevent a match; % and _ are not wildcards, and
// quotes, backslashes and SQL text are matched as plain data.
void tst_KeywordSearch::comparisonsAreExact_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "Ann Lee"
                          << "Ann Lee" << true;
    QTest::newRow("lower case") << "ANN LEE"
                                << "ann lee" << false;
    QTest::newRow("trailing blank") << "Ann Lee "
                                    << "Ann Lee" << false;
    QTest::newRow("part only") << "Ann Lee"
                               << "Ann" << false;
    QTest::newRow("percent is no wildcard") << "Ann Lee"
                                            << "Ann%" << false;
    QTest::newRow("underscore is no wildcard") << "Ann Lee"
                                               << "Ann_Lee" << false;
    QTest::newRow("percent as data") << "100% Ann"
                                     << "100% Ann" << true;
    QTest::newRow("quotes") << "O'Hara \"Jr\""
                            << "O'Hara \"Jr\"" << true;
    QTest::newRow("backslash") << "A\\B"
                               << "A\\B" << true;
    QTest::newRow("SQL text") << "x' OR '1'='1"
                              << "x' OR '1'='1" << true;
    QTest::newRow("SQL text finds no other row") << "Ann Lee"
                                                 << "' OR 1=1 --" << false;
}

void tst_KeywordSearch::comparisonsAreExact()
{
    QFETCH(QString, stored);
    QFETCH(QString, keyword);
    QFETCH(bool, found);
    TestWorkshop& shop = *m_shop;
    // The other row comes first, so the stored value sits at position 2, and a comparison that
    // matched every row would also list position 1.
    shop.store({{40, "Someone else"}});
    shop.store({{40, stored}});
    shop.control<QLineEdit>("TextS1")->setText(keyword);
    find(shop);
    QCOMPARE(positionsFound(shop), found ? QList<int>{2} : QList<int>{});
    // Without hits, the list holds only the placeholder, the message asks to check the keyword and
    // Delete stays disabled.
    if (!found) {
        QCOMPARE(linesOf(shop.control<QListWidget>("List4")), QStringList{"Data Not Find"});
        QCOMPARE(getMessage(shop), QStringLiteral("Please Check Your KeyWord is Correct?"));
        QVERIFY(!shop.control<QWidget>("CmdDelete")->isEnabled());
    }
}

void tst_KeywordSearch::resultLinesNameTablePositions()
{
    TestWorkshop& shop = *m_shop;
    // Sequence numbers 10, 20, ... 100: positions and sequence numbers differ.
    for (int position = 1; position <= 10; ++position) {
        const bool hit = position == 3 || position == 9;
        QVERIFY(shop.sql(QStringLiteral("INSERT INTO CustomData (seq, licence, customer_name, "
                                        "record_date) VALUES (%1, 'ABC_%2', '%3', '12/12/26')")
                             .arg(position * 10)
                             .arg(position)
                             .arg(hit ? "Ann Lee" : "Bo Chan")));
    }
    // A Null date leaves the part between the dash and the bracket empty; lines read
    // position.sequence-date(licence), while foundRows keeps sequence numbers.
    QVERIFY(shop.sql("UPDATE CustomData SET record_date = NULL WHERE seq = 90"));
    shop.control<QLineEdit>("TextS1")->setText("Ann Lee");
    find(shop);
    QCOMPARE(linesOf(shop.control<QListWidget>("List4")),
             QStringList({"3.30-12/12/26(ABC_3)", "9.90-(ABC_9)"}));
    QCOMPARE(shop.window->buffers().foundRows, std::vector<qint64>({30, 90}));
}

void tst_KeywordSearch::moreThanHundredAndOneMatches()
{
    TestWorkshop& shop = *m_shop;
    // This stores 150 equal names; the list and foundRows stop at 101 entries, and with no gaps
    // the 101st line has position and sequence number 101. ShowAll also lists 101 lines, with its
    // own message and mode label.
    QVERIFY(shop.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "150) INSERT INTO CustomData (customer_name, licence) SELECT 'Ann Lee', "
                     "'L' || i FROM n"));
    shop.control<QLineEdit>("TextS1")->setText("Ann Lee");
    find(shop);
    QCOMPARE(shop.control<QListWidget>("List4")->count(), 101);
    QCOMPARE(shop.window->buffers().foundRows.size(), std::size_t(101));
    QVERIFY(getMessage(shop).startsWith(QLatin1String("DataBase have SameRecord:(101)")));
    QVERIFY(linesOf(shop.control<QListWidget>("List4")).last().startsWith("101.101-(L101)"));

    shop.control<QAbstractButton>("CmdShowall")->click();
    QCOMPARE(shop.control<QListWidget>("List4")->count(), 101);
    QVERIFY(getMessage(shop).startsWith(QLatin1String("DataBase have ALLRecord:(101)")));
    QCOMPARE(shop.control<QLabel>("LabelNum2")->text(), QStringLiteral("GETDATA_MODE"));
}

void tst_KeywordSearch::emptyTable()
{
    TestWorkshop& shop = *m_shop;
    // Delete is enabled first, so the check below proves that ShowAll on an empty table disables
    // it.
    shop.control<QWidget>("CmdDelete")->setEnabled(true);
    shop.control<QAbstractButton>("CmdShowall")->click();
    QCOMPARE(linesOf(shop.control<QListWidget>("List4")), QStringList{"Data Not Find"});
    QCOMPARE(entriesOf(shop.control<QComboBox>("ComboSame2")), QStringList{"Data Not Find"});
    QCOMPARE(getMessage(shop), QStringLiteral("Your Database is empty?"));
    QVERIFY(!shop.control<QWidget>("CmdDelete")->isEnabled());
    QVERIFY(!shop.control<QWidget>("CmdRemove")->isEnabled());
    QVERIFY(!shop.control<QWidget>("Frame11")->isHidden());

    shop.control<QLineEdit>("TextS1")->setText("Ann");
    find(shop);
    QCOMPARE(getMessage(shop), QStringLiteral("Please Check Your KeyWord is Correct?"));
}

void tst_KeywordSearch::emptyFirstKeywordAsksForOne()
{
    TestWorkshop& shop = *m_shop;
    // The row stores the prompt itself, and the list and message are pre-filled. This shows that
    // Find with an empty first box clears the list, keeps the message and search panel, puts the
    // prompt into the box and does not search; only the second Find looks for the prompt.
    shop.store({{40, Prompt}});
    shop.control<QListWidget>("List4")->addItem("old line");
    shop.control<QLabel>("LabelGETmsg")->setText("earlier message");
    find(shop);
    QCOMPARE(shop.control<QLineEdit>("TextS1")->text(), Prompt);
    QCOMPARE(shop.control<QListWidget>("List4")->count(), 0);
    QVERIFY(!shop.control<QWidget>("Frame6")->isHidden()); // the search panel stays
    QCOMPARE(getMessage(shop), QStringLiteral("earlier message"));
    find(shop); // searches for the prompt itself
    QCOMPARE(positionsFound(shop), QList<int>{1});
}

void tst_KeywordSearch::fieldListTypedOverComparesTheSequenceNumber()
{
    TestWorkshop& shop = *m_shop;
    shop.store({{40, "Ann"}});
    const qint64 second = shop.store({{40, "Bob"}});
    // With no entry chosen and other text typed, the keyword is compared with the sequence number:
    // the second row's number finds position 2, and the same number after a blank finds nothing.
    shop.control<QComboBox>("Combos1")->setCurrentIndex(-1);
    shop.control<QComboBox>("Combos1")->setEditText("whatever");
    shop.control<QLineEdit>("TextS1")->setText(QString::number(second));
    find(shop);
    QCOMPARE(positionsFound(shop), QList<int>{2});
    shop.control<QLineEdit>("TextS1")->setText(" " + QString::number(second));
    find(shop);
    QCOMPARE(positionsFound(shop), QList<int>());
}

void tst_KeywordSearch::tablesBeyondSixteenBits()
{
    TestWorkshop& shop = *m_shop;
    // 40000 rows put positions and sequence numbers above 32767, the largest signed 16-bit value;
    // choosing the found line must still load its name into slot 40.
    QVERIFY(shop.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "40000) INSERT INTO CustomData (customer_name, licence) SELECT 'C' || i, "
                     "'L' || i FROM n"));
    shop.control<QLineEdit>("TextS1")->setText("C39999");
    find(shop);
    QCOMPARE(linesOf(shop.control<QListWidget>("List4")), QStringList{"39999.39999-(L39999)"});
    ControlEvents::selectRow(shop.control<QListWidget>("List4"), 0);
    QCOMPARE(shop.window->buffers().storedData[40], QStringLiteral("C39999"));
}

void tst_KeywordSearch::manyMatchesListTheFirstHitsInTableOrder_data()
{
    // Row i of 3000 is a hit when i % every == 0 and i >= from; rows 1 to 3 are deleted, so
    // positions are three less than the row numbers.
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("from");
    QTest::newRow("every other row") << 2 << 1;
    QTest::newRow("every tenth row from row 1500 on") << 10 << 1500;
}

void tst_KeywordSearch::manyMatchesListTheFirstHitsInTableOrder()
{
    QFETCH(int, every);
    QFETCH(int, from);
    TestWorkshop& shop = *m_shop;
    // The arg calls fill %1 and %2; the doubled percent is then turned into SQL's % modulo
    // operator.
    QVERIFY(shop.sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < 3000) INSERT INTO CustomData "
                                    "(customer_name, city) SELECT 'C' || i, CASE WHEN i %% %1 = 0 "
                                    "AND i >= %2 THEN 'Rome' ELSE 'Oslo' END FROM n")
                         .arg(every)
                         .arg(from)
                         .replace(QLatin1String("%%"), QLatin1String("%"))));
    QVERIFY(shop.sql("DELETE FROM CustomData WHERE seq IN (1, 2, 3)"));
    choose(shop, "Options2"); // name OR city
    shop.control<QLineEdit>("TextS1")->setText("C5");
    shop.control<QLineEdit>("TextS2")->setText("Rome");
    find(shop);
    // Position 2 is row 5, found by its name; the loop adds city hits in row order until there are
    // 101 entries, and sorting puts 2 in its place. For every other row, rows 4, 5, 6 and 8 give
    // positions 1, 2, 3 and 5, and so on.
    QList<int> expected{2}; // row 5, by its name
    for (int i = 4; i <= 3000 && expected.size() < 101; ++i) {
        if (i % every == 0 && i >= from && i != 5)
            expected << i - 3;
    }
    std::sort(expected.begin(), expected.end());
    expected = expected.mid(0, 101);
    QCOMPARE(positionsFound(shop), expected);
}

void tst_KeywordSearch::searchingNeverWrites()
{
    TestWorkshop& shop = *m_shop;
    storeCombinations(shop);
    // A fingerprint of the database file taken before and after a search and ShowAll must be
    // equal, so neither of them writes to it.
    const QByteArray before = fingerprint(shop.databasePath());
    shop.control<QLineEdit>("TextS1")->setText("Ann");
    find(shop);
    shop.control<QAbstractButton>("CmdShowall")->click();
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

QTEST_MAIN(tst_KeywordSearch)
#include "tst_KeywordSearch.moc"
