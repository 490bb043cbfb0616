#include "sales/frmSale.h"
#include "ui_frmSale.h"

#include "base/DateText.h"
#include "base/Clock.h"
#include "base/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/SessionContext.h"
#include "base/Settings.h"
#include "base/Sql.h"
#include "base/Trail.h"


namespace {

const QString kKelvo = QStringLiteral("Kelvo System");

// The columns of the sales row, from the fields.
Fields salesFields(const Ui::frmSale *ui, const QString &ldate)
{
    return {
        {QStringLiteral("CTBU"), StoredText(ui->txtCTBU->currentText())},
        {QStringLiteral("CNAME"), StoredText(ui->txtCNAME->text())},
        {QStringLiteral("CADD"), StoredText(ui->txtCADD->toPlainText())},
        {QStringLiteral("PNAME"), StoredText(ui->txtPNAME->text())},
        {QStringLiteral("PPOS"), StoredText(ui->txtPPOS->text())},
        {QStringLiteral("TOS"), StoredText(ui->txtTOS->text())},
        {QStringLiteral("AMOUNT"), StoredText(ui->txtAmount->text())},
        {QStringLiteral("SC"), StoredText(ui->txtSC->text())},
        {QStringLiteral("LDATE"), StoredText(ldate)},
    };
}

// The columns of the company row: a sale makes its company a client.
Fields companyFields(const Ui::frmSale *ui)
{
    return {
        {QStringLiteral("CTBU"), StoredText(ui->txtCTBU->currentText())},
        {QStringLiteral("CNAME"), StoredText(ui->txtCNAME->text())},
        {QStringLiteral("CADD"), StoredText(ui->txtCADD->toPlainText())},
        {QStringLiteral("PNAME"), StoredText(ui->txtPNAME->text())},
        {QStringLiteral("PPOS"), StoredText(ui->txtPPOS->text())},
        {QStringLiteral("CIND"), StoredText(ui->txtTOS->text())},
        {QStringLiteral("CCP"), StoredText(ui->txtAmount->text())},
        {QStringLiteral("CACCT"), QStringLiteral("CLIENT")},
    };
}

// The columns of a company row that only Company Information fills: a row
// created here holds the empty text there, never no value.
Fields newCompanyRowOnly()
{
    Fields fields;
    for (const char *column : {"CTEL", "CFAX", "CWEB", "CMAIL", "PTEL", "PMAIL", "CPD", "CSCN", "LDATE"})
        fields.append({QString::fromLatin1(column), QString::fromLatin1("")});
    return fields;
}

} // namespace

frmSale::frmSale(QWidget *parent) : RecordScreen(parent), ui(new Ui::frmSale)
{
    ui->setupUi(this);

    ui->txtCTBU->addItems(BusinessUnits() << QStringLiteral("Other.."));
    ui->txtCTBU->setCompleter(nullptr);
    ui->txtCTBU->setCurrentIndex(-1);
    ui->txtCTBU->setEditText(QString());

    auto *u = ui;
    InstallKeyTable(this, {
                              KeyRule{u->txtCNAME, To(u->txtCADD), NoMove, true},
                              KeyRule{u->txtCADD, To(u->txtCTBU), To(u->txtCNAME), true},
                              KeyRule{u->txtCTBU, To(u->txtPNAME), To(u->txtCADD), true},
                              KeyRule{u->txtPNAME, To(u->txtPPOS), To(u->txtCTBU), true},
                              KeyRule{u->txtPPOS, To(u->txtTOS), To(u->txtPNAME), true},
                              KeyRule{u->txtTOS, To(u->dtpLDATE), To(u->txtPPOS), true},
                              KeyRule{u->dtpLDATE, To(u->txtAmount), To(u->txtTOS), false},
                              KeyRule{u->txtAmount, To(u->txtSC), To(u->dtpLDATE), true},
                              KeyRule{u->txtSC, To(u->cmdSave), To(u->txtAmount), true},
                              KeyRule{u->cmdSave, NoMove, To(u->txtSC), false},
                              KeyRule{u->cmdClose, NoMove, To(u->cmdSave), false},
                          });

    setUpRecord({QStringLiteral("VIEW/NEW SALES"), ui->cmdSave, ui->cmdClose, ui->txtCNAME, ui->Label15, ui->dtpLDATE,
                 {ui->Frame1}});
}

