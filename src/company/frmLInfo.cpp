/*
 * Shows the companies as a list and turns the menu choices into another screen, a deletion or a
 * printed report. The list itself is worked by ListScreen: the constructor hands it the grid, the
 * kind of list and the widths, and the handlers then ask it for the chosen row. A company is
 * opened in frmLead by its name, while the activities screen is given both ID and name.
 */
#include "company/frmLInfo.h"
#include "ui_frmLInfo.h"

#include "company/frmLead.h"
#include "company/frmActivities.h"
#include "core/Screens.h"
#include <QCoreApplication>

namespace {
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{42, 16};
} // namespace

frmLInfo::frmLInfo(QWidget *parent) : ListScreen(parent), ui(new Ui::frmLInfo)
{
    // The actions and the grid exist only after this call, so it comes before the menu and the
    // list are wired to them.
    ui->setupUi(this);
    ConnectMenu<frmLInfo>(this, {
                                    {ui->mnuActivities, &frmLInfo::mnuActivities_Click},
                                    {ui->mnuInfo, &frmLInfo::mnuInfo_Click},
                                    {ui->mnuDelInfo, &frmLInfo::mnuDelInfo_Click},
                                    {ui->mnuNewInfo, &frmLInfo::mnuNewInfo_Click},
                                    {ui->mnuNewSales, &frmLInfo::mnuNewSales_Click},
                                    {ui->mnuPrint, &frmLInfo::mnuPrint_Click},
                                    {ui->mnuExport, &frmLInfo::mnuExport_Click},
                                    {ui->mnuExportExcel, &frmLInfo::mnuExportExcel_Click},
                                    {ui->mnuClose, &frmLInfo::mnuClose_Click},
                                });
    // The company ID is kept hidden after the two columns shown.
    setUpList(ui->DG, CompanyList::Companies, kWidths, IdColumn::Hidden, ui->mnuInfo);
}

frmLInfo::~frmLInfo()
{
    delete ui;
}

frmLInfo *frmLInfo::Show()
{
    return ShowReloaded<frmLInfo>();
}

void frmLInfo::mnuInfo_Click()
{
    // The callback gets the name from the chosen row, and VIEWDATA looks it up in the CNAME
    // column.
    openChosen(&SessionContext::FromCompanyList, false,
               [](const QString &name) { frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name); });
}

void frmLInfo::mnuDelInfo_Click()
{
    // Another company of the same name stays, and so does the company's
    // sales row.
    deleteChosen({QStringLiteral("COMPANY"), QString(), QCoreApplication::translate("frmLInfo", "No Record Found!"),
                  QCoreApplication::translate("frmLInfo", "Confirm Deletion."), MsgButtons::YesNo,
                  QCoreApplication::translate("frmLInfo", "The company cannot be deleted: %1")});
}

void frmLInfo::mnuNewInfo_Click()
{
    frmLead::Show();
    close();
}

void frmLInfo::mnuNewSales_Click()
{
    OpenRecord(RecordScreenId::Sale);
    close();
}

void frmLInfo::mnuPrint_Click()
{
    CrystalReport1.Print(QCoreApplication::translate("frmLInfo", "All Company"), QStringLiteral("company.rpt"));
}

void frmLInfo::mnuActivities_Click()
{
    // Nothing opens when no company comes back. The pair holds the name first and the ID second,
    // the reverse of what frmActivities::Show takes.
    if (const auto company = chosenCompany(QCoreApplication::translate("frmLInfo", "No Record Found!")))
        frmActivities::Show(company->second, company->first);
}
