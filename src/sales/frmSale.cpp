/*
 * Shows, adds and changes one sales record together with the company row that shares its ID. The
 * constructor hands the fields, buttons and messages to RecordScreen through setUpRecord; addRows,
 * changeRows and showAgain then do the work particular to sales. Both writing methods take their
 * values from salesFields and derive the company's columns from the same set, so the two rows
 * agree. Reading goes through viewRow, whichever method asks for it.
 */
#include "sales/frmSale.h"
#include "ui_frmSale.h"

#include "base/time/ScreenDates.h"
#include "base/record/CompanyRecord.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/db/Sql.h"
#include "base/session/Trail.h"
#include <QCoreApplication>

namespace {

// The columns of the sales row, from the fields, with the date of agreement
// given (none for a disabled picker).
Fields salesFields(const Ui::frmSale *ui, const QDate &date)
{
    // Used for new and changed records alike, so a column added here is written in both cases. The
    // ID is left out: addRows puts it in front, and changeRows uses it to find the row.
    return {
        {QStringLiteral("CTBU"), StoredText(StoredBusinessUnit(ui->txtCTBU->currentText()))},
        {QStringLiteral("CNAME"), StoredText(ui->txtCNAME->text())},
        {QStringLiteral("CADD"), StoredText(ui->txtCADD->toPlainText())},
        {QStringLiteral("PNAME"), StoredText(ui->txtPNAME->text())},
        {QStringLiteral("PPOS"), StoredText(ui->txtPPOS->text())},
        {QStringLiteral("TOS"), StoredText(ui->txtTOS->text())},
        {QStringLiteral("AMOUNT"), StoredText(ui->txtAmount->text())},
        {QStringLiteral("SC"), StoredText(ui->txtSC->text())},
        {QStringLiteral("LDATE"), StoredAgreementDate(date)},
    };
}

} // namespace

frmSale::frmSale(QWidget *parent) : RecordScreen(parent), ui(new Ui::frmSale)
{
    ui->setupUi(this);
    ui->dtpLDATE->setDisplayFormat(PickerDateFormat());

    ui->txtCTBU->addItems(BusinessUnitEntries());
    // Without a completer, what is typed into the box stays as typed and is not filled up to a
    // listed entry.
    ui->txtCTBU->setCompleter(nullptr);
    // Filling an empty box selects its first entry, so the selection and the text are cleared to
    // let the form start with no business unit.
    ui->txtCTBU->setCurrentIndex(-1);
    ui->txtCTBU->setEditText(QString());

    auto *u = ui;
    // Each rule names a field, then the one after it and the one before it, forming a chain from
    // txtCNAME to cmdSave. A field put in between needs the rules of both its neighbours changed
    // too. cmdClose leads back to cmdSave, but cmdSave does not lead on to it.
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

    // The values are matched by position, so their order must be kept. The column list pairs the
    // nine columns of salesFields, and the ID, with their widgets; a new column belongs in both
    // places.
    setUpRecord({QStringLiteral("VIEW/NEW SALES"),
                 ui->cmdSave,
                 ui->cmdClose,
                 ui->cmdHistory,
                 ui->txtCNAME,
                 ui->lblID,
                 ui->Label15,
                 ui->dtpLDATE,
                 {ui->Frame1},
                 QCoreApplication::translate("frmSale", "New Company Sales Information was not saved.\n\n%1"),
                 QCoreApplication::translate("frmSale", "New Company Sales Information Saved!"),
                 QCoreApplication::translate("frmSale", "Company Sales Information was not updated.\n\n%1"),
                 QCoreApplication::translate("frmSale", "Company Sales Information Updated!"),
                 {{"CTBU", ui->txtCTBU},
                  {"CNAME", ui->txtCNAME},
                  {"CADD", ui->txtCADD},
                  {"PNAME", ui->txtPNAME},
                  {"PPOS", ui->txtPPOS},
                  {"TOS", ui->txtTOS},
                  {"AMOUNT", ui->txtAmount},
                  {"SC", ui->txtSC},
                  {"ID", ui->lblID},
                  {"LDATE", ui->dtpLDATE}},
                 QCoreApplication::translate("frmSale", "Save changes to this sales record?")});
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
    return viewRow(column, value, QCoreApplication::translate("frmSale", "Record not found."));
}

// Differs from VIEWDATA only in the wording shown when no row is found.
bool frmSale::VIEWDATA0(const QString &column, const QString &value)
{
    return viewRow(column, value, QCoreApplication::translate("frmSale", "Record not found!"));
}

bool frmSale::viewRow(const QString &column, const QString &value, const QString &notFound)
{
    return showStoredRow(QStringLiteral("sales"), column, value,
                         QCoreApplication::translate("frmSale", "The sales record cannot be read from the database.\n\n%1"), notFound);
}

SqlStatus frmSale::addRows(const QString &id)
{
    // The sales row and its company are stored together or not at all.
    const Fields fields = salesFields(ui, pickerEnabled() ? ui->dtpLDATE->date() : QDate());
    // The sales row and the company row get the same ID, which is how changeRows later finds both.
    Fields sale{{QStringLiteral("ID"), id}};
    sale << fields;
    // A failure here returns before the company is tried, and its status goes to the caller.
    if (SqlStatus s = AddTrackedRow(QStringLiteral("sales"), sale); !s)
        return s;
    Fields company{{QStringLiteral("ID"), id}};
    // The last part is added only for a new company; changeRows leaves those columns out, so a
    // later change does not write them again.
    company << CompanyFieldsOfSale(fields) << NewCompanyRowOnly();
    return AddTrackedRow(QStringLiteral("COMPANY"), company);
}

SqlStatus frmSale::changeRows(const QString &id)
{
    // A date picker holds a date even while disabled, so its state decides: disabled gives a null
    // date in place of the one it still holds.
    const Fields fields = salesFields(ui, pickerEnabled() ? ui->dtpLDATE->date() : QDate());
    // The sales row comes first; if it cannot be changed, the company is left alone. Each call has
    // its own message, so the user learns which of the two rows is gone.
    if (SqlStatus s = ChangeStoredRow(QStringLiteral("sales"), id, fields,
                                      QCoreApplication::translate("frmSale", "The sales record of this company is no longer stored; it may "
                                                     "have been deleted meanwhile."));
        !s)
        return s;
    return ChangeStoredRow(QStringLiteral("COMPANY"), id, CompanyFieldsOfSale(fields),
                           QCoreApplication::translate("frmSale", "The company of this sales record is no longer stored; it may have been "
                                          "deleted meanwhile."));
}

void frmSale::showAgain(const QString &id)
{
    // Reads the row back by its ID, so the form shows what is stored and not what was typed.
    VIEWDATA(QStringLiteral("ID"), id);
}
