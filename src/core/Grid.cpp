#include "core/Grid.h"

#include "base/time/ScreenDates.h"

#include "core/GridPainter.h"

#include "base/db/DataChanges.h"
#include "base/models/SearchModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>

namespace {
// The current column of a grid, kept also while it holds no row.
const char *kColumn = "vantoraCurrentColumn";
const char *kSetUp = "vantoraGridSetUp";
// The model whose current-cell signal the grid follows.
const char *kFollowed = "vantoraFollowedModel";
// The grid follows the other copies' changes.
const char *kLive = "vantoraLiveGrid";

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

// After the rows were read again in place: the current cell on its row, in
// its column, and the row that was at the top of the view at the top again,
// so that nothing the user sees moves unless it changed.
void placeRows(QTableView *grid, const QList<int> &placed, int column)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0 || placed.size() != 2)
        return;
    column = std::clamp(column, 0, std::max(model->columnCount() - 1, 0));
    const bool autoScroll = grid->hasAutoScroll();
    grid->setAutoScroll(false);
    if (placed[0] >= 0)
        grid->selectionModel()->setCurrentIndex(model->index(placed[0], column), QItemSelectionModel::ClearAndSelect);
    grid->setAutoScroll(autoScroll);
    if (placed[1] >= 0)
        grid->scrollTo(model->index(placed[1], column), QAbstractItemView::PositionAtTop);
    grid->setProperty(kColumn, column);
}

// Reads the grid's list or search again in place when another copy changed
// the data, keeping the current row and the top row of the view.
void followDataChanges(QTableView *grid)
{
    if (grid->property(kLive).toBool())
        return;
    grid->setProperty(kLive, true);
    QObject::connect(DataChanges::instance(), &DataChanges::changed, grid, [grid] {
        QAbstractItemModel *model = grid->model();
        if (!model)
            return;
        const QModelIndex current = grid->currentIndex();
        const int column = current.isValid() ? current.column() : keptColumn(grid);
        const QList<int> follow{current.isValid() ? current.row() : -1, grid->rowAt(0)};
        if (auto *list = qobject_cast<ListModel *>(model))
            placeRows(grid, list->refresh(follow), column);
        else if (auto *search = qobject_cast<SearchModel *>(model))
            search->refresh(follow);
        grid->setProperty(kColumn, column);
    });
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
    SetUpGridPainting(grid);
    grid->installEventFilter(new RowEnds(grid));
    followCurrentColumn(grid);
}

namespace {
// A grid's rows as read, the dates of agreement (LDATE) and of the log's
// sessions (Date) shown in the user's locale.
class ScreenQueryModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const QVariant value = QSqlQueryModel::data(index, role);
        if (role != Qt::DisplayRole || !index.isValid() || KeepsUsDates())
            return value;
        const QString name = record().fieldName(index.column());
        if (name.compare(QLatin1String("LDATE"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return ListDateText(value.toString());
        return value;
    }
};
// Rows come as the view needs them; a scroll bar dragged to its end reads
// the rest, so the end of a long list is one move away.
void readAllOnDragToEnd(QTableView *grid)
{
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::sliderReleased, grid, [grid] {
        QScrollBar *bar = grid->verticalScrollBar();
        QAbstractItemModel *model = grid->model();
        if (!model || bar->value() < bar->maximum() || !model->canFetchMore({}))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        while (model->canFetchMore({}))
            model->fetchMore({});
        QApplication::restoreOverrideCursor();
    });
}

// A statement's rows read a page at a time with LIMIT and OFFSET: every
// database hands over only the page asked for (a server's driver otherwise
// reads a scrollable result whole before the first row shows).
class PagedQueryModel : public QAbstractTableModel
{
public:
    static constexpr int PageRows = 128;
    using QAbstractTableModel::QAbstractTableModel;

    SqlStatus setQuery(const QString &sql, const Binds &binds, const QStringList &captions,
                       const QHash<int, ScreenText> &shown)
    {
        beginResetModel();
        m_sql = sql;
        m_binds = binds;
        m_captions = captions;
        m_shown = shown;
        m_rows.clear();
        m_more = false;
        const SqlStatus s = readPage();
        endResetModel();
        return s;
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_captions.size());
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
            return {};
        const QVariantList &row = m_rows.at(index.row());
        if (index.column() >= row.size())
            return {};
        const QVariant &value = row.at(index.column());
        if (role == Qt::DisplayRole)
            if (const auto shown = m_shown.constFind(index.column()); shown != m_shown.constEnd())
                return (*shown)(value.toString());
        return value;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
            return m_captions.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_more; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || !m_more)
            return;
        QList<QVariantList> page;
        // A page that cannot be read ends the rows shown; the grid keeps
        // those it has.
        if (!readPage(&page) || page.isEmpty())
            return;
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
        m_rows << page;
        endInsertRows();
    }

private:
    QString m_sql;
    Binds m_binds;
    QStringList m_captions;
    QHash<int, ScreenText> m_shown;
    QList<QVariantList> m_rows;
    bool m_more = false;

    // Reads the page after the rows held, into `into` (or the rows held).
    SqlStatus readPage(QList<QVariantList> *into = nullptr)
    {
        QList<QSqlRecord> records;
        m_more = false;
        const SqlStatus s = ReadRows(
            m_sql + QStringLiteral(" LIMIT %1 OFFSET %2").arg(PageRows + 1).arg(m_rows.size()), m_binds, &records);
        if (!s)
            return s;
        m_more = records.size() > PageRows;
        if (m_more)
            records.removeLast();
        QList<QVariantList> &out = into ? *into : m_rows;
        out.reserve(out.size() + records.size());
        for (const QSqlRecord &r : records) {
            QVariantList values;
            values.reserve(r.count());
            for (int c = 0; c < r.count(); ++c)
                values << r.value(c);
            out << values;
        }
        return {};
    }
};

// The grid's model of a statement's rows, made and shown the first time.
template <class Model, class Made = Model>
Model *statementModel(QTableView *grid)
{
    SetUpGrid(grid);
    auto *model = dynamic_cast<Model *>(grid->model());
    if (!model) {
        model = new Made(grid);
        grid->setModel(model);
        followCurrentColumn(grid);
        readAllOnDragToEnd(grid);
    }
    return model;
}

} // namespace

SqlStatus FillPagedGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions,
                        const QHash<int, ScreenText> &shown)
{
    auto *model = statementModel<PagedQueryModel>(grid);
    const int keepColumn = keptColumn(grid);
    const SqlStatus s = model->setQuery(sql, binds, captions, shown);
    startAtFirstRow(grid, model, keepColumn);
    return s;
}

SqlStatus FillGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions)
{
    auto *model = statementModel<QSqlQueryModel, ScreenQueryModel>(grid);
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

SqlStatus FillList(QTableView *grid, const ListQuery &query, const QStringList &captions)
{
    SetUpGrid(grid);
    auto *model = qobject_cast<ListModel *>(grid->model());
    if (!model) {
        model = new ListModel(grid);
        grid->setModel(model);
        followCurrentColumn(grid);
        followDataChanges(grid);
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
    if (auto *search = qobject_cast<SearchModel *>(model)) {
        followDataChanges(grid);
        QObject::connect(search, &SearchModel::refreshed, grid,
                         [grid](const QList<int> &placed) { placeRows(grid, placed, keptColumn(grid)); });
    }
}

void SelectFirstRow(QTableView *grid)
{
    startAtFirstRow(grid, grid->model(), keptColumn(grid));
}
