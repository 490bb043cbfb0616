#include "report/ReportRender.h"

#include "base/app/FileSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

class FontMetrics : public ReportMetrics
{
public:
    explicit FontMetrics(const ReportDefinition &def)
        : m_normal(ReportFont(def, false)), m_bold(ReportFont(def, true)),
          m_pixelSize(ReportFont(def, false).pixelSize())
    {
        for (auto &advances : m_advances)
            advances.fill(-1);
    }
    // A text of the simple characters (below U+0300, which take no shaping in
    // the report's font, and no "f" that could start a ligature) is as wide
    // as its characters' advances together, each measured once; exactly
    // what measuring the whole text gives, without shaping it. Other texts
    // are measured whole: the widths of those met lately are kept, emptied
    // when the store grows large, so memory stays flat over any number of
    // rows.
    double width(const QString &text, bool bold) const override
    {
        const int b = bold ? 1 : 0;
        double sum = 0;
        bool simple = true;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= SimpleCharacters || c < 0x20 || c == u'f') {
                simple = false;
                break;
            }
            double &advance = m_advances[b][c];
            if (advance < 0)
                advance = (bold ? m_bold : m_normal).horizontalAdvance(ch);
            sum += advance;
        }
        if (simple)
            return sum;
        struct Known {
            int pixelSize = 0;
            QHash<QString, double> widths[2];
        };
        static Known known;
        const int size = m_pixelSize;
        if (known.pixelSize != size) {
            known.widths[0].clear();
            known.widths[1].clear();
            known.pixelSize = size;
        }
        QHash<QString, double> &widths = known.widths[b];
        if (auto it = widths.constFind(text); it != widths.constEnd())
            return *it;
        if (widths.size() >= 100000)
            widths.clear();
        const double w = (bold ? m_bold : m_normal).horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }
    double lineHeight() const override { return std::ceil(m_normal.lineSpacing() * 1.15); }

private:
    static constexpr char16_t SimpleCharacters = 0x300;
    QFontMetricsF m_normal, m_bold;
    int m_pixelSize;
    mutable std::array<std::array<double, SimpleCharacters>, 2> m_advances;
};

} // namespace

QPageSize ReportPageSize(const ReportDefinition &def)
{
    if (def.paper == QLatin1String("Letter"))
        return QPageSize(QPageSize::Letter);
    if (def.paper == QLatin1String("Legal"))
        return QPageSize(QPageSize::Legal);
    return QPageSize(QPageSize::A4);
}

