#include "sales/frmLSales.h"
#include "ui_frmLSales.h"

#include "base/CompanyExport.h"
#include "core/ExportCommand.h"
#include "core/Grid.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/SessionContext.h"
#include "base/Settings.h"
#include "base/Sql.h"
#include "sales/frmSale.h"
#include "base/Trail.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace {
// The grid's columns: the five shown, then the company ID, kept hidden so
// that a delete removes the very row the user chose.
constexpr int kIdColumn = 5;
// Column widths in characters; a caption is never cut.
const QList<int> kWidths{34, 22, 10, 14, 20};

} // namespace

frmLSales::frmLSales(QWidget *parent) : QMainWindow(parent), ui(new Ui::frmLSales)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    setFixedSize(size());
    ui->DG->horizontalHeader()->setStretchLastSection(true);
    connect(ui->mnuSales, &QAction::triggered, this, &frmLSales::mnuSales_Click);
    connect(ui->mnuDelSales, &QAction::triggered, this, &frmLSales::mnuDelSales_Click);
    connect(ui->mnuNewInfo, &QAction::triggered, this, &frmLSales::mnuNewInfo_Click);
    connect(ui->mnuNewSales, &QAction::triggered, this, &frmLSales::mnuNewSales_Click);
    connect(ui->mnuPrint, &QAction::triggered, this, &frmLSales::mnuPrint_Click);
    connect(ui->mnuExport, &QAction::triggered, this, &frmLSales::mnuExport_Click);
    connect(ui->mnuClose, &QAction::triggered, this, &frmLSales::mnuClose_Click);
    Form_Load();
}

frmLSales::~frmLSales()
{
    delete ui;
}

frmLSales *frmLSales::Show()
{
    return ShowReloaded<frmLSales>();
}

void frmLSales::Form_Load()
{
    // A failing step is skipped: an empty grid is what the user sees.
    RecordModuleAccess(QStringLiteral("VIEW ALL COMPANY SALES INFO"));
    const CompanyListDefinition list = ListDefinition(CompanyList::Sales);
    ListQuery query = list.query;
    query.columns += QStringLiteral(", ID");
    FillList(ui->DG, query, list.captions);
    SizeGridColumns(ui->DG, list.captions, kWidths);
    ui->DG->setColumnHidden(kIdColumn, true);
    SetMainWindowEnabled(false);
}

void frmLSales::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}

void frmLSales::mnuSales_Click()
{
    // The flag stays set when there is no row to open: the next closing of a
    // record screen brings this list back.
    if (!OpenFromGrid(ui->DG, &SessionContext::FromSalesList, true,
                      [](const QString &name) { frmSale::Show()->VIEWDATA(QStringLiteral("CNAME"), name); }))
        return;
    close();
    SetMainWindowEnabled(true);
}

void frmLSales::mnuDelSales_Click()
{
    const std::optional<QString> name = CompanyNameFromGrid(ui->DG, QStringLiteral("No Record Found!"));
    if (!name)
        return;
    const QVariant id = ui->DG->model()->index(ui->DG->currentIndex().row(), kIdColumn).data();
    const MsgResult answer =
        ShowMessage(QStringLiteral("Are you sure you want to delete %1's Company Information?").arg(*name),
                    MsgIcon::Exclamation, MsgButtons::YesNoCancel, QStringLiteral("Confirm Deletion"));
    if (answer == MsgResult::Cancel)
        return;
    if (answer == MsgResult::Yes) {
        // The chosen sales row goes; the company's COMPANY row stays.
        const QString where =
            id.isNull() ? QStringLiteral("CNAME = ? AND ID IS NULL") : QStringLiteral("CNAME = ? AND ID = ?");
        const Binds binds = id.isNull() ? Binds{*name} : Binds{*name, id};
        if (SqlStatus s = DeleteFirstRow(QStringLiteral("sales"), where, binds); !s) {
            ShowError(QStringLiteral("The sales record cannot be deleted: %1").arg(s.error));
            return;
        }
    }
    Form_Load();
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
    CrystalReport1.WindowTitle = QStringLiteral("Company Sales Information Report");
    CrystalReport1.ReportFileName = AppFolder() + QStringLiteral("/sales.rpt");
    CrystalReport1.SelectionFormula =
        QStringLiteral("{company.cacct} = '") + QStringLiteral("CLIENT") + QStringLiteral("'");
    CrystalReport1.DiscardSavedData = true;
    CrystalReport1.setAction(1);
}

void frmLSales::mnuExport_Click()
{
    ExportListToCsv(this, CompanyList::Sales);
}

void frmLSales::mnuClose_Click()
{
    close();
}
