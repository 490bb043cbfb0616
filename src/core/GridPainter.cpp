#include "core/GridPainter.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

namespace {

// The grids' style: the application's own, except for the background the
// view asks for under each cell (a row's alternate colour, a selected row's
// highlight). Fusion leaves that to the common style's plain fill, but first
// works out the colours of all its own elements for every call, once for
// each cell of every paint. Under Fusion the cells fill their background
// themselves (see CellPainter); under another style that style draws it.
class GridStyle : public QProxyStyle
{
public:
    GridStyle() : m_plainRows(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

    // Whether the cells fill their own background.
    bool plainRows() const { return m_plainRows; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *p,
                       const QWidget *w) const override
    {
        if (element != PE_PanelItemViewRow || !m_plainRows || !qstyleoption_cast<const QStyleOptionViewItem *>(option))
            QProxyStyle::drawPrimitive(element, option, p, w);
    }

    // The brush the common style fills a cell's row background with, if any.
    const QBrush *rowBrush(const QStyleOptionViewItem &item, const QWidget *w) const
    {
        QPalette::ColorGroup group =
            (w ? w->isEnabled() : (item.state & State_Enabled)) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item.state & State_Active))
            group = QPalette::Inactive;
        if ((item.state & State_Selected) && proxy()->styleHint(SH_ItemView_ShowDecorationSelected, &item, w))
            return &item.palette.brush(group, QPalette::Highlight);
        if (item.features & QStyleOptionViewItem::Alternate)
            return &item.palette.brush(group, QPalette::AlternateBase);
        return nullptr;
    }

    // One for all grids, made with the application.
    static QStyle *shared()
    {
        static QPointer<GridStyle> style;
        if (!style) {
            style = new GridStyle;
            style->setParent(qApp);
        }
        return style;
    }

private:
    const bool m_plainRows;
};

// Draws a cell as one line of text, cut with "…" when it is too wide: no
// style sheet, no text layout on each paint, so a grid full of cells paints
// at once.
//
// Under the grids' own style, each cell is drawn once into an image of the
// screen's format, background, grid lines and text together, and copied
// after that (scrolled back, refilled with the same rows): a copy of whole
// lines of pixels instead of letters drawn one by one and fills blended.
// The images of the cells seen lately are kept for all grids together (a list
// opened again finds them), up to a few megabytes.
//
// A tree's cells (a list of rows in groups) are drawn the same way without
// the grid's lines, in the colour and the font each item asks for: a text in
// another font than the tree's own (a group's caption) is drawn as it is.
class CellPainter : public QStyledItemDelegate
{
public:
    enum class Look { Grid, Tree };
    CellPainter(QObject *parent, Look look = Look::Grid) : QStyledItemDelegate(parent), m_lines(look == Look::Grid) {}

    static constexpr int Margin = 3;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStyle::State state = option.state;
        const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
        const QWidget *w = option.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        const bool selected = state & QStyle::State_Selected;
        QString text = index.data(Qt::DisplayRole).toString();
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        // The grid's lines are the cell's last row and column of pixels,
        // where the view would draw them.
        const QRect cell = option.rect.adjusted(0, 0, -1, -1);
        const QColor line =
            QColor::fromRgba(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, w)));
        QColor color = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (!m_lines) {
            if (const QVariant own = index.data(Qt::ForegroundRole); !selected && own.canConvert<QBrush>())
                color = own.value<QBrush>().color();
            if (const QVariant font = index.data(Qt::FontRole); font.canConvert<QFont>()) {
                if (const QFont f = qvariant_cast<QFont>(font).resolve(option.font); f != option.font) {
                    if (selected)
                        p->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
                    const QFontMetrics fm(f, p->device());
                    const QRect r = option.rect.adjusted(Margin, 0, -Margin, 0);
                    p->setFont(f);
                    p->setPen(color);
                    p->drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                                fm.elidedText(text, Qt::ElideRight, r.width()));
                    return;
                }
            }
        }

        const auto *grid = dynamic_cast<const GridStyle *>(style);
        if (grid && grid->plainRows()) {
            // What lies under the text: the highlight, the row's own
            // background, else the grid's.
            const QBrush *under = grid->rowBrush(option, w);
            const QBrush *fill = selected ? &option.palette.brush(group, QPalette::Highlight) : under;
            if (!fill)
                if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w))
                    fill = &area->viewport()->palette().brush(area->viewport()->backgroundRole());
            if (fill && fill->style() == Qt::SolidPattern && fill->color().alpha() == 255 &&
                p->transform().type() <= QTransform::TxTranslate) {
                p->drawImage(option.rect.topLeft(), drawnCell(text, option, fill->color(), color, line, p->device()));
                drawFocus(p, option, group, selected, style, w);
                return;
            }
            // Every cell covers its whole rectangle (see GridUncovered).
            if (const QBrush *back = under ? under : fill)
                p->fillRect(option.rect, *back);
        }
        if (m_lines) {
            p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), line);
            p->fillRect(QRect(option.rect.right(), option.rect.top(), 1, option.rect.height() - 1), line);
        }
        if (selected)
            p->fillRect(m_lines ? cell : option.rect, option.palette.brush(group, QPalette::Highlight));
        if (!text.isEmpty()) {
            const QRect r = cell.adjusted(Margin, 0, -Margin, 0);
            const QFontMetrics &fm = option.fontMetrics;
            p->drawImage(QPointF(r.left(), r.top() + (r.height() - fm.height()) / 2),
                         drawnText(text, r.width(), color, option, p->device()));
        }
        drawFocus(p, option, group, selected, style, w);
    }

