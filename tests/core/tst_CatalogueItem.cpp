/*
 * Checks the catalogue item model: the line and factored amounts of CatalogueItem and its wage
 * test, ItemRules::check over a whole list of items, Prices::adjusted for percentage price
 * changes, and ModelRange's rules for car type and engine names. The item helper builds a
 * CatalogueItem with a part number derived from its number, unit pc and a default total factor of
 * 1.2, so each row only varies the fields under test. Amounts are compared as texts and a refusal
 * as an empty text; rule checks return a list of messages, empty when everything is accepted.
 */
#include "core/CatalogueItem.h"
#include "core/ModelRange.h"

#include <QTest>

class tst_CatalogueItem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amounts_data();
    void amounts();
    void wageItems_data();
    void wageItems();
    void rules_data();
    void rules();
    void adjustedPrices_data();
    void adjustedPrices();
    void modelNames_data();
    void modelNames();
};

namespace {
// Callers leave the factor out to get 1.2; the part number follows the item number, so two items
// with different numbers never share one.
CatalogueItem item(int no, const QString& name, const QString& quantity, const QString& price,
                   const QString& factor = QStringLiteral("1.2"))
{
    CatalogueItem item;
    item.itemNo = no;
    item.name = name;
    item.partNumber = QStringLiteral("GX-%1").arg(no);
    item.quantity = quantity;
    item.unit = QStringLiteral("pc");
    item.unitPrice = price;
    item.totalFactor = factor;
    return item;
}
} // namespace

// The line amount is quantity times unit price rounded to places, and the factored amount is that
// rounded line times the total factor, rounded again.
void tst_CatalogueItem::amounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("factored");
    // 4.5 × 30 = 135, and 135 × 1.2 = 162, shown with as many decimals as places asks.
    QTest::newRow("whole") << "4.5"
                           << "30"
                           << "1.2" << 2 << "135.00"
                           << "162.00";
    QTest::newRow("no places") << "4.5"
                               << "30"
                               << "1.2" << 0 << "135"
                               << "162";
    // 0.125 is a tie at two places and goes away from zero to 0.13, unlike the ties to even of
    // Amounts::wholeAmount.
    QTest::newRow("half away from zero") << "1"
                                         << "0.125"
                                         << "1" << 2 << "0.13"
                                         << "0.13";
    // 3 × 0.335 = 1.005 rounds to 1.01, and 1.01 × 1.5 = 1.515 rounds to 1.52; the unrounded 1.005
    // × 1.5 = 1.5075 would give 1.51, so the factor must apply to the rounded line.
    QTest::newRow("factored from the rounded line") << "3"
                                                    << "0.335"
                                                    << "1.5" << 2 << "1.01"
                                                    << "1.52";
    QTest::newRow("three places") << "1.25"
                                  << "80"
                                  << "1.2" << 3 << "100.000"
                                  << "120.000";
    // -2.5 at zero places goes away from zero to -3.
    QTest::newRow("negative price") << "1"
                                    << "-2.5"
                                    << "1" << 0 << "-3"
                                    << "-3";
    QTest::newRow("blanks around") << " 2 "
                                   << " 15 "
                                   << " 1.2 " << 2 << "30.00"
                                   << "36.00";
    // A bad or empty factor spoils only the factored amount; the line amount still comes out.
    QTest::newRow("unreadable factor") << "2"
                                       << "15"
                                       << "**" << 2 << "30.00"
                                       << "";
    QTest::newRow("empty factor") << "2"
                                  << "15"
                                  << "" << 2 << "30.00"
                                  << "";
    QTest::newRow("unreadable price") << "2"
                                      << "15,5"
                                      << "1.2" << 2 << ""
                                      << "";
    // The product 100,000,000,000,000 is refused as a whole: both amounts are empty.
    QTest::newRow("too large") << "1000000"
                               << "100000000"
                               << "1" << 2 << ""
                               << "";
    // The exact product 12193263111.2635269 has 18 significant digits, more than a double holds,
    // and every digit up to four places is expected.
    QTest::newRow("many digits exact") << "123456.789"
                                       << "98765.4321"
                                       << "1" << 4 << "12193263111.2635"
                                       << "12193263111.2635";
}

