/*
 * Writes laid-out report pages as a PDF straight to a device. Each page is turned into drawing
 * operators, compressed and written when it is added, so only object numbers and byte offsets are
 * kept for it. Text is written with codes that EmbeddedFont gives to the report font's glyphs, or
 * DrawnFont to characters that font lacks, and both remember what was used. The fonts, the page
 * tree and the cross-reference table can therefore be written only by finish(), after the last
 * page. Layout coordinates run down from the top left; the file's run up from the lower left, so y
 * is flipped on the way.
 */
#include "report/ReportPdf.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Numbers as the file writes them: at most two decimals, no exponent. Into
// a QByteArray or, for the pages' content, a std::string.
template<class Out>
void appendHundredths(Out &out, long long hundredths)
{
    // The sign is written apart because the division below drops it for small values: -5 has the
    // whole part 0 and must still come out as "-0.05".
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    // Trailing zeros are left out to keep pages small: 1200 gives "12", 1250 gives "12.5" and 1205
    // gives "12.05".
    if (const int fraction = int(hundredths % 100)) {
        *end++ = '.';
        *end++ = char('0' + fraction / 10);
        if (fraction % 10)
            *end++ = char('0' + fraction % 10);
    }
    out.append(digits, end - digits);
}

template<class Out>
void appendNumber(Out &out, double value)
{
    // Rounds to the nearest hundredth, so a value nearer to zero than 0.005 is written as 0.
    appendHundredths(out, std::llround(value * 100));
}

template<class Out>
void appendInteger(Out &out, long long value)
{
    // 24 characters hold any 64-bit number with its sign, so the result of to_chars needs no
    // check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendHex(QByteArray &out, unsigned value, int digits)
{
    // Writes exactly `digits` digits, the highest first and padded with zeros: 0x41 in four digits
    // is "0041". Higher bits that do not fit are dropped.
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.append(hex[(value >> shift) & 0xF]);
}

// A character as the file's text maps write it: UTF-16, big-endian, in hex.
void appendUtf16Hex(QByteArray &out, char32_t c)
{
    // Going through QString splits a character above U+FFFF into its surrogate pair: U+1F600 gives
    // "D83DDE00".
    const QString s = QString::fromUcs4(&c, 1);
    for (const QChar ch : s)
        appendHex(out, ch.unicode(), 4);
}

// A text string of the file in any characters: UTF-16 with its mark, in hex.
QByteArray textString(const QString &text)
{
    // Hex needs no escaping, whatever the title holds: "A" becomes <FEFF0041>.
    QByteArray out("<FEFF");
    for (const QChar ch : text)
        appendHex(out, ch.unicode(), 4);
    out.append('>');
    return out;
}

// A name of the file (a font's name): letters, digits and hyphens only.
QByteArray nameOf(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text)
        if (ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'-'))
            out.append(char(ch.unicode()));
    // A font name may not be empty in the file, so a family written wholly in other scripts gets a
    // fixed one.
    return out.isEmpty() ? QByteArray("Font") : out;
}

// Adds one byte of a string in parentheses, escaped where the file's syntax
// would read it otherwise.
inline void appendStringByte(std::string &out, unsigned char b)
{
    // An unescaped carriage return in a string is read as a line feed, which would change the
    // code; parentheses and backslashes would end or alter the string. Other bytes, zero included,
    // may stand as they are.
    switch (b) {
    case '(':
    case ')':
    case '\\':
        out += '\\';
        out += char(b);
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += char(b);
    }
}

// Reads a big-endian number of a font table. Outside the data it gives 0, so a short table yields
// zeros and not a read past its end.
quint16 u16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return quint16((uchar(data[at]) << 8) | uchar(data[at + 1]));
}

// The same two bytes taken as signed, for fields such as a glyph's contour count, where below zero
// has a meaning of its own.
qint16 s16(const QByteArray &data, qsizetype at) { return qint16(u16(data, at)); }

// Each half is checked by itself: where only the first two bytes exist, the lower half is 0.
quint32 u32(const QByteArray &data, qsizetype at)
{
    return (quint32(u16(data, at)) << 16) | u16(data, at + 2);
}

// Overwrites two bytes in place without a bounds check; the caller must know that they exist.
void put16(QByteArray &data, qsizetype at, quint16 v)
{
    data[at] = char(v >> 8);
    data[at + 1] = char(v & 0xFF);
}

// Font files are big-endian on every platform, so the bytes are written one by one and not copied
// from memory.
void append16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

// Higher half first, to match what u32 reads.
void append32(QByteArray &out, quint32 v)
{
    append16(out, quint16(v >> 16));
    append16(out, quint16(v & 0xFFFF));
}

