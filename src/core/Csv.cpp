/*
 * Turns file bytes into text, text into CSV records, and records back into bytes. decode() refuses
 * empty, UTF-16, binary and non-UTF-8 input with a message before any parsing. Reader then walks
 * the text one record at a time, keeping its position and line count between calls to next().
 * readAll() collects the good records, and line() and write() quote and join fields for output.
 * detectSeparator() and usesDecimalComma() guess a file's conventions from samples.
 */
#include "Csv.h"

#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>

namespace Csv {

namespace {
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Whether the bytes are UTF-16 text: by a byte order mark, or, without one, by the zero bytes
// that Latin text has in every other place and nowhere else.
bool isUtf16(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Zeros are counted apart at even and odd offsets: "A\0B\0" has two at odd offsets, none at
    // even, and two pairs, so it is UTF-16.
    qsizetype zeros[2] = {0, 0};
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == 0)
            ++zeros[at % 2];
    }
    const qsizetype pairs = bytes.size() / 2;
    return pairs > 0 &&
           ((zeros[0] == 0 && zeros[1] * 2 >= pairs) || (zeros[1] == 0 && zeros[0] * 2 >= pairs));
}
} // namespace

Text decode(const QByteArray& bytes)
{
    Text result;
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // trimmed drops whitespace, so a file of only blanks and line breaks counts as empty.
    if (view.trimmed().isEmpty()) {
        result.kind = Text::Kind::Empty;
        result.message = QStringLiteral("The file is empty.");
        return result;
    }
    // This comes before the control-byte scan, which would otherwise call UTF-16 text binary for
    // its zero bytes.
    if (isUtf16(view)) {
        result.kind = Text::Kind::NotUtf8;
        result.message = QStringLiteral("The file is UTF-16 text. Save it as UTF-8 (with or "
                                        "without byte order mark) and read it again.");
        return result;
    }
    for (const char byte : view) {
        const uchar c = uchar(byte);
        // Bytes from 0x80 up pass here and are left to the UTF-8 decoder.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            result.kind = Text::Kind::Binary;
            result.message = QStringLiteral("The file holds binary data, not text: it is no CSV "
                                            "file.");
            return result;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    result.text = decoder.decode(view);
    if (decoder.hasError()) {
        result.kind = Text::Kind::NotUtf8;
        result.text.clear();
        result.message = QStringLiteral("The file is not UTF-8 text. Save it as UTF-8 (with or "
                                        "without byte order mark) and read it again.");
    }
    return result;
}

Reader::Reader(QString text, QChar separator)
    : m_text(std::move(text))
    , m_separator(separator)
{
    // This also removes a mark from text that did not come through decode(), which strips the mark
    // only from bytes.
    if (m_text.startsWith(QChar(0xFEFF)))
        m_text.remove(0, 1);
}

bool Reader::next(Row& row)
{
    // A broken record still returns true, with no fields. The caller must check error() after each
    // call and can keep reading the records after it.
    m_error.clear();
    row = Row();
    const qsizetype size = m_text.size();
    // A line break: CR LF counts once.
    const auto skipLineBreak = [this, size] {
        if (m_text[m_at] == QLatin1Char('\r') && m_at + 1 < size &&
            m_text[m_at + 1] == QLatin1Char('\n'))
            ++m_at;
        ++m_at;
        ++m_line;
    };
    // Blank lines give no record but are counted, so row.line is the line where the record starts.
    while (m_at < size && isLineBreak(m_text[m_at]))
        skipLineBreak();
    if (m_at >= size)
        return false;
    row.line = m_line;
    QString field;
    while (true) {
        field.clear();
        if (m_at < size && m_text[m_at] == QLatin1Char('"')) {
            ++m_at;
            bool closed = false;
            while (m_at < size) {
                const QChar c = m_text[m_at];
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside a quoted field stands for one quote.
                    if (m_at + 1 < size && m_text[m_at + 1] == QLatin1Char('"')) {
                        field += c;
                        m_at += 2;
                        continue;
                    }
                    ++m_at;
                    closed = true;
                    break;
                }
                // A line break inside quotes is kept as written, CR LF as both characters, and
                // still advances the line count.
                if (isLineBreak(c)) {
                    const qsizetype from = m_at;
                    skipLineBreak();
                    field += m_text.mid(from, m_at - from);
                    continue;
                }
                field += c;
                ++m_at;
            }
            // An unclosed quote has consumed the rest of the text, so the next call returns false.
            if (!closed) {
                m_error = QStringLiteral("a quoted field is not closed by a quote");
                row.fields.clear();
                return true;
            }
            // The rest of the line is skipped so that reading resumes at the next record.
            if (m_at < size && m_text[m_at] != m_separator && !isLineBreak(m_text[m_at])) {
                m_error = QStringLiteral("text follows the closing quote of a field");
                row.fields.clear();
                while (m_at < size && !isLineBreak(m_text[m_at]))
                    ++m_at;
                if (m_at < size)
                    skipLineBreak();
                return true;
            }
        } else {
            // A quote that does not open the field is kept as text.
            while (m_at < size && m_text[m_at] != m_separator && !isLineBreak(m_text[m_at]))
                field += m_text[m_at++];
        }
        // A separator just before a line break or the end gives a last empty field: "a," reads as
        // "a" and "".
        row.fields.append(field);
        if (m_at >= size)
            return true;
        if (m_text[m_at] == m_separator) {
            ++m_at;
            continue;
        }
        skipLineBreak();
        return true;
    }
}