frmSale::~frmSale()
{
    delete ui;
}

frmSale *frmSale::Show()
{
    return ShowChildInstance<frmSale>();
}

bool frmSale::VIEWDATA(const QString &column, const QString &value)
{
    return viewRow(column, value, QStringLiteral("Record not found."));
}

bool frmSale::VIEWDATA0(const QString &column, const QString &value)
{
    return viewRow(column, value, QStringLiteral("Record not found!"));
}

bool frmSale::viewRow(const QString &column, const QString &value, const QString &notFound)
{
    return showStoredRow(QStringLiteral("sales"), column, value,
                         QStringLiteral("The sales record cannot be read from the database.\n\n%1"), notFound,
                         {{"CTBU", ui->txtCTBU},
                          {"CNAME", ui->txtCNAME},
                          {"CADD", ui->txtCADD},
                          {"PNAME", ui->txtPNAME},
                          {"PPOS", ui->txtPPOS},
                          {"TOS", ui->txtTOS},
                          {"AMOUNT", ui->txtAmount},
                          {"SC", ui->txtSC},
                          {"ID", ui->lblID},
                          {"LDATE", ui->dtpLDATE}});
}

void frmSale::storeRecord(bool update)
{
    if (update)
        updateSale();
    else
        saveNew();
}

bool frmSale::saveNew()
{
    auto fail = [](const QString &reason) {
        ShowError(QStringLiteral("New Company Sales Information was not saved.\n\n%1").arg(reason));
        return false;
    };
    QString id;
    if (SqlStatus s = GenerateCompanyID(&id); !s)
        return fail(s.error);
    const QString ldate = pickerEnabled() ? AgreementDateText(ui->dtpLDATE->date()) : QString();

    // The sales row and its company are stored together or not at all.
    Transaction transaction;
    if (!transaction.status())
        return fail(transaction.status().error);
    Fields sale{{QStringLiteral("ID"), id}};
    sale << salesFields(ui, ldate);
    if (SqlStatus s = AddRow(QStringLiteral("sales"), sale); !s)
        return fail(s.error);
    Fields company{{QStringLiteral("ID"), id}};
    company << companyFields(ui) << newCompanyRowOnly();
    if (SqlStatus s = AddRow(QStringLiteral("COMPANY"), company); !s)
        return fail(s.error);
    if (SqlStatus s = transaction.commit(); !s)
        return fail(s.error);

    ui->lblID->setText(id);
    ShowMessage(QStringLiteral("New Company Sales Information Saved!"), MsgIcon::Information, MsgButtons::Ok, kKelvo);
    setViewMode();
    return true;
}

bool frmSale::updateSale()
{
    auto fail = [](const QString &reason) {
        ShowError(QStringLiteral("Company Sales Information was not updated.\n\n%1").arg(reason));
        return false;
    };
    const QString id = ui->lblID->text();
    const QString byId = QStringLiteral("ID = ?");
    const QString ldate = pickerEnabled() ? AgreementDateText(ui->dtpLDATE->date()) : QString();

    Transaction transaction;
    if (!transaction.status())
        return fail(transaction.status().error);
    bool found = false;
    if (SqlStatus s = ChangeFirstRow(QStringLiteral("sales"), byId, {id}, salesFields(ui, ldate), &found); !s)
        return fail(s.error);
    if (!found)
        return fail(QStringLiteral("The sales record of this company is no longer stored; it may have been "
                                   "deleted meanwhile."));
    if (SqlStatus s = ChangeFirstRow(QStringLiteral("COMPANY"), byId, {id}, companyFields(ui), &found); !s)
        return fail(s.error);
    if (!found)
        return fail(QStringLiteral("The company of this sales record is no longer stored; it may have been "
                                   "deleted meanwhile."));
    if (SqlStatus s = transaction.commit(); !s)
        return fail(s.error);

    ShowMessage(QStringLiteral("Company Sales Information Updated!"), MsgIcon::Information, MsgButtons::Ok, kKelvo);
    setViewMode();
    return true;
}

