// The main window's menu items that open frmSale.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

void ConnectSalesMenus(Ui::mdiMain *ui)
{
    (void)ui;
}

