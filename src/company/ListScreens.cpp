// The main window's menu items that open the four lists.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

void ConnectListMenus(Ui::mdiMain *ui)
{
    (void)ui;
}

void RegisterListScreens()
{
}

