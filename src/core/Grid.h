#pragma once
// Read-only data grids: a table view over a snapshot query. Rows are fetched
// as the view needs them, so a large list shows its first rows at once.
#include "core/Sql.h"

#include <QStringList>
#include <QTableView>

// Fills the grid from a query; captions name the columns in order.
SqlStatus FillGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions);

// Shows a model of the caller's in the grid, with the settings FillGrid
// gives a grid (a search fills its model off the window's thread).
void SetGridModel(QTableView *grid, QAbstractItemModel *model);
// After the grid's rows were replaced: the current cell is the first row's,
// in the column that was current.
void SelectFirstRow(QTableView *grid);

// Sizes the grid's columns: each at least its caption's width, else the
// given number of average characters.
void SizeGridColumns(QTableView *grid, const QStringList &captions, const QList<int> &widthsInChars);

// The grid's current cell. NoRow is the failure of a grid that holds no row
// to read (the list is empty).
enum class GridCell { Ok, NoRow };
struct CurrentCell {
    GridCell state = GridCell::NoRow;
    int column = 0;
    QString text;
};
CurrentCell GridCurrentCell(QTableView *grid);

// Whether the current cell lies in the grid's first column. An empty grid's
// current column counts as the first.
bool GridCurrentInFirstColumn(QTableView *grid);
