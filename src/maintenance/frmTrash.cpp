/*
 * Lists the TRASH rows that have TMAIN = '1' and lets the user put the chosen one back or delete
 * it for good. A change in the name, kind or user filter runs LoadGrid, which builds the condition
 * and its bound values side by side and refills the grid. The key of each row's group travels in a
 * hidden last column, from which chosen() hands it to RestoreGroup or DeleteGroupForGood.
 * Form_Load disables the main window, and closeEvent returns to it.
 */
#include "maintenance/frmTrash.h"
#include "ui_frmTrash.h"

#include "base/db/Sql.h"
#include "base/session/Trail.h"
#include "base/history/Trash.h"
#include "core/Grid.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSqlRecord>
#include <QCoreApplication>

namespace {
QString kTitle()
{
    return QCoreApplication::translate("frmTrash", "Deleted Records");
}
QString kAll()
{
    return QCoreApplication::translate("frmTrash", "All");
}
// The kinds of the Kind filter and the table each stands for.
QList<QPair<QString, QString>> kKinds()
{
    // The order matters: LoadGrid looks a kind up by its place in the box less one, because All
    // stands first. Index 2 of the box is entry 1 here, the table sales.
    return QList<QPair<QString, QString>>{{QCoreApplication::translate("frmTrash", "Companies"), QStringLiteral("COMPANY")},
                                            {QCoreApplication::translate("frmTrash", "Sales records"), QStringLiteral("sales")}};
}
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmTrash", "Deleted"), QCoreApplication::translate("frmTrash", "By"), QCoreApplication::translate("frmTrash", "Kind"),
                            QCoreApplication::translate("frmTrash", "Company Name"), QStringLiteral("ID")};
}
} // namespace

frmTrash::frmTrash(QWidget *parent) : QWidget(parent), ui(new Ui::frmTrash)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    // The box is filled before the signals are connected: the first item moves the index from -1
    // to 0, which would otherwise run LoadGrid before Form_Load.
    ui->cboKind->addItem(kAll());
    for (const auto &kind : kKinds())
        ui->cboKind->addItem(kind.first);
    connect(ui->txtName, &QLineEdit::textChanged, this, &frmTrash::LoadGrid);
    connect(ui->cboKind, &QComboBox::currentIndexChanged, this, &frmTrash::LoadGrid);
    connect(ui->cboUser, &QComboBox::currentIndexChanged, this, &frmTrash::LoadGrid);
    connect(ui->cmdRestore, &QPushButton::clicked, this, &frmTrash::cmdRestore_Click);
    connect(ui->cmdPurge, &QPushButton::clicked, this, &frmTrash::cmdPurge_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmTrash::cmdClose_Click);
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmTrash::~frmTrash()
{
    delete ui;
}

void frmTrash::Form_Load()
{
    RecordModuleAccess(QStringLiteral("DELETED RECORDS"));
    SetMainWindowEnabled(false);
    {
        // The users who deleted something; a failing read offers All alone.
        const QSignalBlocker quiet(ui->cboUser);
        // Clearing and refilling move the current index; without the blocker LoadGrid would run in
        // the middle of it. The blocker ends with this block, and one load follows.
        ui->cboUser->clear();
        ui->cboUser->addItem(kAll());
        QList<QSqlRecord> users;
        ReadRows(QStringLiteral("SELECT DISTINCT DUSER FROM TRASH WHERE TMAIN = '1' ORDER BY DUSER"), {}, &users);
        for (const QSqlRecord &u : users)
            ui->cboUser->addItem(u.value(0).toString());
    }
    LoadGrid();
}

void frmTrash::LoadGrid()
{
    // This first test is always there, so each filter can add itself with AND. Each filter that
    // adds a "?" must add its value to binds at the same point, to keep the two in step.
    QString where = QStringLiteral("TMAIN = '1'");
    Binds binds;
    if (!ui->txtName->text().isEmpty()) {
        where += QStringLiteral(" AND RNAME %1 ?").arg(LikeOperator());
        binds << QLatin1Char('%') + ui->txtName->text() + QLatin1Char('%');
    }
    // Index 0 is All and -1 is no choice; neither narrows the list.
    if (const int kind = ui->cboKind->currentIndex(); kind > 0) {
        where += QStringLiteral(" AND TTABLE = ?");
        binds << kKinds().at(kind - 1).second;
    }
    if (ui->cboUser->currentIndex() > 0) {
        where += QStringLiteral(" AND DUSER = ?");
        binds << ui->cboUser->currentText();
    }
    // A failing read leaves the grid empty. The group's key is kept hidden
    // after the columns shown.
    FillGrid(ui->DG,
             QStringLiteral("SELECT DTIME, DUSER, CASE TTABLE WHEN 'COMPANY' THEN 'Company' ELSE 'Sales record' END, "
                            "RNAME, RID, TGROUP FROM TRASH WHERE %1 ORDER BY DTIME DESC, %2 DESC")
                 .arg(where, RowKeyColumn()),
             binds, kCaptions() + QStringList{QStringLiteral("Group")});
    // kCaptions() has five entries, so column 5 is TGROUP, the sixth column of the SELECT. A new
    // visible column needs a caption, a width and a place before TGROUP.
    ui->DG->setColumnHidden(int(kCaptions().size()), true);
    SizeGridColumns(ui->DG, kCaptions(), {22, 16, 14, 36, 14});
}

// Column 3 is RNAME. When it returns false the user has already been told and both outputs are
// untouched, so callers just return.
bool frmTrash::chosen(QString *group, QString *name) const
{
    const QModelIndex current = ui->DG->currentIndex();
    if (!current.isValid() || ui->DG->model()->rowCount() == 0) {
        ShowMessage(QCoreApplication::translate("frmTrash", "Please choose a deleted record."), MsgIcon::Exclamation, MsgButtons::Ok, kTitle());
        return false;
    }
    *group = ui->DG->model()->index(current.row(), int(kCaptions().size())).data().toString();
    *name = ui->DG->model()->index(current.row(), 3).data().toString();
    return true;
}

void frmTrash::cmdRestore_Click()
{
    RecordModuleAccess(QStringLiteral("RESTORE"));
    QString group, name;
    if (!chosen(&group, &name))
        return;
    if (SqlStatus s = RestoreGroup(group); !s) {
        ShowMessage(QCoreApplication::translate("frmTrash", "%1 cannot be restored: %2").arg(name, s.error), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle());
        return;
    }
    // The name was copied out by chosen(), so the message can still show it after the grid is
    // refilled.
    LoadGrid();
    ShowMessage(QCoreApplication::translate("frmTrash", "%1 is restored.").arg(name), MsgIcon::Information, MsgButtons::Ok, kTitle());
}

void frmTrash::cmdPurge_Click()
{
    QString group, name;
    if (!chosen(&group, &name))
        return;
    if (ShowMessage(QCoreApplication::translate("frmTrash", "Delete %1 for good? It cannot be restored afterwards.").arg(name),
                    MsgIcon::Exclamation, MsgButtons::YesNo, kTitle()) != MsgResult::Yes)
        return;
    if (SqlStatus s = DeleteGroupForGood(group); !s) {
        ShowError(QCoreApplication::translate("frmTrash", "The deleted record cannot be removed: %1").arg(s.error));
        return;
    }
    LoadGrid();
}

void frmTrash::cmdClose_Click()
{
    close();
}

// Every way of closing the window passes here, not just the Close button, so the return to the
// main window belongs here.
void frmTrash::closeEvent(QCloseEvent *event)
{
    event->accept();
    ReturnToMainWindow();
}
