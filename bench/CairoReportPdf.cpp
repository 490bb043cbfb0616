#include "CairoReportPdf.h"

#include "report/ReportRender.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cairo-pdf.h>
#include <cairo.h>

#include <vector>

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
    auto *file = static_cast<QFile *>(closure);
    return file->write(reinterpret_cast<const char *>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                      : CAIRO_STATUS_WRITE_ERROR;
}


// Draws each page on the surface and ends it.
class CairoDrawer : public ReportPageDrawer
{
public:
    CairoDrawer(cairo_t *cr, const ReportContent &content, const ReportPlan &plan)
        : m_cr(cr), m_painter(cr, content.definition, plan)
    {
    }
    void draw(const LaidPage &page) override
    {
        m_painter.paint(page);
        cairo_show_page(m_cr);
    }

private:
    cairo_t *m_cr;
    PdfPainter m_painter;
};

} // namespace

bool WriteReportPdfWithCairo(const ReportContent &content, ReportRows &rows, const ReportPlan &plan,
                             const QString &pdfPath, QString *error)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The surface is in points, the layout in its own units.
    const double points = 72.0 / ReportUnitsPerInch;
    cairo_surface_t *surface =
        cairo_pdf_surface_create_for_stream(writeToFile, &file, plan.page.width * points, plan.page.height * points);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, content.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vantora");
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, points, points);
    bool laid = false;
    DrawReportPagesAside(
        content, rows, plan,
        [&]() -> std::unique_ptr<ReportPageDrawer> { return std::make_unique<CairoDrawer>(cr, content, plan); },
        &laid, error);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (laid && status != CAIRO_STATUS_SUCCESS)
        *error = QString::fromUtf8(cairo_status_to_string(status));
    return laid && status == CAIRO_STATUS_SUCCESS;
}
