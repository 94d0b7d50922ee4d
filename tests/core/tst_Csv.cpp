/*
 * Exercises the CSV layer through its public entry points. Csv::decode turns raw bytes into text,
 * or classifies them as empty, binary or not UTF-8. Csv::Reader::readAll splits text into rows,
 * tags each row with the line its record starts on, and collects unreadable records as errors.
 * Csv::write must produce bytes that decode and readAll turn back into the same rows, and
 * detectSeparator and usesDecimalComma guess a file's conventions. Each _data slot adds named rows
 * of inputs and expected results, and the matching slot fetches them with QFETCH and checks them
 * with QTEST or QCOMPARE.
 */
#include "core/Csv.h"

#include <QBuffer>
#include <QTest>

using Rows = std::vector<QStringList>;
// Registers the row list with Qt's meta-type system, so that QTest::addColumn<Rows> and QFETCH can
// carry it as test data.
Q_DECLARE_METATYPE(Rows)

class tst_Csv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void unreadableRecordsByLine_data();
    void unreadableRecordsByLine();
    void writtenIsReadBack_data();
    void writtenIsReadBack();
    void decode_data();
    void decode();
    void separator_data();
    void separator();
    void decimalComma_data();
    void decimalComma();
};

void tst_Csv::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("plain") << "a,b,c\r\n1,2,3\r\n"
                           << "," << Rows{{"a", "b", "c"}, {"1", "2", "3"}} << QList<int>{1, 2};
    QTest::newRow("no line end at the end")
        << "a;b\n1;2"
        << ";" << Rows{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("empty fields") << ",x,\n"
                                  << "," << Rows{{"", "x", ""}} << QList<int>{1};
    QTest::newRow("quoted separator") << "\"GX-1,2\",3"
                                      << "," << Rows{{"GX-1,2", "3"}} << QList<int>{1};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\";2"
                                   << ";" << Rows{{"say \"hi\"", "2"}} << QList<int>{1};
    QTest::newRow("line break in a field")
        << "\"two\nlines\",1\r\nnext,2\r\n"
        << "," << Rows{{"two\nlines", "1"}, {"next", "2"}} << QList<int>{1, 3};
    QTest::newRow("CR LF in a field") << "\"a\r\nb\",1\n"
                                      << "," << Rows{{"a\r\nb", "1"}} << QList<int>{1};
    QTest::newRow("blank lines skipped") << "a,1\n\n\r\nb,2\n"
                                         << "," << Rows{{"a", "1"}, {"b", "2"}} << QList<int>{1, 4};
    // A lone carriage return ends a record just as \n or \r\n does.
    QTest::newRow("old Mac line ends") << "a,1\rb,2\r"
                                       << "," << Rows{{"a", "1"}, {"b", "2"}} << QList<int>{1, 2};
    QTest::newRow("tab") << "a\tb c\t1,5"
                         << "\t" << Rows{{"a", "b c", "1,5"}} << QList<int>{1};
    // A quote is special only at the start of a field; elsewhere it is kept as an ordinary
    // character.
    QTest::newRow("quote inside unquoted field") << "5\" disc,1"
                                                 << "," << Rows{{"5\" disc", "1"}} << QList<int>{1};
    // The reader drops a leading U+FEFF itself, so text that never went through Csv::decode still
    // yields a clean first field.
    QTest::newRow("byte order mark")
        << QStringLiteral("\uFEFFa,b") << "," << Rows{{"a", "b"}} << QList<int>{1};
    QTest::newRow("non-Latin text") << QStringLiteral("ÖL-1;Motoröl;Масло;油") << ";"
                                    << Rows{{"ÖL-1", "Motoröl", "Масло", "油"}} << QList<int>{1};
    // Spaces around a value belong to the field; the reader does not trim them.
    QTest::newRow("blanks kept") << " a , b "
                                 << "," << Rows{{" a ", " b "}} << QList<int>{1};
}

void tst_Csv::read()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    std::vector<Csv::Error> errors;
    // Only the first character of the separator column is used, and every row supplies exactly
    // one.
    const std::vector<Csv::Row> read = Csv::Reader::readAll(text, separator[0], &errors);
    Rows rows;
    QList<int> lines;
    for (const Csv::Row& row : read) {
        rows.push_back(row.fields);
        lines.append(row.line);
    }
    QTEST(rows, "rows");
    QTEST(lines, "lines");
    // Every row here is well formed, so any reported error fails the test.
    QVERIFY(errors.empty());
}

void tst_Csv::unreadableRecordsByLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("errorLines");
    QTest::addColumn<QList<int>>("goodLines");
    QTest::newRow("text after a closing quote") << "a,1\n\"b\"x,2\nc,3\n"
                                                << QList<int>{2} << QList<int>{1, 3};
    QTest::newRow("quote never closed") << "a,1\nb,2\n\"c,3\nd,4\n"
                                        << QList<int>{3} << QList<int>{1, 2};
}

void tst_Csv::unreadableRecordsByLine()
{
    QFETCH(QString, text);
    std::vector<Csv::Error> errors;
    const std::vector<Csv::Row> rows = Csv::Reader::readAll(text, Csv::Comma, &errors);
    QList<int> errorLines;
    for (const Csv::Error& error : errors) {
        errorLines.append(error.line);
        // Each error must carry an explanation, not just a line number.
        QVERIFY(!error.message.isEmpty());
    }
    QList<int> goodLines;
    for (const Csv::Row& row : rows)
        goodLines.append(row.line);
    QTEST(errorLines, "errorLines");
    QTEST(goodLines, "goodLines");
}

