/*
 * Deletes a user from sysusers and passes that user's open activities to another one. PopComboBox
 * loads the lists, cboUsers_Click shows the level of the chosen user, and fillTakeOver rebuilds
 * the list of possible successors from the other names. cmdDelete_Click reads the user again
 * before acting, as the lists may be out of date, then makes the hand-over and the delete in one
 * transaction. Afterwards the lists are loaded again and the window stays open for another delete.
 */
#include "users/frmDelUser.h"
#include "ui_frmDelUser.h"

#include "core/Messages.h"
#include "core/Screens.h"
#include "base/db/Sql.h"
#include "base/followups/Activities.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "users/UserRules.h"
#include "users/UserScreens.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
const QString Title = QStringLiteral("Kelvo System");
const QString Administrator = QStringLiteral("ADMINISTRATOR");
} // namespace

frmDelUser::frmDelUser(QWidget *parent) : QWidget(parent), ui(new Ui::frmDelUser)
{
    ui->setupUi(this);
    // Choosing a name with the mouse or the arrow keys shows its level.
    connect(ui->cboUsers, &QComboBox::currentIndexChanged, this, &frmDelUser::cboUsers_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmDelUser::cmdDelete_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmDelUser::cmdClose_Click);
    // Filling the lists first lets SetUpUserWindow size the window to their contents.
    Form_Load();
    SetUpUserWindow(this);
}

frmDelUser::~frmDelUser()
{
    delete ui;
}

void frmDelUser::Form_Load()
{
    PopComboBox();
    SetMainWindowEnabled(false);
}

void frmDelUser::PopComboBox()
{
    // Clearing and filling the list changes its current index, which would run cboUsers_Click, and
    // with it a query, on a half-filled list. With the signals blocked, the direct call at the end
    // does that work once.
    const QSignalBlocker blockUsers(ui->cboUsers);
    ui->cboLevel->clear();
    ui->cboUsers->clear();
    QList<QSqlRecord> levels, users;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserLevel FROM UserAccess"), {}, &levels); !s)
        ShowError(QCoreApplication::translate("frmDelUser", "The user levels cannot be read: %1").arg(s.error));
    for (const QSqlRecord &r : levels)
        ui->cboLevel->addItem(r.value(0).toString());
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserName FROM sysusers ORDER BY UserName"), {}, &users); !s)
        ShowError(QCoreApplication::translate("frmDelUser", "The list of users cannot be read: %1").arg(s.error));
    for (const QSqlRecord &r : users)
        ui->cboUsers->addItem(r.value(0).toString());
    // An empty list, after a failed read for instance, gets index -1, which cboUsers_Click takes
    // as no user chosen.
    ui->cboUsers->setCurrentIndex(ui->cboUsers->count() > 0 ? 0 : -1);
    cboUsers_Click();
}

void frmDelUser::cboUsers_Click()
{
    // A level that UserAccess does not list shows as none.
    int level = -1;
    // FindUser is used and not LookUpUser, so a failed read shows no level instead of a message
    // for each name passed with the arrow keys.
    if (ui->cboUsers->currentIndex() >= 0) {
        std::optional<StoredUser> user;
        if (FindUser(ui->cboUsers->currentText(), &user) && user)
            level = ui->cboLevel->findText(user->level, Qt::MatchExactly);
    }
    ui->cboLevel->setCurrentIndex(level);
    fillTakeOver();
}

// Expects cboUsers to be filled, as the names are copied from it without a query. It runs again on
// each change of user, because the chosen one must not be offered as their own successor.
void frmDelUser::fillTakeOver()
{
    const QString chosen = ui->cboUsers->currentText();
    // Has to be read before the clear() below, which loses it.
    const QString kept = ui->cboTakeOver->currentText();
    ui->cboTakeOver->clear();
    for (int i = 0; i < ui->cboUsers->count(); ++i)
        if (ui->cboUsers->itemText(i) != chosen)
            ui->cboTakeOver->addItem(ui->cboUsers->itemText(i));
    // The one chosen before, else the signed-in user, else ADMINISTRATOR.
    for (const QString &name : {kept, Session().CurrentUser, Administrator})
        if (const int at = ui->cboTakeOver->findText(name, Qt::MatchExactly); !name.isEmpty() && at >= 0) {
            // Take the users ADMINISTRATOR, ANA and BEN, with BEN signed in. Choosing ANA leaves
            // ADMINISTRATOR and BEN, and BEN is preselected at index 1. Choosing BEN next removes
            // that name from the list, so the search falls through to ADMINISTRATOR at index 0.
            ui->cboTakeOver->setCurrentIndex(at);
            break;
        }
}