private:
    // A short text of Latin letters fits without being measured: even its
    // widest characters would leave room.
    static bool surelyFits(const QString &text, const QFontMetrics &fm, int width)
    {
        if (qsizetype(text.size()) * fm.maxWidth() > width)
            return false;
        for (QChar c : text)
            if (c.unicode() >= 0x250)
                return false;
        return true;
    }

    // The text as a cell of that width shows it, and the width it takes: its
    // advance and a little more, since a letter may reach past its advance
    // (an italic, a kerned end); the cell's own width is the limit.
    static int fitted(const QString &text, const QFontMetrics &fm, int width, QString *shown)
    {
        *shown = text;
        int advance = -1;
        if (!surelyFits(text, fm, width) && (advance = fm.horizontalAdvance(text)) > width) {
            *shown = fm.elidedText(text, Qt::ElideRight, width);
            advance = -1;
        }
        if (advance < 0)
            advance = fm.horizontalAdvance(*shown);
        return std::max(1, std::min(width, advance + fm.averageCharWidth()));
    }

    // An image to draw into with the letters as on the screen: the font
    // resolved at the screen's DPI.
    static QImage canvas(QSize size, QImage::Format format, qreal ratio, int dpi)
    {
        QImage image(size * ratio, format);
        image.setDevicePixelRatio(ratio);
        const int dotsPerMeter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }

    // Forgets every image when the font or the screen changes, or when they
    // have grown past their bound.
    void checkCache(const QStyleOptionViewItem &option, const QPaintDevice *device) const
    {
        const qreal ratio = device->devicePixelRatio();
        const int dpi = device->logicalDpiY();
        // Copies of one font share their data: comparing them costs nothing.
        Images &kept = images();
        if (option.font != kept.font || ratio != kept.ratio || dpi != kept.dpi || kept.bytes > 8 * 1024 * 1024) {
            kept.texts.clear();
            kept.cells.clear();
            kept.bytes = 0;
            kept.font = option.font;
            kept.ratio = ratio;
            kept.dpi = dpi;
        }
    }

    // The text alone, in its colour, on a clear background.
    const QImage &drawnText(const QString &text, int width, const QColor &color, const QStyleOptionViewItem &option,
                            const QPaintDevice *device) const
    {
        checkCache(option, device);
        Images &kept = images();
        const TextKey key{{width, color.rgba()}, text};
        if (auto it = kept.texts.constFind(key); it != kept.texts.constEnd())
            return *it;
        const QFontMetrics &fm = option.fontMetrics;
        QString shown;
        const int wide = fitted(text, fm, width, &shown);
        QImage image = canvas(QSize(wide, fm.height()), QImage::Format_ARGB32_Premultiplied, kept.ratio, kept.dpi);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setFont(option.font);
            ip.setPen(color);
            ip.drawText(QPointF(0, fm.ascent()), shown);
        }
        kept.bytes += image.sizeInBytes();
        return *kept.texts.insert(key, image);
    }

    // The whole cell: its background, its grid lines and its text, placed
    // as the plain drawing places them.
    const QImage &drawnCell(const QString &text, const QStyleOptionViewItem &option, const QColor &background,
                            const QColor &color, const QColor &line, const QPaintDevice *device) const
    {
        checkCache(option, device);
        Images &kept = images();
        const QSize size = option.rect.size();
        const CellKey key{{{size.width(), size.height()}, {background.rgba(), color.rgba()}}, {line.rgba(), text}};
        if (auto it = kept.cells.constFind(key); it != kept.cells.constEnd())
            return *it;
        QImage image = canvas(size, QImage::Format_RGB32, kept.ratio, kept.dpi);
        image.fill(background);
        {
            QPainter ip(&image);
            ip.fillRect(QRect(0, size.height() - 1, size.width(), 1), line);
            ip.fillRect(QRect(size.width() - 1, 0, 1, size.height() - 1), line);
            if (!text.isEmpty()) {
                const QFontMetrics &fm = option.fontMetrics;
                const int width = size.width() - 1 - 2 * Margin;
                QString shown;
                const int wide = fitted(text, fm, width, &shown);
                const int top = (size.height() - 1 - fm.height()) / 2;
                ip.setClipRect(QRect(Margin, top, wide, fm.height()));
                ip.setFont(option.font);
                ip.setPen(color);
                ip.drawText(QPointF(Margin, top + fm.ascent()), shown);
            }
        }
        kept.bytes += image.sizeInBytes();
        return *kept.cells.insert(key, image);
    }

    void drawFocus(QPainter *p, const QStyleOptionViewItem &option, QPalette::ColorGroup group, bool selected,
                   const QStyle *style, const QWidget *w) const
    {
        if (!(option.state & QStyle::State_HasFocus))
            return;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect.adjusted(1, 1, -2, -2);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        p->drawImage(focus.rect.topLeft(), drawnFocus(focus, style, w, p->device()));
    }

    // The focus frame as the style draws it, drawn once into an image for
    // its size and colours: the style strokes a rounded outline, smoothed,
    // which costs more than the rest of the cell.
    const QImage &drawnFocus(QStyleOptionFocusRect focus, const QStyle *style, const QWidget *w,
                             const QPaintDevice *device) const
    {
        const qreal ratio = device->devicePixelRatio();
        const FocusKey key{{{focus.rect.width(), focus.rect.height()}, focus.backgroundColor.rgba()},
                           {focus.palette.cacheKey(), int(focus.state)}};
        if (m_focusKey == key && m_focusRatio == ratio && m_focusStyle == style && !m_focus.isNull())
            return m_focus;
        QImage image(focus.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        focus.rect.moveTopLeft(QPoint(0, 0));
        {
            QPainter ip(&image);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &ip, w);
        }
        m_focus = image;
        m_focusKey = key;
        m_focusRatio = ratio;
        m_focusStyle = style;
        return m_focus;
    }

    using TextKey = QPair<QPair<int, QRgb>, QString>; // the width, the colour, the text
    // The size, the background and text colours, the line colour, the text.
    using CellKey = QPair<QPair<QPair<int, int>, QPair<QRgb, QRgb>>, QPair<QRgb, QString>>;
    // The images drawn lately, for every grid of the program.
    struct Images : QObject {
        QHash<TextKey, QImage> texts;
        QHash<CellKey, QImage> cells;
        qsizetype bytes = 0;
        QFont font;
        qreal ratio = 0;
        int dpi = 0;
    };
    static Images &images()
    {
        static QPointer<Images> shared;
        if (!shared) {
            shared = new Images;
            shared->setParent(qApp);
        }
        return *shared;
    }

    // Whether the cells draw the grid's lines.
    const bool m_lines;

    // The size, the background colour, the palette and the state.
    using FocusKey = QPair<QPair<QPair<int, int>, QRgb>, QPair<qint64, int>>;
    mutable QImage m_focus;
    mutable FocusKey m_focusKey;
    mutable qreal m_focusRatio = 0;
    mutable const QStyle *m_focusStyle = nullptr;
};

