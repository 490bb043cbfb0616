#include "company/frmSContact.h"
#include "ui_frmSContact.h"

#include "core/KeyTable.h"
#include "core/Screens.h"
#include <QCoreApplication>

frmSContact::frmSContact(QWidget *parent) : CompanySearch(parent), ui(new Ui::frmSContact)
{
    ui->setupUi(this);
    connect(ui->teXt4, &QLineEdit::textChanged, this, &frmSContact::teXt4_Change);
    InstallKeyTable(this, {KeyRule{ui->teXt4, NoMove, NoMove, true}});
    setUpSearch({QStringLiteral("VIEW COMPANY CONTACT PERSON"),
                 ui->DG,
                 ui->cmdView,
                 QStringLiteral("CNAME, PNAME, PTEL, CACCT"),
                 {QCoreApplication::translate("frmSContact", "Company Name"), QCoreApplication::translate("frmSContact", "Contact Person"), QCoreApplication::translate("frmSContact", "Contact No."),
                  QCoreApplication::translate("frmSContact", "Account Category")},
                 &SessionContext::FromContactSearch});
}

frmSContact::~frmSContact()
{
    delete ui;
}

frmSContact *frmSContact::Show()
{
    return ShowInstance<frmSContact>();
}

void frmSContact::searchOnLoad()
{
    teXt4_Change(ui->teXt4->text());
}

void frmSContact::teXt4_Change(const QString &text)
{
    // The search is by company name, as the label says; the contact person
    // and number are shown, not searched. A failing search is not reported.
    searchByName(text);
}
