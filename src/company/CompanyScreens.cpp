// The main window's menu items that open frmLead and the three searches, and
// how a search comes back after the record screen it fed closes.
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

#include "company/frmImport.h"
#include "company/frmLead.h"
#include "company/frmSBusiness.h"
#include "company/frmSCompany.h"
#include "company/frmSContact.h"
#include "core/Screens.h"

#include <QAction>

namespace {
// A search that comes back starts afresh: an empty box and the full list.
template <class T> QWidget *OpenFresh()
{
    if (T *open = ExistingInstance<T>())
        open->close();
    return T::Show();
}
} // namespace

void ConnectCompanyMenus(Ui::mdiMain *ui)
{
    QObject::connect(ui->mnuLead, &QAction::triggered, ui->mnuLead, [] { frmLead::Show(); });
    QObject::connect(ui->mnuCompany, &QAction::triggered, ui->mnuCompany, [] { frmSCompany::Show(); });
    QObject::connect(ui->mnuContact, &QAction::triggered, ui->mnuContact, [] { frmSContact::Show(); });
    QObject::connect(ui->mnuIndustry, &QAction::triggered, ui->mnuIndustry, [] { frmSBusiness::Show(); });
    QObject::connect(ui->mnuImport, &QAction::triggered, ui->mnuImport, [] { frmImport::Show(); });
}

void RegisterCompanyScreens()
{
    SetScreenOpener(ScreenId::CompanySearch, &OpenFresh<frmSCompany>);
    SetScreenOpener(ScreenId::BusinessSearch, &OpenFresh<frmSBusiness>);
    SetScreenOpener(ScreenId::ContactSearch, &OpenFresh<frmSContact>);
}
