#include "core/Grid.h"

#include "base/db/Dialect.h"
#include "base/db/RowCounts.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

namespace {
// The current column of a grid, kept also while it holds no row.
const char *kColumn = "vantoraCurrentColumn";
const char *kSetUp = "vantoraGridSetUp";
// The model whose current-cell signal the grid follows.
const char *kFollowed = "vantoraFollowedModel";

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
class CellPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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
        const QColor color = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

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
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), line);
        p->fillRect(QRect(option.rect.right(), option.rect.top(), 1, option.rect.height() - 1), line);
        if (selected)
            p->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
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

    // The size, the background colour, the palette and the state.
    using FocusKey = QPair<QPair<QPair<int, int>, QRgb>, QPair<qint64, int>>;
    mutable QImage m_focus;
    mutable FocusKey m_focusKey;
    mutable qreal m_focusRatio = 0;
    mutable const QStyle *m_focusStyle = nullptr;
};

// Keeps the grid's current column in a property when the current cell moves,
// so that an empty grid still knows it.
void followCurrentColumn(QTableView *grid)
{
    QItemSelectionModel *selection = grid->selectionModel();
    if (!selection || grid->property(kFollowed).value<QObject *>() == selection)
        return;
    grid->setProperty(kFollowed, QVariant::fromValue<QObject *>(selection));
    QObject::connect(selection, &QItemSelectionModel::currentChanged, grid, [grid](const QModelIndex &current) {
        if (current.isValid())
            grid->setProperty(kColumn, current.column());
    });
}

int keptColumn(QTableView *grid)
{
    return grid->property(kColumn).isValid() ? grid->property(kColumn).toInt() : 0;
}

// Puts the current cell on the first row of a refilled grid without laying
// the grid out a second time: the view shows the top of the list anyway.
void startAtFirstRow(QTableView *grid, QAbstractItemModel *model, int keepColumn)
{
    const int columns = model->columnCount();
    const int column = columns > 0 ? std::min(keepColumn, columns - 1) : keepColumn;
    if (model->rowCount() > 0) {
        const bool autoScroll = grid->hasAutoScroll();
        grid->setAutoScroll(false);
        grid->selectionModel()->setCurrentIndex(model->index(0, column), QItemSelectionModel::ClearAndSelect);
        grid->setAutoScroll(autoScroll);
        grid->verticalScrollBar()->setValue(0);
    }
    grid->setProperty(kColumn, model->rowCount() > 0 ? column : keepColumn);
}

QString joinConditions(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << QLatin1Char('(') + p + QLatin1Char(')');
    return kept.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kept.join(QLatin1String(" AND "));
}

bool serverNullsLast()
{
    // A server sorts rows without a value last, SQLite first.
    return CurrentDialect().nullsSortLast();
}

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

// Ctrl+Home and Ctrl+End go to the first and the last row of the list and
// stay in the column of the current cell, as Up and Down do.
class RowEnds : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::ControlModifier || (key->key() != Qt::Key_Home && key->key() != Qt::Key_End))
            return false;
        auto *grid = static_cast<QTableView *>(watched);
        QAbstractItemModel *model = grid->model();
        if (!model || model->rowCount() == 0)
            return false;
        const int row = key->key() == Qt::Key_Home ? 0 : model->rowCount() - 1;
        const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : keptColumn(grid);
        const QModelIndex target = model->index(row, std::min(column, model->columnCount() - 1));
        grid->setCurrentIndex(target);
        grid->scrollTo(target);
        return true;
    }
};

} // namespace

