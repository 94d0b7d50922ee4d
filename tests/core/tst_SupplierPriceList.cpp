/*
 * Tests the supplier price list reader and writer. parse turns raw CSV bytes into numbered price
 * lines, and also reports the detected separator and decimal mark, a header flag, model names,
 * per-line errors, or one file error for input it cannot use. preview matches parsed lines to
 * catalogue items by part number and returns price changes and unmatched lines. write exports
 * catalogue items in a form parse reads back unchanged. Each data-driven test has a _data method
 * that adds rows and a test method that fetches them by column name.
 */
#include "core/CatalogueItem.h"
#include "core/SupplierPriceList.h"

#include <QBuffer>
#include <QTest>

class tst_SupplierPriceList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsLines_data();
    void readsLines();
    void refusedLinesByNumber();
    void modelColumnOfAnExport();
    void pricesAreNeverMisread_data();
    void pricesAreNeverMisread();
    void unusableFiles_data();
    void unusableFiles();
    void previewShowsChangesAndUnmatchedLines();
    void exportedCatalogueReadsBackUnchanged_data();
    void exportedCatalogueReadsBackUnchanged();
};

namespace {
// Fixes quantity 1, unit pc and total factor 1.2, so the tests below vary only number, name, part
// number and price, and the amount and rule checks see a filled item.
CatalogueItem item(int no, const QString& name, const QString& part, const QString& price)
{
    CatalogueItem item;
    item.itemNo = no;
    item.name = name;
    item.partNumber = part;
    item.quantity = QStringLiteral("1");
    item.unit = QStringLiteral("pc");
    item.unitPrice = price;
    item.totalFactor = QStringLiteral("1.2");
    return item;
}
} // namespace

// Each row is a file with two price lines. The columns give the separator, decimal mark and header
// flag parse must detect, and the price and name expected on the second price line.
void tst_SupplierPriceList::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("decimalMark");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("secondPrice");
    QTest::addColumn<QString>("secondName");
    // The quoted field keeps its comma, so "Seal, small" is one name, and CRLF line ends are read
    // like LF.
    QTest::newRow("comma, header")
        << QByteArray("Part number,Unit price,Name\r\nGX-1,12.50,Oil\r\nGX-2,3,\"Seal, small\"\r\n")
        << ","
        << "." << true << "3"
        << "Seal, small";
    // With no header, the comma mark is found from the prices, and 3,25 comes out with a point as
    // 3.25.
    QTest::newRow("semicolon, decimal comma, no header")
        << QByteArray("GX-1;12,50\nGX-2;3,25\n") << ";"
        << "," << false << "3.25"
        << "";
    // The leading UTF-8 byte order mark must not stick to the first part number, and the two-byte
    // character decodes so the name reads Ölfilter.
    QTest::newRow("tab, byte order mark")
        << QByteArray("\xEF\xBB\xBFGX-1\t12.5\tOil\nGX-2\t7\t\xC3\x96lfilter\n") << "\t"
        << "." << false << "7" << QStringLiteral("Ölfilter");
    // The empty trailing fields and the blank line are dropped rather than refused, the spaces
    // around GX-2 and 4 are trimmed, and the empty third field gives an empty name.
    QTest::newRow("trailing empty fields and blank lines")
        << QByteArray("GX-1;12,5;Oil;;\n\n GX-2 ; 4 ;;\n") << ";"
        << "," << false << "4"
        << "";
    // -0,00 is not refused as negative; it reads as 0.00 and keeps both decimals.
    QTest::newRow("minus zero is zero") << QByteArray("GX-1;12,50\nGX-2;-0,00\n") << ";"
                                        << "," << false << "0.00"
                                        << "";
    // A first line with no digits is taken as a header even though its words differ from the
    // exported header.
    QTest::newRow("header without digits")
        << QByteArray("part,price,name\nGX-1,12.5,Oil\nGX-2,0.5,Seal\n") << ","
        << "." << true << "0.5"
        << "Seal";
    // With a comma separator and a point mark, 31.5 followed by a field of digits is a price and
    // then a name of 50. Compare the first rows of pricesAreNeverMisread, where 31,50 is refused.
    QTest::newRow("comma file, price with decimals before a field of digits")
        << QByteArray("GX-1,12.5,Oil\nGX-2,31.5,50\n") << ","
        << "." << false << "31.5"
        << "50";
}

