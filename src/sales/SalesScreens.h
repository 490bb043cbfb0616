#pragma once
// The sales subsystem's entry points: what the main window's menu items open,
// and the registration of the screens other subsystems open.
void OpenSalesInformation(); // frmSale
void ShowSalesList();        // frmLSales

// Registers how the sales list comes back after the record screen it fed
// closes, and how Company Sales Information is opened on a record, the
// hand-over of a client just saved included (core/Screens.h).
void RegisterSalesScreens();