void SetUpGrid(QTableView *grid)
{
    if (grid->property(kSetUp).toBool())
        return;
    grid->setProperty(kSetUp, true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    // The cells draw the grid's lines themselves (see CellPainter).
    grid->setShowGrid(false);
    // Rows are told apart by their contents: no numbered row header to
    // measure, and every row one height, so no row is ever measured.
    QHeaderView *rows = grid->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setStyle(GridStyle::shared());
    grid->setItemDelegate(new CellPainter(grid));
    GridUncovered::install(grid);
    grid->installEventFilter(new RowEnds(grid));
    followCurrentColumn(grid);
}

SqlStatus FillGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions)
{
    SetUpGrid(grid);
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    if (!model) {
        model = new QSqlQueryModel(grid);
        grid->setModel(model);
        followCurrentColumn(grid);
        // Rows come as the view needs them; a scroll bar dragged to its end
        // reads the rest, so the end of a long list is one move away.
        QObject::connect(grid->verticalScrollBar(), &QScrollBar::sliderReleased, grid, [grid, model] {
            QScrollBar *bar = grid->verticalScrollBar();
            if (bar->value() < bar->maximum() || !model->canFetchMore())
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            while (model->canFetchMore())
                model->fetchMore();
            QApplication::restoreOverrideCursor();
        });
    }
    const int keepColumn = keptColumn(grid);
    QSqlQuery q(DbConnection());
    auto run = [&] {
        q.setForwardOnly(false);
        if (!q.prepare(sql))
            return false;
        for (const QVariant &v : binds)
            q.addBindValue(v);
        return q.exec();
    };
    // A list read over a server connection that went away is read again
    // on a new one.
    bool ok = run();
    if (!ok && ReconnectIfLost()) {
        q = QSqlQuery(DbConnection());
        ok = run();
    }
    if (!ok) {
        model->clear();
        return SqlStatus::failure(q.lastError().text());
    }
    model->setQuery(std::move(q));
    for (int i = 0; i < captions.size() && i < model->columnCount(); ++i)
        model->setHeaderData(i, Qt::Horizontal, captions.at(i));
    startAtFirstRow(grid, model, keepColumn);
    return {};
}

// ---- ListModel

ListModel::ListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ListModel::forgetRows(bool keepPages)
{
    m_columns = 0;
    m_parts.clear();
    m_rows = 0;
    ++m_generation;
    if (!keepPages) {
        m_pages.clear();
        m_used.clear();
    }
    m_bounds.clear();
}

void ListModel::clear()
{
    beginResetModel();
    m_query = {};
    forgetRows();
    endResetModel();
}

SqlStatus ListModel::setQuery(const ListQuery &query, const QStringList &captions)
{
    // A failure leaves the list empty.
    auto fail = [&](const QString &error) {
        beginResetModel();
        m_query = query;
        m_captions = captions;
        forgetRows();
        endResetModel();
        const QString text = error.trimmed();
        return SqlStatus::failure(text.isEmpty() ? QStringLiteral("The database did not run the statement.") : text);
    };
    QSqlDatabase db = DbConnection();
    if (!db.isOpen())
        return fail(QStringLiteral("The database is not open."));
    // The columns, from a statement that reads no row.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(query.columns, query.table)) || !q.exec())
        return fail(q.lastError().text());
    const int columns = q.record().count();
    // The row count, and how many rows lack a value in the sort column: from
    // the counts the database keeps, else counted.
    qint64 counts[2] = {0, 0};
    const bool kept = KeptListCounts(query, &counts[0], &counts[1]);
    for (int i = 0; i < 2 && !kept; ++i) {
        const QString where =
            joinConditions({query.where, i == 0 ? QString() : QStringLiteral("%1 IS NULL").arg(query.sortColumn)});
        if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(query.table, where)))
            return fail(q.lastError().text());
        for (const QVariant &v : query.binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return fail(q.lastError().text());
        counts[i] = q.value(0).toLongLong();
    }
    q.finish();

    // The same columns under the same captions (a list loaded again): the
    // view keeps its columns and rows and is told of the rows gone or added
    // at the end, and that every row changed. A reset would make the view
    // set up a row section for each of the list's rows again.
    const bool sameColumns = m_columns > 0 && columns == m_columns && captions == m_captions;
    if (!sameColumns)
        beginResetModel();
    m_query = query;
    m_captions = captions;
    const qint64 before = m_rows;
    forgetRows(sameColumns);
    m_columns = columns;
    const Part named{true, 0, counts[0] - counts[1]};
    const Part unnamed{false, 0, counts[1]};
    m_parts = serverNullsLast() ? QList<Part>{named, unnamed} : QList<Part>{unnamed, named};
    m_parts[1].start = m_parts[0].count;
    m_bounds = QList<QMap<qint64, Bounds>>(2);
    // A view counts rows in int.
    const qint64 rows = std::min<qint64>(counts[0], std::numeric_limits<int>::max());
    if (!sameColumns) {
        m_rows = rows;
        endResetModel();
        return {};
    }
    m_rows = before;
    if (rows < before) {
        beginRemoveRows({}, int(rows), int(before - 1));
        m_rows = rows;
        endRemoveRows();
    } else if (rows > before) {
        beginInsertRows({}, int(before), int(rows - 1));
        m_rows = rows;
        endInsertRows();
    }
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(int(m_rows) - 1, m_columns - 1));
    return {};
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return section < m_captions.size() ? QVariant(m_captions.at(section)) : QVariant(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariantList *values = row(index.row());
    if (!values || index.column() >= values->size())
        return {};
    return values->at(index.column());
}

