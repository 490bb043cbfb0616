#include "users/frmAddUser.h"
#include "core/Theme.h"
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

namespace {
const QString Title = QStringLiteral("Kelvo System");
}

frmAddUser::frmAddUser(QWidget *parent) : QWidget(parent), ui(new Ui::frmAddUser)
{
    ui->setupUi(this);
    ShowAsBanner(ui->picHeader);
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
    Form_Load();
    SetUpUserWindow(this);
}

frmAddUser::~frmAddUser()
{
    delete ui;
}

void frmAddUser::Form_Load()
{
    SetMainWindowEnabled(false);
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserLevel FROM UserAccess ORDER BY UserLevel"), {}, &rows); !s)
        ShowError(QStringLiteral("The user levels cannot be read: %1").arg(s.error));
    for (const QSqlRecord &r : rows)
        ui->cboULevel->addItem(r.value(0).toString());
    // ENCODER is the level a new user starts with; without it, the first one.
    const int encoder = ui->cboULevel->findText(QStringLiteral("ENCODER"), Qt::MatchExactly);
    ui->cboULevel->setCurrentIndex(encoder >= 0 ? encoder : 0);
}

void frmAddUser::cmdOK_Click()
{
    RecordModuleAccess(QStringLiteral("ADD USER"));

    const QString name = ui->txtUname->text();
    const QString password = ui->txtPass->text();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("Please type a username."), MsgIcon::Critical, MsgButtons::Ok, Title);
        ui->txtUname->setFocus();
        return;
    }
    if (password != ui->txtPassC->text()) {
        ShowMessage(QStringLiteral("The passwords you typed don't match. Please type and confirm the password again."),
                    MsgIcon::Critical, MsgButtons::Ok, Title);
        ui->txtPass->clear();
        ui->txtPassC->clear();
        ui->txtPass->setFocus();
        return;
    }

    std::optional<StoredUser> sameName;
    if (!LookUpUser(name, &sameName, QStringLiteral("The user names cannot be checked: %1")))
        return;
    if (sameName) {
        ShowMessage(QStringLiteral("Username already used. Please input another username."), MsgIcon::Information,
                    MsgButtons::Ok, Title);
        return;
    }

    const std::optional<bool> passwordTaken = CheckPasswordInUse(password);
    if (!passwordTaken)
        return;
    if (*passwordTaken) {
        ShowMessage(QStringLiteral("Password already used. Please input another password."), MsgIcon::Information,
                    MsgButtons::Ok, Title);
        return;
    }

    const QString level = ui->cboULevel->currentText();
    if (level.isEmpty()) {
        ShowError(QStringLiteral("The new user cannot be added: no user level is defined."));
        return;
    }
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        ShowError(QStringLiteral("The new user cannot be added: the password could not be encrypted."));
        return;
    }
    if (SqlStatus s = AddRow(QStringLiteral("sysusers"), {{QStringLiteral("UserName"), name},
                                                          {QStringLiteral("UserPass"), hash},
                                                          {QStringLiteral("UserLevel"), level},
                                                          {QStringLiteral("State"), 0}});
        !s) {
        ShowError(QStringLiteral("The new user cannot be added: %1").arg(s.error));
        return;
    }
    close();
    ShowMessage(QStringLiteral("New user added succesfully."), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Message"));
}

void frmAddUser::cmdCancel_Click()
{
    close();
}

void frmAddUser::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}
