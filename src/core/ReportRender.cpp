/*
 * Turns a report into pages at 600 units an inch and paints them. LayOutReportPages measures with
 * the same ReportFont that PaintReportPage draws with, so text fitted in the layout also fits when
 * painted. WriteReportPdf paints a finished layout page by page; its content must carry the
 * definition that layout was made from, since paper, orientation and fonts are read from it again.
 */
#include "core/ReportRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <utility>

namespace {

class FontMetrics : public ReportMetrics
{
public:
    explicit FontMetrics(const ReportDefinition &def) : m_normal(ReportFont(def, false)), m_bold(ReportFont(def, true))
    {
    }
    double width(const QString &text, bool bold) const override
    {
        return (bold ? m_bold : m_normal).horizontalAdvance(text);
    }
    // Rounded up to whole units: a font spacing of 100 gives 115. PaintReportPage splits the extra
    // above and below the text.
    double lineHeight() const override { return std::ceil(m_normal.lineSpacing() * 1.15); }

private:
    QFontMetricsF m_normal, m_bold;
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
    // Points become layout units: 9 points give 9 * 600 / 72 = 75.
    f.setPixelSize(qRound(def.fontSize * ReportUnitsPerInch / 72.0));
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

LaidReport LayOutReportPages(const ReportContent &content)
{
    const QSizeF inches = ReportPageSize(content.definition).size(QPageSize::Inch);
    PageGeometry g;
    g.width = std::floor(inches.width() * ReportUnitsPerInch);
    g.height = std::floor(inches.height() * ReportUnitsPerInch);
    // The paper size is upright, so landscape swaps the sides: Letter, 5100 by 6600, becomes 6600
    // by 5100.
    if (content.definition.landscape)
        std::swap(g.width, g.height);
    g.margin = 0.5 * ReportUnitsPerInch;
    g.gap = 0.12 * ReportUnitsPerInch;
    const FontMetrics metrics(content.definition);
    g.rowGap = std::round(metrics.lineHeight() * 0.35);
    return LayOutReport(content, metrics, g);
}

void PaintReportPage(QPainter &p, const ReportDefinition &def, const LaidReport &report, int page)
{
    if (page < 0 || page >= report.pages.size())
        return;
    const QFont normal = ReportFont(def, false), bold = ReportFont(def, true);
    const double ascent = QFontMetricsF(normal).ascent();
    // drawText takes the baseline while the layout stores a line's top, so this half of the extra
    // height and the ascent are added to y. Bold text uses the normal ascent too, which keeps both
    // on one baseline.
    const double lead = (report.lineHeight - QFontMetricsF(normal).lineSpacing()) / 2;
    p.save();
    p.setPen(QPen(Qt::black, 3));
    for (const LaidRule &r : report.pages[page].rules)
        p.drawLine(QPointF(r.x1, r.y), QPointF(r.x2, r.y));
    bool isBold = false;
    p.setFont(normal);
    for (const LaidText &t : report.pages[page].texts) {
        if (t.bold != isBold) {
            isBold = t.bold;
            p.setFont(isBold ? bold : normal);
        }
        p.drawText(QPointF(t.x, t.y + lead + ascent), t.text);
    }
    p.restore();
}

bool WriteReportPdf(const ReportContent &content, const LaidReport &report, const QString &pdfPath, QString *error)
{
    const QString shown = QDir::toNativeSeparators(pdfPath);
    {
        // QPdfWriter reports no reason of its own: try the file first.
        QFile probe(pdfPath);
        // Opening for writing empties an existing file, even if a later step fails. The block
        // closes the probe before the writer uses the path.
        if (!probe.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("The PDF file %1 cannot be written: %2").arg(shown, probe.errorString());
            return false;
        }
    }
    QPdfWriter writer(pdfPath);
    writer.setResolution(int(ReportUnitsPerInch));
    // No margins here, because the layout's coordinates start at the paper's corner and already
    // include its own.
    writer.setPageLayout(
        QPageLayout(ReportPageSize(content.definition), ReportOrientation(content.definition), QMarginsF(0, 0, 0, 0)));
    writer.setTitle(content.title);
    writer.setCreator(QStringLiteral("Vantora"));
    QPainter p;
    if (!p.begin(&writer)) {
        *error = QStringLiteral("The PDF file %1 cannot be written.").arg(shown);
        return false;
    }
    for (int i = 0; i < report.pages.size(); ++i) {
        // The painter's begin() has already started the first page.
        if (i > 0)
            writer.newPage();
        PaintReportPage(p, content.definition, report, i);
    }
    if (!p.end()) {
        *error = QStringLiteral("The PDF file %1 could not be finished.").arg(shown);
        return false;
    }
    if (QFileInfo(pdfPath).size() == 0) {
        *error = QStringLiteral("The PDF file %1 is empty.").arg(shown);
        return false;
    }
    return true;
}
