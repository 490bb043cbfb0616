#pragma once
// The first steps that the list and search commands share on a grid of
// companies: the current cell must lie in the first column (else "Please
// select Company name!"), and the grid must hold a row.
#include "base/session/SessionContext.h"

#include <QString>
#include <QTableView>
#include <functional>
#include <optional>

// Opens the company of the grid's current row: sets the origin flag, then
// enables the main window, where the record opens, and calls open with the
// company name. A grid without a row shows "No Record
// Found!" and clears the flag again, unless keepFlagWithoutRow. Returns
// whether open was called.
bool OpenFromGrid(QTableView *grid, bool SessionContext::*flag, bool keepFlagWithoutRow,
                  const std::function<void(const QString &)> &open);

// The company name of the grid's current row, for a delete; noRowMessage is
// shown when the grid holds no row.
std::optional<QString> CompanyNameFromGrid(QTableView *grid, const QString &noRowMessage);

// A double-click on any cell of a row, or Enter on the grid's current row,
// opens that row: the current cell moves to the row's company name and open
// runs, as the command does on that cell.
void OpenRowOnActivation(QTableView *grid, const std::function<void()> &open);
