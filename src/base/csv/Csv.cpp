#include "base/csv/Csv.h"

#include <QStringDecoder>

namespace {

bool startsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Whether the field starts with a formula character, after any apostrophes.
bool looksLikeFormula(const QString &field)
{
    qsizetype i = 0;
    while (i < field.size() && field.at(i) == QLatin1Char('\''))
        ++i;
    return i < field.size() && startsFormula(field.at(i));
}

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

} // namespace

CsvWriter::CsvWriter(QIODevice *device, char delimiter) : m_device(device), m_delimiter(delimiter) {}

void CsvWriter::writeByteOrderMark()
{
    m_buffer.append(kByteOrderMark);
}

QString CsvWriter::protect(const QString &field)
{
    return looksLikeFormula(field) ? QLatin1Char('\'') + field : field;
}

void CsvWriter::append(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    bool quote = false;
    for (char c : utf8)
        if (c == m_delimiter || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        m_buffer.append(utf8);
        return;
    }
    m_buffer.append('"');
    for (char c : utf8) {
        if (c == '"')
            m_buffer.append('"');
        m_buffer.append(c);
    }
    m_buffer.append('"');
}

void CsvWriter::writeField(const QString &field)
{
    if (!m_first)
        m_buffer.append(m_delimiter);
    m_first = false;
    append(protect(field));
}

void CsvWriter::endRecord()
{
    m_buffer.append("\r\n");
    m_first = true;
    if (m_buffer.size() >= 1 << 16)
        flush();
}

void CsvWriter::writeRecord(const QStringList &fields)
{
    for (const QString &f : fields)
        writeField(f);
    endRecord();
}

bool CsvWriter::flush()
{
    if (!m_buffer.isEmpty()) {
        if (m_device->write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
    }
    return m_ok;
}

CsvReader::CsvReader(const QByteArray &data, char delimiter) : m_data(data), m_delimiter(delimiter)
{
    if (m_data.startsWith(kByteOrderMark))
        m_pos = kByteOrderMark.size();
}

bool CsvReader::next(CsvRecord *record)
{
    const qsizetype n = m_data.size();
    if (m_pos >= n)
        return false;
    record->fields.clear();
    record->error.clear();
    record->line = m_line;
    const char *d = m_data.constData();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray quoted;

    auto decode = [&](const char *from, qsizetype size) {
        utf8.resetState();
        QString text = utf8.decode(QByteArrayView(from, size));
        if (utf8.hasError() && record->error.isEmpty())
            record->error = QStringLiteral("the line holds bytes that are not UTF-8 text");
        return text;
    };
    // Skips the rest of a physical line after an error.
    auto skipLine = [&] {
        while (m_pos < n && d[m_pos] != '\n' && d[m_pos] != '\r')
            ++m_pos;
    };

    for (;;) {
        if (m_pos < n && d[m_pos] == '"') {
            ++m_pos;
            quoted.clear();
            bool closed = false;
            while (m_pos < n) {
                const char c = d[m_pos++];
                if (c == '"') {
                    if (m_pos < n && d[m_pos] == '"') {
                        quoted.append('"');
                        ++m_pos;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (c == '\n' || (c == '\r' && (m_pos >= n || d[m_pos] != '\n')))
                    ++m_line;
                quoted.append(c);
            }
            if (!closed) {
                record->error = QStringLiteral("a quoted field is not closed");
                m_pos = n;
                return true;
            }
            record->fields.append(decode(quoted.constData(), quoted.size()));
            if (m_pos < n && d[m_pos] != m_delimiter && d[m_pos] != '\n' && d[m_pos] != '\r') {
                if (record->error.isEmpty())
                    record->error = QStringLiteral("text follows a closing quote");
                skipLine();
            }
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && d[m_pos] != m_delimiter && d[m_pos] != '\n' && d[m_pos] != '\r')
                ++m_pos;
            record->fields.append(decode(d + start, m_pos - start));
        }
        if (m_pos < n && d[m_pos] == m_delimiter) {
            ++m_pos;
            continue;
        }
        // The end of the record: CR LF, LF, CR or the end of the data.
        if (m_pos < n && d[m_pos] == '\r')
            ++m_pos;
        if (m_pos < n && d[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        return true;
    }
}

char CsvReader::sniffDelimiter(const QByteArray &data)
{
    char best = ',';
    int bestScore = 0;
    for (char candidate : {',', ';', '\t', '|'}) {
        CsvReader reader(data, candidate);
        CsvRecord record;
        int records = 0, matching = 0;
        qsizetype width = -1;
        while (records < 20 && reader.next(&record)) {
            ++records;
            if (width < 0)
                width = record.fields.size();
            else if (record.fields.size() == width && record.error.isEmpty())
                ++matching;
        }
        const int score = width > 1 ? matching + 1 : 0;
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

QString CsvReader::unprotect(const QString &field)
{
    if (field.startsWith(QLatin1Char('\'')) && looksLikeFormula(field.mid(1)))
        return field.mid(1);
    return field;
}