// Under the grids' own style every cell fills its whole rectangle, so the
// viewport's background is filled only where no cell lies, beyond the last
// row and column, instead of under every cell before it is covered.
class GridUncovered : public QObject
{
public:
    using QObject::QObject;

    // Sets the grid up so, if its cells fill themselves.
    static void install(QTableView *grid)
    {
        const auto *style = dynamic_cast<const GridStyle *>(grid->style());
        if (!style || !style->plainRows())
            return;
        grid->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        grid->viewport()->installEventFilter(new GridUncovered(grid));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *viewport = static_cast<QWidget *>(watched);
        auto *grid = static_cast<QTableView *>(parent());
        const QHeaderView *columns = grid->horizontalHeader();
        const QHeaderView *rows = grid->verticalHeader();
        const int width = std::max(0, columns->length() - columns->offset());
        const int height = std::max(0, rows->length() - rows->offset());
        const QRect cells(grid->isRightToLeft() ? viewport->width() - width : 0, 0, width, height);
        const QRegion rest = static_cast<QPaintEvent *>(event)->region().subtracted(cells);
        if (!rest.isEmpty()) {
            QPainter p(viewport);
            const QBrush &back = viewport->palette().brush(viewport->backgroundRole());
            for (const QRect &r : rest)
                p.fillRect(r, back);
        }
        return false;
    }
};

} // namespace

void SetUpTreePainting(QTreeView *tree)
{
    tree->setItemDelegate(new CellPainter(tree, CellPainter::Look::Tree));
}

void SetUpGridPainting(QTableView *grid)
{
    grid->setStyle(GridStyle::shared());
    grid->setItemDelegate(new CellPainter(grid));
    GridUncovered::install(grid);
}