std::vector<Row> Reader::readAll(const QString& text, QChar separator, std::vector<Error>* errors)
{
    std::vector<Row> rows;
    Reader reader(text, separator);
    Row row;
    // Broken records are left out, and reported with their starting line when errors is given.
    while (reader.next(row)) {
        if (!reader.error().isEmpty()) {
            if (errors)
                errors->push_back({row.line, reader.error()});
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString line(const QStringList& fields, QChar separator)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields) {
        // Only fields holding a separator, a quote or a line break are quoted, inner quotes
        // doubled: say "hi" becomes "say ""hi""" in quotes.
        if (field.contains(separator) || field.contains(QLatin1Char('"')) ||
            field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
            QString quoted = field;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            written.append(QLatin1Char('"') + quoted + QLatin1Char('"'));
        } else {
            written.append(field);
        }
    }
    return written.join(separator);
}

bool write(QIODevice& device, const std::vector<QStringList>& rows, QChar separator,
           bool byteOrderMark)
{
    QByteArray bytes;
    if (byteOrderMark)
        bytes.append("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        bytes.append(line(row, separator).toUtf8());
        // Every record ends with CR LF, the last one included.
        bytes.append("\r\n");
    }
    // True only when a single write call takes every byte.
    return device.write(bytes) == bytes.size();
}

QChar detectSeparator(const QString& text)
{
    constexpr int Sample = 50;
    QChar best = Comma;
    int bestScore = 0;
    for (const QChar candidate : {Semicolon, Tab, Comma}) {
        Reader reader(text, candidate);
        Row row;
        std::vector<qsizetype> counts;
        // At most 50 records without errors are sampled for each candidate; broken records are
        // read past and not counted.
        while (int(counts.size()) < Sample && reader.next(row)) {
            if (reader.error().isEmpty())
                counts.push_back(row.fields.size());
        }
        if (counts.empty())
            continue;
        // The field count most records share.
        qsizetype common = 0;
        int score = 0;
        for (const qsizetype count : counts) {
            const int same = int(std::count(counts.begin(), counts.end(), count));
            // Ties between field counts go to the larger count.
            if (same > score || (same == score && count > common)) {
                score = same;
                common = count;
            }
        }
        // The separator must split the common records into more than one field. Only a strictly
        // higher score replaces the best, so a tie keeps the earlier candidate in the order
        // semicolon, tab, comma. Comma is returned when none splits.
        if (common > 1 && score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

bool usesDecimalComma(const QStringList& numbers)
{
    int commas = 0;
    int points = 0;
    for (const QString& number : numbers) {
        const QString text = number.trimmed();
        // Any "." counts for the decimal point, so "1,234.5" is a point.
        if (text.contains(QLatin1Char('.'))) {
            ++points;
            continue;
        }
        const qsizetype at = text.indexOf(QLatin1Char(','));
        // A comma counts only when it is the sole one and stands between digits: "1,5" and "1,234"
        // count, "1,2,3" and ",5" do not.
        if (at > 0 && at < text.size() - 1 && text.count(QLatin1Char(',')) == 1 &&
            text[at - 1].isDigit() && text[at + 1].isDigit())
            ++commas;
    }
    // A tie, including no numbers at all, means a decimal point.
    return commas > points;
}

} // namespace Csv
