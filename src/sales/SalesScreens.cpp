// The main window's menu items that open frmSale.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

#include "sales/frmSale.h"

#include <QAction>

void ConnectSalesMenus(Ui::mdiMain *ui)
{
    QObject::connect(ui->mnuSales, &QAction::triggered, ui->mnuSales, [] { frmSale::Show(); });
}
