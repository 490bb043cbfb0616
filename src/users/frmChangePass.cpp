/*
 * Lets the signed-in user replace their own UserPass. The user name comes from the session and not
 * from a box, and cmdOK_Click asks for the current password before it says anything about the new
 * one. A count of "already used" answers is kept outside the window, per session, and closes the
 * screen to further tries once it reaches the limit. The main window is disabled from Form_Load
 * until closeEvent.
 */
#include "users/frmChangePass.h"
#include "ui_frmChangePass.h"

#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/db/Sql.h"
#include "base/session/Trail.h"
#include "users/UserRules.h"
#include "users/UserScreens.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// A function and not a constant, so that the text is translated when it is shown. A constant at
// this level would be set before main() runs, when no translator is installed yet.
QString Security()
{
    return QCoreApplication::translate("frmChangePass", "Security");
}
QString UserSettings()
{
    return QCoreApplication::translate("frmChangePass", "User Settings");
}

// How often a session may be told that a new password is someone's already:
// each answer tells an encoder that some user has that password, so after
// these the screen takes no more tries until the next login.
constexpr int PasswordGuessLimit = 3;

// The "already used" answers of the session whose log row has this key.
struct PasswordGuesses {
    QString session;
    int count = 0;
};

// The count is static, so closing and reopening the window does not reset it; a different LogKey
// does. The session is compared on each call, and the reference returned lets the caller raise the
// count in place.
int &passwordGuesses()
{
    static PasswordGuesses guesses;
    if (guesses.session != Session().LogKey)
        guesses = {Session().LogKey, 0};
    return guesses.count;
}
} // namespace

frmChangePass::frmChangePass(QWidget *parent) : QWidget(parent), ui(new Ui::frmChangePass)
{
    ui->setupUi(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmChangePass::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmChangePass::cmdCancel_Click);
    InstallKeyTable(this, {
                              {ui->txtProfpass, NoMove, To(ui->txtNew), false},
                              {ui->txtNew, To(ui->txtConfirm), To(ui->txtProfpass), false},
                              {ui->txtConfirm, To(ui->cmdOK), To(ui->txtNew), false},
                              {ui->cmdOK, NoMove, To(ui->txtConfirm), false},
                              {ui->cmdCancel, NoMove, To(ui->cmdOK), false},
                          });
    // The order matters less here than in a window with lists to fill: Form_Load changes nothing
    // that the size depends on.
    SetUpUserWindow(this);
    Form_Load();
}

frmChangePass::~frmChangePass()
{
    delete ui;
}

void frmChangePass::Form_Load()
{
    RecordModuleAccess(QStringLiteral("CHANGE PASSWORD"));
    SetMainWindowEnabled(false);
}

// The current password is left in its box, so that only the new one has to be typed again.
void frmChangePass::clearNewPasswords()
{
    ui->txtNew->clear();
    ui->txtConfirm->clear();
    ui->txtNew->setFocus();
}

void frmChangePass::cmdOK_Click()
{
    // This comes before the passwords are looked at, so a correct current password does not get
    // past the limit either. With the limit at 3, the third "already used" answer raises the count
    // to 3, and the next press of OK ends here.
    if (passwordGuesses() >= PasswordGuessLimit) {
        RecordModuleAccess(QStringLiteral("PASSWORD GUESS"));
        ShowMessage(QCoreApplication::translate("frmChangePass", "Too many new passwords were already used. Your password can be changed again "
                                   "after your next login."),
                    MsgIcon::Critical, MsgButtons::Ok, Security());
        ui->txtProfpass->clear();
        ui->txtNew->clear();
        ui->txtConfirm->clear();
        ui->cmdCancel->setFocus();
        return;
    }
    const QString user = Session().CurrentUser;
    std::optional<StoredUser> stored;
    if (!LookUpUser(user, &stored))
        return;
    if (!stored) {
        ShowMessage(QCoreApplication::translate("frmChangePass", "User not found!"), MsgIcon::Critical, MsgButtons::Ok, Security());
        return;
    }
    // Checked before the new password, so that only someone who knows the current password learns
    // whether the new one is already in use. A wrong current password does not raise the count.
    if (!VerifyPassword(stored->password, ui->txtProfpass->text())) {
        ShowMessage(QCoreApplication::translate("frmChangePass", "Invalid password!"), MsgIcon::Critical, MsgButtons::Ok, Security());
        ui->txtProfpass->clear();
        ui->txtNew->clear();
        ui->txtConfirm->clear();
        ui->txtProfpass->setFocus();
        return;
    }
    const QString password = ui->txtNew->text();
    // A plain comparison of the two boxes comes before the slow check, so a typing mistake costs
    // neither the wait nor one of the counted answers.
    if (password != ui->txtConfirm->text()) {
        ShowMessage(
            QCoreApplication::translate("frmChangePass", "The new passwords you typed don't match. Please type and confirm the password again."),
            MsgIcon::Critical, MsgButtons::Ok, UserSettings());
        clearNewPasswords();
        return;
    }

    // The user's own row counts too: the current password cannot be kept.
    const std::optional<bool> taken = CheckPasswordInUse(password);
    // No value means that the check itself failed and was reported; the count stays as it was.
    if (!taken)
        return;
    if (*taken) {
        // Only a "yes" is counted. The new value is seen at the next press of OK, since the limit
        // is tested at the top of this method.
        ++passwordGuesses();
        ShowMessage(QCoreApplication::translate("frmChangePass", "New Password already used. Please input another password."), MsgIcon::Information,
                    MsgButtons::Ok, UserSettings());
        clearNewPasswords();
        return;
    }

    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        ShowError(QCoreApplication::translate("frmChangePass", "The password cannot be changed: it could not be encrypted."));
        return;
    }
    // Tells a successful statement that found no row from one that changed the user's row; the
    // status alone reports only errors.
    bool changed = false;
    if (SqlStatus s = ChangeFirstRow(QStringLiteral("sysusers"), QStringLiteral("UserName = ?"), {user},
                                     {{QStringLiteral("UserPass"), hash}}, &changed);
        !s) {
        ShowError(QCoreApplication::translate("frmChangePass", "The password cannot be changed: %1").arg(s.error));
        return;
    }
    if (!changed) {
        // The row went away since it was read.
        close();
        return;
    }
    // The message comes before close(), so the main window stays disabled until the user has
    // answered it.
    ShowMessage(QCoreApplication::translate("frmChangePass", "Password updated succesfully."), MsgIcon::Exclamation, MsgButtons::Ok,
                QCoreApplication::translate("frmChangePass", "Password Update"));
    close();
}

void frmChangePass::cmdCancel_Click()
{
    close();
}

// Undoes the disabling done in Form_Load, whichever way the window is closed.
void frmChangePass::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}