QPageLayout::Orientation ReportOrientation(const ReportDefinition &def)
{
    return def.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QFont ReportFont(const ReportDefinition &def, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(def.fontSize * ReportUnitsPerInch / 72.0));
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

namespace {
PageGeometry pageGeometry(const ReportDefinition &def, const ReportMetrics &metrics)
{
    const QSizeF inches = ReportPageSize(def).size(QPageSize::Inch);
    PageGeometry g;
    g.width = std::floor(inches.width() * ReportUnitsPerInch);
    g.height = std::floor(inches.height() * ReportUnitsPerInch);
    if (def.landscape)
        std::swap(g.width, g.height);
    g.margin = 0.5 * ReportUnitsPerInch;
    g.gap = 0.12 * ReportUnitsPerInch;
    g.rowGap = std::round(metrics.lineHeight() * 0.35);
    return g;
}
} // namespace

bool PlanReportPages(const ReportContent &content, ReportRows &rows, ReportPlan *plan, QString *error)
{
    const FontMetrics metrics(content.definition);
    return PlanReport(content, rows, metrics, pageGeometry(content.definition, metrics), plan, error);
}

bool LayOutReportPages(const ReportContent &content, ReportRows &rows, const ReportPlan &plan, int first, int last,
                       const ReportPageSink &take, QString *error)
{
    const FontMetrics metrics(content.definition);
    return LayOutPlannedPages(content, rows, metrics, plan, first, last, take, error);
}

void PaintReportPage(QPainter &p, const ReportDefinition &def, const ReportPlan &plan, const LaidPage &page)
{
    const QFont normal = ReportFont(def, false), bold = ReportFont(def, true);
    const double ascent = QFontMetricsF(normal).ascent();
    const double lead = (plan.lineHeight - QFontMetricsF(normal).lineSpacing()) / 2;
    p.save();
    // Rules and text in the painter's colour: black on paper, the text
    // colour on screen.
    p.setPen(QPen(p.pen().color(), 3));
    for (const LaidRule &r : page.rules)
        p.drawLine(QPointF(r.x1, r.y), QPointF(r.x2, r.y));
    bool isBold = false;
    p.setFont(normal);
    for (const LaidText &t : page.texts) {
        if (t.bold != isBold) {
            isBold = t.bold;
            p.setFont(isBold ? bold : normal);
        }
        p.drawText(QPointF(t.x, t.y + lead + ascent), t.text);
    }
    p.restore();
}

namespace {

// Draws laid-out pages on a PDF surface. The glyphs of a page's texts are
// drawn together, a font at a time, each text from its left edge with the
// font's own advances, which the layout measured with. The file maps the
// glyphs to their characters, so the text can be searched and copied. A text
// with characters the font lacks is drawn on its own, those characters in
// the font the toolkit falls back to for them.
class PdfPainter
{
public:
    PdfPainter(cairo_t *cr, const ReportDefinition &def, const ReportPlan &plan) : m_cr(cr)
    {
        m_font[0] = ReportFont(def, false);
        m_font[1] = ReportFont(def, true);
        const QFontMetricsF metrics(m_font[0]);
        m_baseline = (plan.lineHeight - metrics.lineSpacing()) / 2 + metrics.ascent();
        cairo_font_options_t *options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        cairo_set_font_size(cr, m_font[0].pixelSize());
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int b = 0; b < 2; ++b) {
            m_raw[b] = QRawFont::fromFont(m_font[b]);
            m_family[b] = m_raw[b].familyName().toUtf8();
            useFont(m_family[b], b);
            m_scaled[b] = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
        }
    }
    ~PdfPainter()
    {
        for (cairo_scaled_font_t *f : m_scaled)
            cairo_scaled_font_destroy(f);
    }
    PdfPainter(const PdfPainter &) = delete;
    PdfPainter &operator=(const PdfPainter &) = delete;

    void paint(const LaidPage &page)
    {
        for (const LaidRule &r : page.rules) {
            cairo_move_to(m_cr, r.x1, r.y);
            cairo_line_to(m_cr, r.x2, r.y);
        }
        if (!page.rules.isEmpty())
            cairo_stroke(m_cr);
        for (const LaidText &t : page.texts)
            addText(t);
        for (int b = 0; b < 2; ++b)
            if (!m_glyphs[b].empty()) {
                useFont(m_family[b], b);
                cairo_show_glyphs(m_cr, m_glyphs[b].data(), int(m_glyphs[b].size()));
                m_glyphs[b].clear();
            }
    }

private:
    void useFont(const QByteArray &family, int bold)
    {
        if (bold == m_bold && family == m_current)
            return;
        cairo_select_font_face(m_cr, family.constData(), CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        m_bold = bold;
        m_current = family;
    }

    // A character's glyph in the report's font and its advance, looked up
    // through the font once and kept; `lacks` when the font has none.
    struct Glyph {
        unsigned long index = 0;
        double advance = 0;
        enum : unsigned char { Unknown, Has, Lacks } state = Unknown;
    };
    const Glyph &glyphOf(char16_t c, int bold)
    {
        std::vector<Glyph> &known = m_known[bold];
        if (known.empty())
            known.resize(0x10000);
        Glyph &g = known[c];
        if (g.state != Glyph::Unknown)
            return g;
        g.state = Glyph::Lacks;
        if (QChar::isSurrogate(c) || !m_raw[bold].supportsCharacter(char32_t(c)))
            return g;
        const QByteArray utf8 = QString(QChar(c)).toUtf8();
        cairo_glyph_t *glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(m_scaled[bold], 0, 0, utf8.constData(), int(utf8.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
            count == 1) {
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(m_scaled[bold], glyphs, 1, &extents);
            g.index = glyphs[0].index;
            g.advance = extents.x_advance;
            g.state = Glyph::Has;
        }
        cairo_glyph_free(glyphs);
        return g;
    }

    void addText(const LaidText &t)
    {
        const int bold = t.bold ? 1 : 0;
        const double y = t.y + m_baseline;
        // Most texts are of characters the font has: their glyphs go on the
        // page's run, each at the end of the one before.
        std::vector<cairo_glyph_t> &run = m_glyphs[bold];
        const size_t start = run.size();
        double x = t.x;
        bool whole = true;
        for (const QChar ch : t.text) {
            const Glyph &g = glyphOf(ch.unicode(), bold);
            if (g.state != Glyph::Has) {
                whole = false;
                break;
            }
            run.push_back(cairo_glyph_t{g.index, x, y});
            x += g.advance;
        }
        if (whole)
            return;
        run.resize(start);
        // Runs of the characters the report's font has, and of those it
        // lacks, each at the place the text before it ends.
        const QFontMetricsF metrics(m_font[bold]);
        qsizetype at = 0;
        while (at < t.text.size()) {
            qsizetype end = at;
            const bool own = m_raw[bold].supportsCharacter(t.text.at(at));
            while (end < t.text.size() && m_raw[bold].supportsCharacter(t.text.at(end)) == own)
                end += t.text.at(end).isHighSurrogate() && end + 1 < t.text.size() ? 2 : 1;
            const QString part = t.text.mid(at, end - at);
            QByteArray family = m_family[bold];
            if (!own) {
                QTextLayout layout(part, m_font[bold]);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                const QList<QGlyphRun> runs = layout.glyphRuns();
                if (!runs.isEmpty())
                    family = runs.first().rawFont().familyName().toUtf8();
            }
            useFont(family, bold);
            cairo_move_to(m_cr, t.x + metrics.horizontalAdvance(t.text.left(at)), y);
            cairo_show_text(m_cr, part.toUtf8().constData());
            at = end;
        }
    }

    cairo_t *m_cr;
    QFont m_font[2];
    QRawFont m_raw[2];
    QByteArray m_family[2];
    cairo_scaled_font_t *m_scaled[2] = {};
    std::vector<cairo_glyph_t> m_glyphs[2];
    std::vector<Glyph> m_known[2];
    double m_baseline = 0;
    QByteArray m_current;
    int m_bold = -1;
};

cairo_status_t writeToFile(void *closure, const unsigned char *data, unsigned int length)
{
    auto *file = static_cast<FileSave *>(closure);
    return file->write(reinterpret_cast<const char *>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                      : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

bool WriteReportPdf(const ReportContent &content, ReportRows &rows, const ReportPlan &plan, const QString &pdfPath,
                    QString *error)
{
    const QString shown = QDir::toNativeSeparators(pdfPath);
    // Written whole or not at all: a failure leaves no file, or the older
    // one as it was; a device is written into, a link written through.
    FileSave file(pdfPath);
    auto cannotWrite = [&] {
        *error = QCoreApplication::translate("ReportRender", "The PDF file %1 cannot be written: %2").arg(shown, file.errorString());
        file.cancel();
        return false;
    };
    if (!file.open())
        return cannotWrite();
    // The surface is in points, the layout in its own units.
    const double points = 72.0 / ReportUnitsPerInch;
    cairo_surface_t *surface =
        cairo_pdf_surface_create_for_stream(writeToFile, &file, plan.page.width * points, plan.page.height * points);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, content.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vantora");
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, points, points);
    bool laid = false;
    {
        // The pages are laid out here, with the rows read on this thread's
        // connection, and drawn on the surface by a thread of its own
        // meanwhile, with fonts of its own; a few pages wait between the
        // two, never more.
        std::mutex lock;
        std::condition_variable changed;
        std::deque<LaidPage> waiting;
        bool allLaid = false;
        constexpr size_t MostWaiting = 4;
        std::thread drawing([&] {
            PdfPainter painter(cr, content.definition, plan);
            for (;;) {
                LaidPage page;
                {
                    std::unique_lock<std::mutex> hold(lock);
                    changed.wait(hold, [&] { return !waiting.empty() || allLaid; });
                    if (waiting.empty())
                        return;
                    page = std::move(waiting.front());
                    waiting.pop_front();
                }
                changed.notify_all();
                painter.paint(page);
                cairo_show_page(cr);
            }
        });
        laid = LayOutReportPages(
            content, rows, plan, 0, plan.pageCount() - 1,
            [&](int, const LaidPage &laidPage) {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return waiting.size() < MostWaiting; });
                waiting.push_back(laidPage);
                hold.unlock();
                changed.notify_all();
            },
            error);
        {
            const std::lock_guard<std::mutex> hold(lock);
            allLaid = true;
        }
        changed.notify_all();
        drawing.join();
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!laid) {
        file.cancel();
        return false;
    }
    if (status == CAIRO_STATUS_WRITE_ERROR)
        return cannotWrite();
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = QCoreApplication::translate("ReportRender", "The PDF file %1 could not be finished: %2")
                     .arg(shown, QString::fromUtf8(cairo_status_to_string(status)));
        file.cancel();
        return false;
    }
    if (!file.commit())
        return cannotWrite();
    return true;
}