// A TrueType font, embedded with the glyphs used and no others. The glyphs
// keep their numbers, so a page's text gives each glyph's number as it is
// written and nothing needs renumbering at the file's end.
class EmbeddedFont
{
public:
    // Reads the tables and checks them before the font counts as valid. On any early return
    // m_valid stays false, glyphOf then gives 0 for every character, and the whole text goes
    // through DrawnFont.
    explicit EmbeddedFont(const QRawFont &raw) : m_raw(raw)
    {
        if (!raw.isValid())
            return;
        // Tables the font lacks come back empty; the last three are optional and are left out of
        // the subset when empty.
        for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep"})
            m_tables[tag] = raw.fontTable(tag);
        // The lengths tested next cover every fixed offset read from these tables here and in
        // write(). A font without "glyf" has no TrueType outlines to embed.
        const QByteArray &head = m_tables["head"], &hhea = m_tables["hhea"], &maxp = m_tables["maxp"];
        if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || m_tables["glyf"].isEmpty())
            return;
        // These fields are the units to an em, the number of glyphs, the number of full width
        // records in "hmtx", and whether "loca" holds 32-bit offsets.
        m_unitsPerEm = u16(head, 18);
        m_numGlyphs = u16(maxp, 4);
        m_hMetrics = u16(hhea, 34);
        const bool longOffsets = s16(head, 50) == 1;
        const QByteArray &loca = m_tables["loca"];
        // Every glyph needs a code of its own (see codeOf): a font of more
        // glyphs than there are codes is drawn as the characters it lacks.
        if (m_unitsPerEm == 0 || m_numGlyphs == 0 || m_numGlyphs > 0x80 + 0x7FFF || m_hMetrics == 0 ||
            loca.size() < (m_numGlyphs + 1) * (longOffsets ? 4 : 2) || m_tables["hmtx"].size() < m_hMetrics * 4)
            return;
        // One entry more than there are glyphs, so that glyph g always spans m_offsets[g] to
        // m_offsets[g + 1]. Short offsets are stored halved: a stored 150 means byte 300.
        m_offsets.resize(m_numGlyphs + 1);
        for (int g = 0; g <= m_numGlyphs; ++g)
            m_offsets[g] = longOffsets ? u32(loca, g * 4) : quint32(u16(loca, g * 2)) * 2;
        // Offsets that never fall and never pass the end of "glyf" are what lets subset() copy
        // each outline without checking again.
        for (int g = 0; g < m_numGlyphs; ++g)
            if (m_offsets[g] > m_offsets[g + 1] || m_offsets[g + 1] > quint32(m_tables["glyf"].size()))
                return;
        m_used.assign(m_numGlyphs, false);
        m_unicode.assign(m_numGlyphs, 0);
        m_code.assign(m_numGlyphs, NoCode);
        // One entry for each 16-bit character, so glyphOf can index by the character itself.
        m_glyphs.resize(0x10000);
        m_valid = true;
    }

    // Set once in the constructor. The other methods that use the tables or the arrays by glyph
    // need it to be true.
    bool isValid() const { return m_valid; }

    // The glyph of a character of the 16-bit range, or 0 when the font has
    // none; looked up once and kept.
    quint16 glyphOf(char16_t c)
    {
        // A surrogate is half a character and has no glyph of its own; characters above U+FFFF
        // thus count as lacking and are drawn.
        if (!m_valid || QChar::isSurrogate(c))
            return 0;
        // The entry is marked as looked up before the search, so a character the font lacks is
        // searched for only once too. Glyph 0 is the font's "missing" glyph, which is why 0 can
        // serve as the answer for none.
        Known &k = m_glyphs[c];
        if (!k.looked) {
            k.looked = true;
            const QChar ch(c);
            quint32 index = 0;
            int count = 1;
            if (m_raw.supportsCharacter(ch) && m_raw.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 &&
                index > 0 && index < quint32(m_numGlyphs))
                k.glyph = quint16(index);
        }
        return k.glyph;
    }

    // The code a page's text gives a glyph by: the first 128 glyphs used
    // take one byte, the others two (from 0x8000), so the common texts of a
    // report take a byte a character.
    quint16 codeOf(quint16 glyph, char16_t c)
    {
        // `glyph` must be one that glyphOf returned, not 0. The code is given at first use and
        // then stays, since pages already written contain it. Only the first character is
        // recorded: if two characters share a glyph, text copied from the file shows the first for
        // both. The 128th glyph used gets 0x7F and the 129th gets 0x8000.
        quint16 &code = m_code[glyph];
        if (code == NoCode) {
            code = m_oneByte < 0x80 ? quint16(m_oneByte++) : quint16(0x8000 + m_twoBytes++);
            m_used[glyph] = true;
            m_unicode[glyph] = c;
            m_anyUsed = true;
        }
        return code;
    }
    // Tells finish() whether a font object is needed at all; a font no text used is not written.
    bool anyUsed() const { return m_anyUsed; }

    // Writes the font's objects; `fontObject` is the one the pages name.
    template<class File>
    void write(File &file, int fontObject)
    {
        // Must run after the last page, as it writes the glyphs and codes in use at this moment.
        // Widths and heights in the file are in thousandths of an em: an advance of 1024 in a font
        // of 2048 units becomes 500.
        const double scale = 1000.0 / m_unitsPerEm;
        // `kept` grows beyond m_used: glyph 0 has to be in every font, and composite glyphs need
        // their parts. These extra glyphs get outlines but neither code nor width, because no text
        // names them.
        std::vector<bool> kept = m_used;
        kept[0] = true;
        addComponents(kept);
        const QByteArray program = subset(kept);
        const QByteArray &head = m_tables["head"], &hhea = m_tables["hhea"];

        // A tag of six letters that tells this subset from others of the font.
        quint32 h = 2166136261u;
        // The tag is worked out from the kept glyph numbers alone, so the same set of glyphs
        // always gives the same tag.
        for (int g = 0; g < m_numGlyphs; ++g)
            if (kept[g])
                h = (h ^ quint32(g)) * 16777619u;
        QByteArray name;
        // Takes six digits to the base 26 from the hash, lowest first, each written as a letter
        // from A to Z.
        for (int i = 0; i < 6; ++i, h /= 26)
            name.append(char('A' + h % 26));
        name += '+' + nameOf(m_raw.familyName()) + '-' + nameOf(m_raw.styleName());

        // All numbers are reserved before any body is written, because the objects refer to one
        // another and some to objects that come later.
        const int descendant = file.newObject(), descriptor = file.newObject(), fontFile = file.newObject(),
                  toUnicode = file.newObject(), encoding = file.newObject();
        QByteArray o;
        o += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding ";
        appendInteger(o, encoding);
        o += " 0 R /DescendantFonts [";
        appendInteger(o, descendant);
        o += " 0 R] /ToUnicode ";
        appendInteger(o, toUnicode);
        o += " 0 R >>";
        file.writeObject(fontObject, o);

        o = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        appendInteger(o, descriptor);
        o += " 0 R /CIDToGIDMap /Identity /W [";
        // Widths are grouped into runs of neighbouring glyphs, each run led by its first number:
        // with glyphs 5, 6 and 9 used, the list is "5 [w5 w6 ] 9 [w9 ]". The inner loop moves g
        // past the run, so the outer one has no step of its own.
        for (int g = 0; g < m_numGlyphs;) {
            if (!m_used[g]) {
                ++g;
                continue;
            }
            appendInteger(o, g);
            o += " [";
            for (; g < m_numGlyphs && m_used[g]; ++g) {
                appendNumber(o, advance(quint16(g)) * scale);
                o += ' ';
            }
            o += "] ";
        }
        o += "] >>";
        file.writeObject(descendant, o);

        o = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [";
        // The four corners of the font's box in "head": left, bottom, right and top, in the order
        // the file wants them.
        for (int at : {36, 38, 40, 42}) {
            appendNumber(o, s16(head, at) * scale);
            o += ' ';
        }
        o += "] /ItalicAngle 0 /Ascent ";
        appendNumber(o, s16(hhea, 4) * scale);
        o += " /Descent ";
        appendNumber(o, s16(hhea, 6) * scale);
        // The ascender from "hhea" is given as the height of capitals too.
        o += " /CapHeight ";
        appendNumber(o, s16(hhea, 4) * scale);
        o += " /StemV 80 /FontFile2 ";
        appendInteger(o, fontFile);
        o += " 0 R >>";
        file.writeObject(descriptor, o);

        // The font program's length before compression, which the format asks for beside the
        // stored length. The text starts with a space because writeStream joins it straight to the
        // dictionary.
        QByteArray extra(" /Length1 ");
        appendInteger(extra, program.size());
        file.writeStream(fontFile, program, extra);

        // The codes: to the glyphs (the font's own numbers, as the CIDs) and
        // to the characters.
        QByteArray cids, characters;
        int count = 0;
        QByteArray cidEntries, characterEntries;
        // Closes a block of entries. The count stands before the entries, so they are gathered
        // apart until it is known; both maps share the count because each glyph adds one entry to
        // each.
        auto flush = [&] {
            if (count == 0)
                return;
            appendInteger(cids, count);
            cids += " begincidchar\n" + cidEntries + "endcidchar\n";
            appendInteger(characters, count);
            characters += " beginbfchar\n" + characterEntries + "endbfchar\n";
            cidEntries.clear();
            characterEntries.clear();
            count = 0;
        };
        for (int g = 0; g < m_numGlyphs; ++g) {
            if (!m_used[g])
                continue;
            QByteArray code("<");
            // The number of hex digits tells the reader how many bytes the code has, so a code
            // below 0x80 must be written with two and the others with four.
            appendHex(code, m_code[g], m_code[g] < 0x80 ? 2 : 4);
            code += "> ";
            cidEntries += code;
            appendInteger(cidEntries, g);
            cidEntries += '\n';
            characterEntries += code + '<';
            appendUtf16Hex(characterEntries, m_unicode[g]);
            characterEntries += ">\n";
            // A block of a CMap may hold 100 entries at most: 250 glyphs give blocks of 100, 100
            // and 50. The call after the loop writes the rest.
            if (++count == 100)
                flush();
        }
        flush();
        // The first byte alone decides a code's length: up to 7F it is the whole code, from 80 on
        // a second byte follows. This must agree with codeOf and appendGlyphs.
        const char *ranges = "2 begincodespacerange\n<00> <7F>\n<8000> <FFFF>\nendcodespacerange\n";
        // `name` is the six-letter tag, a plus sign and the font's name, so mid(7) is the name
        // without its tag; the tag goes to the end and keeps the maps of two subsets apart.
        const QByteArray cmapName = "Vantora-" + name.mid(7) + '-' + name.left(6);
        file.writeStream(encoding, CMap("Identity", cmapName, 1, ranges, cids),
                         " /Type /CMap /CMapName /" + cmapName +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
        file.writeStream(toUnicode, CMap("UCS", "Adobe-Identity-UCS", 2, ranges, characters));
    }

    // A map of codes, to glyphs (type 1) or to characters (type 2).
    static QByteArray CMap(const char *ordering, const QByteArray &name, int type, const char *ranges,
                           const QByteArray &body)
    {
        // Only the ordering, name, type, ranges and entries differ between maps. `ranges` and
        // `body` must bring their own counts and their begin and end lines, each ending in a line
        // break. DrawnFont uses this for its map to characters too.
        QByteArray out("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (");
        out += ordering;
        out += ") /Supplement 0 >> def\n/CMapName /" + name + " def\n/CMapType ";
        appendInteger(out, type);
        out += " def\n";
        out += ranges;
        out += body + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return out;
    }

private:
    // In font units. "hmtx" has a full record of four bytes for the first m_hMetrics glyphs, and
    // the glyphs after them share the last advance: with 3 records, glyph 7 reads record 2, at
    // byte 8.
    int advance(quint16 glyph) const
    {
        const int metric = std::min<int>(glyph, m_hMetrics - 1);
        return u16(m_tables.at("hmtx"), metric * 4);
    }

    // A composite glyph is drawn from others: those are kept too.
    void addComponents(std::vector<bool> &kept) const
    {
        const QByteArray &glyf = m_tables.at("glyf");
        std::vector<int> todo;
        for (int g = 0; g < m_numGlyphs; ++g)
            if (kept[g])
                todo.push_back(g);
        // Parts may be composite themselves, so each newly kept glyph is put on the list as well.
        // It is marked before it is added, which ends the loop even when glyphs refer to each
        // other in a circle.
        while (!todo.empty()) {
            const int g = todo.back();
            todo.pop_back();
            qsizetype at = m_offsets[g];
            const qsizetype end = m_offsets[g + 1];
            // A glyph starts with ten bytes of header, the first two its number of contours; below
            // zero means it is composed of others. An empty glyph, such as a space, has no header
            // at all.
            if (end - at < 10 || s16(glyf, at) >= 0)
                continue;
            at += 10;
            for (;;) {
                if (at + 4 > end)
                    break;
                const quint16 flags = u16(glyf, at), component = u16(glyf, at + 2);
                if (component < m_numGlyphs && !kept[component]) {
                    kept[component] = true;
                    todo.push_back(component);
                }
                // Steps over one component: four bytes of flags and glyph number, then two offsets
                // of a byte or of two bytes each by flag 0x1, then a scale of one, two or four
                // numbers. Flag 0x20 says that another component follows.
                at += 4 + ((flags & 0x1) ? 4 : 2);
                if (flags & 0x8)
                    at += 2;
                else if (flags & 0x40)
                    at += 4;
                else if (flags & 0x80)
                    at += 8;
                if (!(flags & 0x20))
                    break;
            }
        }
    }

    // The font file with only the kept glyphs' outlines, their offsets long.
    QByteArray subset(const std::vector<bool> &kept) const
    {
        const QByteArray &glyf = m_tables.at("glyf");
        QByteArray newGlyf, newLoca;
        // A glyph that is not kept still gets its offset, equal to the next one, which makes it
        // empty. That is how the glyphs keep their numbers and why "hmtx" can be copied unchanged.
        for (int g = 0; g < m_numGlyphs; ++g) {
            append32(newLoca, quint32(newGlyf.size()));
            if (kept[g]) {
                newGlyf.append(glyf.constData() + m_offsets[g], m_offsets[g + 1] - m_offsets[g]);
                // Padding keeps each outline on a four-byte boundary; the next offset is taken
                // after it.
                while (newGlyf.size() % 4)
                    newGlyf.append('\0');
            }
        }
        append32(newLoca, quint32(newGlyf.size()));
        QByteArray head = m_tables.at("head");
        put16(head, 8, 0); // the whole file's checksum adjustment, left out
        put16(head, 10, 0);
        // Marks the offsets as 32-bit, matching what append32 wrote into newLoca. Without it a
        // reader would take them for halved 16-bit ones.
        put16(head, 50, 1);
        // The map sorts by tag, and a font's table directory has to be in that order.
        std::map<QByteArray, QByteArray> tables;
        for (const auto &[tag, data] : m_tables)
            if (!data.isEmpty())
                tables[tag] = data;
        tables["head"] = head;
        tables["glyf"] = newGlyf;
        tables["loca"] = newLoca;

        const quint16 count = quint16(tables.size());
        // The directory's header holds values for a binary search, based on the largest power of
        // two not above the count: 9 tables give 8 and 3, so 128, 3 and 16 are written.
        quint16 power = 1, log2 = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log2;
        }
        QByteArray out;
        append32(out, 0x00010000);
        append16(out, count);
        append16(out, quint16(power * 16));
        append16(out, log2);
        append16(out, quint16(count * 16 - power * 16));
        // The first table follows the 12-byte header and 16 bytes for each entry: with 9 tables it
        // starts at 156.
        quint32 offset = 12 + 16 * count;
        for (const auto &[tag, data] : tables) {
            QByteArray padded = data;
            while (padded.size() % 4)
                padded.append('\0');
            // A table's checksum is the sum of its 32-bit words, overflow dropped, with the
            // padding counted as zeros. The length written below is the one without padding.
            quint32 sum = 0;
            for (qsizetype i = 0; i < padded.size(); i += 4)
                sum += u32(padded, i);
            out.append(tag.leftJustified(4, ' ', true));
            append32(out, sum);
            append32(out, offset);
            append32(out, quint32(data.size()));
            offset += quint32(padded.size());
        }
        // Has to follow the same order and padding as the loop above, or the offsets just written
        // would point to the wrong tables.
        for (const auto &[tag, data] : tables) {
            out.append(data);
            while (out.size() % 4)
                out.append('\0');
        }
        return out;
    }

    // `looked` tells a character not yet asked for from one the font lacks, as both have glyph 0.
    struct Known {
        quint16 glyph = 0;
        bool looked = false;
    };
    QRawFont m_raw;
    // By tag; a table the font does not have is here as an empty array.
    std::map<QByteArray, QByteArray> m_tables;
    std::vector<quint32> m_offsets;
    std::vector<bool> m_used;
    // By glyph: the character it was first used for, meaningful only where m_used is true.
    std::vector<char16_t> m_unicode;
    // Marks a glyph without a code. The constructor's limit on glyphs keeps the highest code at
    // 0xFFFE, so no real code equals this.
    static constexpr quint16 NoCode = 0xFFFF;
    std::vector<quint16> m_code; // by glyph
    // How many codes of each length have been given, and so the next one of each.
    int m_oneByte = 0, m_twoBytes = 0;
    std::vector<Known> m_glyphs;
    int m_unitsPerEm = 0, m_numGlyphs = 0, m_hMetrics = 0;
    bool m_valid = false, m_anyUsed = false;
};

