/*
 * Turns records into delimited text and back, and brings other character sets to UTF-8 beforehand.
 * On the way in, ReadCsvText() leaves the whole text as UTF-8 bytes, sniffDelimiter() can choose a
 * delimiter from them, next() cuts out one record at a time, and CsvRecordProblem() tells why a
 * record does not fit its header. On the way out, fields gather in a buffer that goes to the
 * device when it reaches 64 KB or at flush(), so a last flush() has to end the writing. Faults are
 * reported in the record, the status or m_ok, and reading goes on after most of them.
 */
#include "base/csv/Csv.h"

#include <QStringDecoder>

#include <array>
#include <optional>
#include <QCoreApplication>

namespace {

bool startsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Whether the field starts with a formula character, after any apostrophes.
bool looksLikeFormula(const QString &field)
{
    // An empty field, or one of apostrophes alone, runs off the end here and counts as no formula.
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

// Fields that already have apostrophes before a formula character get one more, so that
// unprotect() can take off exactly one: =1 becomes '=1, and '=1 becomes ''=1. A plain 'abc is left
// alone in both directions.
QString CsvWriter::protect(const QString &field)
{
    return looksLikeFormula(field) ? QLatin1Char('\'') + field : field;
}

void CsvWriter::append(const QString &text)
{
    // The bytes can be searched for separators one by one, since a byte of a multi-byte UTF-8
    // character is never below 0x80 and so cannot be taken for a comma or a quote.
    const QByteArray utf8 = text.toUtf8();
    bool quote = false;
    // Quoted where any of the separators a spreadsheet's import may split on
    // (comma, semicolon, tab) appears, whatever this file's own delimiter.
    for (char c : utf8)
        if (c == m_delimiter || c == ',' || c == ';' || c == '\t' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        m_buffer.append(utf8);
        return;
    }
    m_buffer.append('"');
    // A quote inside the field is doubled, the form that next() reads back as one: a"b is written
    // as "a""b".
    for (char c : utf8) {
        if (c == '"')
            m_buffer.append('"');
        m_buffer.append(c);
    }
    m_buffer.append('"');
}

void CsvWriter::writeField(const QString &field)
{
    // The delimiter goes before every field but the first, so a record needs no count of its
    // fields in advance. m_first is set again by endRecord(), which must therefore close each
    // record.
    if (!m_first)
        m_buffer.append(m_delimiter);
    m_first = false;
    append(protect(field));
}

void CsvWriter::endRecord()
{
    m_buffer.append("\r\n");
    m_first = true;
    // 1 << 16 is 65536 bytes. The result of flush() can be passed over here because m_ok keeps a
    // failure until the end.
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
        // A short write counts as a failure too. The buffer is cleared either way, so nothing is
        // sent twice, and m_ok never returns to true: later writes that succeed cannot hide a gap
        // in the file.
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

CsvReader::CsvReader(const QByteArray &data, char delimiter, qsizetype position, int line)
    : m_data(data), m_delimiter(delimiter), m_pos(position), m_line(line)
{
    // Only position 0 can have the mark before it. Any other position is taken as given and must
    // be the start of a record, or a quoted field would be read from its middle.
    if (m_pos == 0 && m_data.startsWith(kByteOrderMark))
        m_pos = kByteOrderMark.size();
}

bool CsvReader::next(CsvRecord *record, bool decodeFields)
{
    // Data that ends with a line break gives no empty record after it, while a blank line in
    // between gives a record with one empty field.
    const qsizetype n = m_data.size();
    if (m_pos >= n)
        return false;
    record->fields.clear();
    record->error.clear();
    record->line = m_line;
    const char *d = m_data.constData();
    // A field that starts with U+FEFF keeps it: the file's own mark is passed over above.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QByteArray quoted;

    auto decode = [&](const char *from, qsizetype size) {
        if (!decodeFields)
            return size ? QStringLiteral("x") : QString();
        // The decoder is shared by the fields of the record, so its state is cleared for each: bad
        // bytes in one field must not spoil the next. Only the first error of a record is kept.
        utf8.resetState();
        QString text = utf8.decode(QByteArrayView(from, size));
        if (utf8.hasError() && record->error.isEmpty())
            record->error = QCoreApplication::translate("Csv", "the line holds bytes that are not UTF-8 text");
        return text;
    };
    // Skips the rest of a physical line after an error.
    auto skipLine = [&] {
        while (m_pos < n && d[m_pos] != '\n' && d[m_pos] != '\r')
            ++m_pos;
    };

    for (;;) {
        // Only a quote at the very start of a field opens a quoted one. In ab"c the quote is
        // ordinary text and is kept.
        if (m_pos < n && d[m_pos] == '"') {
            ++m_pos;
            quoted.clear();
            bool closed = false;
            while (m_pos < n) {
                const char c = d[m_pos++];
                if (c == '"') {
                    // Two quotes in a row stand for one and the field goes on; a single quote
                    // closes it.
                    if (m_pos < n && d[m_pos] == '"') {
                        quoted.append('"');
                        ++m_pos;
                        continue;
                    }
                    closed = true;
                    break;
                }
                // Line breaks inside quotes belong to the field but still move the line count. A
                // CR LF pair is counted once, at its LF; a CR alone is counted by itself.
                if (c == '\n' || (c == '\r' && (m_pos >= n || d[m_pos] != '\n')))
                    ++m_line;
                quoted.append(c);
            }
            if (!closed) {
                record->error = QCoreApplication::translate("Csv", "a quoted field is not closed");
                // An open quote has swallowed all that follows, so there is no line to go on with.
                // True is still returned to hand over the error, and the next call ends the
                // reading.
                m_pos = n;
                return true;
            }
            record->fields.append(decode(quoted.constData(), quoted.size()));
            if (m_pos < n && d[m_pos] != m_delimiter && d[m_pos] != '\n' && d[m_pos] != '\r') {
                if (record->error.isEmpty())
                    record->error = QCoreApplication::translate("Csv", "text follows a closing quote");
                // The rest of the line is dropped, so that the code below finds the line break and
                // the next call starts on a fresh line. From "ab"c,d only the field ab remains,
                // along with the error.
                skipLine();
            }
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && d[m_pos] != m_delimiter && d[m_pos] != '\n' && d[m_pos] != '\r')
                ++m_pos;
            record->fields.append(decode(d + start, m_pos - start));
        }
        if (m_pos < n && d[m_pos] == m_delimiter) {
            // After a delimiter another field always follows, even at the end of the data: "a,"
            // gives two fields, the second one empty.
            ++m_pos;
            continue;
        }
        // The end of the record: CR LF, LF, CR or the end of the data.
        if (m_pos < n && d[m_pos] == '\r')
            ++m_pos;
        if (m_pos < n && d[m_pos] == '\n')
            ++m_pos;
        // Counts the line break that ended the record; breaks within quoted fields were counted as
        // they were read. At the end of the data it is counted even when no break was there.
        ++m_line;
        return true;
    }
}

char CsvReader::sniffDelimiter(const QByteArray &data)
{
    // The first lines tell, within the first megabyte.
    const QByteArray head = QByteArray::fromRawData(data.constData(), qMin<qsizetype>(data.size(), 1 << 20));
    char best = ',';
    int bestScore = 0;
    for (char candidate : {',', ';', '\t', '|'}) {
        CsvReader reader(head, candidate);
        CsvRecord record;
        int records = 0, matching = 0;
        qsizetype width = -1;
        // Fields are only counted, not decoded, so text in a wrong character set cannot disturb
        // the choice.
        while (records < 20 && reader.next(&record, false)) {
            ++records;
            if (width < 0)
                width = record.fields.size();
            else if (record.fields.size() == width && record.error.isEmpty())
                ++matching;
        }
        // A delimiter that leaves the first record in one piece scores 0 and cannot win. For the
        // lines a;b and 1;2 the comma gives width 1 and score 0, the semicolon width 2, one match
        // and score 2. As only a higher score replaces the best, a tie goes to the earlier
        // candidate.
        const int score = width > 1 ? matching + 1 : 0;
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// The reader does not do this by itself: next() returns fields with the apostrophe still on, and
// the caller decides whether to take it off.
QString CsvReader::unprotect(const QString &field)
{
    if (field.startsWith(QLatin1Char('\'')) && looksLikeFormula(field.mid(1)))
        return field.mid(1);
    return field;
}

qsizetype CsvControlCharacter(const QString &text)
{
    const QChar *d = text.constData();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = d[i].unicode();
        // Printable ASCII is passed first. What reaches the next test is below 0x20 or at least
        // 0x7F, which is why c <= 0x9F is enough there to mean DEL and the range after it.
        if (c >= 0x20 && c < 0x7F)
            continue;
        if (c < 0x20 ? (c != '\t' && c != '\n' && c != '\r') : c <= 0x9F)
            return i;
    }
    return -1;
}

QString CsvRecordProblem(const CsvRecord &record, const QStringList &headers)
{
    // This has to come first: the loop below looks up a heading for each field and relies on there
    // being one. A row with fewer fields than headings is accepted.
    if (record.fields.size() > headers.size())
        return QCoreApplication::translate("Csv", "the row has %1 fields, more than the %2 that the first line names")
            .arg(record.fields.size())
            .arg(headers.size() == 1 ? QCoreApplication::translate("Csv", "1 column") : QCoreApplication::translate("Csv", "%1 columns").arg(headers.size()));
    auto column = [&headers](qsizetype i) {
        return headers.at(i).isEmpty() ? QCoreApplication::translate("Csv", "column %1").arg(i + 1)
                                       : QCoreApplication::translate("Csv", "\"%1\" (column %2)").arg(headers.at(i)).arg(i + 1);
    };
    for (qsizetype i = 0; i < record.fields.size(); ++i) {
        const QString &field = record.fields.at(i);
        // An empty field under a blank heading does no harm, so trailing delimiters in both header
        // and rows pass.
        if (!field.isEmpty() && headers.at(i).trimmed().isEmpty())
            return QCoreApplication::translate("Csv", "the row holds data under column %1, which has no heading").arg(i + 1);
        if (const qsizetype at = CsvControlCharacter(field); at >= 0)
            return QCoreApplication::translate("Csv", "the field under %1 holds the control character U+%2, which no field can hold")
                .arg(column(i), QString::number(field.at(at).unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return {};
}

// Character sets ----------------------------------------------------------

namespace {

enum class Charset { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252, Latin1 };

struct CharsetName {
    Charset charset;
    const char *name;
};
// The order is the one in which CsvEncodingNames() offers the names, and the spelling is what
// ReadCsvText() reports in its result and messages.
constexpr std::array<CharsetName, 7> kCharsets{{{Charset::Utf8, "UTF-8"},
                                                {Charset::Windows1252, "Windows-1252"},
                                                {Charset::Latin1, "ISO-8859-1"},
                                                {Charset::Utf16LE, "UTF-16LE"},
                                                {Charset::Utf16BE, "UTF-16BE"},
                                                {Charset::Utf32LE, "UTF-32LE"},
                                                {Charset::Utf32BE, "UTF-32BE"}}};

// Reduces a name to lower-case letters and digits, so that "UTF-16LE", "utf_16le" and "Utf 16 LE"
// all compare as utf16le.
QString bare(const QString &name)
{
    QString out;
    for (QChar c : name)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// An empty name matches nothing, so IsCsvEncoding() says no to it, although ReadCsvText() accepts
// it as "not given".
std::optional<Charset> charsetByName(const QString &name)
{
    const QString b = bare(name);
    for (const CharsetName &c : kCharsets)
        if (b == bare(QLatin1String(c.name)))
            return c.charset;
    if (b == QLatin1String("cp1252") || b == QLatin1String("win1252"))
        return Charset::Windows1252;
    if (b == QLatin1String("latin1") || b == QLatin1String("iso88591"))
        return Charset::Latin1;
    if (b == QLatin1String("utf8"))
        return Charset::Utf8;
    return std::nullopt;
}

QString charsetName(Charset c)
{
    for (const CharsetName &n : kCharsets)
        if (n.charset == c)
            return QLatin1String(n.name);
    return {};
}

// Windows-1252 differs from ISO-8859-1 in 0x80 to 0x9F only; its five
// unused bytes stay the control characters that ISO-8859-1 gives them.
constexpr char16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives one character whatever stands beside it, so a piece of the file may end
// anywhere. Bytes 0x80 to 0x9F go through the table, the others keep their value: 0x80 becomes
// U+20AC, 0xE9 becomes U+00E9. No byte is refused here; the unused ones become control characters
// that CsvRecordProblem() turns down later.
QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : char16_t(b));
    }
    return out;
}

// The line of the first bytes that are not UTF-8, counting from 1.
int firstLineNotUtf8(const QByteArray &data)
{
    int line = 1;
    qsizetype start = 0;
    while (start <= data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        // Cutting at line feeds cannot split a good character, since 0x0A never occurs within a
        // multi-byte one. A line that fails therefore has a fault of its own.
        if (!QByteArrayView(data.constData() + start, end - start).isValidUtf8())
            return line;
        ++line;
        start = end + 1;
    }
    return line;
}

// Whether the first bytes have the NUL bytes that UTF-16 or UTF-32 text of
// Latin letters has: every second or fourth byte.
std::optional<Charset> looksWide(const QByteArray &data)
{
    // Looks at 512 bytes at most, rounded down to whole groups of four so that the four counts
    // below can be compared with n / 4.
    const qsizetype n = qMin<qsizetype>(data.size(), 512) & ~qsizetype(3);
    if (n < 4)
        return std::nullopt;
    int nul[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < n; ++i)
        if (data.at(i) == '\0')
            ++nul[i % 4];
    const qsizetype quarter = n / 4;
    if (nul[1] == quarter && nul[2] == quarter && nul[3] == quarter && nul[0] == 0)
        return Charset::Utf32LE;
    if (nul[0] == quarter && nul[1] == quarter && nul[2] == quarter && nul[3] == 0)
        return Charset::Utf32BE;
    // There are n / 2 units of 16 bits, so a quarter of the bytes means that at least half of the
    // units have a zero high byte. "Name" in UTF-16LE is 8 bytes with 4 zeros at odd places and
    // none at even ones: 4 is at least 2, so it is recognised.
    const int odd = nul[1] + nul[3], even = nul[0] + nul[2];
    if (odd >= quarter && even == 0)
        return Charset::Utf16LE;
    if (even >= quarter && odd == 0)
        return Charset::Utf16BE;
    return std::nullopt;
}

// Whether a text holds half a surrogate pair without the other half.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return true;
            // Steps over the second half of a complete pair, which would otherwise be taken for a
            // lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList CsvEncodingNames()
{
    QStringList out;
    for (const CharsetName &c : kCharsets)
        out << QLatin1String(c.name);
    return out;
}

bool IsCsvEncoding(const QString &name)
{
    return charsetByName(name).has_value();
}

CsvTextStatus ReadCsvText(QIODevice *device, const QString &encoding, CsvText *text)
{
    *text = CsvText{};
    CsvTextStatus status;
    // Every failure leaves through here, so that no half-read text stays behind with an error.
    auto refuse = [&status, text](const QString &why, bool charsetFault, const QString &likely = {}) {
        text->utf8.clear();
        status.error = why;
        status.encoding = charsetFault;
        status.likely = likely;
        return status;
    };
    std::optional<Charset> charset;
    if (!encoding.isEmpty()) {
        // A name that is not known is refused before the file is looked at, even if a byte order
        // mark would have settled the matter.
        charset = charsetByName(encoding);
        if (!charset)
            return refuse(QCoreApplication::translate("Csv", "the character set \"%1\" is not known (known are %2)")
                              .arg(encoding, CsvEncodingNames().join(QStringLiteral(", "))),
                          true);
    }
    // A byte order mark names the character set, whatever was asked.
    const QByteArray head = device->peek(4);
    qsizetype mark = 0;
    // The UTF-32LE mark begins with the two bytes of the UTF-16LE mark, so it must be tested
    // first. The length is given because the mark holds NUL bytes, at which a plain C string would
    // end.
    if (head.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))) {
        charset = Charset::Utf32LE;
        mark = 4;
    } else if (head.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        charset = Charset::Utf32BE;
        mark = 4;
    } else if (head.startsWith("\xFF\xFE")) {
        charset = Charset::Utf16LE;
        mark = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        charset = Charset::Utf16BE;
        mark = 2;
    } else if (head.startsWith(kByteOrderMark)) {
        charset = Charset::Utf8;
        mark = 3;
    }
    // The head was only peeked at, so the mark is still to be read. Without a mark the reading
    // starts at the first byte.
    if (mark && device->skip(mark) != mark)
        return refuse(device->errorString(), false);
    const Charset cs = charset.value_or(Charset::Utf8);
    text->encoding = charsetName(cs);

    // The file is read a piece at a time: UTF-8 as it is, any other
    // character set turned into UTF-8 piece by piece.
    std::optional<QStringDecoder> decoder;
    if (cs == Charset::Utf16LE)
        decoder.emplace(QStringConverter::Utf16LE);
    else if (cs == Charset::Utf16BE)
        decoder.emplace(QStringConverter::Utf16BE);
    else if (cs == Charset::Utf32LE)
        decoder.emplace(QStringConverter::Utf32LE);
    else if (cs == Charset::Utf32BE)
        decoder.emplace(QStringConverter::Utf32BE);
    else if (cs == Charset::Latin1)
        decoder.emplace(QStringConverter::Latin1);
    if (cs == Charset::Utf8 && device->size() > device->pos())
        text->utf8.reserve(device->size() - device->pos());
    constexpr qint64 kMostPiece = 1 << 22;
    // A sequential device cannot tell its size and gets a full piece of 4 MB. Otherwise the piece
    // is no larger than what is left, but at least 1 byte, so that an empty file still gets a read
    // that reports the end.
    const qint64 kPiece =
        device->isSequential() ? kMostPiece : qBound<qint64>(1, device->size() - device->pos(), kMostPiece);
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 bytes = 0;
    // The first half of a surrogate pair that ends a piece waits for the
    // second, which begins the next.
    QString pending;
    bool lone = false;
    for (;;) {
        const qint64 got = device->read(piece.data(), kPiece);
        if (got < 0)
            return refuse(device->errorString(), false);
        if (got == 0)
            break;
        bytes += got;
        const QByteArrayView view(piece.constData(), got);
        if (cs == Charset::Utf8) {
            // A character may be split between two pieces, so UTF-8 is checked only once the whole
            // text is together.
            text->utf8.append(view);
            continue;
        }
        // The decoder keeps an unfinished unit from one piece to the next, and pending does the
        // same for half a surrogate pair. Windows-1252 has no decoder and goes through the table.
        QString decoded = pending + (decoder ? decoder->decode(view) : fromWindows1252(view));
        pending.clear();
        if (!decoded.isEmpty() && decoded.back().isHighSurrogate()) {
            pending = decoded.back();
            decoded.chop(1);
        }
        // Must be asked before toUtf8(), as UTF-8 has no form for half a pair and the fault could
        // not be seen afterwards.
        lone = lone || hasLoneSurrogate(decoded);
        text->utf8.append(decoded.toUtf8());
    }

    if (cs == Charset::Utf8) {
        // NUL bytes are valid UTF-8, so UTF-16 text in Latin letters would pass the check below
        // and has to be caught first. Naming UTF-8 outright, or a mark, skips this test.
        if (!mark && encoding.isEmpty())
            if (const std::optional<Charset> wide = looksWide(text->utf8))
                return refuse(QCoreApplication::translate("Csv", "it holds the NUL bytes of %1 text but no byte order mark that says so")
                                  .arg(charsetName(*wide)),
                              true, charsetName(*wide));
        if (!text->utf8.isValidUtf8())
            return refuse(QCoreApplication::translate("Csv", "it is not UTF-8 text: line %1 holds bytes that are not UTF-8")
                              .arg(firstLineNotUtf8(text->utf8)),
                          true, charsetName(Charset::Windows1252));
        return status;
    }
    // The size of one code unit, to find a file cut off within a unit: 7 bytes of UTF-16 leave 7 %
    // 2 = 1 and are refused. The mark is not in the count.
    const int unit = cs == Charset::Utf16LE || cs == Charset::Utf16BE   ? 2
                     : cs == Charset::Utf32LE || cs == Charset::Utf32BE ? 4
                                                                        : 1;
    // A pending half here means that the text ended before the second half of its pair came.
    if ((decoder && decoder->hasError()) || bytes % unit != 0 || lone || !pending.isEmpty())
        return refuse(QCoreApplication::translate("Csv", "it holds bytes that are not %1 text").arg(text->encoding), true);
    return status;
}