void tst_SupplierPriceList::readsLines()
{
    QFETCH(QByteArray, bytes);
    const SupplierPriceList::Parsed parsed = SupplierPriceList::parse(bytes);
    // The file error, if any, is printed when the check fails.
    QVERIFY2(parsed.ok(), qPrintable(parsed.fileError));
    // separator and decimalMark are single characters; wrapping them in QString lets QTEST compare
    // them with the string columns.
    QTEST(QString(parsed.separator), "separator");
    QTEST(QString(parsed.decimalMark), "decimalMark");
    QTEST(parsed.hasHeader, "header");
    // Exactly two lines in every row, so neither a header nor a blank line becomes a price line.
    QCOMPARE(parsed.lines.size(), size_t(2));
    QCOMPARE(parsed.lines[0].partNumber, QStringLiteral("GX-1"));
    QCOMPARE(parsed.lines[1].partNumber, QStringLiteral("GX-2"));
    QTEST(parsed.lines[1].unitPrice, "secondPrice");
    QTEST(parsed.lines[1].name, "secondName");
}

void tst_SupplierPriceList::refusedLinesByNumber()
{
    const QByteArray bytes("Part;Price;Name\n"      // 1 header
                           "GX-1;12,50;Oil\n"       // 2
                           "GX-2\n"                 // 3 no price
                           ";4\n"                   // 4 no part number
                           "GX-3;abc\n"             // 5 not a number
                           "GX-4;-2\n"              // 6 negative
                           "GX-1;13\n"              // 7 twice
                           "GX-5;1;a;b\n"           // 8 too many fields
                           "GX-6;1.5\n"             // 9 point where the comma is the mark
                           "\"GX-7\"x;1\n"          // 10 text after a quote
                           "GX-8;2,75;\"Belt\"\n"); // 11
    const SupplierPriceList::Parsed parsed = SupplierPriceList::parse(bytes);
    QCOMPARE(parsed.decimalMark, QLatin1Char(','));
    QList<int> lines;
    for (const Csv::Error& error : parsed.errors)
        lines.append(error.line);
    // Every bad line is reported, not only the first, so parsing goes on past each refusal.
    QCOMPARE(lines, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(parsed.errors[4].message, QStringLiteral("the part number GX-1 is already on line 2"));
    QCOMPARE(parsed.errors[2].message,
             QStringLiteral("the unit price \"abc\" of part GX-3 is not a number written with "
                            "\",\" as the decimal mark"));
    QCOMPARE(parsed.lines.size(), size_t(2));
    // Prices are stored with a point (12,50 becomes 12.50, 2,75 becomes 2.75) and the quotes
    // around Belt are removed. The fields are line, part number, price and name.
    QCOMPARE(parsed.lines[0], (SupplierLine{2, "GX-1", "12.50", "Oil"}));
    QCOMPARE(parsed.lines[1], (SupplierLine{11, "GX-8", "2.75", "Belt"}));
    // The good lines are still returned, but any line error makes ok() false.
    QVERIFY(!parsed.ok());

    // The operator's choice overrides what is detected.
    SupplierPriceList::Options chosen;
    chosen.decimalMark = QLatin1Char('.');
    const SupplierPriceList::Parsed withPoint = SupplierPriceList::parse(bytes, chosen);
    QCOMPARE(withPoint.lines,
             (std::vector<SupplierLine>{{7, "GX-1", "13", ""}, {9, "GX-6", "1.5", ""}}));
}

// A fourth column is read as a model only under the header Part number,Unit price,Name,Model
// table.
void tst_SupplierPriceList::modelColumnOfAnExport()
{
    const SupplierPriceList::Parsed parsed =
        SupplierPriceList::parse("Part number,Unit price,Name,Model table\n"
                                 "GX-1,12.5,Oil,E28M20_ENG\n"
                                 "GX-2,3,Seal, E30M40_ENG \n"
                                 "GX-3,4,Belt,E28M20_ENG,x\n"
                                 "GX-4,5,Plug\n");
    // GX-3 with five fields is refused, leaving three lines; GX-4 with no model field is still
    // taken.
    QCOMPARE(parsed.lines.size(), size_t(3));
    // Each model is listed once and trimmed, so " E30M40_ENG " gives E30M40_ENG.
    QCOMPARE(parsed.models, (QStringList{"E28M20_ENG", "E30M40_ENG"}));
    QCOMPARE(parsed.errors.size(), size_t(1));
    QCOMPARE(parsed.errors[0].line, 4);
    QCOMPARE(parsed.errors[0].message,
             QStringLiteral("the line has 5 fields; only part number, unit price, name and model "
                            "table are read"));
    // Under any other header a fourth column is not read.
    const SupplierPriceList::Parsed other =
        SupplierPriceList::parse("Part,Price,Name,Shop\nGX-1,12.5,Oil,E28M20_ENG\n");
    // Under the Shop header the four-field line is refused, so nothing is taken.
    QVERIFY(other.lines.empty());
    QVERIFY(other.models.isEmpty());
    QCOMPARE(other.errors.size(), size_t(1));
}

void tst_SupplierPriceList::pricesAreNeverMisread_data()
{
    // Each file has one line that must be refused, by its number and reason, and one good line.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    // A price the catalogue window refuses when typed, for the same reason; empty for none.
    QTest::addColumn<QString>("typed");

    // With a comma separator, GX-10-1010,31,50 would split into price 31 and name 50. parse
    // refuses the line and suggests quoting instead of storing 31.
    QTest::newRow("decimal comma between commas")
        << QByteArray("GX-10-1010,31,50\nGX-11,12.5,Oil\n") << 1
        << "the unit price of part GX-10-1010 reads as 31 with \"50\" in the next column: is "
           "\",\" the decimal mark? Put such prices in quotes (\"31,50\") or write them with "
           "\".\""
        << "";
    // Spaces around 31 do not hide the pattern, and the extra name column does not turn the
    // refusal into a too-many-fields error.
    QTest::newRow("decimal comma between commas, with a name")
        << QByteArray("GX-11,12.5,Oil\nGX-10-1010, 31 ,50,Oil filter\n") << 2
        << "is \",\" the decimal mark?"
        << "";
    // The typed column repeats the bad price so the window's own refusal can be compared with the
    // import message.
    QTest::newRow("first line N/A") << QByteArray("GX-10-1010,N/A\nGX-11,12.5\n") << 1
                                    << "the unit price \"N/A\" of part GX-10-1010 is not a number"
                                    << "N/A";
    // Exponent notation is not read as a number, so 1e308 is refused.
    QTest::newRow("first line 1e308") << QByteArray("GX-10-1010,1e308\nGX-11,12.5\n") << 1
                                      << "the unit price \"1e308\" of part GX-10-1010 is not a"
                                      << "1e308";
    // A mark with no digits after it, as in 5., is refused.
    QTest::newRow("first line 5.") << QByteArray("GX-10-1010;5.\nGX-11;12\n") << 1
                                   << "the unit price \"5.\" of part GX-10-1010 is not a"
                                   << "5.";
    // Twenty digits exceed the 18-digit limit named in the message, so the line is refused.
    QTest::newRow("twenty digits")
        << QByteArray("GX-1,12.5\nGX-2,99999999999999999999\n") << 2
        << "part GX-2: the unit price 99999999999999999999 is more than an amount holds (at "
           "most 18 digits, and at most 10,000,000,000,000)"
        << "99999999999999999999";
    // 21 decimals break the digit limit even though the value is small. The message shows the
    // price with a point although the file used a comma.
    QTest::newRow("21 decimals") << QByteArray("GX-1;12,5\nGX-2;0,123456789012345678901\n") << 2
                                 << "part GX-2: the unit price 0.123456789012345678901 is more "
                                    "than an amount holds"
                                 << "0.123456789012345678901";
    // 10000000000001 has 14 digits, within the digit limit, but is one more than
    // 10,000,000,000,000.
    QTest::newRow("above the largest amount")
        << QByteArray("GX-1,12.5\nGX-2,10000000000001\n") << 2 << "more than an amount holds"
        << "10000000000001";
    // typed is empty, so the window's rule for negatives is not compared here.
    QTest::newRow("negative") << QByteArray("GX-1,12.5\nGX-2,-0.01\n") << 2
                              << "the unit price -0.01 of part GX-2 is negative"
                              << "";
    // The 100000-character field is quoted as its first 40 characters plus an ellipsis, which
    // keeps the message under the 250-character bound checked below.
    QTest::newRow("long field cut short")
        << QByteArray("GX-1;12,5\nGX-2;" + QByteArray(100000, 'x') + "\n") << 2
        << "the unit price \"" + QString(40, QLatin1Char('x')) + QChar(0x2026) +
               "\" of part GX-2 is not a number"
        << "";
}

void tst_SupplierPriceList::pricesAreNeverMisread()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QFETCH(QString, typed);
    const SupplierPriceList::Parsed parsed = SupplierPriceList::parse(bytes);
    QVERIFY(parsed.fileError.isEmpty());
    // None of these first lines is taken as a header, not even those whose price is refused.
    QVERIFY(!parsed.hasHeader);
    QCOMPARE(parsed.errors.size(), size_t(1));
    QCOMPARE(parsed.errors[0].line, line);
    QVERIFY2(parsed.errors[0].message.contains(reason), qPrintable(parsed.errors[0].message));
    QVERIFY(parsed.errors[0].message.size() < 250);
    // Only the good line is taken, and its amount can be stored.
    QCOMPARE(parsed.lines.size(), size_t(1));
    QVERIFY(parsed.lines[0].line != line);
    // lineAmount(2) must give a result, so an accepted price is one the item's amount can be
    // computed from.
    CatalogueItem taken = item(1, "Oil", parsed.lines[0].partNumber, parsed.lines[0].unitPrice);
    QVERIFY(!taken.lineAmount(2).isEmpty());

    // The window refuses the price typed for the same reason.
    if (!typed.isEmpty()) {
        // check returns one message per refused item; here exactly one item is refused.
        const QStringList refused = ItemRules::check({item(1, "Oil", "GX", typed)});
        QCOMPARE(refused.size(), 1);
        // The prefix naming item 1 and the single final character cut by chop are removed, leaving
        // only the reason.
        QString why = refused[0].mid(QStringLiteral("Item 1 (\"Oil\"): ").size());
        why.chop(1);
        // The window speaks of the "." it takes, the import of the mark the file uses.
        why.remove(QStringLiteral(" written with \".\" as the decimal point"));
        why.remove(QLatin1Char('"'));
        QString imported = parsed.errors[0].message;
        imported.remove(QLatin1Char('"'));
        // The import message names the part; that is removed too before the containment check.
        imported.remove(QStringLiteral(" of part GX-10-1010"));
        QVERIFY2(imported.contains(why), qPrintable(imported + " / " + why));
    }
}

