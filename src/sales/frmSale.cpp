#include "sales/frmSale.h"
#include "ui_frmSale.h"

#include "core/Messages.h"
#include "core/Screens.h"
#include "core/SessionContext.h"
#include "core/Sql.h"

#include <QCloseEvent>

frmSale::frmSale(QWidget *parent) : QWidget(parent), ui(new Ui::frmSale)
{
    ui->setupUi(this);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

frmSale::~frmSale()
{
    delete ui;
}

frmSale *frmSale::Show()
{
    frmSale *screen = OpenInstance<frmSale>();
    ShowAsChildWindow(screen);
    return screen;
}

bool frmSale::VIEWDATA(const QString &column, const QString &value)
{
    Show();
    QSqlRecord row;
    bool found = false;
    ReadFirstRow(QStringLiteral("SELECT * FROM sales WHERE %1 = ?").arg(column), {value}, &row, &found);
    if (!found) {
        ShowMessage(QStringLiteral("Record not found."), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Message"));
        return false;
    }
    ui->txtCNAME->setText(row.value(QStringLiteral("CNAME")).toString());
    ui->cmdSave->setText(QStringLiteral("Edit"));
    return true;
}

bool frmSale::VIEWDATA0(const QString &column, const QString &value)
{
    return VIEWDATA(column, value);
}

void frmSale::closeEvent(QCloseEvent *event)
{
    event->accept();
    ReopenOriginScreen();
}
