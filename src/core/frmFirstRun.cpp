/*
 * Asks for the first password twice and creates the database from it. The dialog is accepted only
 * after CreateDatabase succeeds; differing passwords or an error leave it open for another try.
 */
#include "core/frmFirstRun.h"
#include "ui_frmFirstRun.h"

#include "base/db/FunctionMod.h"
#include "core/Messages.h"

#include <QDir>
#include <QCoreApplication>

frmFirstRun::frmFirstRun(QWidget *parent) : QDialog(parent), ui(new Ui::frmFirstRun)
{
    ui->setupUi(this);
    ui->lblPath->setText(QDir::toNativeSeparators(DatabaseFilePath()));
    connect(ui->cmdCreate, &QPushButton::clicked, this, &frmFirstRun::cmdCreate_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmFirstRun::~frmFirstRun()
{
    delete ui;
}

void frmFirstRun::cmdCreate_Click()
{
    if (ui->txtPassword->text() != ui->txtConfirm->text()) {
        ShowMessage(QCoreApplication::translate("frmFirstRun", "The two passwords differ. Please type them again."), MsgIcon::Exclamation);
        // Both fields are emptied because the hidden text does not show which one was mistyped.
        ui->txtPassword->clear();
        ui->txtConfirm->clear();
        ui->txtPassword->setFocus();
        return;
    }
    if (SqlStatus s = CreateDatabase(ui->txtPassword->text()); !s) {
        ShowError(s.error);
        return;
    }
    accept();
}