void frmDelUser::cmdDelete_Click()
{
    RecordModuleAccess(QStringLiteral("DELETE USER"));

    // Counts the names in the list as last loaded. With two or more, fillTakeOver has at least one
    // other name to offer.
    if (ui->cboUsers->count() < 2) {
        ShowMessage(QCoreApplication::translate("frmDelUser", "At least a single user must exist. Deletion will not proceed."),
                    MsgIcon::Exclamation, MsgButtons::Ok, Title);
        return;
    }
    if (ShowMessage(QCoreApplication::translate("frmDelUser", "Delete selected user?"), MsgIcon::Question, MsgButtons::YesNo, Title) !=
        MsgResult::Yes)
        return;

    const QString name = ui->cboUsers->currentText();
    std::optional<StoredUser> user;
    // False means that the read failed and was reported. A successful read with no row is the
    // separate case below, where the list is reloaded to drop the stale name.
    if (!LookUpUser(name, &user))
        return;
    if (!user) {
        ShowMessage(QCoreApplication::translate("frmDelUser", "User not found!"), MsgIcon::Critical, MsgButtons::Ok, QCoreApplication::translate("frmDelUser", "Security"));
        PopComboBox();
        return;
    }
    // Compares the name as stored in the row. It comes before the activities are counted, so
    // nobody is asked about a hand-over that cannot happen.
    if (user->name == Administrator) {
        ShowMessage(QCoreApplication::translate("frmDelUser", "You cannot delete the Administrator!"), MsgIcon::Critical, MsgButtons::Ok,
                    QCoreApplication::translate("frmDelUser", "Security"));
        return;
    }
    // The user's open activities go to the one chosen, with the delete.
    int open = 0;
    if (SqlStatus s = CountOpenActivities(name, &open); !s) {
        ShowError(QCoreApplication::translate("frmDelUser", "The user's activities cannot be read: %1").arg(s.error));
        return;
    }
    const QString takeOver = ui->cboTakeOver->currentText();
    // A user without open activities needs no successor, so both the choice and the second
    // question are skipped.
    if (open > 0) {
        if (takeOver.isEmpty() || takeOver == name) {
            ShowMessage(QCoreApplication::translate("frmDelUser", "Please choose who takes over the open activities."), MsgIcon::Exclamation,
                        MsgButtons::Ok, Title);
            return;
        }
        if (ShowMessage(
                QCoreApplication::translate("frmDelUser", "%1 has %2 open activities. Hand them over to %3?").arg(name).arg(open).arg(takeOver),
                MsgIcon::Question, MsgButtons::YesNo, Title) != MsgResult::Yes)
            return;
    }
    // Stays 0 unless the DELETE removes a row, and decides below between the success message and
    // "User not found!".
    int deleted = 0;
    {
        // Each step runs only if the one before it succeeded, so s holds the first error. The
        // hand-over goes before the delete, and commit() is reached only when a row was really
        // deleted: with deleted at 0, s is still good but nothing is committed, and the code goes
        // on to the "not found" case.
        Transaction tx;
        SqlStatus s = tx.status();
        if (s && open > 0)
            s = HandOverActivities(name, takeOver);
        if (s)
            s = Exec(QStringLiteral("DELETE FROM sysusers WHERE UserName = ?"), {name}, &deleted);
        if (s && deleted > 0)
            s = tx.commit();
        if (!s) {
            ShowError(QCoreApplication::translate("frmDelUser", "The user cannot be deleted: %1").arg(s.error));
            return;
        }
    }
    if (deleted == 0) {
        // The row went away since it was looked up.
        ShowMessage(QCoreApplication::translate("frmDelUser", "User not found!"), MsgIcon::Critical, MsgButtons::Ok, QCoreApplication::translate("frmDelUser", "Security"));
        PopComboBox();
        return;
    }
    ShowMessage(QCoreApplication::translate("frmDelUser", "User has been deleted succesfully."), MsgIcon::Information, MsgButtons::Ok, Title);
    // Takes the deleted name out of both lists and selects the first remaining user.
    PopComboBox();
}

void frmDelUser::cmdClose_Click()
{
    close();
}

// The main window was disabled in Form_Load and stays so through any number of deletes, until this
// window closes.
void frmDelUser::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}
