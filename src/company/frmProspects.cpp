/*
 * Shows the prospects as a list and wires its menu to actions on the chosen row. ListScreen does
 * the shared work: the constructor describes the list to setUpList, and the edit, delete and
 * activity handlers add only what is particular to prospects.
 */
#include "company/frmProspects.h"
#include "ui_frmProspects.h"

#include "company/frmLead.h"
#include "company/frmActivities.h"
#include "core/Screens.h"
#include <QCoreApplication>

namespace {
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{32, 32, 14, 14, 22, 24, 24, 18, 14, 24, 18, 22, 12, 12, 12, 32, 10, 10};
} // namespace

frmProspects::frmProspects(QWidget *parent) : ListScreen(parent), ui(new Ui::frmProspects)
{
    ui->setupUi(this);
    // Runs after setupUi, which creates the menu actions. The two export handlers and
    // mnuClose_Click come from the base class.
    ConnectMenu<frmProspects>(this, {
                                        {ui->mnuActivities, &frmProspects::mnuActivities_Click},
                                        {ui->mnuEditInfo, &frmProspects::mnuEditInfo_Click},
                                        {ui->mnuDel, &frmProspects::mnuDel_Click},
                                        {ui->mnuPrint, &frmProspects::mnuPrint_Click},
                                        {ui->mnuExport, &frmProspects::mnuExport_Click},
                                        {ui->mnuExportExcel, &frmProspects::mnuExportExcel_Click},
                                        {ui->mnuClose, &frmProspects::mnuClose_Click},
                                    });
    // The company ID is one of the columns shown.
    setUpList(ui->DG, CompanyList::Prospects, kWidths, IdColumn::Listed, ui->mnuEditInfo);
}

frmProspects::~frmProspects()
{
    delete ui;
}

frmProspects *frmProspects::Show()
{
    return ShowReloaded<frmProspects>();
}

void frmProspects::mnuEditInfo_Click()
{
    // The lambda runs with the chosen name: Show gives an open Company Information, and VIEWDATA
    // then looks up the row by its CNAME.
    openChosen(&SessionContext::FromProspects, false,
               [](const QString &name) { frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name); });
}

void frmProspects::mnuDel_Click()
{
    // The chosen prospect goes, not a lead or client of the same name.
    deleteChosen({QStringLiteral("COMPANY"), QStringLiteral("PROSPECT"), QCoreApplication::translate("frmProspects", "No Record To Delete!"),
                  QCoreApplication::translate("frmProspects", "Confirm Deletion."), MsgButtons::YesNoCancel,
                  QCoreApplication::translate("frmProspects", "The company cannot be deleted: %1")});
}

void frmProspects::mnuPrint_Click()
{
    // The selection formula keeps the printout to PROSPECT rows. Only the title is translated; the
    // file name and the formula must match the report as they stand.
    CrystalReport1.Print(QCoreApplication::translate("frmProspects", "Company Prospects"), QStringLiteral("prospects.rpt"),
                         QStringLiteral("{company.cacct} = 'PROSPECT'"));
}

void frmProspects::mnuActivities_Click()
{
    // Without a chosen row no window opens. The pair's second half is passed before its first.
    if (const auto company = chosenCompany(QCoreApplication::translate("frmProspects", "No Record To Delete!")))
        frmActivities::Show(company->second, company->first);
}
