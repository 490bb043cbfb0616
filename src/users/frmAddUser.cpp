/*
 * Runs the window that adds a row to sysusers. The constructor fills the levels and disables the
 * main window, and closeEvent enables it again, so the window has to go away through close().
 * cmdOK_Click is a chain of checks, each of which returns with the window still open, and the row
 * is written only after the last one passes. Checks on the typed text come first, then the name
 * look-up, then the slow comparison with the stored passwords.
 */
#include "users/frmAddUser.h"
#include "ui_frmAddUser.h"

#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/db/Sql.h"
#include "base/session/Trail.h"
#include "users/UserRules.h"
#include "users/UserScreens.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
const QString Title = QStringLiteral("Kelvo System");
}

frmAddUser::frmAddUser(QWidget *parent) : QWidget(parent), ui(new Ui::frmAddUser)
{
    ui->setupUi(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmAddUser::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmAddUser::cmdCancel_Click);
    InstallKeyTable(this, {
                              {ui->txtUname, To(ui->txtPass), NoMove, false},
                              {ui->txtPass, To(ui->txtPassC), To(ui->txtUname), false},
                              {ui->txtPassC, To(ui->cboULevel), To(ui->txtPass), false},
                              {ui->cboULevel, To(ui->cmdOK), To(ui->cboULevel), false},
                              {ui->cmdOK, NoMove, To(ui->cmdOK), true},
                              {ui->cmdCancel, NoMove, To(ui->cmdOK), false},
                          });
    // The levels are loaded before SetUpUserWindow, which fixes the window's size from its
    // contents.
    Form_Load();
    SetUpUserWindow(this);
}

frmAddUser::~frmAddUser()
{
    delete ui;
}

// A failed read is shown but does not stop the window from opening. The list of levels then stays
// empty, and cmdOK_Click refuses to add a user without a level.
void frmAddUser::Form_Load()
{
    SetMainWindowEnabled(false);
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserLevel FROM UserAccess ORDER BY UserLevel"), {}, &rows); !s)
        ShowError(QCoreApplication::translate("frmAddUser", "The user levels cannot be read: %1").arg(s.error));
    for (const QSqlRecord &r : rows)
        ui->cboULevel->addItem(r.value(0).toString());
    // ENCODER is the level a new user starts with; without it, the first one.
    const int encoder = ui->cboULevel->findText(QStringLiteral("ENCODER"), Qt::MatchExactly);
    // With the levels ADMINISTRATOR and ENCODER, findText gives 1 and ENCODER is selected. Without
    // ENCODER it gives -1, and index 0 is used instead.
    ui->cboULevel->setCurrentIndex(encoder >= 0 ? encoder : 0);
}

void frmAddUser::cmdOK_Click()
{
    // Called before the checks, so an attempt that is refused further down is recorded too.
    RecordModuleAccess(QStringLiteral("ADD USER"));

    const QString name = ui->txtUname->text();
    const QString password = ui->txtPass->text();
    if (name.isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmAddUser", "Please type a username."), MsgIcon::Critical, MsgButtons::Ok, Title);
        ui->txtUname->setFocus();
        return;
    }
    if (password != ui->txtPassC->text()) {
        ShowMessage(QCoreApplication::translate("frmAddUser", "The passwords you typed don't match. Please type and confirm the password again."),
                    MsgIcon::Critical, MsgButtons::Ok, Title);
        // Both boxes are emptied, as the masked text does not show which of the two was mistyped.
        // The name is kept.
        ui->txtPass->clear();
        ui->txtPassC->clear();
        ui->txtPass->setFocus();
        return;
    }

    std::optional<StoredUser> sameName;
    // LookUpUser has already shown its own message when it returns false, so nothing more is said
    // here. An empty sameName after a successful look-up means that the name is free.
    if (!LookUpUser(name, &sameName, QCoreApplication::translate("frmAddUser", "The user names cannot be checked: %1")))
        return;
    if (sameName) {
        ShowMessage(QCoreApplication::translate("frmAddUser", "Username already used. Please input another username."), MsgIcon::Information,
                    MsgButtons::Ok, Title);
        return;
    }

    // There are three outcomes: no value means that the check failed and the error was shown, true
    // means that some user has this password, and false lets the add go on.
    const std::optional<bool> passwordTaken = CheckPasswordInUse(password);
    if (!passwordTaken)
        return;
    if (*passwordTaken) {
        ShowMessage(QCoreApplication::translate("frmAddUser", "Password already used. Please input another password."), MsgIcon::Information,
                    MsgButtons::Ok, Title);
        return;
    }

    const QString level = ui->cboULevel->currentText();
    // The text is empty when UserAccess gave no rows or could not be read.
    if (level.isEmpty()) {
        ShowError(QCoreApplication::translate("frmAddUser", "The new user cannot be added: no user level is defined."));
        return;
    }
    const QString hash = HashPassword(password);
    // An empty hash is how a failed HashPassword is recognised. Stopping here keeps an empty
    // UserPass out of the table.
    if (hash.isEmpty()) {
        ShowError(QCoreApplication::translate("frmAddUser", "The new user cannot be added: the password could not be encrypted."));
        return;
    }
    if (SqlStatus s = AddRow(QStringLiteral("sysusers"), {{QStringLiteral("UserName"), name},
                                                          {QStringLiteral("UserPass"), hash},
                                                          {QStringLiteral("UserLevel"), level},
                                                          {QStringLiteral("State"), 0}});
        !s) {
        ShowError(QCoreApplication::translate("frmAddUser", "The new user cannot be added: %1").arg(s.error));
        return;
    }
    // Closing first enables the main window again before the success message appears. The lines
    // after close() use none of this window's widgets.
    close();
    ShowMessage(QCoreApplication::translate("frmAddUser", "New user added succesfully."), MsgIcon::Information, MsgButtons::Ok,
                QCoreApplication::translate("frmAddUser", "Message"));
}

void frmAddUser::cmdCancel_Click()
{
    close();
}

// Both the Cancel button and a successful add come through here by way of close(), as does the
// title bar's close button. Without this call the main window would stay disabled.
void frmAddUser::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}
