#include "core/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// The current column of a grid, kept also while it holds no row.
const char *kColumn = "vantoraCurrentColumn";
} // namespace

SqlStatus FillGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    if (!model) {
        model = new QSqlQueryModel(grid);
        grid->setModel(model);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setAlternatingRowColors(true);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                         [grid](const QModelIndex &current) {
                             if (current.isValid())
                                 grid->setProperty(kColumn, current.column());
                         });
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
    const int keepColumn = grid->property(kColumn).isValid() ? grid->property(kColumn).toInt() : 0;
    QSqlQuery q(DbConnection());
    q.setForwardOnly(false);
    if (!q.prepare(sql)) {
        model->clear();
        return SqlStatus::failure(q.lastError().text());
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        model->clear();
        return SqlStatus::failure(q.lastError().text());
    }
    model->setQuery(std::move(q));
    for (int i = 0; i < captions.size() && i < model->columnCount(); ++i)
        model->setHeaderData(i, Qt::Horizontal, captions.at(i));
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, qMin(keepColumn, model->columnCount() - 1)));
    grid->setProperty(kColumn, model->rowCount() > 0 ? qMin(keepColumn, model->columnCount() - 1) : keepColumn);
    return {};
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
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid](const QModelIndex &current) {
                         if (current.isValid())
                             grid->setProperty(kColumn, current.column());
                     });
}

void SelectFirstRow(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    const int keepColumn = grid->property(kColumn).isValid() ? grid->property(kColumn).toInt() : 0;
    const int column = model->columnCount() > 0 ? qMin(keepColumn, model->columnCount() - 1) : keepColumn;
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, column));
    grid->setProperty(kColumn, model->rowCount() > 0 ? column : keepColumn);
}
