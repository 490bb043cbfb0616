/*
 * Lists the import batches, newest first, and undoes a chosen one by moving its companies to the
 * trash. cmdUndo_Click takes the batch's key from a hidden grid column, reads which companies came
 * with it and which were changed since, asks the user, and hands the decision to UndoImportBatch.
 * The grid is then read again, so the batch shows as undone. The main window is disabled from
 * Form_Load until the window closes.
 */
#include "maintenance/frmImports.h"
#include "ui_frmImports.h"

#include "base/db/Sql.h"
#include "base/history/ImportBatch.h"
#include "base/session/Trail.h"
#include "core/Grid.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QSqlRecord>
#include <QCoreApplication>

namespace {
QString kTitle()
{
    return QCoreApplication::translate("frmImports", "Imports");
}
// The values are column positions and have to keep the order of the SELECT in LoadGrid. Key comes
// last, so that the six captions of kCaptions still match the visible columns.
enum Column { When, File, Imported, Skipped, User, Undone, Key };
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmImports", "When"),    QCoreApplication::translate("frmImports", "File"), QCoreApplication::translate("frmImports", "Imported"),
                            QCoreApplication::translate("frmImports", "Skipped"), QCoreApplication::translate("frmImports", "User"), QCoreApplication::translate("frmImports", "Undone")};
}
// The names of companies, at most a screenful, for a question.
QString NamesOf(const QStringList &ids)
{
    QStringList names;
    // With 17 IDs the question shows 15 names and then "and 2 more", which keeps the message box
    // within the screen.
    for (const QString &id : ids.mid(0, 15)) {
        QSqlRecord r;
        bool found = false;
        // The status is not looked at: after a failed read found is still false, and the ID stands
        // in for the name.
        ReadFirstRow(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?"), {id}, &r, &found);
        names << (found ? r.value(0).toString() : id);
    }
    if (ids.size() > 15)
        names << QCoreApplication::translate("frmImports", "and %1 more").arg(ids.size() - 15);
    return names.join(QStringLiteral("\n"));
}
} // namespace

frmImports::frmImports(QWidget *parent) : QWidget(parent), ui(new Ui::frmImports)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    connect(ui->cmdUndo, &QPushButton::clicked, this, &frmImports::cmdUndo_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmImports::cmdClose_Click);
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmImports::~frmImports()
{
    delete ui;
}

void frmImports::Form_Load()
{
    RecordModuleAccess(QStringLiteral("IMPORTS"));
    SetMainWindowEnabled(false);
    LoadGrid();
}

// Called on opening and again after an undo. The second sort key gives imports with the same time
// a fixed order.
void frmImports::LoadGrid()
{
    // A failing read leaves the grid empty; the batch's key is kept hidden.
    FillGrid(ui->DG,
             QStringLiteral("SELECT ITIME, IFILE, IROWS, ISKIPPED, IUSER, IUNDONE, IKEY FROM IMPORTS "
                            "ORDER BY ITIME DESC, %1 DESC")
                 .arg(RowKeyColumn()),
             {}, kCaptions() + QStringList{QStringLiteral("Key")});
    // Hiding the column affects only the view; cmdUndo_Click still reads the key from the model.
    ui->DG->setColumnHidden(Key, true);
    SizeGridColumns(ui->DG, kCaptions(), {22, 28, 9, 8, 14, 22});
}

void frmImports::cmdUndo_Click()
{
    const QModelIndex current = ui->DG->currentIndex();
    QAbstractItemModel *m = ui->DG->model();
    if (!current.isValid() || m->rowCount() == 0) {
        ShowMessage(QCoreApplication::translate("frmImports", "Please choose an import."), MsgIcon::Exclamation, MsgButtons::Ok, kTitle());
        return;
    }
    const QString key = m->index(current.row(), Key).data().toString();
    const QString file = m->index(current.row(), File).data().toString();
    // IUNDONE is empty until the batch has been undone, so any text in it means that there is
    // nothing left to undo.
    if (!m->index(current.row(), Undone).data().toString().isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmImports", "This import was undone already."), MsgIcon::Exclamation, MsgButtons::Ok, kTitle());
        return;
    }
    ImportCompanies companies;
    // The two lists are read before the question, as their sizes decide which question is asked.
    if (SqlStatus s = ReadImportCompanies(key, &companies); !s) {
        ShowError(QCoreApplication::translate("frmImports", "The import cannot be read: %1").arg(s.error));
        return;
    }
    // This value matters only when some companies were changed; the answer below then replaces it.
    bool keepChanged = true;
    // Of 40 imported companies with 3 changed, Yes asks for 40 to be trashed, No for 37 with 3
    // kept, and Cancel stops. In the text the counts are filled in before the file and company
    // names, so a %1 within a name is not taken for a place marker.
    if (!companies.changed.isEmpty()) {
        // Those changed since the import first: the user keeps them or takes
        // them too.
        const MsgResult answer = ShowMessage(
            QCoreApplication::translate("frmImports", "%1 of the %2 companies imported from %3 have been changed since:\n\n%4\n\n"
                           "Take them out too?\n\nYes takes them out with the others, No keeps them.")
                .arg(companies.changed.size())
                .arg(companies.all.size())
                .arg(file, NamesOf(companies.changed)),
            MsgIcon::Question, MsgButtons::YesNoCancel, kTitle());
        if (answer == MsgResult::Cancel)
            return;
        // Cancel has returned already, so anything but No here means that the changed companies go
        // too.
        keepChanged = answer == MsgResult::No;
    } else if (ShowMessage(QCoreApplication::translate("frmImports", "Move the %1 companies imported from %2 to the trash?")
                               .arg(companies.all.size())
                               .arg(file),
                           MsgIcon::Question, MsgButtons::YesNo, kTitle()) != MsgResult::Yes) {
        return;
    }
    int trashed = 0, kept = 0;
    // The counts come back from the undo itself and are what the closing message reports, not the
    // sizes of the lists read earlier.
    if (SqlStatus s = UndoImportBatch(key, keepChanged, &trashed, &kept); !s) {
        ShowError(QCoreApplication::translate("frmImports", "The import was not undone; nothing was changed: %1").arg(s.error));
        return;
    }
    // The fresh read fills the Undone column, which makes a second undo of this batch end at the
    // check above.
    LoadGrid();
    ShowMessage(QCoreApplication::translate("frmImports", "%1 companies moved to the trash, %2 kept.").arg(trashed).arg(kept),
                MsgIcon::Information, MsgButtons::Ok, kTitle());
}

void frmImports::cmdClose_Click()
{
    close();
}

void frmImports::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Goes with the disabling of the main window in Form_Load; without it the user would be left
    // with a window that takes no input.
    ReturnToMainWindow();
}
