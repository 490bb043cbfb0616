#pragma once
// The form of the company and sales lists (Lists of Company Information,
// Prospects, Clients, Lists of Company Sales Information).
//
// Each list is a window with a menu and one grid that shows one of the lists
// of base/csv/CompanyExport.h, and is used alone: the main window is
// disabled while it is open. It can be resized and maximised, its grid with
// it. A double-click on a row, or Enter on it, opens the row as the list's
// first Edit command does on its name; Escape closes the list. Opening an
// open list loads it again in place
// (ShowReloaded). The screen keeps its own form (.ui), its menu handlers,
// its messages and its report (ReportPrinter::Print: the report layer sits
// above this one); it names its list and column widths when it sets itself
// up, and calls the steps below from its handlers with its own rules:
// opening the company of the chosen row, deleting the chosen row by its name
// and its hidden ID; the exports and Close are the form's own. A command that needs a company first
// checks that the current cell lies in the first column and that the grid
// holds a row (core/ListCommands.h).
#include "base/csv/CompanyExport.h"
#include "base/session/SessionContext.h"
#include "core/Messages.h"

#include <QMainWindow>
#include <QPair>
#include <functional>
#include <optional>

class QTableView;

class ListScreen : public QMainWindow
{
    Q_OBJECT
public:
    // Loads the list into the grid afresh: on opening, on opening again and
    // after a delete. A failing step is skipped: an empty grid is what the
    // user sees. The main window is disabled.
    void Form_Load();
    // "Export to CSV..." and "Export to Excel..." of the list
    // (core/ExportCommand.h).
    void mnuExport_Click();
    void mnuExportExcel_Click();
    void mnuClose_Click();

protected:
    // Where the company ID stands: not in the grid, in a hidden last column
    // (read by a delete), or among the list's own columns.
    enum class IdColumn { None, Hidden, Listed };
    // How a delete goes: the table it deletes from, the account type the row
    // must have (empty: any), the message when the grid is empty, the title
    // of the confirmation, whether it offers Cancel, and the message of a
    // failure, whose %1 is the database's reason.
    struct DeleteRule {
        QString table;
        QString accountType;
        QString noRowMessage;
        QString confirmTitle;
        MsgButtons buttons;
        QString failure;
    };

    explicit ListScreen(QWidget *parent = nullptr);

    // For the screen's constructor, after its form is set up: fits the
    // window to the screen, shapes the grid and loads the list. openRow is
    // the command that a double-click or Enter on a row runs.
    void setUpList(QTableView *grid, CompanyList list, const QList<int> &widthsInChars, IdColumn id, QAction *openRow);

    // Opens the company of the grid's current row with open and closes the
    // list, the origin flag set (ListCommands.h: OpenFromGrid).
    void openChosen(bool SessionContext::*flag, bool keepFlagWithoutRow,
                    const std::function<void(const QString &)> &open);
    // Deletes the chosen row after the confirmation: the row of that name and
    // that ID, not another of the same name. The row goes to the trash
    // (base/Trash.h) in the same transaction. Reloads the list unless the
    // user cancels or the delete fails.
    void deleteChosen(const DeleteRule &rule);
    // The name and ID of the chosen row's company, after the same checks as
    // a delete (noRowMessage when the grid holds no row).
    std::optional<QPair<QString, QString>> chosenCompany(const QString &noRowMessage);

    void closeEvent(QCloseEvent *event) override;

private:
    QTableView *m_grid = nullptr;
    CompanyList m_list = CompanyList::Companies;
    QList<int> m_widths;
    IdColumn m_id = IdColumn::None;
    int m_idColumn = -1;
};
