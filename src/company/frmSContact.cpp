#include "company/frmSContact.h"
#include "ui_frmSContact.h"

#include "company/frmSCompany.h"
#include "core/KeyTable.h"
#include "core/Screens.h"
#include "base/Trail.h"

#include <QCloseEvent>

frmSContact::frmSContact(QWidget *parent) : QWidget(parent), ui(new Ui::frmSContact)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    connect(ui->teXt4, &QLineEdit::textChanged, this, &frmSContact::teXt4_Change);
    connect(ui->cmdView, &QPushButton::clicked, this, &frmSContact::cmdView_Click);
    InstallKeyTable(this, {KeyRule{ui->teXt4, NoMove, NoMove, true}});
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmSContact::~frmSContact()
{
    delete ui;
}

frmSContact *frmSContact::Show()
{
    frmSContact *screen = OpenInstance<frmSContact>();
    ShowInFront(screen);
    return screen;
}

void frmSContact::Form_Load()
{
    RecordModuleAccess(QStringLiteral("VIEW COMPANY CONTACT PERSON"));
    SetMainWindowEnabled(false);
    teXt4_Change(ui->teXt4->text());
}

void frmSContact::teXt4_Change(const QString &text)
{
    // The search is by company name, as the label says; the contact person
    // and number are shown, not searched. A failing fill is not reported.
    CompanySearch::FillByName(ui->DG, text, QStringLiteral("CNAME, PNAME, PTEL, CACCT"),
                              {QStringLiteral("Company Name"), QStringLiteral("Contact Person"),
                               QStringLiteral("Contact No."), QStringLiteral("Account Category")});
}

void frmSContact::cmdView_Click()
{
    CompanySearch::ViewDetails(this, ui->DG, &SessionContext::FromContactSearch);
}

void frmSContact::closeEvent(QCloseEvent *event)
{
    event->accept();
    SetMainWindowEnabled(true);
}
