// The main window's menu items that open backup and About.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

void ConnectMaintenanceMenus(Ui::mdiMain *ui)
{
    (void)ui;
}