// Characters the report's font lacks, each drawn from the outline of the
// glyph the toolkit shows for it, as a glyph of a font of the file's own;
// 255 characters a font, as many fonts as it takes. Sized in layout units.
class DrawnFont
{
public:
    // Where a drawn character is found: the font's index from 0, its code in that font from 1 to
    // 255, and its advance in layout units.
    struct Code {
        int font = 0;
        unsigned char code = 0;
        double advance = 0;
    };
    // Draws the character the first time and answers from m_codes after that. The cache knows only
    // the character and `bold`, so the same `bold` must always come with the same font.
    Code codeOf(char32_t c, const QFont &font, bool bold)
    {
        // The lowest bit is the weight: U+2603 in bold has the key 0x4C07.
        const quint64 key = quint64(c) << 1 | (bold ? 1 : 0);
        if (auto it = m_codes.constFind(key); it != m_codes.constEnd())
            return *it;
        // A code is one byte and code 0 is not used, so a font is full at 255: the 256th character
        // gets font 1 and code 1.
        if (m_fonts.empty() || m_fonts.back().glyphs.size() == 255)
            m_fonts.emplace_back();
        Font &f = m_fonts.back();
        Glyph glyph;
        glyph.c = c;
        const QString text = QString::fromUcs4(&c, 1);
        glyph.advance = QFontMetricsF(font).horizontalAdvance(text);
        // Laying the text out makes the toolkit choose other fonts where this one lacks the
        // character. Each glyph run brings the font it was taken from, and all outlines are joined
        // in one path.
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        QPainterPath path;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            // Positions are measured from the top of the line; taking off the ascent puts the
            // baseline at y = 0, where a glyph's origin must be.
            for (qsizetype i = 0; i < ids.size() && i < at.size(); ++i)
                path.addPath(raw.pathForGlyph(ids[i]).translated(at[i] - QPointF(0, line.isValid() ? line.ascent() : 0)));
        }
        glyph.outline = outline(path, glyph.advance);
        f.glyphs.push_back(glyph);
        f.box = f.box.united(path.boundingRect());
        // Taken after the push, so the size of the list is the new glyph's code: the first glyph
        // has code 1.
        Code code{int(m_fonts.size()) - 1, (unsigned char)(f.glyphs.size()), glyph.advance};
        m_codes.insert(key, code);
        return code;
    }

    // Grows while pages are added, so it is final only after the last one.
    int fontCount() const { return int(m_fonts.size()); }

    template<class File>
    void write(File &file, int index, int fontObject)
    {
        // Writes each glyph's drawing as a stream of its own, then the font that names them. A
        // font may still gain characters until the last page, so this too belongs to finish().
        const Font &f = m_fonts[index];
        const int toUnicode = file.newObject();
        std::vector<int> procs;
        for (const Glyph &g : f.glyphs) {
            procs.push_back(file.newObject());
            file.writeStream(procs.back(), g.outline);
        }
        QByteArray o("<< /Type /Font /Subtype /Type3 /FontBBox [");
        // The box was gathered with y downwards. Negating and swapping top and bottom turns it
        // over: top -8 and bottom 2 become a lower edge of -2 and an upper one of 8.
        for (double v : {f.box.left(), -f.box.bottom(), f.box.right(), -f.box.top()}) {
            appendNumber(o, v);
            o += ' ';
        }
        // The identity matrix leaves glyphs in layout units, which is why selectFont sets these
        // fonts at size 1. Codes count from 1, and /g1 is the drawing of code 1.
        o += "] /FontMatrix [1 0 0 1 0 0] /Resources << >> /CharProcs <<";
        for (size_t i = 0; i < procs.size(); ++i) {
            o += " /g";
            appendInteger(o, qint64(i + 1));
            o += ' ';
            appendInteger(o, procs[i]);
            o += " 0 R";
        }
        o += " >> /Encoding << /Type /Encoding /Differences [1";
        for (size_t i = 0; i < procs.size(); ++i) {
            o += " /g";
            appendInteger(o, qint64(i + 1));
        }
        o += "] >> /FirstChar 1 /LastChar ";
        appendInteger(o, qint64(procs.size()));
        o += " /Widths [";
        for (const Glyph &g : f.glyphs) {
            appendNumber(o, g.advance);
            o += ' ';
        }
        o += "] /ToUnicode ";
        appendInteger(o, toUnicode);
        o += " 0 R >>";
        file.writeObject(fontObject, o);

        QByteArray map;
        // Again blocks of 100 at most: a full font gives 100, 100 and 55. The code is the position
        // in the list plus one, as codeOf gave it.
        for (size_t i = 0; i < f.glyphs.size(); i += 100) {
            const size_t n = std::min<size_t>(100, f.glyphs.size() - i);
            appendInteger(map, qint64(n));
            map += " beginbfchar\n";
            for (size_t k = i; k < i + n; ++k) {
                map += '<';
                appendHex(map, unsigned(k + 1), 2);
                map += "> <";
                appendUtf16Hex(map, f.glyphs[k].c);
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        file.writeStream(toUnicode, EmbeddedFont::CMap("UCS", "Adobe-Identity-UCS", 2,
                                                       "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n", map));
    }

private:
    // The glyph's drawing: its width and box, then its outline filled, y
    // upwards from the baseline.
    static QByteArray outline(const QPainterPath &path, double advance)
    {
        QByteArray out;
        const QRectF box = path.boundingRect();
        appendNumber(out, advance);
        out += " 0 ";
        for (double v : {box.left(), -box.bottom(), box.right(), -box.top()}) {
            appendNumber(out, v);
            out += ' ';
        }
        out += "d1\n";
        // A character without an outline, such as a space of some kind, still has its width, so
        // the text after it stands where it should.
        if (path.isEmpty())
            return out;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            auto point = [&out](const QPainterPath::Element &p) {
                appendNumber(out, p.x);
                out += ' ';
                appendNumber(out, -p.y);
                out += ' ';
            };
            if (e.isMoveTo()) {
                point(e);
                out += "m\n";
            } else if (e.isLineTo()) {
                point(e);
                // A curve takes three elements in a row, two control points and the end point; the
                // loop skips the two that were read ahead.
                out += "l\n";
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                point(e);
                point(path.elementAt(i + 1));
                point(path.elementAt(i + 2));
                out += "c\n";
                i += 2;
            }
        }
        // Filling closes open contours by itself, so no closing operator is written.
        out += "f\n";
        return out;
    }

    // The character is kept for the map to characters, the advance for the list of widths.
    struct Glyph {
        char32_t c = 0;
        double advance = 0;
        QByteArray outline;
    };
    // `box` surrounds all the glyphs' outlines, y downwards as the toolkit gives them.
    struct Font {
        std::vector<Glyph> glyphs;
        QRectF box;
    };
    // Only the last font takes new glyphs; the ones before it are full.
    std::vector<Font> m_fonts;
    QHash<quint64, Code> m_codes;
};

} // namespace

