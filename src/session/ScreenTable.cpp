// Which screen each menu item opens, and how the lists and searches are
// reopened after a record screen closes.
#include "session/ScreenTable.h"
#include "session/mdiMain.h"

void RegisterScreens()
{
    RegisterCompanyScreens();
    RegisterListScreens();
}

void mdiMain::connectMenus()
{
    ConnectCompanyMenus(ui);
    ConnectListMenus(ui);
    ConnectSalesMenus(ui);
    ConnectUserMenus(ui);
    ConnectLogMenus(ui);
    ConnectMaintenanceMenus(ui);
}
