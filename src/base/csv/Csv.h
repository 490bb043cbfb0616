#pragma once
// Comma-separated files as spreadsheets read and write them: UTF-8, fields
// quoted where they hold the delimiter, a quote or a line break, lines ending
// with CR LF. Nothing here needs a window.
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
    // The next record; false at the end of the data. A record that cannot
    // be read comes back with its error and the reader goes on with the next
    // line.
    bool next(CsvRecord *record);

    // The delimiter that the first lines of the data use: comma, semicolon,
    // tab or vertical bar, the one that gives the most records with the same
    // number of fields as the first (comma when none does).
    static char sniffDelimiter(const QByteArray &data);
    // The field as it was before CsvWriter protected it from spreadsheets.
    static QString unprotect(const QString &field);

private:
    QByteArray m_data;
    char m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
};
