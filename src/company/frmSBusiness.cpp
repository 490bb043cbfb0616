/*
 * Lists the companies of one business unit, or of all, in the grid that CompanySearch manages. The
 * constructor fills the combo box and then hands the grid to setUpSearch, which runs searchOnLoad.
 * Each later choice in the box starts a new search; m_reportFailure, set before each search, tells
 * the handler whether a failure is shown.
 */
#include "company/frmSBusiness.h"
#include "ui_frmSBusiness.h"

#include "base/record/CompanyRecord.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include <QCoreApplication>

namespace {
// Both the list's first entry and the test in txtCTBU_Click take their text from here, so that the
// two match.
QString kAllTypes()
{
    return QCoreApplication::translate("frmSBusiness", "All Types of Business Unit");
}
} // namespace

frmSBusiness::frmSBusiness(QWidget *parent) : CompanySearch(parent), ui(new Ui::frmSBusiness)
{
    ui->setupUi(this);
    ui->txtCTBU->addItems(QStringList{kAllTypes()} << BusinessUnitEntries());
    ui->txtCTBU->setCurrentIndex(0);
    connect(ui->txtCTBU, &QComboBox::activated, this, &frmSBusiness::txtCTBU_Click);
    setUpSearch({QStringLiteral("SEARCH BY TBU"),
                 ui->DG,
                 ui->cmdView,
                 QStringLiteral("CNAME, CACCT"),
                 {QCoreApplication::translate("frmSBusiness", "Company Name"), QCoreApplication::translate("frmSBusiness", "Account Category")},
                 &SessionContext::FromBusinessSearch});
    // searchModel() is null until setUpSearch has run, so this connection has to follow it.
    connect(searchModel(), &SearchModel::searched, this, [this](bool ok, const QString &error) {
        if (!ok && m_reportFailure)
            ShowError(QCoreApplication::translate("frmSBusiness", "The companies of this business unit cannot be listed.\n\n%1").arg(error));
    });
}

frmSBusiness::~frmSBusiness()
{
    delete ui;
}

frmSBusiness *frmSBusiness::Show()
{
    return ShowInstance<frmSBusiness>();
}

void frmSBusiness::searchOnLoad()
{
    // A failing search leaves the grid empty; nothing is reported on load.
    m_reportFailure = false;
    searchAll();
}

void frmSBusiness::txtCTBU_Click(int index)
{
    const QString unit = ui->txtCTBU->itemText(index);
    // The rows come off the window's thread; a failure is reported then.
    m_reportFailure = true;
    if (unit == kAllTypes())
        searchAll();
    else
        searchUnit(StoredBusinessUnit(unit));
}