// Holds the state of one file being written. Bytes only go forwards: nothing written is changed
// later, so whatever is known late goes into objects written at the end.
struct ReportPdf::Writer {
    QIODevice &out;
    // Bytes written since the Writer was made. Offsets in the file are counted from here, so the
    // device should stand at the file's beginning.
    qint64 at = 0;
    bool failed = false;
    std::vector<qint64> offsets{0}; // where each object starts; object 0 is none
    // The page objects' numbers in page order, for the page tree.
    std::vector<int> pages;
    // One compressor serves all streams and is reset for each; if it cannot be set up, streams are
    // written uncompressed.
    z_stream zip{};
    bool zipReady = false;
    // The operators of the page in work. Cleared for every page, but its memory is reused.
    std::string content;
    // The result of the last compress(), valid until the next one.
    QByteArray packed;

    // Width and height are in layout units; scale is the points in one unit, 0.12 at 600 units to
    // the inch.
    double width, height, scale;
    QFont fonts[2];
    // From the top of a line down to its baseline, in layout units; LaidText gives the top, the
    // file wants the baseline.
    double baseline;
    QString title;
    // Normal and bold, in the same order as `fonts`.
    EmbeddedFont embedded[2];
    DrawnFont drawn;

    // Fixed numbers, since pages name their parent and resources before those are written. They
    // also stand as plain digits in addPage() and finish() ("2 0 R", "3 0 R"), so a change here
    // must be made there as well.
    static constexpr int Catalog = 1, PageTree = 2, Resources = 3, Info = 4;
    // Compression: a low level costs little and gives most of the gain on
    // the pages' repeated operators.
    static constexpr int ZipLevel = 1;

