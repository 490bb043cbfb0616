#include "sales/frmLSales.h"
#include "ui_frmLSales.h"

#include "core/Screens.h"
#include "sales/frmSale.h"
#include <QCoreApplication>

namespace {
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{34, 22, 10, 14, 20};
} // namespace

frmLSales::frmLSales(QWidget *parent) : ListScreen(parent), ui(new Ui::frmLSales)
{
    ui->setupUi(this);
    ConnectMenu<frmLSales>(this, {
                                     {ui->mnuSales, &frmLSales::mnuSales_Click},
                                     {ui->mnuDelSales, &frmLSales::mnuDelSales_Click},
                                     {ui->mnuNewInfo, &frmLSales::mnuNewInfo_Click},
                                     {ui->mnuNewSales, &frmLSales::mnuNewSales_Click},
                                     {ui->mnuPrint, &frmLSales::mnuPrint_Click},
                                     {ui->mnuExport, &frmLSales::mnuExport_Click},
                                     {ui->mnuExportExcel, &frmLSales::mnuExportExcel_Click},
                                     {ui->mnuClose, &frmLSales::mnuClose_Click},
                                 });
    // The company ID is kept hidden after the five columns shown.
    setUpList(ui->DG, CompanyList::Sales, kWidths, IdColumn::Hidden, ui->mnuSales);
}

frmLSales::~frmLSales()
{
    delete ui;
}

frmLSales *frmLSales::Show()
{
    return ShowReloaded<frmLSales>();
}

void frmLSales::mnuSales_Click()
{
    // The flag stays set when there is no row to open: the next closing of a
    // record screen brings this list back.
    openChosen(&SessionContext::FromSalesList, true,
               [](const QString &name) { frmSale::Show()->VIEWDATA(QStringLiteral("CNAME"), name); });
}

void frmLSales::mnuDelSales_Click()
{
    // The chosen sales row goes; the company's COMPANY row stays.
    deleteChosen({QStringLiteral("sales"), QString(), QCoreApplication::translate("frmLSales", "No Record Found!"),
                  QCoreApplication::translate("frmLSales", "Confirm Deletion"), MsgButtons::YesNoCancel,
                  QCoreApplication::translate("frmLSales", "The sales record cannot be deleted: %1")});
}

void frmLSales::mnuNewInfo_Click()
{
    OpenRecord(RecordScreenId::Company);
    close();
}

void frmLSales::mnuNewSales_Click()
{
    frmSale::Show();
    close();
}

void frmLSales::mnuPrint_Click()
{
    CrystalReport1.Print(QCoreApplication::translate("frmLSales", "Company Sales Information Report"), QStringLiteral("sales.rpt"),
                         QStringLiteral("{company.cacct} = 'CLIENT'"));
}
