#pragma once
// Comma-separated files as spreadsheets read and write them: UTF-8, fields
// quoted where they hold a comma, a semicolon, a tab, a quote or a line break
// (a spreadsheet's import may split on any of the first three), lines ending
// with CR LF. Files in other character sets are read into UTF-8 first.
// Nothing here needs a window.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Writes records to a device. A field that a spreadsheet would run as a
// formula (one that starts with =, +, -, @, a tab or a carriage return) is
// written with a leading apostrophe; CsvReader::unprotect takes it off again.
class CsvWriter
{
public:
    explicit CsvWriter(QIODevice *device, char delimiter = ',');
    // The UTF-8 byte order mark, so that spreadsheets read non-Latin text
    // correctly.
    void writeByteOrderMark();
    void writeRecord(const QStringList &fields);
    // Starts a record field by field (for rows read straight from a query).
    void writeField(const QString &field);
    void endRecord();
    // Whether every write so far reached the device.
    bool ok() const { return m_ok; }
    // Sends what is buffered to the device.
    bool flush();

    static QString protect(const QString &field);

private:
    void append(const QString &field);
    QIODevice *m_device;
    char m_delimiter;
    bool m_first = true;
    bool m_ok = true;
    QByteArray m_buffer;
};

// One record read from a file: its fields and the line it starts on.
struct CsvRecord {
    QStringList fields;
    int line = 0;
    // Why the record cannot be read (an open quote, text after a closing
    // quote, bytes that are not UTF-8); empty when it was read.
    QString error;
};

// Reads records from the whole text of a file. Records may span lines
// (quoted line breaks); line numbers count the file's own lines from 1.
class CsvReader
{
public:
    explicit CsvReader(const QByteArray &data, char delimiter = ',');
    // Reads from a position of the data that a record starts at, the line
    // of the file it lies on given (as position() and line() told them).
    CsvReader(const QByteArray &data, char delimiter, qsizetype position, int line);
    // The next record; false at the end of the data. A record that cannot
    // be read comes back with its error and the reader goes on with the next
    // line. With decode false the fields come back empty, only counted
    // (record->fields holds as many empty texts, or one "x" for a field that
    // is not empty), which is enough to skip or count records quickly.
    bool next(CsvRecord *record, bool decode = true);
    // Where the next record starts, and its line.
    qsizetype position() const { return m_pos; }
    int line() const { return m_line; }

    // The delimiter that the first lines of the data use (up to 20 lines,
    // within its first megabyte): comma, semicolon, tab or vertical bar, the
    // one that gives the most records with the same number of fields as the
    // first (comma when none does).
    static char sniffDelimiter(const QByteArray &data);
    // The field as it was before CsvWriter protected it from spreadsheets.
    static QString unprotect(const QString &field);

private:
    QByteArray m_data;
    char m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// Why a record read under the given header cannot be stored as it stands,
// or an empty text: more fields than the header has columns, data under a
// column with no heading, or a control character that no field can hold
// (any below U+0020 but tab, line feed and carriage return, DEL and U+0080
// to U+009F), named with the column's heading.
QString CsvRecordProblem(const CsvRecord &record, const QStringList &headers);

// The first control character of a text that no field can hold, or -1.
qsizetype CsvControlCharacter(const QString &text);

// The text of a CSV file, read whole, as UTF-8.
struct CsvText {
    QByteArray utf8;
    QString encoding; // the character set it was read in: "UTF-8", "UTF-16LE", "Windows-1252", ...
};
struct CsvTextStatus {
    // Empty when the text was read; else why not, without the file's name
    // ("line 3 holds bytes that are not UTF-8 text").
    QString error;
    // Whether the fault lies in the character set, so that naming another
    // one (or saving the file as UTF-8) may read it.
    bool encoding = false;
    // The character set that the file's bytes look like, where they tell.
    QString likely;
    explicit operator bool() const { return error.isEmpty(); }
};
// Reads a whole device. A byte order mark (UTF-8, UTF-16 or UTF-32, little
// or big endian) gives the character set. Without one the file is read in
// `encoding` (a name that CsvEncodingNames() lists, in any letter case),
// or, when that is empty, as UTF-8, which it must then be: a file with bytes
// that are not UTF-8, or with the NUL bytes of UTF-16 or UTF-32 text, is
// refused. Other files are read in pieces, so that memory holds the text
// once.
CsvTextStatus ReadCsvText(QIODevice *device, const QString &encoding, CsvText *text);
// The character sets a file without a byte order mark may be read in, as
// they are offered: "UTF-8", "Windows-1252", "ISO-8859-1", "UTF-16LE", ...
QStringList CsvEncodingNames();
// Whether a name is one of them (in any case, with or without hyphens).
bool IsCsvEncoding(const QString &name);