    Writer(QIODevice &device, double w, double h, double unitsPerInch, const QFont &normal, const QFont &bold,
           double base, const QString &t)
        : out(device), width(w), height(h), scale(72.0 / unitsPerInch), fonts{normal, bold}, baseline(base), title(t),
          embedded{EmbeddedFont(QRawFont::fromFont(normal)), EmbeddedFont(QRawFont::fromFont(bold))}
    {
        // Has to come before any other newObject(), so that these four objects really get the
        // numbers 1 to 4.
        for (int i = Catalog; i <= Info; ++i)
            newObject();
        // A smaller hash than zlib's default: it is cleared for every stream,
        // and a page's content is some kilobytes.
        zipReady = deflateInit2(&zip, ZipLevel, Z_DEFLATED, 15, 7, Z_DEFAULT_STRATEGY) == Z_OK;
        // The line of bytes above 127 is a comment that tells programs moving the file to treat it
        // as binary.
        write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    }
    ~Writer()
    {
        if (zipReady)
            deflateEnd(&zip);
    }

    void write(const char *data, qint64 size)
    {
        // After a first failure nothing more is sent to the device, and callers go on without
        // checking; finish() reports it.
        if (!failed && out.write(data, size) != size)
            failed = true;
        at += size;
    }
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    void write(const char *text) { write(text, qint64(std::strlen(text))); }

