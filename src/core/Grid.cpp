#include "core/Grid.h"

#include "base/time/ScreenDates.h"

#include "core/GridPainter.h"

#include "base/db/DataChanges.h"
#include "base/models/PagedQueryModel.h"
#include "base/models/SearchModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimer>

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

// The grid's view learns of the rest of a long list's rows (below), the
// current cell and the row at the top of the view kept.
void showWholeList(QTableView *grid)
{
    auto *list = qobject_cast<ListModel *>(grid->model());
    if (!list || list->rowsWaiting() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int column = current.isValid() ? current.column() : keptColumn(grid);
    const QList<int> placed{current.isValid() ? current.row() : -1, grid->rowAt(0)};
    list->showAllRows();
    placeRows(grid, placed, column);
}

// A long list's view learns of the rows after its first ones
// (ListModel::rowsShownFirst) once the grid has painted, or after a moment
// when it does not paint (a window not shown): setting them up takes a view
// about 10 ms a million rows, and the first rows show without waiting for it.
// Ctrl+End and a press on the scroll bar take the whole list at once.
class RestOfListAfterPaint : public QObject
{
public:
    RestOfListAfterPaint(QTableView *grid, ListModel *model) : QObject(model), m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
        QTimer::singleShot(250, this, &RestOfListAfterPaint::showRest);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint, once its pixels went out.
            QTimer::singleShot(0, this, &RestOfListAfterPaint::showRest);
        }
        return false;
    }

private:
    void showRest()
    {
        showWholeList(m_grid);
        deleteLater();
    }
    QTableView *m_grid;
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
        showWholeList(grid);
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
        // A drag of the handle spans the whole list.
        QObject::connect(grid->verticalScrollBar(), &QScrollBar::sliderPressed, grid,
                         [grid] { showWholeList(grid); });
    }
    const int keepColumn = keptColumn(grid);
    const SqlStatus s = model->setQuery(query, captions);
    startAtFirstRow(grid, model, keepColumn);
    if (model->rowsWaiting() > 0)
        new RestOfListAfterPaint(grid, model);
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
