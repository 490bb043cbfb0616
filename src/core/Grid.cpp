#include "core/Grid.h"

#include "base/Dialect.h"
#include "base/RowCounts.h"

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

// Draws a cell as one line of text, cut with "…" when it is too wide: no
// style sheet, no text layout on each paint, so a grid full of cells paints
// at once.
class CellPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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

    // The text as a cell of that width shows it, drawn once in its colour
    // into an image with a clear background: a grid painted again
    // (scrolled back, refilled with the same rows) copies each cell's image
    // in one blend instead of drawing its letters one by one. The images of
    // the cells seen lately are kept, up to a few megabytes.
    const QImage &drawnText(const QString &text, int width, const QColor &color, const QStyleOptionViewItem &option,
                            const QPaintDevice *device) const
    {
        const qreal ratio = device->devicePixelRatio();
        const int dpi = device->logicalDpiY();
        // Copies of one font share their data: comparing them costs nothing.
        if (option.font != m_font || ratio != m_ratio || dpi != m_dpi) {
            m_texts.clear();
            m_bytes = 0;
            m_font = option.font;
            m_ratio = ratio;
            m_dpi = dpi;
        }
        const TextKey key{{width, color.rgba()}, text};
        if (auto it = m_texts.constFind(key); it != m_texts.constEnd())
            return *it;
        const QFontMetrics &fm = option.fontMetrics;
        QString shown = text;
        int advance = -1;
        if (!surelyFits(text, fm, width) && (advance = fm.horizontalAdvance(text)) > width) {
            shown = fm.elidedText(text, Qt::ElideRight, width);
            advance = -1;
        }
        if (advance < 0)
            advance = fm.horizontalAdvance(shown);
        // A letter may reach a little past its advance (an italic, a
        // kerned end); the cell's own width is the limit, as before.
        const int wide = std::max(1, std::min(width, advance + fm.averageCharWidth()));
        QImage image(QSize(wide, fm.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // The same letters as on the screen: the font resolved at its DPI.
        const int dotsPerMeter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setFont(option.font);
            ip.setPen(color);
            ip.drawText(QPointF(0, fm.ascent()), shown);
        }
        m_bytes += image.sizeInBytes();
        if (m_bytes > 8 * 1024 * 1024) {
            m_texts.clear();
            m_bytes = image.sizeInBytes();
        }
        return *m_texts.insert(key, image);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStyle::State state = option.state;
        const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
        const QWidget *w = option.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        // The grid's lines are the cell's last row and column of pixels,
        // where the view would draw them: two fills, not a line stroked
        // pixel by pixel.
        const QRect cell = option.rect.adjusted(0, 0, -1, -1);
        const QColor line =
            QColor::fromRgba(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, w)));
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), line);
        p->fillRect(QRect(option.rect.right(), option.rect.top(), 1, option.rect.height() - 1), line);
        const bool selected = state & QStyle::State_Selected;
        if (selected)
            p->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
        QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            constexpr int margin = 3;
            const QRect r = cell.adjusted(margin, 0, -margin, 0);
            const QFontMetrics &fm = option.fontMetrics;
            if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
                text.replace(QLatin1Char('\r'), QLatin1Char(' '));
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            const QColor color = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
            p->drawImage(QPointF(r.left(), r.top() + (r.height() - fm.height()) / 2),
                         drawnText(text, r.width(), color, option, p->device()));
        }
        if (state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = cell.adjusted(1, 1, -1, -1);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, w);
        }
    }

private:
    using TextKey = QPair<QPair<int, QRgb>, QString>; // the width, the colour, the text
    mutable QHash<TextKey, QImage> m_texts;
    mutable qsizetype m_bytes = 0;
    mutable QFont m_font;
    mutable qreal m_ratio = 0;
    mutable int m_dpi = 0;
};

// The grids' style: the application's own, except for the background the
// view asks for under each cell (a row's alternate colour, a selected row's
// highlight). Fusion leaves that to the common style's plain fill, but first
// works out the colours of all its own elements for every call, once for
// each cell of every paint; here the same fill is made directly.
class GridStyle : public QProxyStyle
{
public:
    GridStyle() : m_plainRows(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *p,
                       const QWidget *w) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (element != PE_PanelItemViewRow || !m_plainRows || !item) {
            QProxyStyle::drawPrimitive(element, option, p, w);
            return;
        }
        QPalette::ColorGroup group =
            (w ? w->isEnabled() : (item->state & State_Enabled)) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item->state & State_Active))
            group = QPalette::Inactive;
        if ((item->state & State_Selected) && proxy()->styleHint(SH_ItemView_ShowDecorationSelected, option, w))
            p->fillRect(item->rect, item->palette.brush(group, QPalette::Highlight));
        else if (item->features & QStyleOptionViewItem::Alternate)
            p->fillRect(item->rect, item->palette.brush(group, QPalette::AlternateBase));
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

void ListModel::forgetRows()
{
    m_columns = 0;
    m_parts.clear();
    m_rows = 0;
    m_pages.clear();
    m_used.clear();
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
    forgetRows();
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
    QList<QVariantList> keys;
    while (q.next()) {
        QVariantList values;
        values.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c)
            values << q.value(c);
        read.rows << values;
        keys << QVariantList{q.value(m_columns), q.value(m_columns + 1)};
    }
    if (descending) {
        std::reverse(read.rows.begin(), read.rows.end());
        std::reverse(keys.begin(), keys.end());
    }
    if (!keys.isEmpty()) {
        // The part without values is keyed by the row key alone.
        auto key = [&](const QVariantList &k) { return p.named ? k : QVariantList{k.at(1)}; };
        bounds.insert(page, Bounds{key(keys.first()), key(keys.last())});
    }
    const quint64 id = pageId(part, page);
    m_pages.insert(id, read);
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
