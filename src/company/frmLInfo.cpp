#include "company/frmLInfo.h"
#include "ui_frmLInfo.h"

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
// The grid's columns: the two shown, then the company ID, kept hidden so that
// a delete removes the very row the user chose.
constexpr int kIdColumn = 2;
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{42, 16};

} // namespace

frmLInfo::frmLInfo(QWidget *parent) : QMainWindow(parent), ui(new Ui::frmLInfo)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    setFixedSize(size());
    ui->DG->horizontalHeader()->setStretchLastSection(true);
    connect(ui->mnuInfo, &QAction::triggered, this, &frmLInfo::mnuInfo_Click);
    connect(ui->mnuDelInfo, &QAction::triggered, this, &frmLInfo::mnuDelInfo_Click);
    connect(ui->mnuNewInfo, &QAction::triggered, this, &frmLInfo::mnuNewInfo_Click);
    connect(ui->mnuNewSales, &QAction::triggered, this, &frmLInfo::mnuNewSales_Click);
    connect(ui->mnuPrint, &QAction::triggered, this, &frmLInfo::mnuPrint_Click);
    connect(ui->mnuExport, &QAction::triggered, this, &frmLInfo::mnuExport_Click);
    connect(ui->mnuClose, &QAction::triggered, this, &frmLInfo::mnuClose_Click);
    Form_Load();
}

frmLInfo::~frmLInfo()
{
    delete ui;
}

frmLInfo *frmLInfo::Show()
{
    return ShowReloaded<frmLInfo>();
}

void frmLInfo::Form_Load()
{
    // A failing step is skipped: an empty grid is what the user sees.
    RecordModuleAccess(QStringLiteral("COMPANY INFO"));
    const CompanyListDefinition list = ListDefinition(CompanyList::Companies);
    ListQuery query = list.query;
    query.columns += QStringLiteral(", ID");
    FillList(ui->DG, query, list.captions);
    SizeGridColumns(ui->DG, list.captions, kWidths);
    ui->DG->setColumnHidden(kIdColumn, true);
    SetMainWindowEnabled(false);
}

void frmLInfo::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}

void frmLInfo::mnuInfo_Click()
{
    if (!OpenFromGrid(ui->DG, &SessionContext::FromCompanyList, false,
                      [](const QString &name) { frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name); }))
        return;
    SetMainWindowEnabled(true);
    close();
}

void frmLInfo::mnuDelInfo_Click()
{
    const std::optional<QString> name = CompanyNameFromGrid(ui->DG, QStringLiteral("No Record Found!"));
    if (!name)
        return;
    const QVariant id = ui->DG->model()->index(ui->DG->currentIndex().row(), kIdColumn).data();
    if (ShowMessage(QStringLiteral("Are you sure you want to delete %1's Company Information?").arg(*name),
                    MsgIcon::Exclamation, MsgButtons::YesNo, QStringLiteral("Confirm Deletion.")) == MsgResult::Yes) {
        // The chosen row goes: its name and its ID. Another company of the
        // same name stays, and so does the company's sales row.
        const QString where =
            id.isNull() ? QStringLiteral("CNAME = ? AND ID IS NULL") : QStringLiteral("CNAME = ? AND ID = ?");
        const Binds binds = id.isNull() ? Binds{*name} : Binds{*name, id};
        if (SqlStatus s = DeleteFirstRow(QStringLiteral("COMPANY"), where, binds); !s) {
            ShowError(QStringLiteral("The company cannot be deleted: %1").arg(s.error));
            return;
        }
    }
    Form_Load();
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
    CrystalReport1.WindowTitle = QStringLiteral("All Company");
    CrystalReport1.ReportFileName = AppFolder() + QStringLiteral("/company.rpt");
    CrystalReport1.DiscardSavedData = true;
    CrystalReport1.setAction(1);
}

void frmLInfo::mnuExport_Click()
{
    ExportListToCsv(this, CompanyList::Companies);
}

void frmLInfo::mnuClose_Click()
{
    close();
}
