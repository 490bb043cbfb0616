/*
 * Turns the current cell of a company grid into an opened record or a name to delete. Both
 * commands check the column first and then the row, and a failed check tells the user itself, so
 * the caller only has to stop. Double-click and Enter first move the current cell to the first
 * column, where the column check expects it.
 */
#include "core/ListCommands.h"
#include "core/Screens.h"

#include "core/Grid.h"
#include "core/Messages.h"

#include <QKeyEvent>
#include <QCoreApplication>

namespace {
// Enter on the grid opens its current row.
class EnterOpensRow : public QObject
{
public:
    EnterOpensRow(QTableView *grid, std::function<void()> open) : QObject(grid), m_open(std::move(open)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier, so that one is masked out; with Shift, Ctrl
        // or Alt held the key stays with the grid.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *grid = static_cast<QTableView *>(watched);
        const QModelIndex current = grid->currentIndex();
        if (!current.isValid())
            return false;
        grid->setCurrentIndex(current.sibling(current.row(), 0));
        m_open();
        return true;
    }

private:
    std::function<void()> m_open;
};

bool inFirstColumn(QTableView *grid)
{
    if (GridCurrentInFirstColumn(grid))
        return true;
    ShowMessage(QCoreApplication::translate("ListCommands", "Please select Company name!"), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Kelvo System"));
    return false;
}
} // namespace

bool OpenFromGrid(QTableView *grid, bool SessionContext::*flag, bool keepFlagWithoutRow,
                  const std::function<void(const QString &)> &open)
{
    if (!inFirstColumn(grid))
        return false;
    // Set only after the column check: a wrong column leaves the flag as it was, while a missing
    // row may have to undo it below.
    Session().*flag = true;
    const CurrentCell cell = GridCurrentCell(grid);
    if (cell.state == GridCell::NoRow) {
        ShowMessage(QCoreApplication::translate("ListCommands", "No Record Found!"), MsgIcon::Exclamation);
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

void OpenRowOnActivation(QTableView *grid, const std::function<void()> &open)
{
    grid->installEventFilter(new EnterOpensRow(grid, open));
    // The grid is the connection's context and the filter's parent, so both end with it; each
    // holds its own copy of open.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid, [grid, open](const QModelIndex &cell) {
        if (!cell.isValid())
            return;
        // A double-click in row 4, column 3 makes row 4, column 0 current before open runs.
        grid->setCurrentIndex(cell.sibling(cell.row(), 0));
        open();
    });
}
