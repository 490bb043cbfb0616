/*
 * Lists the clients and leads from the current row to the company's other windows. The grid, the
 * reading of the current row and the exports come from ListScreen; this class adds the menu, the
 * widths and what is opened. Company Information and the sales record are found by company name,
 * the activities by company ID.
 */
#include "company/frmClients.h"
#include "ui_frmClients.h"

#include "company/frmLead.h"
#include "company/frmActivities.h"
#include "core/Screens.h"
#include <QCoreApplication>

namespace {
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{32, 32, 24, 18, 22, 10, 10, 12, 20, 22};
} // namespace

frmClients::frmClients(QWidget *parent) : ListScreen(parent), ui(new Ui::frmClients)
{
    ui->setupUi(this);
    // The two exports and Close have their handlers in ListScreen, as this class declares none.
    ConnectMenu<frmClients>(this, {
                                      {ui->mnuActivities, &frmClients::mnuActivities_Click},
                                      {ui->mnuInfo, &frmClients::mnuInfo_Click},
                                      {ui->mnuSales, &frmClients::mnuSales_Click},
                                      {ui->mnuPrint, &frmClients::mnuPrint_Click},
                                      {ui->mnuExport, &frmClients::mnuExport_Click},
                                      {ui->mnuExportExcel, &frmClients::mnuExportExcel_Click},
                                      {ui->mnuClose, &frmClients::mnuClose_Click},
                                  });
    // Nothing is deleted here: the grid holds no company ID.
    setUpList(ui->DG, CompanyList::Clients, kWidths, IdColumn::None, ui->mnuInfo);
}

frmClients::~frmClients()
{
    delete ui;
}

frmClients *frmClients::Show()
{
    return ShowReloaded<frmClients>();
}

void frmClients::openRecord(bool salesRecord)
{
    // openChosen supplies the current row's name to the function, which picks the record screen;
    // both screens look it up in CNAME.
    openChosen(&SessionContext::FromClients, false, [salesRecord](const QString &name) {
        if (salesRecord)
            OpenRecord(RecordScreenId::Sale, QStringLiteral("CNAME"), name);
        else
            frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name);
    });
}

void frmClients::mnuInfo_Click()
{
    openRecord(false);
}

void frmClients::mnuSales_Click()
{
    openRecord(true);
}

void frmClients::mnuPrint_Click()
{
    // The report selects its records by its own formula, so the current row has no influence on
    // it.
    CrystalReport1.Print(QCoreApplication::translate("frmClients", "Company Clients"), QStringLiteral("clients.rpt"),
                         QStringLiteral("{company.cacct} = 'CLIENT'"));
}

void frmClients::mnuActivities_Click()
{
    // The pair holds the name first and the ID second, the reverse of Show's parameters. Without a
    // chosen company nothing opens.
    if (const auto company = chosenCompany(QCoreApplication::translate("frmClients", "No Record Found!")))
        frmActivities::Show(company->second, company->first);
}
