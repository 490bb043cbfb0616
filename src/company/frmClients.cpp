#include "company/frmClients.h"
#include "ui_frmClients.h"

#include "base/CompanyExport.h"
#include "core/ExportCommand.h"
#include "company/frmLead.h"
#include "core/Grid.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/SessionContext.h"
#include "base/Settings.h"
#include "base/Sql.h"
#include "base/Trail.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace {
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{32, 32, 24, 18, 22, 10, 10, 12, 20, 22};

} // namespace

frmClients::frmClients(QWidget *parent) : QMainWindow(parent), ui(new Ui::frmClients)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    setFixedSize(size());
    ui->DG->horizontalHeader()->setStretchLastSection(true);
    connect(ui->mnuInfo, &QAction::triggered, this, &frmClients::mnuInfo_Click);
    connect(ui->mnuSales, &QAction::triggered, this, &frmClients::mnuSales_Click);
    connect(ui->mnuPrint, &QAction::triggered, this, &frmClients::mnuPrint_Click);
    connect(ui->mnuExport, &QAction::triggered, this, &frmClients::mnuExport_Click);
    connect(ui->mnuClose, &QAction::triggered, this, &frmClients::mnuClose_Click);
    Form_Load();
}

frmClients::~frmClients()
{
    delete ui;
}

frmClients *frmClients::Show()
{
    return ShowReloaded<frmClients>();
}

void frmClients::Form_Load()
{
    // A failing step is skipped: an empty grid is what the user sees.
    RecordModuleAccess(QStringLiteral("CLIENTS"));
    SetMainWindowEnabled(false);
    const CompanyListDefinition list = ListDefinition(CompanyList::Clients);
    ListQuery query = list.query;
    FillList(ui->DG, query, list.captions);
    SizeGridColumns(ui->DG, list.captions, kWidths);
}

void frmClients::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}

void frmClients::openRecord(bool salesRecord)
{
    const bool opened = OpenFromGrid(ui->DG, &SessionContext::FromClients, false, [salesRecord](const QString &name) {
        if (salesRecord)
            OpenRecord(RecordScreenId::Sale, QStringLiteral("CNAME"), name);
        else
            frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name);
    });
    if (!opened)
        return;
    SetMainWindowEnabled(true);
    close();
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
    CrystalReport1.WindowTitle = QStringLiteral("Company Clients");
    CrystalReport1.ReportFileName = AppFolder() + QStringLiteral("/clients.rpt");
    CrystalReport1.SelectionFormula =
        QStringLiteral("{company.cacct} = '") + QStringLiteral("CLIENT") + QStringLiteral("'");
    CrystalReport1.DiscardSavedData = true;
    CrystalReport1.setAction(1);
}

void frmClients::mnuExport_Click()
{
    ExportListToCsv(this, CompanyList::Clients);
}

void frmClients::mnuClose_Click()
{
    close();
}
