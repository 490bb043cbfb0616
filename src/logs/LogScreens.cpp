// The main window's menu items that open the system logs.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

void ConnectLogMenus(Ui::mdiMain *ui)
{
    (void)ui;
}

