#include "company/frmSBusiness.h"
#include "ui_frmSBusiness.h"

#include "company/frmSCompany.h"
#include "core/Grid.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/Settings.h"
#include "base/Trail.h"

#include <QCloseEvent>

namespace {
const QString kAllTypes = QStringLiteral("All Types of Business Unit");
const QStringList kCaptions{QStringLiteral("Company Name"), QStringLiteral("Account Category")};
} // namespace

frmSBusiness::frmSBusiness(QWidget *parent) : QWidget(parent), ui(new Ui::frmSBusiness)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    ui->txtCTBU->addItems(QStringList{kAllTypes} << BusinessUnits() << QStringLiteral("Other.."));
    ui->txtCTBU->setCurrentIndex(0);
    connect(ui->txtCTBU, &QComboBox::activated, this, &frmSBusiness::txtCTBU_Click);
    connect(ui->cmdView, &QPushButton::clicked, this, &frmSBusiness::cmdView_Click);
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmSBusiness::~frmSBusiness()
{
    delete ui;
}

frmSBusiness *frmSBusiness::Show()
{
    frmSBusiness *screen = OpenInstance<frmSBusiness>();
    screen->show();
    screen->raise();
    screen->activateWindow();
    return screen;
}

void frmSBusiness::Form_Load()
{
    RecordModuleAccess(QStringLiteral("SEARCH BY TBU"));
    SetMainWindowEnabled(false);
    // A failing fill leaves the grid empty; nothing is reported on load.
    FillGrid(ui->DG, QStringLiteral("SELECT CNAME, CACCT FROM COMPANY ORDER BY CNAME"), {}, kCaptions);
    CompanySearch::ShapeColumns(ui->DG);
}

void frmSBusiness::txtCTBU_Click(int index)
{
    const QString unit = ui->txtCTBU->itemText(index);
    const SqlStatus s =
        unit == kAllTypes
            ? FillGrid(ui->DG, QStringLiteral("SELECT CNAME, CACCT FROM COMPANY ORDER BY CNAME"), {}, kCaptions)
            : FillGrid(ui->DG, QStringLiteral("SELECT CNAME, CACCT FROM COMPANY WHERE CTBU = ? ORDER BY CNAME"), {unit},
                       kCaptions);
    CompanySearch::ShapeColumns(ui->DG);
    if (!s)
        ShowError(QStringLiteral("The companies of this business unit cannot be listed.\n\n%1").arg(s.error));
}

void frmSBusiness::cmdView_Click()
{
    CompanySearch::ViewDetails(this, ui->DG, &SessionContext::FromBusinessSearch);
}

void frmSBusiness::closeEvent(QCloseEvent *event)
{
    event->accept();
    SetMainWindowEnabled(true);
}
