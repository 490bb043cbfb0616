// The main window's menu items that open frmLead and the three searches.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

void ConnectCompanyMenus(Ui::mdiMain *ui)
{
    (void)ui;
}

void RegisterCompanyScreens()
{
}