void tst_CatalogueItem::amounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, factor);
    QFETCH(int, places);
    const CatalogueItem it = item(1, QStringLiteral("Oil"), quantity, price, factor);
    QTEST(it.lineAmount(places), "line");
    QTEST(it.factoredAmount(places), "factored");
}

// The rows expect a wage name with its case matched at the end of the item name, after trailing
// blanks are dropped: a car-type prefix is allowed, a word after wage or a lower-case name is not.
void tst_CatalogueItem::wageItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wage");
    QTest::newRow("oil service") << "Oil service wage" << true;
    QTest::newRow("inspection 1") << "Inspection 1 wage" << true;
    QTest::newRow("inspection 2 with prefix") << "E32 Inspection 2 wage" << true;
    QTest::newRow("trailing blank") << "Inspection 1 wage " << true;
    QTest::newRow("part") << "Oil filter element" << false;
    QTest::newRow("wage first") << "Oil service wage extra" << false;
    QTest::newRow("other case") << "oil service wage" << false;
}

void tst_CatalogueItem::wageItems()
{
    QFETCH(QString, name);
    QTEST(item(1, name, QStringLiteral("1"), QStringLiteral("60")).isWage(), "wage");
}

void tst_CatalogueItem::rules_data()
{
    QTest::addColumn<std::vector<CatalogueItem>>("items");
    QTest::addColumn<QStringList>("expected");

    const CatalogueItem oil =
        item(1, QStringLiteral("Engine oil"), QStringLiteral("4.5"), QStringLiteral("30"));
    const CatalogueItem filter =
        item(2, QStringLiteral("Oil filter"), QStringLiteral("1"), QStringLiteral("35.50"));
    QTest::newRow("good") << std::vector<CatalogueItem>{oil, filter} << QStringList{};
    QTest::newRow("empty catalogue") << std::vector<CatalogueItem>{} << QStringList{};
    // A nameless last item is not checked, so its empty quantity and price raise nothing.
    QTest::newRow("nameless at the end")
        << std::vector<CatalogueItem>{oil, filter, item(3, "", "", "")} << QStringList{};

    CatalogueItem comma = filter;
    comma.unitPrice = QStringLiteral("35,50");
    QTest::newRow("decimal comma price")
        << std::vector<CatalogueItem>{oil, comma}
        << QStringList{"Item 2 (\"Oil filter\"): the unit price \"35,50\" is not a number "
                       "written with \".\" as the decimal point."};
    CatalogueItem negative = filter;
    negative.quantity = QStringLiteral("-1");
    QTest::newRow("negative quantity")
        << std::vector<CatalogueItem>{oil, negative}
        << QStringList{"Item 2 (\"Oil filter\"): the quantity -1 is negative."};
    CatalogueItem nameless = item(1, QString(), QStringLiteral("1"), QStringLiteral("5"));
    CatalogueItem second = filter;
    // A nameless item is refused only when a named one follows it, and the message goes to the
    // item that follows.
    QTest::newRow("nameless before named")
        << std::vector<CatalogueItem>{nameless, second}
        << QStringList{"Item 2 (\"Oil filter\"): it comes after item 1, which has no name; an "
                       "item without a name would hide the items after it."};
    CatalogueItem badFactor = filter;
    badFactor.totalFactor = QStringLiteral("x1.2");
    QTest::newRow("factor not a number")
        << std::vector<CatalogueItem>{badFactor}
        << QStringList{"Item 2 (\"Oil filter\"): the total factor \"x1.2\" is not a number "
                       "above or equal to zero written with \".\" as the decimal point."};
    // Both items carry number 1, and the message names only the number, without the item name.
    CatalogueItem twice = filter;
    twice.itemNo = 1;
    QTest::newRow("item number repeated")
        << std::vector<CatalogueItem>{oil, twice}
        << QStringList{"Item 1: item numbers must rise from 1 in item order; it comes after "
                       "item 1."};
    CatalogueItem empty = filter;
    empty.quantity.clear();
    empty.unitPrice = QStringLiteral("1e3");
    // One item can raise more than one message, in the order quantity, then unit price.
    QTest::newRow("two refusals of one item")
        << std::vector<CatalogueItem>{empty}
        << QStringList{"Item 2 (\"Oil filter\"): the quantity \"\" is not a number written "
                       "with \".\" as the decimal point.",
                       "Item 2 (\"Oil filter\"): the unit price \"1e3\" is not a number written "
                       "with \".\" as the decimal point."};
    CatalogueItem huge = filter;
    huge.unitPrice = QStringLiteral("99999999999999999999");
    QTest::newRow("price beyond an amount")
        << std::vector<CatalogueItem>{huge}
        << QStringList{"Item 2 (\"Oil filter\"): the unit price 99999999999999999999 is more than "
                       "an amount holds (at most 18 digits, and at most 10,000,000,000,000)."};
    CatalogueItem fine = filter;
    fine.unitPrice = QStringLiteral("0.000000000000000001");
    // Eighteen decimal places are still within what an amount holds.
    QTest::newRow("18 decimals") << std::vector<CatalogueItem>{fine} << QStringList{};
    CatalogueItem large = oil;
    large.unitPrice = QStringLiteral("9000000000000");
    // The price alone is within range, but 4.5 × 9,000,000,000,000 = 40,500,000,000,000 is above
    // the 10,000,000,000,000 an amount holds, so only the line amount is refused.
    QTest::newRow("line amount too large")
        << std::vector<CatalogueItem>{large}
        << QStringList{"Item 1 (\"Engine oil\"): the line amount is too large."};
    CatalogueItem noQuantity = filter;
    noQuantity.quantity = QStringLiteral("x");
    // An unreadable quantity raises its own message and no second one about the line amount.
    QTest::newRow("unreadable quantity is refused once")
        << std::vector<CatalogueItem>{noQuantity}
        << QStringList{"Item 2 (\"Oil filter\"): the quantity \"x\" is not a number written "
                       "with \".\" as the decimal point."};
    // Thirty-three items raise a single message for the whole catalogue; after pop_back the same
    // thirty-two items are accepted.
    std::vector<CatalogueItem> many;
    for (int no = 1; no <= 33; ++no)
        many.push_back(item(no, QStringLiteral("Part %1").arg(no), "1", "1"));
    QTest::newRow("33 items") << many
                              << QStringList{"The catalogue holds 33 items; at most 32 fit."};
    many.pop_back();
    QTest::newRow("32 items") << many << QStringList{};
}