void tst_SupplierPriceList::unusableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // An empty file and one holding only a byte order mark and blank lines get the same message.
    QTest::newRow("empty") << QByteArray() << "The file is empty.";
    QTest::newRow("blank") << QByteArray("\xEF\xBB\xBF\n\n") << "The file is empty.";
    // A header alone is readable text but gives a file error, not a line error.
    QTest::newRow("header only") << QByteArray("Part number,Unit price\n")
                                 << "The file holds no price lines.";
    // The explicit length of 16 keeps the embedded zero bytes, which a plain C string would cut
    // off.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16)
                            << "The file holds binary data, not text: it is no CSV file.";
    // The lone \xD6 byte is not valid UTF-8, so the whole file is refused.
    QTest::newRow("not UTF-8") << QByteArray("GX-1;12,5;\xD6l\n")
                               << "The file is not UTF-8 text. Save it as UTF-8 (with or without "
                                  "byte order mark) and read it again.";
    // Builds UTF-16 little-endian by hand, low byte then high byte of each code unit; every
    // character here fits in one unit.
    const QString text = QStringLiteral("GX-1;12,5;\u00D6lfilter\r\nGX-2;3\r\n");
    QByteArray utf16; // little-endian
    for (const QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    const QString utf16Message = QStringLiteral("The file is UTF-16 text. Save it as UTF-8 (with "
                                                "or without byte order mark) and read it again.");
    QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE") + utf16 << utf16Message;
    QByteArray bigEndian = utf16;
    // Swapping each byte pair gives big-endian text with no mark, which parse must still recognise
    // as UTF-16.
    for (qsizetype at = 0; at + 1 < bigEndian.size(); at += 2)
        std::swap(bigEndian[at], bigEndian[at + 1]);
    QTest::newRow("UTF-16 without mark") << bigEndian << utf16Message;
}

