#include "core/ListCommands.h"
#include "core/Screens.h"

#include "core/Grid.h"
#include "core/Messages.h"

namespace {
bool inFirstColumn(QTableView *grid)
{
    if (GridCurrentInFirstColumn(grid))
        return true;
    ShowMessage(QStringLiteral("Please select Company name!"), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Kelvo System"));
    return false;
}
} // namespace

bool OpenFromGrid(QTableView *grid, bool SessionContext::*flag, bool keepFlagWithoutRow,
                  const std::function<void(const QString &)> &open)
{
    if (!inFirstColumn(grid))
        return false;
    Session().*flag = true;
    const CurrentCell cell = GridCurrentCell(grid);
    if (cell.state == GridCell::NoRow) {
        ShowMessage(QStringLiteral("No Record Found!"), MsgIcon::Exclamation);
        if (!keepFlagWithoutRow)
            Session().*flag = false;
        return false;
    }
    // The record opens in the main window, which is enabled first: a field
    // of a disabled window cannot take the keyboard.
    SetMainWindowEnabled(true);
    open(cell.text);
    return true;
}

std::optional<QString> CompanyNameFromGrid(QTableView *grid, const QString &noRowMessage)
{
    if (!inFirstColumn(grid))
        return std::nullopt;
    const CurrentCell cell = GridCurrentCell(grid);
    if (cell.state == GridCell::NoRow) {
        ShowMessage(noRowMessage, MsgIcon::Exclamation);
        return std::nullopt;
    }
    return cell.text;
}