int ListModel::rowsHeld() const
{
    int n = 0;
    for (const Page &p : m_pages)
        n += int(p.rows.size());
    return n;
}

const QVariantList *ListModel::row(qint64 r) const
{
    if (r < 0 || r >= m_rows)
        return nullptr;
    const int part = r < m_parts[1].start ? 0 : 1;
    const qint64 local = r - m_parts[part].start;
    const qint64 page = local / PageRows;
    const quint64 id = pageId(part, page);
    auto it = m_pages.find(id);
    if (it == m_pages.end()) {
        if (!loadPage(part, page))
            return nullptr;
        it = m_pages.find(id);
    } else if (m_used.last() != id) {
        m_used.removeOne(id);
        m_used.append(id);
    }
    const qint64 at = local - page * PageRows;
    return at < it->rows.size() ? &it->rows.at(at) : nullptr;
}

QString ListModel::partCondition(int part) const
{
    return QStringLiteral("%1 IS %2NULL").arg(m_query.sortColumn, m_parts[part].named ? "NOT " : "");
}

QString ListModel::orderBy(int part, bool descending) const
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    const QString key = RowKeyColumn() + dir;
    return m_parts[part].named ? m_query.sortColumn + dir + QStringLiteral(", ") + key : key;
}

// The rows after (or before) a sort key: the key is the sort column's value
// and the row key, or the row key alone in the part without values. The
// sort column's own bound comes first, so that its index finds the start.
QString ListModel::keyCondition(int part, bool after, bool inclusive, Binds *binds, const QVariantList &key) const
{
    const QString rowKey = RowKeyColumn();
    const QString beyond = after ? QStringLiteral(">") : QStringLiteral("<");
    const QString rowBeyond = inclusive ? beyond + QLatin1Char('=') : beyond;
    if (!m_parts[part].named) {
        *binds << key.at(0);
        return QStringLiteral("%1 %2 ?").arg(rowKey, rowBeyond);
    }
    *binds << key.at(0) << key.at(0) << key.at(1);
    return QStringLiteral("%1 %2= ? AND (%1 %2 ? OR %3 %4 ?)").arg(m_query.sortColumn, beyond, rowKey, rowBeyond);
}