void tst_CatalogueItem::rules()
{
    QFETCH(std::vector<CatalogueItem>, items);
    // QTEST compares the whole message list, order included.
    QTEST(ItemRules::check(items), "expected");
}

// The adjusted price is price × (1 + percent / 100), rounded to places with ties away from zero;
// any unreadable input yields no value.
void tst_CatalogueItem::adjustedPrices_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("raise") << "30"
                           << "10" << 2 << "33.00";
    QTest::newRow("lower") << "30"
                           << "-10" << 2 << "27.00";
    QTest::newRow("fraction of a percent") << "80"
                                           << "2.5" << 2 << "82.00";
    // 0.50 × 1.01 = 0.505, a tie that goes up to 0.51.
    QTest::newRow("half up away from zero") << "0.50"
                                            << "1" << 2 << "0.51"; // 0.505
    QTest::newRow("half rounded at zero places") << "25"
                                                 << "2" << 0 << "26"; // 25.5
    // 24.9 × 1.02 = 25.398 lies below the half and rounds to 25.
    QTest::newRow("just below half") << "24.9"
                                     << "2" << 0 << "25"; // 25.398
    QTest::newRow("three places") << "19.99"
                                  << "3.333" << 3 << "20.656"; // 20.6562667
    QTest::newRow("no change") << "45"
                               << "0" << 2 << "45.00";
    // Minus 100 percent brings any price to 0.
    QTest::newRow("to nothing") << "45"
                                << "-100" << 2 << "0.00";
    // -5 × 1.10 = -5.5, shown at two places as -5.50.
    QTest::newRow("negative price") << "-5"
                                    << "10" << 2 << "-5.50";
    // 0.1 × 1.0115 = 0.10115, an exact tie in decimals that goes up to 0.1012; computed in binary
    // fractions it need not be a tie.
    QTest::newRow("exact where binary fractions are not") << "0.1"
                                                          << "1.15" << 4 << "0.1012";
    // 9999999999.99 × 1.15 = 11499999999.9885 rounds to 11499999999.99, again more digits than a
    // double holds exactly.
    QTest::newRow("large") << "9999999999.99"
                           << "15" << 2 << "11499999999.99";
    QTest::newRow("price with comma") << "30,5"
                                      << "10" << 2 << "";
    QTest::newRow("percent with comma") << "30"
                                        << "2,5" << 2 << "";
    QTest::newRow("percent with sign") << "30"
                                       << "10%" << 2 << "";
    QTest::newRow("empty price") << ""
                                 << "10" << 2 << "";
}

