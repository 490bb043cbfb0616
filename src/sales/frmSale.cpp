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

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSqlRecord>

namespace {

const QString kKelvo = QStringLiteral("Kelvo System");

// A field's text as stored: an empty field is the empty text, never a null.
QString stored(const QString &text)
{
    return text.isNull() ? QString::fromLatin1("") : text;
}

// The columns of the sales row, from the fields.
Fields salesFields(const Ui::frmSale *ui, const QString &ldate)
{
    return {
        {QStringLiteral("CTBU"), stored(ui->txtCTBU->currentText())},
        {QStringLiteral("CNAME"), stored(ui->txtCNAME->text())},
        {QStringLiteral("CADD"), stored(ui->txtCADD->toPlainText())},
        {QStringLiteral("PNAME"), stored(ui->txtPNAME->text())},
        {QStringLiteral("PPOS"), stored(ui->txtPPOS->text())},
        {QStringLiteral("TOS"), stored(ui->txtTOS->text())},
        {QStringLiteral("AMOUNT"), stored(ui->txtAmount->text())},
        {QStringLiteral("SC"), stored(ui->txtSC->text())},
        {QStringLiteral("LDATE"), stored(ldate)},
    };
}

// The columns of the company row: a sale makes its company a client.
Fields companyFields(const Ui::frmSale *ui)
{
    return {
        {QStringLiteral("CTBU"), stored(ui->txtCTBU->currentText())},
        {QStringLiteral("CNAME"), stored(ui->txtCNAME->text())},
        {QStringLiteral("CADD"), stored(ui->txtCADD->toPlainText())},
        {QStringLiteral("PNAME"), stored(ui->txtPNAME->text())},
        {QStringLiteral("PPOS"), stored(ui->txtPPOS->text())},
        {QStringLiteral("CIND"), stored(ui->txtTOS->text())},
        {QStringLiteral("CCP"), stored(ui->txtAmount->text())},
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

frmSale::frmSale(QWidget *parent) : QWidget(parent), ui(new Ui::frmSale)
{
    ui->setupUi(this);

    ui->txtCTBU->addItems(BusinessUnits() << QStringLiteral("Other.."));
    ui->txtCTBU->setCompleter(nullptr);
    ui->txtCTBU->setCurrentIndex(-1);
    ui->txtCTBU->setEditText(QString());

    connect(ui->cmdSave, &QPushButton::clicked, this, &frmSale::cmdSave_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmSale::cmdClose_Click);
    ui->Label15->installEventFilter(this);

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

    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmSale::~frmSale()
{
    delete ui;
}

frmSale *frmSale::Show()
{
    return ShowChildInstance<frmSale>();
}

void frmSale::Form_Load()
{
    RecordModuleAccess(QStringLiteral("VIEW/NEW SALES"));
    ui->dtpLDATE->setDate(Today());
}

void frmSale::Label15_Click()
{
    ui->dtpLDATE->setEnabled(true);
}

bool frmSale::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Label15 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && ui->Label15->isEnabled()) {
        Label15_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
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
    ShowAsChildWindow(this);
    QSqlRecord row;
    bool found = false;
    if (SqlStatus s =
            ReadFirstRow(QStringLiteral("SELECT * FROM sales WHERE %1 = ?").arg(Col(column)), {value}, &row, &found);
        !s) {
        ShowError(QStringLiteral("The sales record cannot be read from the database.\n\n%1").arg(s.error));
        return false;
    }
    if (!found) {
        ShowMessage(notFound, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Message"));
        return false;
    }
    // A column that holds no value shows as an empty field, so that nothing
    // of the record shown before stays on screen (and goes into this one by
    // an update). An LDATE without a value is the empty text: no date.
    auto put = [&row](const char *column, auto setter) {
        const int i = row.indexOf(QLatin1String(column));
        if (i >= 0)
            setter(row.isNull(i) ? QString() : row.value(i).toString());
    };
    put("CTBU", [this](const QString &v) { ui->txtCTBU->setEditText(v); });
    put("CNAME", [this](const QString &v) { ui->txtCNAME->setText(v); });
    put("CADD", [this](const QString &v) { ui->txtCADD->setPlainText(v); });
    put("PNAME", [this](const QString &v) { ui->txtPNAME->setText(v); });
    put("PPOS", [this](const QString &v) { ui->txtPPOS->setText(v); });
    put("TOS", [this](const QString &v) { ui->txtTOS->setText(v); });
    put("AMOUNT", [this](const QString &v) { ui->txtAmount->setText(v); });
    put("SC", [this](const QString &v) { ui->txtSC->setText(v); });
    put("ID", [this](const QString &v) { ui->lblID->setText(v); });
    put("LDATE", [this](const QString &v) {
        if (v.isEmpty()) {
            ui->dtpLDATE->setEnabled(false);
            return;
        }
        const QDate date = AgreementDateFromText(v);
        if (date.isValid())
            ui->dtpLDATE->setDate(date);
    });
    setViewMode();
    return true;
}

void frmSale::setViewMode()
{
    ui->cmdSave->setText(QStringLiteral("Edit"));
    ui->Frame1->setEnabled(false);
    // A shown record waits on its Edit button, so Enter or Space opens it.
    ui->cmdSave->setFocus();
}

void frmSale::cmdSave_Click()
{
    const QString mode = ui->cmdSave->text();
    if (mode == QLatin1String("Edit")) {
        ui->cmdSave->setText(QStringLiteral("Update"));
        ui->Frame1->setEnabled(true);
        return;
    }
    if (ui->txtCNAME->text().isEmpty()) {
        ShowMessage(QStringLiteral("Please Enter Company Name."), MsgIcon::Exclamation);
        return;
    }
    if (mode == QLatin1String("Update"))
        update();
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

bool frmSale::update()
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

void frmSale::cmdClose_Click()
{
    CloseChildWindow(this);
}

bool frmSale::pickerEnabled() const
{
    // The picker's own state, whatever the frame around it.
    return ui->dtpLDATE->isEnabledTo(ui->Frame1);
}

void frmSale::closeEvent(QCloseEvent *event)
{
    event->accept();
    ReleaseChildFrame(this);
    ReopenOriginScreen();
}
