// The sales subsystem's entry points, and how its screens are opened from
// elsewhere.
#include "sales/SalesScreens.h"

#include "core/Screens.h"
#include "sales/frmLSales.h"
#include "sales/frmSale.h"

// Shows the sales list or the sales record form, for the menu or through openers that
// RegisterSalesScreens stores by screen id.
void OpenSalesInformation()
{
    frmSale::Show();
}

void ShowSalesList()
{
    frmLSales::Show();
}

void RegisterSalesScreens()
{
    SetScreenOpener(ScreenId::SalesList, []() -> QWidget * { return frmLSales::Show(); });
    // An empty column only shows the form and counts as success; otherwise the result tells
    // whether VIEWDATA succeeded.
    SetRecordOpener(RecordScreenId::Sale, [](const QString &column, const QString &value) {
        frmSale *screen = frmSale::Show();
        return column.isEmpty() || screen->VIEWDATA(column, value);
    });
    SetRecordOpener(RecordScreenId::SaleOfNewClient, [](const QString &column, const QString &value) {
        frmSale *screen = frmSale::Show();
        return column.isEmpty() || screen->VIEWDATA0(column, value);
    });
}
