#include "report/ReportRender.h"

#include "base/app/FileSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include "report/ReportPdf.h"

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
    // For the simple characters, whose advances add up to the width.
    bool advances(const QString &text, bool bold, std::vector<double> *out) const override
    {
        const int b = bold ? 1 : 0;
        out->clear();
        out->reserve(size_t(text.size()));
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= SimpleCharacters || c < 0x20 || c == u'f')
                return false;
            double &advance = m_advances[b][c];
            if (advance < 0)
                advance = (bold ? m_bold : m_normal).horizontalAdvance(ch);
            out->push_back(advance);
        }
        return true;
    }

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

void DrawReportPagesAside(const ReportContent &content, ReportRows &rows, const ReportPlan &plan,
                          const std::function<std::unique_ptr<ReportPageDrawer>()> &makeDrawer, bool *laid,
                          QString *error)
{
    // The pages are laid out here, with the rows read on this thread's
    // connection, and drawn by a thread of its own meanwhile, with fonts of
    // its own; a few pages wait between the two, never more.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<LaidPage> waiting;
    bool allLaid = false;
    constexpr size_t MostWaiting = 4;
    std::thread drawing([&] {
        const std::unique_ptr<ReportPageDrawer> drawer = makeDrawer();
        for (;;) {
            LaidPage page;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return !waiting.empty() || allLaid; });
                if (waiting.empty())
                    break;
                page = std::move(waiting.front());
                waiting.pop_front();
            }
            changed.notify_all();
            drawer->draw(page);
        }
        drawer->finish();
    });
    *laid = LayOutReportPages(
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

double ReportBaseline(const ReportDefinition &definition, const ReportPlan &plan)
{
    const QFontMetricsF metrics(ReportFont(definition, false));
    return (plan.lineHeight - metrics.lineSpacing()) / 2 + metrics.ascent();
}

namespace {

// Writes each page to the file as it comes.
class PdfDrawer : public ReportPageDrawer
{
public:
    PdfDrawer(QIODevice &file, const ReportContent &content, const ReportPlan &plan, bool *written)
        : m_written(written), m_pdf(file, plan.page.width, plan.page.height, ReportUnitsPerInch, ReportFont(content.definition, false),
                ReportFont(content.definition, true), ReportBaseline(content.definition, plan), content.title)
    {
    }
    void draw(const LaidPage &page) override { m_pdf.addPage(page); }
    void finish() override { *m_written = m_pdf.finish(); }

private:
    bool *m_written;
    ReportPdf m_pdf;
};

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
    bool laid = false, written = false;
    DrawReportPagesAside(
        content, rows, plan,
        [&]() -> std::unique_ptr<ReportPageDrawer> { return std::make_unique<PdfDrawer>(file, content, plan, &written); },
        &laid, error);
    if (!laid) {
        file.cancel();
        return false;
    }
    if (!written || !file.commit())
        return cannotWrite();
    return true;
}
