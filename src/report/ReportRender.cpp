#include "report/ReportRender.h"

#include "base/app/FileSave.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <utility>
#include <QCoreApplication>

namespace {

class FontMetrics : public ReportMetrics
{
public:
    explicit FontMetrics(const ReportDefinition &def)
        : m_normal(ReportFont(def, false)), m_bold(ReportFont(def, true)),
          m_pixelSize(ReportFont(def, false).pixelSize())
    {
    }
    // Each text is measured once: the widths of the texts met lately are
    // kept for both passes and for the next report in the same font, so that
    // repeated texts (an account type, a unit, a date) and the second pass
    // cost nothing. The store is emptied when it grows large, so that memory
    // stays flat over any number of rows.
    double width(const QString &text, bool bold) const override
    {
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
        QHash<QString, double> &widths = known.widths[bold ? 1 : 0];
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
    QFontMetricsF m_normal, m_bold;
    int m_pixelSize;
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
    p.setPen(QPen(Qt::black, 3));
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
    bool laid = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(int(ReportUnitsPerInch));
        writer.setPageLayout(QPageLayout(ReportPageSize(content.definition), ReportOrientation(content.definition),
                                         QMarginsF(0, 0, 0, 0)));
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("Vantora"));
        QPainter p;
        if (!p.begin(&writer))
            return cannotWrite();
        laid = LayOutReportPages(
            content, rows, plan, 0, plan.pageCount() - 1,
            [&](int page, const LaidPage &laidPage) {
                if (page > 0)
                    writer.newPage();
                PaintReportPage(p, content.definition, plan, laidPage);
            },
            error);
        if (!p.end() && laid) {
            *error = QCoreApplication::translate("ReportRender", "The PDF file %1 could not be finished.").arg(shown);
            file.cancel();
            return false;
        }
    }
    if (!laid) {
        file.cancel();
        return false;
    }
    if (!file.commit())
        return cannotWrite();
    return true;
}
