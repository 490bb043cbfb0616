#include "report/ReportLayout.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryFile>

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString oneLine(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// The longest start of `text` that fits `width` (at least one character).
qsizetype fittingLength(const QString &text, double width, const ReportMetrics &m, bool bold)
{
    qsizetype lo = 1, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.width(text.left(mid), bold) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

struct Column {
    double x = 0, width = 0;
    ReportAlign align = ReportAlign::Left;
    bool wrap = false;
};

double alignedX(const Column &c, const QString &text, const ReportMetrics &m, bool bold)
{
    switch (c.align) {
    case ReportAlign::Left:
        return c.x;
    case ReportAlign::Right:
        return c.x + std::max(0.0, c.width - m.width(text, bold));
    case ReportAlign::Center:
        return c.x + std::max(0.0, std::floor((c.width - m.width(text, bold)) / 2));
    }
    return c.x;
}

QString fillFields(const QString &text, const ReportContent &c, int page, int pages)
{
    // One pass, so that a title holding "[page]" is printed as it is.
    static const QRegularExpression field(QStringLiteral("\\[(title|date|time|pages|page)\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString out;
    qsizetype last = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1).toLower();
        if (name == QLatin1String("title"))
            out += c.title;
        else if (name == QLatin1String("date"))
            out += c.printed.date().toString(QStringLiteral("MM/dd/yyyy"));
        else if (name == QLatin1String("time"))
            out += english.toString(c.printed.time(), QStringLiteral("hh:mm AP"));
        else if (name == QLatin1String("pages"))
            out += QString::number(pages);
        else
            out += QString::number(page);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// Lays a report out page by page. The same code runs both passes: the first
// only follows the heights and notes where each page starts; the second
// places the texts of the pages asked for, from the start of the first one.
class Layout
{
public:
    Layout(const ReportContent &c, const ReportMetrics &m, const PageGeometry &g) : m_c(c), m_m(m), m_g(g)
    {
        m_lh = m.lineHeight();
        m_left = g.margin;
        m_right = g.width - g.margin;
        const auto &cols = c.definition.columns;
        double total = 0;
        for (const ReportColumn &rc : cols)
            total += rc.width;
        const double avail = std::max(1.0, (m_right - m_left) - g.gap * double(cols.size() - 1));
        double x = m_left;
        for (const ReportColumn &rc : cols) {
            Column col;
            col.x = std::floor(x);
            col.width = std::max(1.0, std::floor(avail * rc.width / total));
            col.align = rc.align;
            col.wrap = rc.wrap;
            m_cols << col;
            x += avail * rc.width / total + g.gap;
        }
        // Captions always wrap, so that a narrow column keeps its whole caption.
        int captionLines = 1;
        for (int i = 0; i < m_cols.size(); ++i) {
            m_captions << WrapText(cols[i].caption, m_cols[i].width, m, true);
            captionLines = std::max(captionLines, int(m_captions.last().size()));
        }
        const int headerLines = int(c.definition.header.size());
        const int footerLines = int(c.definition.footer.size());
        m_captionTop = g.margin + (headerLines + (headerLines ? 1 : 0)) * m_lh;
        m_bodyTop = m_captionTop + (captionLines + 1) * m_lh;
        m_footerTop = g.height - g.margin - footerLines * m_lh;
        const double bodyBottom = m_footerTop - (footerLines ? m_lh : 0);
        m_bodyHeight = std::max(m_lh, bodyBottom - m_bodyTop);
    }

    // The first pass.
    bool plan(ReportRows &rows, ReportPlan *plan, QString *error)
    {
        m_plan = plan;
        plan->page = m_g;
        plan->lineHeight = m_lh;
        plan->starts = {ReportPageStart{}};
        plan->rows = 0;
        if (!rows.seek(0, error))
            return false;
        QStringList row;
        for (qint64 r = 0; rows.next(&row); ++r) {
            placeRow(row, r, 0);
            ++plan->rows;
        }
        if (!rows.error().isEmpty()) {
            *error = rows.error();
            return false;
        }
        close(plan->rows, 0);
        return true;
    }

    // The second pass, for the pages first to last of a plan.
    bool lay(ReportRows &rows, const ReportPlan &plan, int first, int last, const ReportPageSink &take, QString *error)
    {
        if (first < 0 || first > last || first >= plan.pageCount())
            return true;
        m_laying = true;
        m_pageCount = plan.pageCount();
        m_lastPage = std::min(last, m_pageCount - 1);
        m_take = &take;
        m_pageNo = first;
        m_page = LaidPage{};
        const ReportPageStart start = plan.starts.at(first);
        if (start.row < plan.rows) {
            if (!rows.seek(start.row, error))
                return false;
            QStringList row;
            int line = start.line;
            for (qint64 r = start.row; !m_done && r < plan.rows && rows.next(&row); ++r, line = 0)
                placeRow(row, r, line);
            if (!rows.error().isEmpty()) {
                *error = rows.error();
                return false;
            }
        }
        if (!m_done)
            close(plan.rows, start.row < plan.rows ? 0 : start.line);
        if (!m_done)
            finishPage();
        return true;
    }

private:
    // Ends the page and begins the next, whose first line is `line` of the
    // row `row`.
    void newPage(qint64 row, int line)
    {
        if (m_laying) {
            finishPage();
            if (m_pageNo > m_lastPage)
                m_done = true;
        } else {
            m_plan->starts << ReportPageStart{row, line};
        }
        m_y = 0;
    }

    void finishPage()
    {
        if (m_done)
            return;
        decorate(m_page, m_pageNo + 1);
        (*m_take)(m_pageNo, m_page);
        m_page = LaidPage{};
        ++m_pageNo;
    }

    bool fits(int lines) const { return m_y + lines * m_lh <= m_bodyHeight + 1e-6; }

    // Takes the next line of the page body; false when the pages asked for
    // are done.
    bool takeLine(qint64 row, int line)
    {
        if (m_y > 0 && !fits(1))
            newPage(row, line);
        return !m_done;
    }

    // A column's texts often repeat (a business unit, an account type): the
    // lines of those met are kept for the pass, up to a bound.
    QStringList wrapped(int column, const QString &text)
    {
        if (m_wrapped.size() < size_t(m_cols.size()))
            m_wrapped.resize(size_t(m_cols.size()));
        QHash<QString, QStringList> &known = m_wrapped[size_t(column)];
        if (const auto it = known.constFind(text); it != known.constEnd())
            return *it;
        QStringList lines = WrapText(text, m_cols[column].width, m_m);
        if (known.size() < MostWrappedKept)
            known.insert(text, lines);
        return lines;
    }

    void placeRow(const QStringList &row, qint64 r, int firstLine)
    {
        if (m_done)
            return;
        // The first pass needs only the heights: a column that is cut to one
        // line is not measured.
        QList<QStringList> cells;
        int height = 1;
        for (int i = 0; i < m_cols.size(); ++i) {
            const QString text = i < row.size() ? row[i] : QString();
            QStringList lines;
            if (m_cols[i].wrap)
                lines = wrapped(i, text);
            else if (m_laying)
                lines = QStringList{ElideText(text, m_cols[i].width, m_m)};
            height = std::max(height, int(lines.size()));
            cells << lines;
        }
        // A row that fits on a page is never split; a longer one goes on
        // over as many pages as it needs.
        if (firstLine == 0 && m_y > 0 && !fits(height) && height * m_lh <= m_bodyHeight + 1e-6)
            newPage(r, 0);
        for (int line = firstLine; line < height; ++line) {
            if (!takeLine(r, line))
                return;
            if (m_laying) {
                const double y = m_bodyTop + m_y;
                for (int i = 0; i < m_cols.size(); ++i)
                    if (line < cells[i].size() && !cells[i][line].isEmpty())
                        m_page.texts << LaidText{alignedX(m_cols[i], cells[i][line], m_m, false), y, cells[i][line],
                                                 false};
            }
            m_y += m_lh;
        }
        m_y += m_g.rowGap;
    }

    // The lines that close the report: a rule and the row count, or that it
    // has no records. They count as one more row, after the last.
    void close(qint64 rows, int firstLine)
    {
        if (m_done)
            return;
        if (rows == 0) {
            if (takeLine(rows, 0) && m_laying)
                m_page.texts << LaidText{m_left, m_bodyTop + m_y, ReportCountText(0), false};
            m_y += m_lh;
            return;
        }
        if (firstLine == 0 && m_y > 0 && !fits(2))
            newPage(rows, 0);
        if (firstLine == 0) {
            if (!takeLine(rows, 0))
                return;
            if (m_laying)
                m_page.rules << LaidRule{m_left, m_right, m_bodyTop + m_y + m_lh / 2};
            m_y += m_lh;
        }
        if (takeLine(rows, 1) && m_laying)
            m_page.texts << LaidText{m_left, m_bodyTop + m_y, ReportCountText(rows), true};
        m_y += m_lh;
    }

    void segmentLine(LaidPage &page, const QString &line, double y, bool bold, int pageNo)
    {
        QStringList parts = line.split(QLatin1Char('|'));
        while (parts.size() < 3)
            parts << QString();
        const double width = m_right - m_left;
        const QString left = ElideText(fillFields(parts[0].trimmed(), m_c, pageNo, m_pageCount), width, m_m, bold);
        const QString centre = fillFields(parts[1].trimmed(), m_c, pageNo, m_pageCount);
        const QString right = fillFields(parts.mid(2).join(QLatin1Char('|')).trimmed(), m_c, pageNo, m_pageCount);
        if (!left.isEmpty())
            page.texts << LaidText{m_left, y, left, bold};
        if (!centre.isEmpty())
            page.texts << LaidText{std::floor(m_left + (width - m_m.width(centre, bold)) / 2), y, centre, bold};
        if (!right.isEmpty())
            page.texts << LaidText{std::max(m_left, m_right - m_m.width(right, bold)), y, right, bold};
    }

    // The page's header, captions and footer, after its body.
    void decorate(LaidPage &page, int pageNo)
    {
        const auto &def = m_c.definition;
        double y = m_g.margin;
        for (int i = 0; i < def.header.size(); ++i, y += m_lh)
            segmentLine(page, def.header[i], y, i == 0, pageNo);
        for (int i = 0; i < m_cols.size(); ++i)
            for (int l = 0; l < m_captions[i].size(); ++l)
                page.texts << LaidText{alignedX(m_cols[i], m_captions[i][l], m_m, true), m_captionTop + l * m_lh,
                                       m_captions[i][l], true};
        page.rules << LaidRule{m_left, m_right, m_bodyTop - m_lh / 2};
        if (!def.footer.isEmpty())
            page.rules << LaidRule{m_left, m_right, m_footerTop - m_lh / 2};
        for (int i = 0; i < def.footer.size(); ++i)
            segmentLine(page, def.footer[i], m_footerTop + i * m_lh, false, pageNo);
    }

    const ReportContent &m_c;
    const ReportMetrics &m_m;
    const PageGeometry &m_g;
    double m_lh = 1, m_left = 0, m_right = 0;
    double m_captionTop = 0, m_bodyTop = 0, m_footerTop = 0;
    double m_bodyHeight = 1, m_y = 0; // the body's height, the height used on the current page
    QList<Column> m_cols;
    static constexpr qsizetype MostWrappedKept = 2048;
    std::vector<QHash<QString, QStringList>> m_wrapped; // by column
    QList<QStringList> m_captions;
    // The first pass.
    ReportPlan *m_plan = nullptr;
    // The second pass.
    bool m_laying = false, m_done = false;
    int m_pageCount = 1, m_pageNo = 0, m_lastPage = 0;
    const ReportPageSink *m_take = nullptr;
    LaidPage m_page;
};

} // namespace

QString ReportCountText(qsizetype rows)
{
    if (rows == 0)
        return QCoreApplication::translate("ReportLayout", "This report has no records.");
    if (rows == 1)
        return QCoreApplication::translate("ReportLayout", "1 record");
    return QCoreApplication::translate("ReportLayout", "%1 records").arg(rows);
}

namespace {

// Wraps a paragraph whose widths add up from its characters' advances: the
// lines that measuring each candidate line whole gives (the same sums, added
// in the same order), without building and measuring the candidates.
void wrapByAdvances(const QString &paragraph, const std::vector<double> &advances, double width,
                    const ReportMetrics &m, bool bold, QStringList *out)
{
    std::vector<double> space;
    const double spaceAdvance = m.advances(QStringLiteral(" "), bold, &space) && space.size() == 1 ? space[0] : 0;
    const qsizetype size = paragraph.size();
    QString line;
    double lineWidth = 0;
    for (qsizetype at = 0; at < size;) {
        if (paragraph.at(at) == QLatin1Char(' ')) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < size && paragraph.at(end) != QLatin1Char(' '))
            ++end;
        // The line with this word after it.
        double candidate = line.isEmpty() ? 0 : lineWidth + spaceAdvance;
        for (qsizetype i = at; i < end; ++i)
            candidate += advances[size_t(i)];
        if (candidate <= width) {
            if (!line.isEmpty())
                line += QLatin1Char(' ');
            line += QStringView(paragraph).mid(at, end - at);
            lineWidth = candidate;
            at = end;
            continue;
        }
        if (!line.isEmpty())
            *out << line;
        // A word wider than a line is broken between characters, each piece
        // as long as fits and at least one character.
        qsizetype from = at;
        for (;;) {
            double wordWidth = 0;
            for (qsizetype i = from; i < end; ++i)
                wordWidth += advances[size_t(i)];
            if (wordWidth <= width || from == end)
                break;
            qsizetype n = 1;
            double prefix = advances[size_t(from)];
            while (from + n < end && prefix + advances[size_t(from + n)] <= width) {
                prefix += advances[size_t(from + n)];
                ++n;
            }
            *out << paragraph.mid(from, n);
            from += n;
        }
        line = paragraph.mid(from, end - from);
        lineWidth = 0;
        for (qsizetype i = from; i < end; ++i)
            lineWidth += advances[size_t(i)];
        at = end;
    }
    if (!line.isEmpty() || out->isEmpty())
        *out << line;
}

} // namespace

QStringList WrapText(const QString &text, double width, const ReportMetrics &m, bool bold)
{
    // Most texts are one line that fits.
    const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!breaks && m.width(text, bold) <= width)
        return QStringList{text};
    QStringList out;
    std::vector<double> advances;
    auto wrap = [&](const QString &paragraph, bool measured) {
        if (!measured && m.width(paragraph, bold) <= width) {
            out << paragraph;
            return;
        }
        if (m.advances(paragraph, bold, &advances)) {
            wrapByAdvances(paragraph, advances, width, m, bold, &out);
            return;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (m.width(candidate, bold) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            while (m.width(word, bold) > width) {
                const qsizetype n = fittingLength(word, width, m, bold);
                out << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        if (!line.isEmpty() || out.isEmpty())
            out << line;
    };
    // A text of one paragraph, already measured.
    if (!breaks) {
        wrap(text, true);
        return out;
    }
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : t.split(QLatin1Char('\n')))
        wrap(paragraph, false);
    return out;
}

QString ElideText(const QString &text, double width, const ReportMetrics &m, bool bold)
{
    const QString t = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ? oneLine(text) : text;
    if (m.width(t, bold) <= width)
        return t;
    const QString ellipsis(QChar(0x2026));
    const double room = width - m.width(ellipsis, bold);
    if (room <= 0)
        return ellipsis;
    return t.left(fittingLength(t, room, m, bold)) + ellipsis;
}

bool PlanReport(const ReportContent &content, ReportRows &rows, const ReportMetrics &metrics, const PageGeometry &page,
                ReportPlan *plan, QString *error)
{
    *plan = ReportPlan{page, metrics.lineHeight(), 0, {ReportPageStart{}}};
    if (content.definition.columns.isEmpty())
        return true;
    return Layout(content, metrics, page).plan(rows, plan, error);
}

bool LayOutPlannedPages(const ReportContent &content, ReportRows &rows, const ReportMetrics &metrics,
                        const ReportPlan &plan, int first, int last, const ReportPageSink &take, QString *error)
{
    if (content.definition.columns.isEmpty()) {
        for (int p = std::max(0, first); p <= last && p < plan.pageCount(); ++p)
            take(p, LaidPage{});
        return true;
    }
    return Layout(content, metrics, plan.page).lay(rows, plan, first, last, take, error);
}

LaidReport LayOutReport(const ReportContent &content, ReportRows &rows, const ReportMetrics &metrics,
                        const PageGeometry &page)
{
    LaidReport laid{page, metrics.lineHeight(), {}};
    ReportPlan plan;
    QString error;
    if (!PlanReport(content, rows, metrics, page, &plan, &error))
        return laid;
    LayOutPlannedPages(
        content, rows, metrics, plan, 0, plan.pageCount() - 1, [&laid](int, const LaidPage &p) { laid.pages << p; },
        &error);
    return laid;
}

QString ReportAsText(const LaidReport &report)
{
    const int w = std::max(1, int(report.page.width));
    const int h = std::max(1, int(report.page.height));
    QStringList pages;
    for (const LaidPage &page : report.pages) {
        QList<QString> grid(h, QString(w, QLatin1Char(' ')));
        for (const LaidRule &r : page.rules) {
            const int y = int(std::floor(r.y));
            if (y < 0 || y >= h)
                continue;
            for (int x = std::max(0, int(r.x1)); x < std::min(w, int(r.x2)); ++x)
                grid[y][x] = QLatin1Char('-');
        }
        for (const LaidText &t : page.texts) {
            const int y = int(std::floor(t.y));
            if (y < 0 || y >= h)
                continue;
            int x = int(std::floor(t.x));
            for (QChar c : t.text) {
                if (x >= 0 && x < w)
                    grid[y][x] = c;
                ++x;
            }
        }
        QString out;
        for (QString &line : grid) {
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out += line + QLatin1Char('\n');
        }
        pages << out;
    }
    return pages.join(QStringLiteral("\f\n"));
}

// The file holds the rows in blocks of RowsAMark rows, each block its length
// in bytes and then its rows: a row its number of texts, each text its length
// in UTF-16 units (-1 for a null text) and its units as they lie in memory.
// Where each block starts is noted, so that a read from a given row reads one
// block and skips at most RowsAMark rows in it. A block is written whole and
// read whole, and its rows taken apart in memory.
struct SpooledReportRows::Spool {
    static constexpr qint64 RowsAMark = 256;
    QTemporaryFile file;
    QList<qint64> marks; // the file position of rows 0, RowsAMark, 2 * RowsAMark, ...
    qint64 rows = 0;     // written, or to be read
    qint64 read = 0;     // rows read from the file
    bool writing = false, whole = false, broken = false, positioned = false;
    QByteArray block;    // being written, or read
    qsizetype at = 0;    // where the next row lies in a block read

    bool writeBlock()
    {
        if (block.isEmpty())
            return true;
        const qint32 size = qint32(block.size());
        const bool ok = file.write(reinterpret_cast<const char *>(&size), sizeof size) == qint64(sizeof size) &&
                        file.write(block) == block.size();
        block.clear();
        return ok;
    }
    void append(const QStringList &row)
    {
        const qint32 count = qint32(row.size());
        block.append(reinterpret_cast<const char *>(&count), sizeof count);
        for (const QString &text : row) {
            const qint32 length = text.isNull() ? -1 : qint32(text.size());
            block.append(reinterpret_cast<const char *>(&length), sizeof length);
            block.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
        }
    }
    // The next block from the file's position.
    bool readBlock()
    {
        qint32 size = 0;
        at = 0;
        if (file.read(reinterpret_cast<char *>(&size), sizeof size) != qint64(sizeof size) || size <= 0)
            return false;
        block.resize(size);
        return file.read(block.data(), size) == size;
    }
    bool take(qint32 *value)
    {
        if (at + qsizetype(sizeof *value) > block.size())
            return false;
        std::memcpy(value, block.constData() + at, sizeof *value);
        at += sizeof *value;
        return true;
    }
    // The next row of the file, or past it when `row` is null.
    bool readRow(QStringList *row)
    {
        if (at >= block.size() && !readBlock())
            return false;
        qint32 count = 0;
        if (!take(&count) || count < 0)
            return false;
        if (row) {
            row->clear();
            row->reserve(count);
        }
        for (qint32 i = 0; i < count; ++i) {
            qint32 length = 0;
            if (!take(&length) || length < -1 || at + qsizetype(length) * 2 > block.size())
                return false;
            if (row)
                *row << (length < 0 ? QString()
                                    : QString(reinterpret_cast<const QChar *>(block.constData() + at), length));
            at += qsizetype(std::max(0, length)) * 2;
        }
        return true;
    }
};

SpooledReportRows::SpooledReportRows(ReportRows &source) : m_source(source), m_spool(std::make_unique<Spool>()) {}

SpooledReportRows::~SpooledReportRows() = default;

bool SpooledReportRows::seek(qint64 first, QString *error)
{
    Spool &s = *m_spool;
    s.positioned = false;
    if (s.whole && !s.broken && s.marks.isEmpty()) {
        s.writing = false;
        s.read = 0;
        s.positioned = true;
        return true;
    }
    if (s.whole && !s.broken) {
        // The block of the row, then row by row in it.
        const qint64 mark = std::min<qint64>(first / Spool::RowsAMark, s.marks.size() - 1);
        s.writing = false;
        if (mark >= 0 && s.file.seek(s.marks.at(mark)) && s.readBlock()) {
            s.read = mark * Spool::RowsAMark;
            bool ok = true;
            while (ok && s.read < first && s.read < s.rows) {
                ok = s.readRow(nullptr);
                ++s.read;
            }
            if (ok) {
                s.positioned = true;
                return true;
            }
        }
        s.broken = true;
    }
    if (!m_source.seek(first, error))
        return false;
    // Rows read from the first are kept, once.
    s.writing = first == 0 && !s.whole && !s.broken;
    if (s.writing) {
        if ((s.file.isOpen() || s.file.open()) && s.file.resize(0) && s.file.seek(0)) {
            s.marks.clear();
            s.rows = 0;
            s.block.clear();
        } else {
            s.writing = false;
            s.broken = true;
        }
    }
    return true;
}

bool SpooledReportRows::next(QStringList *row)
{
    Spool &s = *m_spool;
    if (s.whole && !s.broken && !s.writing && s.positioned) {
        if (s.read >= s.rows)
            return false;
        if (s.readRow(row)) {
            ++s.read;
            return true;
        }
        // The file failed under us: the rest from the source.
        s.broken = true;
        QString ignored;
        if (!m_source.seek(s.read, &ignored) || !m_source.next(row))
            return false;
        ++s.read;
        return true;
    }
    if (!m_source.next(row)) {
        if (s.writing && m_source.error().isEmpty()) {
            s.whole = s.writeBlock() && s.file.flush() && s.file.error() == QFileDevice::NoError;
            s.broken = !s.whole;
        }
        s.block.clear();
        s.writing = false;
        return false;
    }
    if (s.writing) {
        if (s.rows % Spool::RowsAMark == 0) {
            if (!s.writeBlock()) {
                s.writing = false;
                s.broken = true;
                return true;
            }
            s.marks << s.file.pos();
        }
        s.append(*row);
        ++s.rows;
    }
    return true;
}

QString SpooledReportRows::error() const
{
    return m_source.error();
}
