#pragma once
// How every grid paints: each cell as one line of text cut with "…" when it
// is too wide, drawn once into an image and copied after that; the grid's
// background only beyond its last row and column; the focus frame drawn once
// for its size.
#include <QTableView>
#include <QTreeView>

// Sets the grid's style, its cells' painter and its background up; done once
// for each grid by SetUpGrid.
void SetUpGridPainting(QTableView *grid);

// A tree's cells painted the same way, without the grid's lines, each in its
// item's colour and font; the tree keeps its own style and background.
void SetUpTreePainting(QTreeView *tree);
