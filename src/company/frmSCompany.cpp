/*
 * Searches companies by name as the user types: each change of the text box runs teXt4_Change,
 * which passes the text to searchByName. setUpSearch triggers the first search through
 * searchOnLoad before the constructor returns.
 */
#include "company/frmSCompany.h"
#include "ui_frmSCompany.h"

#include "core/KeyTable.h"
#include "core/Screens.h"
#include <QCoreApplication>

frmSCompany::frmSCompany(QWidget *parent) : CompanySearch(parent), ui(new Ui::frmSCompany)
{
    ui->setupUi(this);
    connect(ui->teXt4, &QLineEdit::textChanged, this, &frmSCompany::teXt4_Change);
    InstallKeyTable(this, {KeyRule{ui->teXt4, NoMove, NoMove, true}});
    setUpSearch({QStringLiteral("VIEW ALL COMPANIES"),
                 ui->DG,
                 ui->cmdView,
                 QStringLiteral("CNAME, CACCT"),
                 {QCoreApplication::translate("frmSCompany", "Company Name"), QCoreApplication::translate("frmSCompany", "Account Category")},
                 &SessionContext::FromCompanySearch});
}

frmSCompany::~frmSCompany()
{
    delete ui;
}

frmSCompany *frmSCompany::Show()
{
    return ShowInstance<frmSCompany>();
}

void frmSCompany::searchOnLoad()
{
    // The box may be empty here: the pattern is then "%%", which matches every name.
    teXt4_Change(ui->teXt4->text());
}

void frmSCompany::teXt4_Change(const QString &text)
{
    // A failing search leaves the grid empty; nothing is reported.
    searchByName(text);
}