void tst_CatalogueItem::adjustedPrices()
{
    QFETCH(QString, price);
    QFETCH(QString, percent);
    QFETCH(int, places);
    // value_or turns a refusal into the empty text that the rows use for it.
    QTEST(Prices::adjusted(price, percent, places).value_or(QString()), "expected");
}

// Model names may use only letters A to Z in either case, digits and underscore; the car type must
// start with a letter while the engine may start with a digit, and the item table name built from
// them is limited to 60 characters.
void tst_CatalogueItem::modelNames_data()
{
    QTest::addColumn<QString>("carType");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("problem"); // empty: accepted
    QTest::newRow("today's") << "E32"
                             << "M60_1"
                             << "";
    QTest::newRow("lower case") << "e36"
                                << "m50b25"
                                << "";
    QTest::newRow("engine starting with a digit") << "F10"
                                                  << "2_0"
                                                  << "";
    QTest::newRow("no car type") << ""
                                 << "M20"
                                 << "A model needs a car type.";
    QTest::newRow("no engine") << "E28"
                               << ""
                               << "The car type \"E28\" needs an engine to make a model.";
    QTest::newRow("space") << "E 28"
                           << "M20"
                           << "\"E 28\" cannot be part of a model name: only the letters A to Z, "
                              "digits and \"_\" may be used, not a space.";
    QTest::newRow("quote") << "E28"
                           << "M20\""
                           << "\"M20\"\" cannot be part of a model name: only "
                              "the letters A to Z, digits and \"_\" may be "
                              "used, not \"\"\".";
    // The first letter only looks like E and lies outside A to Z; the message names the first
    // character refused.
    QTest::newRow("non-Latin letter") << "Е28"
                                      << "M20"
                                      << "\"Е28\" cannot be part of a model name: only the letters "
                                         "A to Z, digits and \"_\" may be used, not \"Е\".";
    QTest::newRow("digit first") << "28E"
                                 << "M20"
                                 << "The car type \"28E\" must start with a letter (A to Z), as "
                                    "the name of its item table does.";
    // The table name is car type, engine and _ENG: 50 + 8 + 4 = 62 characters, two over the limit.
    QTest::newRow("too long") << QString(50, QLatin1Char('E')) << "M2345678"
                              << QStringLiteral("\"%1M2345678_ENG\" cannot name an item table: it "
                                                "has 62 characters, at most 60 are allowed.")
                                     .arg(QString(50, QLatin1Char('E')));
    // 48 + 8 + 4 = 60 characters, exactly the limit, is accepted.
    QTest::newRow("longest") << QString(48, QLatin1Char('E')) << "M2345678"
                             << "";
}

void tst_CatalogueItem::modelNames()
{
    QFETCH(QString, carType);
    QFETCH(QString, engine);
    QTEST(ModelRange::modelNameProblem(carType, engine).value_or(QString()), "problem");
    // Only the first row also checks the table name, E32 + M60_1 + _ENG.
    if (QTest::currentDataTag() == QByteArray("today's"))
        QCOMPARE(ModelRange::itemTableOf(carType, engine), QStringLiteral("E32M60_1_ENG"));
}

QTEST_GUILESS_MAIN(tst_CatalogueItem)
#include "tst_CatalogueItem.moc"
