// The main window's menu items that open user management.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

void ConnectUserMenus(Ui::mdiMain *ui)
{
    (void)ui;
}