void tst_Csv::writtenIsReadBack_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("comma") << "," << false;
    QTest::newRow("semicolon") << ";" << false;
    QTest::newRow("tab") << "\t" << false;
    QTest::newRow("comma with byte order mark") << "," << true;
}

void tst_Csv::writtenIsReadBack()
{
    QFETCH(QString, separator);
    QFETCH(bool, byteOrderMark);
    // The rows hold content the writer must quote or keep intact: commas, quotes, a line break, a
    // tab, a semicolon, non-Latin letters and trailing empty fields.
    const Rows rows{{"Part number", "Unit price", "Name"},
                    {"GX-1", "12.50", "Oil, synthetic"},
                    {"GX-2", "3", "Seal \"small\""},
                    {"GX-3", "4", "two\nlines"},
                    {"GX-4", "5", "tab\tinside; and semicolon"},
                    {"ÖL-5", "6", "Моторное масло"},
                    {"x", "", ""}};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(Csv::write(buffer, rows, separator[0], byteOrderMark));
    // These three bytes are the UTF-8 byte order mark, and they must appear exactly when
    // byteOrderMark is set.
    QCOMPARE(buffer.data().startsWith("\xEF\xBB\xBF"), byteOrderMark);
    const Csv::Text text = Csv::decode(buffer.data());
    QCOMPARE(text.kind, Csv::Text::Kind::Ok);
    // Detection must find the separator that was written, even though the other separator
    // characters also occur in the field values.
    QCOMPARE(Csv::detectSeparator(text.text), separator[0]);
    Rows back;
    for (const Csv::Row& row : Csv::Reader::readAll(text.text, separator[0]))
        back.push_back(row.fields);
    // Round trip: reading the written bytes back gives the original rows, field for field.
    QCOMPARE(back, rows);
}

void tst_Csv::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("GX-1;\xC3\x96l") << int(Csv::Text::Kind::Ok)
                           << QStringLiteral("GX-1;Öl");
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBFGX-1;2") << int(Csv::Text::Kind::Ok) << QStringLiteral("GX-1;2");
    QTest::newRow("no bytes") << QByteArray() << int(Csv::Text::Kind::Empty) << QString();
    // A byte order mark followed only by line ends and spaces counts as Empty, not as text that
    // happens to have no rows.
    QTest::newRow("mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\r\n \n") << int(Csv::Text::Kind::Empty) << QString();
    // The zero bytes make the content Binary, and no text is returned.
    QTest::newRow("zero bytes") << QByteArray("PK\x03\x04\x00\x00", 6)
                                << int(Csv::Text::Kind::Binary) << QString();
    // Bytes that are not valid UTF-8 give NotUtf8 and no text.
    QTest::newRow("Latin-1") << QByteArray("GX-1;\xD6l") << int(Csv::Text::Kind::NotUtf8)
                             << QString();
}

void tst_Csv::decode()
{
    QFETCH(QByteArray, bytes);
    const Csv::Text text = Csv::decode(bytes);
    QTEST(int(text.kind), "kind");
    QTEST(text.text, "text");
    // A message is present exactly when the kind is not Ok.
    QCOMPARE(text.message.isEmpty(), text.kind == Csv::Text::Kind::Ok);
}

void tst_Csv::separator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::newRow("comma") << "GX-1,12.50,Oil\nGX-2,3,Seal\n"
                           << ",";
    // Each line holds one semicolon and one comma, and the comma sits inside a number, so it must
    // not be taken for the separator.
    QTest::newRow("semicolon with decimal comma") << "GX-1;12,50\nGX-2;3,5\n"
                                                  << ";";
    QTest::newRow("tab") << "GX-1\t12,50\tOil, synthetic\nGX-2\t3\tSeal\n"
                         << "\t";
    // Characters inside quotes do not count towards detection, so these semicolons are ignored.
    QTest::newRow("comma inside quotes") << "\"a;b\",1\n\"c;d\",2\n"
                                         << ",";
    // When no candidate splits any line, detection falls back to the comma.
    QTest::newRow("nothing splits") << "GX-1\nGX-2\n"
                                    << ",";
}

void tst_Csv::separator()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QCOMPARE(Csv::detectSeparator(text), separator[0]);
}

void tst_Csv::decimalComma_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<bool>("comma");
    QTest::newRow("points") << QStringList{"12.50", "3"} << false;
    QTest::newRow("commas") << QStringList{"12,50", "3"} << true;
    // Whole numbers carry no mark and give false.
    QTest::newRow("whole numbers") << QStringList{"12", "3"} << false;
    // A tie of one comma against one point gives false; in the next row, two commas against one
    // point give true.
    QTest::newRow("both marks") << QStringList{"12,50", "3.5"} << false;
    QTest::newRow("mostly commas") << QStringList{"12,50", "3,5", "1.5"} << true;
    // A comma followed by three digits and then a point is read as grouping, not as a decimal
    // comma.
    QTest::newRow("grouping and point") << QStringList{"1,200.50"} << false;
}

void tst_Csv::decimalComma()
{
    QFETCH(QStringList, numbers);
    QTEST(Csv::usesDecimalComma(numbers), "comma");
}

QTEST_GUILESS_MAIN(tst_Csv)
#include "tst_Csv.moc"
