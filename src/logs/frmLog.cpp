/*
 * Shows the log rows of one day and lets the user view, print or delete them. Deleting sets State
 * to "0" and removes nothing: the grid and the normal reports select "1", the report of deleted
 * logs "0". The date picker drives the grid, the deletes and the day's report through
 * pickedDateText(). Opening the window disables the main window, and closeEvent hands control back
 * to it.
 */
#include "logs/frmLog.h"
#include "ui_frmLog.h"

#include "base/time/ScreenDates.h"
#include "base/time/Clock.h"
#include "core/Grid.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/app/Settings.h"
#include "base/db/Sql.h"
#include "logs/frmLogViewer.h"
#include "base/session/Trail.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QCoreApplication>

namespace {
const QString kSystemTitle = QStringLiteral("Kelvo System");

void denyToday()
{
    ShowMessage(QCoreApplication::translate("frmLog", "System Logs deletion for the day denied."), MsgIcon::Critical, MsgButtons::Ok,
                QStringLiteral("Kelvo System Security"));
}

void askForKey()
{
    ShowMessage(QCoreApplication::translate("frmLog", "Please click on the Log Key."), MsgIcon::Information, MsgButtons::Ok);
}

void noRecord()
{
    ShowMessage(QCoreApplication::translate("frmLog", "No record to view."), MsgIcon::Exclamation, MsgButtons::Ok);
}
} // namespace

frmLog::frmLog(QWidget *parent) : QWidget(parent), ui(new Ui::frmLog)
{
    ui->setupUi(this);
    ui->dtpDate->setDisplayFormat(PickerDateFormat());
    MakeResizableWindow(this);

    connect(ui->dtpDate, &QDateEdit::dateChanged, this, &frmLog::dtpDate_Change);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmLog::cmdDelete_Click);
    connect(ui->cmdDeleteA, &QPushButton::clicked, this, &frmLog::cmdDeleteA_Click);
    connect(ui->cmdView, &QPushButton::clicked, this, &frmLog::cmdView_Click);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmLog::cmdPrint_Click);
    connect(ui->cmdPrintAll, &QPushButton::clicked, this, &frmLog::cmdPrintAll_Click);
    connect(ui->cmdViewDel, &QPushButton::clicked, this, &frmLog::cmdViewDel_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmLog::cmdClose_Click);
    // Runs before adjustSize(), because LoadGrid sets the minimum width from which the window's
    // size is worked out.
    Form_Load();
    // It opens at the size its grid asks for, and grows and shrinks with the
    // window.
    adjustSize();
    // Replaces the wide minimum that LoadGrid set for the opening size, so that the window can be
    // made smaller than that.
    ui->DataGrid1->setMinimumSize(ui->DataGrid1->minimumSizeHint());
    FitToScreen(this);
}

frmLog::~frmLog()
{
    delete ui;
}

void frmLog::Form_Load()
{
    {
        // Without the blocker, setDate would call dtpDate_Change and the grid would be filled
        // twice.
        const QSignalBlocker quiet(ui->dtpDate);
        ui->dtpDate->setDate(Today());
    }
    RecordModuleAccess(QStringLiteral("SYSTEM LOGS"), QStringLiteral("SYSTEM LOGS"));
    SetMainWindowEnabled(false);
    LoadGrid();
}

// The day is compared as text, so this format must match what the Date column holds: 5 March
// becomes 03/05/ and the four-digit year. The report's filter uses the same text.
QString frmLog::pickedDateText() const
{
    return ui->dtpDate->date().toString(QStringLiteral("MM/dd/yyyy"));
}

bool frmLog::pickedDayIsToday() const
{
    return ui->dtpDate->date() == Today();
}

void frmLog::LoadGrid()
{
    // A failing read leaves the grid empty.
    FillGrid(
        ui->DataGrid1,
        QStringLiteral("SELECT %1, %2, %3, Login, logout, module FROM log WHERE %2 = ? AND State = ? ORDER BY Login")
            .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("Date")), Col(QStringLiteral("User"))),
        {pickedDateText(), QStringLiteral("1")},
        {QCoreApplication::translate("frmLog", "LOG KEY"), QCoreApplication::translate("frmLog", "DATE"), QCoreApplication::translate("frmLog", "USERNAME"), QCoreApplication::translate("frmLog", "LOGIN TIME"),
         QCoreApplication::translate("frmLog", "LOGOUT TIME"), QCoreApplication::translate("frmLog", "ACCESSED FILES")});
    QHeaderView *header = ui->DataGrid1->horizontalHeader();
    header->setStretchLastSection(true);
    const int columns = ui->DataGrid1->model()->columnCount();
    // Leaves out the last column, which stretches over the remaining room.
    for (int c = 0; c + 1 < columns; ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The grid is at least as wide as every caption, the last one's too,
    // whatever the language.
    int width = ui->DataGrid1->verticalHeader()->isVisible() ? ui->DataGrid1->verticalHeader()->width() : 0;
    // The columns must have their final widths before they are added up below.
    ui->DataGrid1->resizeColumnsToContents();
    // The last column counts with the width its caption needs, since its present size depends on
    // the window. Widths of 60, 80, 90, 70 and 70 with a last caption of 120 give 490.
    for (int c = 0; c < columns; ++c)
        width += c + 1 < columns ? header->sectionSize(c) : header->sectionSizeHint(c);
    // Adds the frame on both sides and room for the vertical scroll bar, which would otherwise
    // cover part of the last column.
    ui->DataGrid1->setMinimumWidth(width + 2 * ui->DataGrid1->frameWidth() +
                                   ui->DataGrid1->verticalScrollBar()->sizeHint().width());
}