// Every unusable file gives its file error, no lines, and ok() false.
void tst_SupplierPriceList::unusableFiles()
{
    QFETCH(QByteArray, bytes);
    const SupplierPriceList::Parsed parsed = SupplierPriceList::parse(bytes);
    QTEST(parsed.fileError, "message");
    QVERIFY(parsed.lines.empty());
    QVERIFY(!parsed.ok());
}

void tst_SupplierPriceList::previewShowsChangesAndUnmatchedLines()
{
    // Catalogues are keyed by model. GX-10 appears in both, and item 3 has no part number, so no
    // line can match it.
    const std::map<QString, std::vector<CatalogueItem>> catalogues{
        {"E28M20_ENG",
         {item(1, "Engine oil", "GX-10", "30"), item(2, "Oil filter", "GX-13", "35"),
          item(3, "Wiper", "", "40")}},
        {"E30M40_ENG",
         {item(1, "Engine oil", "GX-10", "30"), item(5, "Spark plug", "GX-12", "15")}},
    };
    const std::vector<SupplierLine> lines{{2, "GX-10", "32.40", "Oil 5W-40"},
                                          {3, "GX-12", "15.00", ""},
                                          {4, "GX-99", "1", "Unknown"}};
    // preview pairs a supplier line with every item of that part number across all catalogues.
    const PriceChanges preview = SupplierPriceList::preview(catalogues, lines);
    // There is one change per matching item whose price differs, 30 to 32.40 in each model. The
    // fields are model, item number, name, old price and new price.
    const std::vector<PriceChange> expected{{"E28M20_ENG", 1, "Engine oil", "30", "32.40"},
                                            {"E30M40_ENG", 1, "Engine oil", "30", "32.40"}};
    QCOMPARE(preview.changes, expected);
    // GX-12 matches an item whose price is the same already: no change, but not unmatched.
    QCOMPARE(preview.unmatched, (std::vector<SupplierLine>{{4, "GX-99", "1", "Unknown"}}));
}

