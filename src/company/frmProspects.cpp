#include "company/frmProspects.h"
#include "ui_frmProspects.h"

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
// The row's company ID, so that a delete removes the very row the user chose.
constexpr int kIdColumn = 16;
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{32, 32, 14, 14, 22, 24, 24, 18, 14, 24, 18, 22, 12, 12, 12, 32, 10, 10};

} // namespace

frmProspects::frmProspects(QWidget *parent) : QMainWindow(parent), ui(new Ui::frmProspects)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    setFixedSize(size());
    ui->DG->horizontalHeader()->setStretchLastSection(true);
    connect(ui->mnuEditInfo, &QAction::triggered, this, &frmProspects::mnuEditInfo_Click);
    connect(ui->mnuDel, &QAction::triggered, this, &frmProspects::mnuDel_Click);
    connect(ui->mnuPrint, &QAction::triggered, this, &frmProspects::mnuPrint_Click);
    connect(ui->mnuExport, &QAction::triggered, this, &frmProspects::mnuExport_Click);
    connect(ui->mnuClose, &QAction::triggered, this, &frmProspects::mnuClose_Click);
    Form_Load();
}

frmProspects::~frmProspects()
{
    delete ui;
}

frmProspects *frmProspects::Show()
{
    return ShowReloaded<frmProspects>();
}

void frmProspects::Form_Load()
{
    // A failing step is skipped: an empty grid is what the user sees.
    RecordModuleAccess(QStringLiteral("VIEW PROSPECTS"));
    SetMainWindowEnabled(false);
    const CompanyListDefinition list = ListDefinition(CompanyList::Prospects);
    ListQuery query = list.query;
    FillList(ui->DG, query, list.captions);
    SizeGridColumns(ui->DG, list.captions, kWidths);
}

void frmProspects::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}

void frmProspects::mnuEditInfo_Click()
{
    if (!OpenFromGrid(ui->DG, &SessionContext::FromProspects, false,
                      [](const QString &name) { frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name); }))
        return;
    SetMainWindowEnabled(true);
    close();
}

void frmProspects::mnuDel_Click()
{
    const std::optional<QString> name = CompanyNameFromGrid(ui->DG, QStringLiteral("No Record To Delete!"));
    if (!name)
        return;
    const QVariant id = ui->DG->model()->index(ui->DG->currentIndex().row(), kIdColumn).data();
    const MsgResult answer =
        ShowMessage(QStringLiteral("Are you sure you want to delete %1's Company Information?").arg(*name),
                    MsgIcon::Exclamation, MsgButtons::YesNoCancel, QStringLiteral("Confirm Deletion."));
    if (answer == MsgResult::Cancel)
        return;
    if (answer == MsgResult::Yes) {
        // The chosen prospect goes, not a lead or client of the same name.
        const QString where = id.isNull() ? QStringLiteral("CNAME = ? AND CACCT = ? AND ID IS NULL")
                                          : QStringLiteral("CNAME = ? AND CACCT = ? AND ID = ?");
        Binds binds{*name, QStringLiteral("PROSPECT")};
        if (!id.isNull())
            binds << id;
        if (SqlStatus s = DeleteFirstRow(QStringLiteral("COMPANY"), where, binds); !s) {
            ShowError(QStringLiteral("The company cannot be deleted: %1").arg(s.error));
            return;
        }
    }
    Form_Load();
}

void frmProspects::mnuPrint_Click()
{
    CrystalReport1.WindowTitle = QStringLiteral("Company Prospects");
    CrystalReport1.ReportFileName = AppFolder() + QStringLiteral("/prospects.rpt");
    CrystalReport1.SelectionFormula =
        QStringLiteral("{company.cacct} = '") + QStringLiteral("PROSPECT") + QStringLiteral("'");
    CrystalReport1.DiscardSavedData = true;
    CrystalReport1.setAction(1);
}

void frmProspects::mnuExport_Click()
{
    ExportListToCsv(this, CompanyList::Prospects);
}

void frmProspects::mnuClose_Click()
{
    close();
}