    int newObject()
    {
        // Only reserves a number; -1 stands until beginObject() records the place.
        offsets.push_back(-1);
        return int(offsets.size()) - 1;
    }
    void beginObject(int object)
    {
        // The offset must be taken right before the object's first byte, as readers look for the
        // object's number there.
        offsets[size_t(object)] = at;
        QByteArray head;
        appendInteger(head, object);
        head += " 0 obj\n";
        write(head);
    }
    void writeObject(int object, const QByteArray &body)
    {
        beginObject(object);
        write(body);
        write("\nendobj\n");
    }
    // A stream, compressed; `extra` goes into its dictionary.
    void writeStream(int object, const QByteArray &data, const QByteArray &extra = QByteArray())
    {
        writeStream(object, data.constData(), data.size(), extra);
    }
    void writeStream(int object, const char *data, qsizetype size, const QByteArray &extra = QByteArray())
    {
        // Compression comes first because the dictionary in front of the data states the stored
        // length.
        const bool zipped = compress(data, size);
        QByteArray head("<< /Length ");
        appendInteger(head, zipped ? packed.size() : size);
        if (zipped)
            head += " /Filter /FlateDecode";
        head += extra + " >>\nstream\n";
        beginObject(object);
        write(head);
        if (zipped)
            write(packed);
        else
            write(data, size);
        write("\nendstream\nendobj\n");
    }
    bool compress(const char *data, qsizetype size)
    {
        if (!zipReady || deflateReset(&zip) != Z_OK)
            return false;
        // deflateBound gives the most the result can take, so a single call with Z_FINISH has room
        // to complete; anything but the stream's end counts as a failure and the data is written
        // as it is.
        packed.resize(qsizetype(deflateBound(&zip, uLong(size))));
        zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zip.avail_in = uInt(size);
        zip.next_out = reinterpret_cast<Bytef *>(packed.data());
        zip.avail_out = uInt(packed.size());
        if (deflate(&zip, Z_FINISH) != Z_STREAM_END)
            return false;
        packed.resize(qsizetype(zip.total_out));
        return true;
    }

