// The main window's menu items that open the four lists, and how each list is
// reopened, freshly loaded, after the record screen it fed closes.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

#include "company/frmClients.h"
#include "company/frmLInfo.h"
#include "company/frmProspects.h"
#include "core/Screens.h"
#include "sales/frmLSales.h"

void ConnectListMenus(Ui::mdiMain *ui)
{
    QObject::connect(ui->mnuProspects, &QAction::triggered, ui->mnuProspects, [] { frmProspects::Show(); });
    QObject::connect(ui->mnuClients, &QAction::triggered, ui->mnuClients, [] { frmClients::Show(); });
    QObject::connect(ui->mnuListInfo, &QAction::triggered, ui->mnuListInfo, [] { frmLInfo::Show(); });
    QObject::connect(ui->mnuListSale, &QAction::triggered, ui->mnuListSale, [] { frmLSales::Show(); });
}

void RegisterListScreens()
{
    SetScreenOpener(ScreenId::CompanyList, []() -> QWidget * { return frmLInfo::Show(); });
    SetScreenOpener(ScreenId::SalesList, []() -> QWidget * { return frmLSales::Show(); });
    SetScreenOpener(ScreenId::Prospects, []() -> QWidget * { return frmProspects::Show(); });
    SetScreenOpener(ScreenId::Clients, []() -> QWidget * { return frmClients::Show(); });
}
