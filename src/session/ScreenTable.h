#pragma once
// How the menu items of the main window reach the screens of each subsystem,
// and how the lists and searches are registered for reopening.
namespace Ui {
class mdiMain;
}

// Each subsystem connects the main window's menu items that open its screens.
void ConnectCompanyMenus(Ui::mdiMain *ui); // company/CompanyScreens.cpp: frmLead and the searches
void ConnectListMenus(Ui::mdiMain *ui);    // company/ListScreens.cpp: the four lists
void ConnectSalesMenus(Ui::mdiMain *ui);   // sales/SalesScreens.cpp: frmSale
void ConnectUserMenus(Ui::mdiMain *ui);    // users/UserScreens.cpp
void ConnectLogMenus(Ui::mdiMain *ui);     // logs/LogScreens.cpp
void ConnectMaintenanceMenus(Ui::mdiMain *ui); // maintenance/MaintenanceScreens.cpp

// Registers the openers that ReopenOriginScreen uses (core/Screens.h).
void RegisterCompanyScreens(); // the three searches
void RegisterListScreens();    // the four lists
