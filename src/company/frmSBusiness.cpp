#include "company/frmSBusiness.h"
#include "ui_frmSBusiness.h"

#include "company/frmSCompany.h"
#include "core/Grid.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/Settings.h"
#include "base/Trail.h"
#include "base/SearchWorker.h"

#include <QCloseEvent>

namespace {
const QString kAllTypes = QStringLiteral("All Types of Business Unit");
const QStringList kCaptions{QStringLiteral("Company Name"), QStringLiteral("Account Category")};
const QString kColumns = QStringLiteral("CNAME, CACCT");
} // namespace

frmSBusiness::frmSBusiness(QWidget *parent) : QWidget(parent), ui(new Ui::frmSBusiness)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    ui->txtCTBU->addItems(QStringList{kAllTypes} << BusinessUnits() << QStringLiteral("Other.."));
    ui->txtCTBU->setCurrentIndex(0);
    connect(ui->txtCTBU, &QComboBox::activated, this, &frmSBusiness::txtCTBU_Click);
    connect(ui->cmdView, &QPushButton::clicked, this, &frmSBusiness::cmdView_Click);
    connect(CompanySearch::GridSearch(ui->DG, kCaptions), &SearchModel::searched, this,
            [this](bool ok, const QString &error) {
                if (!ok && m_reportFailure)
                    ShowError(QStringLiteral("The companies of this business unit cannot be listed.\n\n%1").arg(error));
            });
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
    ShowInFront(screen);
    return screen;
}

void frmSBusiness::Form_Load()
{
    RecordModuleAccess(QStringLiteral("SEARCH BY TBU"));
    SetMainWindowEnabled(false);
    // A failing fill leaves the grid empty; nothing is reported on load.
    m_reportFailure = false;
    CompanySearch::Search(ui->DG, kCaptions, SearchQuery{SearchQuery::Kind::All, {}, kColumns});
}

void frmSBusiness::txtCTBU_Click(int index)
{
    const QString unit = ui->txtCTBU->itemText(index);
    // The rows come off the window's thread; a failure is reported then.
    m_reportFailure = true;
    CompanySearch::Search(ui->DG, kCaptions,
                          unit == kAllTypes ? SearchQuery{SearchQuery::Kind::All, {}, kColumns}
                                            : SearchQuery{SearchQuery::Kind::Unit, unit, kColumns});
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