void frmLog::dtpDate_Change()
{
    LoadGrid();
}

void frmLog::cmdDelete_Click()
{
    // The current cell must be in the key column, because its text is used below as the Key to
    // look for.
    if (!GridCurrentInFirstColumn(ui->DataGrid1)) {
        askForKey();
        return;
    }
    if (ShowMessage(QCoreApplication::translate("frmLog", "Delete selected log?"), MsgIcon::Exclamation, MsgButtons::YesNo, kSystemTitle) !=
        MsgResult::Yes)
        return;
    // Tested after the question and before the table is touched, so a day that is still running
    // keeps its rows.
    if (pickedDayIsToday()) {
        denyToday();
        return;
    }
    const CurrentCell cell = GridCurrentCell(ui->DataGrid1);
    if (cell.state == GridCell::NoRow) {
        noRecord();
        return;
    }
    // A deleted row stays in the table, marked.
    if (SqlStatus s = ChangeFirstRow(
            QStringLiteral("log"),
            QStringLiteral("%1 = ? AND %2 = ?").arg(Col(QStringLiteral("Date")), Col(QStringLiteral("Key"))),
            {pickedDateText(), cell.text}, {{QStringLiteral("State"), QStringLiteral("0")}});
        !s) {
        ShowError(QCoreApplication::translate("frmLog", "The log cannot be marked as deleted: %1").arg(s.error));
        return;
    }
    // The marked row no longer has State "1" and so drops out of the grid.
    LoadGrid();
    ShowMessage(QCoreApplication::translate("frmLog", "Selected system log deleted!"), MsgIcon::Information, MsgButtons::Ok, kSystemTitle);
}

void frmLog::cmdDeleteA_Click()
{
    if (ShowMessage(QCoreApplication::translate("frmLog", "Delete system logs for the day?"), MsgIcon::Exclamation, MsgButtons::YesNo,
                    kSystemTitle) != MsgResult::Yes)
        return;
    // The same rule as for a single row: today's logs cannot be deleted.
    if (pickedDayIsToday()) {
        denyToday();
        return;
    }
    // Every row of the day, live or marked already.
    if (SqlStatus s = Exec(QStringLiteral("UPDATE log SET State = ? WHERE %1 = ?").arg(Col(QStringLiteral("Date"))),
                           {QStringLiteral("0"), pickedDateText()});
        !s) {
        ShowError(QCoreApplication::translate("frmLog", "The logs of the day cannot be marked as deleted: %1").arg(s.error));
        return;
    }
    LoadGrid();
    ShowMessage(QCoreApplication::translate("frmLog", "System Logs deleted!"), MsgIcon::Information, MsgButtons::Ok, kSystemTitle);
}

void frmLog::cmdView_Click()
{
    if (!GridCurrentInFirstColumn(ui->DataGrid1)) {
        askForKey();
        return;
    }
    // As in cmdDelete_Click, the text of this cell is the key, here handed to the viewer.
    const CurrentCell cell = GridCurrentCell(ui->DataGrid1);
    if (cell.state == GridCell::NoRow) {
        noRecord();
        return;
    }
    frmLogViewer *viewer = OpenInstance<frmLogViewer>();
    // The viewer belongs to this window, which it disables.
    SetOwnerWindow(viewer, this);
    // The record is loaded before the viewer is brought to the front, so that it does not appear
    // empty first.
    viewer->displaydata(cell.text);
    ShowInFront(viewer);
    viewer->setFocus();
}

void frmLog::cmdPrint_Click()
{
    // The filter names the picked day and State "1", the same two conditions as the grid's query,
    // so the report covers the rows that the grid selects.
    rptLogs.Print(QCoreApplication::translate("frmLog", "System Logs for the day"), QStringLiteral("logs.rpt"),
                  QStringLiteral("{log.date} = '") + pickedDateText() + QStringLiteral("'  and {log.state} = '") +
                      QStringLiteral("1") + QStringLiteral("'"));
}

void frmLog::cmdPrintAll_Click()
{
    // Has no condition on the date: the live rows of all days are printed, whatever the picker
    // shows.
    rptLogs.Print(QCoreApplication::translate("frmLog", "All System Logs"), QStringLiteral("logS.rpt"),
                  QStringLiteral("{log.state} = '") + QStringLiteral("1") + QStringLiteral("' "));
}

void frmLog::cmdViewDel_Click()
{
    // Prints the rows that the two delete buttons have marked, again for all days.
    rptLogs.Print(QCoreApplication::translate("frmLog", "Deleted System Logs"), QStringLiteral("logS.rpt"),
                  QStringLiteral("{log.state} = '") + QStringLiteral("0") + QStringLiteral("' "));
}

void frmLog::cmdClose_Click()
{
    // Goes through closeEvent, so the button and the window's own close control end in the same
    // steps.
    close();
}

void frmLog::closeEvent(QCloseEvent *event)
{
    // The detail viewer goes with the browser.
    if (frmLogViewer *viewer = ExistingInstance<frmLogViewer>())
        viewer->close();
    event->accept();
    // Form_Load disabled the main window, so each accepted close has to come through here.
    ReturnToMainWindow();
}
