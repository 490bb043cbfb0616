#include "company/frmLead.h"
#include "ui_frmLead.h"

#include "core/Messages.h"
#include "core/Screens.h"
#include "core/SessionContext.h"
#include "core/Sql.h"

#include <QCloseEvent>

frmLead::frmLead(QWidget *parent) : QWidget(parent), ui(new Ui::frmLead)
{
    ui->setupUi(this);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

frmLead::~frmLead()
{
    delete ui;
}

frmLead *frmLead::Show()
{
    frmLead *screen = OpenInstance<frmLead>();
    ShowAsChildWindow(screen);
    return screen;
}

bool frmLead::VIEWDATA(const QString &column, const QString &value)
{
    Show();
    QSqlRecord row;
    bool found = false;
    ReadFirstRow(QStringLiteral("SELECT * FROM COMPANY WHERE %1 = ?").arg(column), {value}, &row, &found);
    if (!found) {
        ShowMessage(QStringLiteral("Record not found."), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Message"));
        return false;
    }
    ui->txtCNAME->setText(row.value(QStringLiteral("CNAME")).toString());
    ui->cmdSave->setText(QStringLiteral("Edit"));
    return true;
}

void frmLead::closeEvent(QCloseEvent *event)
{
    event->accept();
    ReopenOriginScreen();
}