bool ListModel::loadPage(int part, qint64 page) const
{
    const Part &p = m_parts[part];
    const qint64 first = page * PageRows;
    const qint64 end = std::min(p.count, first + PageRows);
    if (first >= end)
        return false;
    QMap<qint64, Bounds> &bounds = m_bounds[part];

    // The nearest place whose sort key is known: the start or the end of the
    // part, or a page read before; rows are read from there, skipping the
    // rows in between.
    bool descending = false, inclusive = false;
    const QVariantList *from = nullptr;
    qint64 skip = first;
    if (p.count - end < skip) {
        descending = true;
        skip = p.count - end;
    }
    if (auto known = bounds.find(page); known != bounds.end()) {
        // A page read before and let go: from its own first row.
        skip = 0;
        descending = false;
        inclusive = true;
        from = &known->first;
    }
    if (auto below = bounds.lowerBound(page); skip > 0 && below != bounds.begin()) {
        --below;
        if (const qint64 n = first - (below.key() + 1) * PageRows; n < skip) {
            descending = false;
            skip = n;
            from = &below->last;
        }
    }
    if (auto above = bounds.upperBound(page); skip > 0 && above != bounds.end()) {
        if (const qint64 n = above.key() * PageRows - end; n < skip) {
            descending = true;
            skip = n;
            from = &above->first;
        }
    }

    Binds binds = m_query.binds;
    QStringList conditions{m_query.where, partCondition(part)};
    if (from)
        conditions << keyCondition(part, !descending, inclusive, &binds, *from);
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4%5 ORDER BY %6 LIMIT %7 OFFSET %8")
                            .arg(m_query.columns, m_query.sortColumn, RowKeyColumn(), m_query.table,
                                 joinConditions(conditions), orderBy(part, descending))
                            .arg(end - first)
                            .arg(skip);
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    ++m_pagesRead;
    Page read;
    read.rows.reserve(end - first);
    // The sort keys of the first and the last row read; the part without
    // values is keyed by the row key alone.
    QVariant firstSort, firstRow, lastSort, lastRow;
    while (q.next()) {
        QVariantList values;
        values.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c)
            values << q.value(c);
        read.rows << std::move(values);
        lastSort = q.value(m_columns);
        lastRow = q.value(m_columns + 1);
        if (read.rows.size() == 1) {
            firstSort = lastSort;
            firstRow = lastRow;
        }
    }
    if (descending) {
        std::reverse(read.rows.begin(), read.rows.end());
        std::swap(firstSort, lastSort);
        std::swap(firstRow, lastRow);
    }
    auto key = [&](const QVariant &sort, const QVariant &row) {
        return p.named ? QVariantList{sort, row} : QVariantList{row};
    };
    if (!read.rows.isEmpty())
        bounds.insert(page, Bounds{key(firstSort, firstRow), key(lastSort, lastRow)});
    const quint64 id = pageId(part, page);
    m_pages.insert(id, std::move(read));
    m_used.append(id);
    while (m_used.size() > PagesKept)
        m_pages.remove(m_used.takeFirst());
    return true;
}

SqlStatus FillList(QTableView *grid, const ListQuery &query, const QStringList &captions)
{
    SetUpGrid(grid);
    auto *model = qobject_cast<ListModel *>(grid->model());
    if (!model) {
        model = new ListModel(grid);
        grid->setModel(model);
        followCurrentColumn(grid);
    }
    const int keepColumn = keptColumn(grid);
    const SqlStatus s = model->setQuery(query, captions);
    startAtFirstRow(grid, model, keepColumn);
    return s;
}

void SizeGridColumns(QTableView *grid, const QStringList &captions, const QList<int> &widthsInChars)
{
    const QFontMetrics text = grid->fontMetrics();
    const QFontMetrics caption = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < widthsInChars.size() && c < captions.size(); ++c)
        grid->setColumnWidth(
            c, qMax(caption.horizontalAdvance(captions.at(c)) + 24, text.averageCharWidth() * widthsInChars.at(c)));
}

CurrentCell GridCurrentCell(QTableView *grid)
{
    CurrentCell cell;
    cell.column = grid->property(kColumn).toInt();
    const QModelIndex index = grid->currentIndex();
    if (!grid->model() || grid->model()->rowCount() == 0 || !index.isValid())
        return cell;
    cell.state = GridCell::Ok;
    cell.column = index.column();
    cell.text = index.data().toString();
    return cell;
}

bool GridCurrentInFirstColumn(QTableView *grid)
{
    const QModelIndex index = grid->currentIndex();
    if (index.isValid())
        return index.column() == 0;
    return grid->property(kColumn).toInt() == 0;
}

void SetGridModel(QTableView *grid, QAbstractItemModel *model)
{
    SetUpGrid(grid);
    grid->setModel(model);
    followCurrentColumn(grid);
}

void SelectFirstRow(QTableView *grid)
{
    startAtFirstRow(grid, grid->model(), keptColumn(grid));
}
