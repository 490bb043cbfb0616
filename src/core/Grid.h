#pragma once
// Read-only data grids. A list reads its rows a page at a time, by its sort
// order, as the view needs them, and keeps only the pages around what is
// shown (ListModel); a search's grid shows the rows of its newest text, a
// page at a time, read off the window's thread (SearchModel); a grid filled
// from a statement (the system log) reads its rows as the view needs them.
// Every grid is set up the same way: no row header, rows of one height, cells
// drawn as one line of text cut with "…" when it is too wide (GridPainter).
#include "base/db/Sql.h"
#include "base/models/ListModel.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <QTableView>

// Sets a grid up as every list and search shows it. Running it again on the
// same grid changes nothing.
void SetUpGrid(QTableView *grid);

// Fills the grid from a statement, its rows read as the view needs them;
// captions name the columns in order.
SqlStatus FillGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions);

// How a column's stored text is shown (a date in the user's locale).
using ScreenText = std::function<QString(const QString &)>;
// Fills the grid from a statement ordered so that each row has one place,
// without a LIMIT of its own: its first page at once, each next page as the
// view scrolls to it (all the rest when the scroll bar is dragged to its
// end). `shown` gives the columns whose stored text the screen shows in
// another form; the model's edit role keeps the stored value.
SqlStatus FillPagedGrid(QTableView *grid, const QString &sql, const Binds &binds, const QStringList &captions,
                        const QHash<int, ScreenText> &shown = {});

// Fills a list grid; captions name the columns in order. The current cell
// goes to the first row, in the column the user was in.
SqlStatus FillList(QTableView *grid, const ListQuery &query, const QStringList &captions);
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
