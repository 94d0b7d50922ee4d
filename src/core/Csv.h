#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

// Comma-separated values as RFC 4180 describes them, with the separator of choice: fields that
// hold the separator, a quote or a line break are quoted, and a quote inside is doubled. Files
// are UTF-8; a byte order mark at the start is skipped when reading.
namespace Csv {

// The separators that detectSeparator chooses among, in order of preference.
inline constexpr QChar Comma = QLatin1Char(',');
inline constexpr QChar Semicolon = QLatin1Char(';');
inline constexpr QChar Tab = QLatin1Char('\t');

// What the bytes of a file are.
struct Text {
    enum class Kind {
        Ok,      // UTF-8 text, now in text
        Empty,   // no bytes, or nothing but a byte order mark and blank space
        Binary,  // holds zero bytes or other control characters no text file has
        NotUtf8, // text in another encoding
    };
    Kind kind = Kind::Ok;
    QString text;
    // For the operator, when kind is not Ok.
    QString message;
};
Text decode(const QByteArray& bytes);

// A record and the line of the file it starts on (from 1).
struct Row {
    int line = 0;
    QStringList fields;
};

// A record that cannot be read, by the line it starts on.
struct Error {
    int line = 0;
    QString message;
};

// Reads the records of a text one by one. Line breaks may be CR LF, LF or CR; a quoted field
// may hold any of them. Lines without any character are skipped.
class Reader {
public:
    Reader(QString text, QChar separator);

    // The next record; false at the end. A record that cannot be read is handed on as an error
    // (error() is set and the row is empty), and reading goes on at the next line.
    bool next(Row& row);
    // Why the last record could not be read; empty when it could.
    const QString& error() const { return m_error; }

    // Every record, and every record that could not be read.
    static std::vector<Row> readAll(const QString& text, QChar separator,
                                    std::vector<Error>* errors = nullptr);

private:
    QString m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    QString m_error;
};

// Writes the records, each line ended by CR LF; with a byte order mark first when asked.
// False when the device refuses the bytes.
bool write(QIODevice& device, const std::vector<QStringList>& rows, QChar separator,
           bool byteOrderMark = false);
// One record as a line, without the line end.
QString line(const QStringList& fields, QChar separator);

// The separator of a text: of comma, semicolon and tab the one that splits the first records
// into the same number of fields (more than one), the most of them; at a tie the semicolon, then
// the tab, before the comma (a comma may be a decimal mark). Comma when none splits.
QChar detectSeparator(const QString& text);

// Whether numbers are written with a decimal comma: more of them are digits, a comma and digits
// than hold a decimal point.
bool usesDecimalComma(const QStringList& numbers);

} // namespace Csv