    // Where the text is now, in hundredths of a layout unit from the page's
    // lower left, and in which font.
    long long textX = 0, textY = 0;
    // -1 means that no font is selected yet on this page.
    int textFont = -1;

    void moveText(double x, double y)
    {
        // Td moves from the start of the previous piece of text, not from its end. Positions are
        // rounded before subtracting, so rounding errors do not add up: x = 10.004 and then 20.008
        // are 1000 and 2001 hundredths, giving moves of 10 and 10.01.
        const long long nx = std::llround(x * 100), ny = std::llround((height - y) * 100);
        appendHundredths(content, nx - textX);
        content += ' ';
        appendHundredths(content, ny - textY);
        content += " Td ";
        textX = nx;
        textY = ny;
    }
    // Fonts: 0 and 1 the report's (normal, bold), 2 on the drawn ones.
    void selectFont(int font)
    {
        if (font == textFont)
            return;
        textFont = font;
        if (font < 2) {
            content += font ? "/F2 " : "/F1 ";
            // The size is the font's pixel size, taken as layout units, so the report's fonts must
            // be set in pixels.
            appendInteger(content, fonts[font].pixelSize());
        } else {
            content += "/T";
            // Font 2 is /T1, the first drawn font; finish() names them by the same count.
            appendInteger(content, font - 1);
            content += " 1";
        }
        content += " Tf\n";
    }

    void addText(const LaidText &t)
    {
        const int b = t.bold ? 1 : 0;
        EmbeddedFont &font = embedded[b];
        const double y = t.y + baseline;
        // Most texts are of characters the font has: one string of glyphs,
        // taken back when a character turns out to be lacking.
        if (t.text.isEmpty())
            return;
        // What the attempt may change is noted first. Moves are relative, so textX and textY have
        // to go back together with the content, or later texts would be misplaced. Codes given
        // meanwhile stay, as the runs below use those glyphs anyway.
        const size_t start = content.size();
        const int fontBefore = textFont;
        const long long xBefore = textX, yBefore = textY;
        selectFont(b);
        moveText(t.x, y);
        if (appendGlyphs(font, t.text))
            return;
        content.resize(start);
        textFont = fontBefore;
        textX = xBefore;
        textY = yBefore;
        // Runs of the characters the font has, and of those it lacks, each
        // at the place the text before it ends.
        const QFontMetricsF metrics(fonts[b]);
        // An index into the text from here on, hiding the Writer's count of bytes.
        qsizetype at = 0;
        while (at < t.text.size()) {
            const bool own = font.glyphOf(t.text.at(at).unicode()) != 0;
            qsizetype end = at;
            // Steps over a surrogate pair as one, so a run never ends in the middle of a
            // character.
            while (end < t.text.size() && (font.glyphOf(t.text.at(end).unicode()) != 0) == own)
                end += t.text.at(end).isHighSurrogate() && end + 1 < t.text.size() ? 2 : 1;
            const QString part = t.text.mid(at, end - at);
            // Measured from the text's start each time, so that a run's place does not depend on
            // the widths written for the runs before it.
            const double x = t.x + metrics.horizontalAdvance(t.text.left(at));
            if (own) {
                selectFont(b);
                moveText(x, y);
                appendGlyphs(font, part);
            } else {
                moveText(x, y);
                const QList<uint> characters = part.toUcs4();
                for (qsizetype i = 0; i < characters.size();) {
                    // Characters of one run may lie in different drawn fonts, so a string ends
                    // where the font changes. The next string needs no move: it goes on where the
                    // last ended. The first character always belongs to f, so each round takes at
                    // least one.
                    const int f = drawn.codeOf(char32_t(characters[i]), fonts[b], t.bold).font;
                    selectFont(2 + f);
                    content += '(';
                    for (; i < characters.size(); ++i) {
                        const DrawnFont::Code c = drawn.codeOf(char32_t(characters[i]), fonts[b], t.bold);
                        if (c.font != f)
                            break;
                        appendStringByte(content, c.code);
                    }
                    content += ") Tj\n";
                }
            }
            at = end;
        }
    }

    // The glyphs of a text, two bytes each; false at a character the font
    // lacks.
    bool appendGlyphs(EmbeddedFont &font, const QString &text)
    {
        // Room for every byte escaped, written through a pointer.
        const size_t start = content.size();
        // A character takes three bytes at most, a high byte and an escaped low one; the 8 cover
        // the opening parenthesis and the five closing bytes. The surplus is cut off at the end.
        content.resize(start + 8 + 4 * size_t(text.size()));
        char *out = content.data() + start;
        *out++ = '(';
        for (const QChar ch : text) {
            const quint16 g = font.glyphOf(ch.unicode());
            if (!g) {
                // Takes back this string only; the font choice and the move written before it are
                // for the caller to undo.
                content.resize(start);
                return false;
            }
            const quint16 code = font.codeOf(g, ch.unicode());
            if (code >= 0x80)
                *out++ = char(code >> 8); // 0x80 and over: never escaped
            // The low byte of a long code can be a special character too: 0x8028 is written as
            // 0x80, a backslash and "(".
            const unsigned char b = uchar(code & 0xFF);
            if (b == '(' || b == ')' || b == '\\' || b == '\r') {
                *out++ = '\\';
                *out++ = b == '\r' ? 'r' : char(b);
            } else {
                *out++ = char(b);
            }
        }
        std::memcpy(out, ") Tj\n", 5);
        content.resize(size_t(out + 5 - content.data()));
        return true;
    }