void tst_SupplierPriceList::exportedCatalogueReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("decimalMark");
    QTest::addColumn<QString>("model");
    QTest::newRow("comma and point") << ","
                                     << "."
                                     << "E28M20_ENG";
    QTest::newRow("semicolon and comma") << ";"
                                         << ","
                                         << "E28M20_ENG";
    QTest::newRow("tab and point") << "\t"
                                   << "."
                                   << "E28M20_ENG";
    // An empty model must write the header without the model column, checked as header(false)
    // below.
    QTest::newRow("without the model") << ","
                                       << "."
                                       << "";
}

void tst_SupplierPriceList::exportedCatalogueReadsBackUnchanged()
{
    QFETCH(QString, separator);
    QFETCH(QString, decimalMark);
    QFETCH(QString, model);
    // The items exercise a comma in a name, embedded double quotes, non-Latin text, and an item
    // with no part number.
    const std::vector<CatalogueItem> items{item(1, "Engine oil 5W-40, synthetic", "GX-10", "30.25"),
                                           item(2, "Seal \"small\"", "GX-11", "5"),
                                           item(3, "Без номера", "", "7"),
                                           item(4, "Ölfilter", "ÖL-13", "0.5")};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // write takes single characters, so the first character of each column string is passed.
    QVERIFY(SupplierPriceList::write(buffer, items, separator[0], decimalMark[0], model));
    const SupplierPriceList::Parsed parsed = SupplierPriceList::parse(buffer.data());
    QVERIFY(parsed.ok());
    QVERIFY(parsed.hasHeader);
    QCOMPARE(parsed.header, SupplierPriceList::header(!model.isEmpty()));
    QCOMPARE(parsed.models, model.isEmpty() ? QStringList() : QStringList{model});
    QCOMPARE(parsed.separator, separator[0]);
    QCOMPARE(parsed.decimalMark, decimalMark[0]);
    QCOMPARE(parsed.lines.size(), size_t(3)); // the item without part number is not written
    QCOMPARE(parsed.lines[0].name, items[0].name);
    QCOMPARE(parsed.lines[2].partNumber, QStringLiteral("ÖL-13"));
    // Previewing the read-back lines against the same items must find no change and no unmatched
    // line, so 30.25, 5 and 0.5 survive every separator and mark.
    const PriceChanges preview = SupplierPriceList::preview({{"E28M20_ENG", items}}, parsed.lines);
    QVERIFY(preview.changes.empty());
    QVERIFY(preview.unmatched.empty());
}

// Runs without widgets, since these tests only parse, write into a buffer and compare.
QTEST_GUILESS_MAIN(tst_SupplierPriceList)
#include "tst_SupplierPriceList.moc"
