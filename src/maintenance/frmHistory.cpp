/*
 * Lists the stored changes of one record in a paged grid, puts the old value of a chosen field
 * back and prints the list. displaydata sets the record's ID, its name and the callback that the
 * other methods rely on, so it has to run before them. A put-back is written as a tracked change
 * in a transaction; after the commit the grid is read again and the caller's callback runs.
 */
#include "maintenance/frmHistory.h"
#include "ui_frmHistory.h"

#include "base/db/Sql.h"
#include "base/history/History.h"
#include "core/Grid.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// The texts are functions, not constants, so that they are translated when they are used and not
// before a translator is installed.
QString kTitle()
{
    return QCoreApplication::translate("frmHistory", "History");
}
// LoadGrid writes this text into the Field column and cmdPutBack_Click compares with it, so both
// have to use this one function.
QString kWholeRecord()
{
    return QCoreApplication::translate("frmHistory", "(whole record)");
}
// The values are column positions: they have to keep the order of kCaptions and of the columns
// that the history query returns.
enum Column { When, User, Source, Table, Field, Old, New };
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmHistory", "When"),  QCoreApplication::translate("frmHistory", "User"),      QCoreApplication::translate("frmHistory", "Source"),
                            QCoreApplication::translate("frmHistory", "Table"), QCoreApplication::translate("frmHistory", "Field"),     QCoreApplication::translate("frmHistory", "Old Value"),
                            QCoreApplication::translate("frmHistory", "New Value")};
}
} // namespace

frmHistory::frmHistory(QWidget *parent) : QWidget(parent), ui(new Ui::frmHistory)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    connect(ui->cmdPutBack, &QPushButton::clicked, this, &frmHistory::cmdPutBack_Click);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmHistory::cmdPrint_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmHistory::cmdClose_Click);
    SetUpGrid(ui->DG);
    adjustSize();
    setFixedSize(sizeHint());
}

frmHistory::~frmHistory()
{
    delete ui;
}

void frmHistory::displaydata(const QString &id, const QString &name, std::function<void()> changed)
{
    m_id = id;
    m_name = name;
    m_changed = std::move(changed);
    // Both values go in with one arg call, so a %2 within the name is not taken for a place
    // marker.
    ui->lblRecord->setText(QStringLiteral("%1   ID %2").arg(name, id));
    setWindowTitle(QCoreApplication::translate("frmHistory", "History of %1").arg(name));
    // The main window stays disabled while the history is open; closeEvent goes back to it through
    // ReturnToMainWindow.
    SetMainWindowEnabled(false);
    LoadGrid();
}

void frmHistory::LoadGrid()
{
    // The newest lines are read first, the older ones as the grid scrolls to
    // them; a failing read says why and leaves the grid empty.
    const SqlStatus s = FillPagedGrid(
        ui->DG,
        RecordHistorySql(QStringLiteral("CASE HFIELD WHEN '%1' THEN '%2' ELSE HFIELD END").arg(WholeRow, kWholeRecord())),
        {m_id}, kCaptions());
    // The window stays open after a failure, and the columns are still sized below.
    if (!s)
        ShowError(QCoreApplication::translate("frmHistory", "The history cannot be read from the database.\n\n%1").arg(s.error));
    SizeGridColumns(ui->DG, kCaptions(), {22, 14, 18, 11, 14, 20, 20});
}

void frmHistory::cmdPutBack_Click()
{
    const QModelIndex current = ui->DG->currentIndex();
    QAbstractItemModel *m = ui->DG->model();
    if (!current.isValid() || m->rowCount() == 0) {
        ShowMessage(QCoreApplication::translate("frmHistory", "Please choose a line of the history."), MsgIcon::Exclamation, MsgButtons::Ok,
                    kTitle());
        return;
    }
    // The cells are read as text before anything is changed, because LoadGrid refills the grid
    // later on.
    auto cell = [&](int column) { return m->index(current.row(), column).data().toString(); };
    const QString field = cell(Field), table = cell(Table), old = cell(Old);
    // Such a line names no single column, so there is no one value to put back.
    if (field == kWholeRecord()) {
        ShowMessage(QCoreApplication::translate("frmHistory", "This line is a whole record stored; choose the line of one field."),
                    MsgIcon::Exclamation, MsgButtons::Ok, kTitle());
        return;
    }
    if (ShowMessage(QCoreApplication::translate("frmHistory", "Put back the old value of %1, \"%2\"?").arg(field, old), MsgIcon::Question,
                    MsgButtons::YesNo, kTitle()) != MsgResult::Yes)
        return;
    // An edit like any other: the field's line says so.
    ChangeScope scope(ChangeSource::PutBack);
    Transaction tx;
    // The steps below run only while the status is good, so the first failure is the one reported
    // and commit is not reached after it.
    SqlStatus s = tx.status();
    bool found = false;
    if (s)
        s = ChangeTrackedRow(table, QStringLiteral("ID = ?"), {m_id}, {{field, old}}, &found);
    // An update that matches no row is no database error, so it is turned into one here; otherwise
    // the user would be told that the value was put back.
    if (s && !found)
        s = SqlStatus::failure(QCoreApplication::translate("frmHistory", "The record is no longer stored; it may have been deleted meanwhile."));
    if (s)
        s = tx.commit();
    if (!s) {
        ShowError(QCoreApplication::translate("frmHistory", "The old value cannot be put back: %1").arg(s.error));
        return;
    }
    // The put-back has added a line of its own, which the grid has to show.
    LoadGrid();
    // The callback may be empty. It runs only after the commit, so the caller reads the stored
    // value.
    if (m_changed)
        m_changed();
    ShowMessage(QCoreApplication::translate("frmHistory", "The old value of %1 is put back.").arg(field), MsgIcon::Information, MsgButtons::Ok,
                kTitle());
}

void frmHistory::cmdPrint_Click()
{
    // The report is narrowed to this record: ID 42 gives the filter {history.rid} = '42'.
    rptHistory.Print(QCoreApplication::translate("frmHistory", "History of %1").arg(m_name), QStringLiteral("history.rpt"),
                     QStringLiteral("{history.rid} = '%1'").arg(m_id));
}

void frmHistory::cmdClose_Click()
{
    close();
}

void frmHistory::closeEvent(QCloseEvent *event)
{
    event->accept();
    ReturnToMainWindow();
}