    void addPage(const LaidPage &page)
    {
        content.clear();
        content.reserve(1 << 16);
        // From here on the page is drawn in layout units; this matrix turns them into points.
        appendNumber(content, scale);
        content += " 0 0 ";
        appendNumber(content, scale);
        content += " 0 0 cm\n";
        // Rules come before BT because lines may not be drawn inside a text object. They are 3
        // layout units thick and stroked all at once by the final S.
        if (!page.rules.isEmpty()) {
            content += "3 w\n";
            for (const LaidRule &r : page.rules) {
                appendNumber(content, r.x1);
                content += ' ';
                appendNumber(content, height - r.y);
                content += " m ";
                appendNumber(content, r.x2);
                content += ' ';
                appendNumber(content, height - r.y);
                content += " l\n";
            }
            content += "S\n";
        }
        content += "BT\n";
        // BT puts the text position back to the origin and a new page starts without a font, so
        // the remembered state has to be reset with them.
        textX = textY = 0;
        textFont = -1;
        for (const LaidText &t : page.texts)
            addText(t);
        content += "ET\n";
        const int stream = newObject(), object = newObject();
        writeStream(stream, content.data(), qsizetype(content.size()));
        QByteArray o("<< /Type /Page /Parent 2 0 R /Resources 3 0 R /Contents ");
        appendInteger(o, stream);
        o += " 0 R >>";
        writeObject(object, o);
        // From here the page is on the device, and its number is all that is needed of it.
        pages.push_back(object);
    }

    // To be called once, after the last page: it writes the fonts from what the pages used, then
    // the objects with fixed numbers, then the table of offsets. False means that some write
    // failed, at any time since the start.
    bool finish()
    {
        QByteArray resources("<< /Font <<");
        // An unused font gets no object and no name. No page names it either, because addText
        // takes its font choice back when it could write no glyph.
        for (int b = 0; b < 2; ++b)
            if (embedded[b].anyUsed()) {
                const int object = newObject();
                embedded[b].write(*this, object);
                resources += b ? " /F2 " : " /F1 ";
                appendInteger(resources, object);
                resources += " 0 R";
            }
        for (int f = 0; f < drawn.fontCount(); ++f) {
            const int object = newObject();
            drawn.write(*this, f, object);
            resources += " /T";
            appendInteger(resources, f + 1);
            resources += ' ';
            appendInteger(resources, object);
            resources += " 0 R";
        }
        resources += " >> >>";
        writeObject(Resources, resources);

        // The page size stands in the tree and is inherited by each page. It is in points: 5100
        // units at 600 to the inch make 612.
        QByteArray tree("<< /Type /Pages /MediaBox [0 0 ");
        appendNumber(tree, width * scale);
        tree += ' ';
        appendNumber(tree, height * scale);
        tree += "] /Count ";
        appendInteger(tree, qint64(pages.size()));
        tree += " /Kids [";
        for (size_t i = 0; i < pages.size(); ++i) {
            tree += i % 10 ? " " : "\n";
            appendInteger(tree, pages[i]);
            tree += " 0 R";
        }
        tree += "] >>";
        writeObject(PageTree, tree);
        writeObject(Catalog, "<< /Type /Catalog /Pages 2 0 R >>");
        writeObject(Info, "<< /Title " + textString(title) + " /Creator (Vantora) /Producer (Vantora) >>");

        // Taken before the table is written, since the file's end has to say where the table
        // begins.
        const qint64 xref = at;
        QByteArray table("xref\n0 ");
        appendInteger(table, qint64(offsets.size()));
        table += "\n0000000000 65535 f \n";
        // Each entry must be exactly 20 bytes, the space before the line break included, because
        // readers find an object's entry by its number times 20. Object 0 was written above as the
        // head of the free list.
        for (size_t i = 1; i < offsets.size(); ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(std::max<qint64>(0, offsets[i])));
            table += line;
        }
        table += "trailer\n<< /Size ";
        // The highest object number plus one, which is the length of `offsets` because object 0 is
        // counted.
        appendInteger(table, qint64(offsets.size()));
        table += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
        appendInteger(table, xref);
        table += "\n%%EOF\n";
        write(table);
        return !failed;
    }
};

// The start of the file is written here already, so the device must be open for writing, and it
// must outlive this object, which keeps a reference to it.
ReportPdf::ReportPdf(QIODevice &out, double width, double height, double unitsPerInch, const QFont &normal,
                     const QFont &bold, double baseline, const QString &title)
    : d(std::make_unique<Writer>(out, width, height, unitsPerInch, normal, bold, baseline, title))
{
}

// Defined here, where Writer is complete. It frees the compressor but does not end the file:
// without finish() the file has no page tree and no table.
ReportPdf::~ReportPdf() = default;

// Pages appear in the file in the order of these calls, and all of them must come before finish().
void ReportPdf::addPage(const LaidPage &page) { d->addPage(page); }

// Neither flushes nor closes the device; that is left to the caller.
bool ReportPdf::finish() { return d->finish(); }
