/*
 * Edits one company and stores it in COMPANY, with a matching sales row when its account type is
 * CLIENT. The constructor describes the fields, texts and key order to RecordScreen; confirmStore,
 * addRows, changeRows, recordStored and showAgain are the steps this screen supplies for storing
 * and showing a record. The account type steers much of the rest: it opens the three client
 * fields, changes the path of Enter and Escape and decides whether a sales row is written. The
 * enabled state of the date picker is shared state too, since it decides whether its date counts
 * for the company.
 */
#include "company/frmLead.h"
#include "ui_frmLead.h"

#include "base/time/ScreenDates.h"
#include "base/followups/Contacts.h"
#include "base/record/CompanyRecord.h"
#include "company/frmActivities.h"
#include "company/frmContacts.h"

#include "company/CompanyDuplicates.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/db/Sql.h"
#include "base/session/Trail.h"

#include <QScopeGuard>
#include <QStyleOptionFrame>
#include <map>
#include <QCoreApplication>

namespace {

// Follows a key rule's target past controls that cannot take the focus (a
// disabled date picker, or every field while the record is only shown), so
// that Enter and Escape land on the next control that can.
class FocusChain : public QObject
{
public:
    using QObject::QObject;
    // Both tables get an entry for the control, even when a direction leads nowhere; adding the
    // same control again replaces its targets.
    void add(QWidget *control, std::function<QWidget *()> enter, std::function<QWidget *()> escape)
    {
        m_enter[control] = std::move(enter);
        m_escape[control] = std::move(escape);
    }
    // The function returned keeps a pointer to this object's table, so the chain must live as long
    // as the key rules that use it.
    std::function<QWidget *()> enter(QWidget *control) { return follow(control, &m_enter); }
    std::function<QWidget *()> escape(QWidget *control) { return follow(control, &m_escape); }

private:
    using Table = std::map<QWidget *, std::function<QWidget *()>>;
    std::function<QWidget *()> follow(QWidget *control, Table *table)
    {
        // Nothing is looked up until the key is pressed, so the walk sees the enabled states and
        // the account type of that moment. With the picker disabled, Enter on txtCCP first reaches
        // dtpLDATE, finds it disabled, follows that control's own target and lands on txtCPD.
        return [control, table]() -> QWidget * {
            QWidget *at = control;
            // The bound ends a walk that goes round in a circle of disabled controls: a table of n
            // entries allows n + 1 steps, after which there is no target.
            for (std::size_t step = 0; step <= table->size(); ++step) {
                auto it = table->find(at);
                // A control without an entry, or with an empty function, ends the walk; a target
                // function that returns null ends it below.
                if (it == table->end() || !it->second)
                    return nullptr;
                at = it->second();
                if (!at || at->isEnabled())
                    return at;
            }
            return nullptr;
        };
    }
    Table m_enter, m_escape;
};

} // namespace

frmLead::frmLead(QWidget *parent) : RecordScreen(parent), ui(new Ui::frmLead)
{
    ui->setupUi(this);
    ui->dtpLDATE->setDisplayFormat(PickerDateFormat());

    // The lists are filled before the signals are connected further down, so setting the first
    // values does not run the account type handlers.
    ui->txtCTBU->addItems(BusinessUnitEntries());
    ui->txtCACCT->addItems(AccountTypes());
    // The typed text stands as typed: no completion from the lists.
    for (QComboBox *combo : {ui->txtCTBU, ui->txtCACCT})
        combo->setCompleter(nullptr);
    // The contact fields show at least 30 characters of an e-mail address
    // or a website, upper-cased as typed.
    for (QLineEdit *field : ui->fraContact->findChildren<QLineEdit *>()) {
        // The width of a 30-character sample in the field's own font, plus 4 pixels, is passed
        // through the style, which adds the frame. Only the width of the result is used, so the
        // height of 0 does not matter.
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        const int text = field->fontMetrics().horizontalAdvance(QStringLiteral("JUAN.DELA.CRUZ@KELVO-SYSTEM.PH"));
        field->setMinimumWidth(
            field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text + 4, 0), field).width());
    }
    // Adding items to an empty combo box selects the first one, so the business unit is blanked
    // again here; the account type keeps its first entry.
    ui->txtCTBU->setCurrentIndex(-1);
    ui->txtCTBU->setEditText(QString());
    ui->txtCACCT->setCurrentIndex(0);

    // editTextChanged also fires when code sets the text, so showing a CLIENT record opens the
    // client fields; activated fires only when the user picks an entry.
    connect(ui->txtCACCT, &QComboBox::editTextChanged, this, &frmLead::txtCACCT_Change);
    connect(ui->txtCACCT, &QComboBox::activated, this, &frmLead::txtCACCT_Click);
    for (QLineEdit *field : {ui->txtCTEL, ui->txtCFAX, ui->txtPTEL})
        connect(field, &QLineEdit::textChanged, this, [this, field] { PhoneField_Change(field); });
    ConnectButtons<frmLead>(
        this, {{ui->cmdContacts, &frmLead::cmdContacts_Click}, {ui->cmdActivities, &frmLead::cmdActivities_Click}});

    // Enter walks the fields forward and Escape back; for an account type
    // other than CLIENT both skip the three client-only fields.
    auto *u = ui;
    // Owned by the screen, so it stays alive for the key rules installed below.
    auto *chain = new FocusChain(this);
    struct Row {
        QWidget *control;
        std::function<QWidget *()> enter, escape;
        bool upper;
    };
    const QList<Row> rows{
        {u->txtCNAME, To(u->txtCADD), NoMove, true},
        {u->txtCADD, To(u->txtCTBU), To(u->txtCNAME), true},
        {u->txtCTBU, To(u->txtCIND), To(u->txtCADD), true},
        {u->txtCIND, To(u->txtCTEL), To(u->txtCTBU), true},
        {u->txtCTEL, To(u->txtCFAX), To(u->txtCIND), false},
        {u->txtCFAX, To(u->txtCWEB), To(u->txtCTEL), false},
        {u->txtCWEB, To(u->txtCMAIL), To(u->txtCFAX), true},
        {u->txtCMAIL, To(u->txtPNAME), To(u->txtCWEB), true},
        {u->txtPNAME, To(u->txtPPOS), To(u->txtCMAIL), true},
        {u->txtPPOS, To(u->txtPTEL), To(u->txtPNAME), true},
        {u->txtPTEL, To(u->txtPMAIL), To(u->txtPPOS), false},
        {u->txtPMAIL, To(u->txtCACCT), To(u->txtPTEL), true},
        {u->txtCACCT,
         [u]() -> QWidget * {
             // The type is read at the key press, not when the table is built. The cast gives both
             // branches one pointer type, as the two fields are of different widget classes.
             return IsClient(u->txtCACCT->currentText()) ? static_cast<QWidget *>(u->txtCCP) : u->txtCSCN;
         },
         To(u->txtPMAIL), true},
        {u->txtCCP, To(u->dtpLDATE), To(u->txtCACCT), true},
        {u->dtpLDATE, To(u->txtCPD), To(u->txtCCP), false},
        {u->txtCPD, To(u->txtCSCN), To(u->dtpLDATE), true},
        {u->txtCSCN, To(u->cmdSave),
         [u]() -> QWidget * {
             // Mirrors the forward jump from txtCACCT: Escape goes back to txtCPD for a client and
             // straight to the account type otherwise.
             return IsClient(u->txtCACCT->currentText()) ? static_cast<QWidget *>(u->txtCPD) : u->txtCACCT;
         },
         true},
        {u->cmdSave, NoMove, To(u->txtCSCN), false},
        {u->cmdClose, NoMove, To(u->cmdSave), false},
    };
    for (const Row &r : rows)
        chain->add(r.control, r.enter, r.escape);
    QList<KeyRule> rules;
    // The rules get the chain's functions, not the row's own, or a key could aim at a disabled
    // control.
    for (const Row &r : rows)
        rules.append(KeyRule{r.control, chain->enter(r.control), chain->escape(r.control), r.upper});
    InstallKeyTable(this, rules);

    // The column list at the end pairs COMPANY columns with the widgets that show them. A new
    // column needs an entry here to be shown and one in companyFields to be written; ID and LDATE
    // are left out there and added when storing.
    setUpRecord({QStringLiteral("NEW LEAD"),
                 ui->cmdSave,
                 ui->cmdClose,
                 ui->cmdHistory,
                 ui->txtCNAME,
                 ui->lblID,
                 ui->Label15,
                 ui->dtpLDATE,
                 {ui->fraProfile, ui->fraContact, ui->fraAccount, ui->txtCSCN, ui->Label17},
                 QCoreApplication::translate("frmLead", "Company Information was not saved.\n\n%1"),
                 QCoreApplication::translate("frmLead", "Company Information Saved!"),
                 QCoreApplication::translate("frmLead", "Company Information was not updated.\n\n%1"),
                 QCoreApplication::translate("frmLead", "Company Information Updated!"),
                 // The account type comes before the date, which may close its picker.
                 {{"ID", ui->lblID},
                  {"CTBU", ui->txtCTBU},
                  {"CNAME", ui->txtCNAME},
                  {"CADD", ui->txtCADD},
                  {"CTEL", ui->txtCTEL},
                  {"CFAX", ui->txtCFAX},
                  {"CWEB", ui->txtCWEB},
                  {"CMAIL", ui->txtCMAIL},
                  {"PNAME", ui->txtPNAME},
                  {"PPOS", ui->txtPPOS},
                  {"PTEL", ui->txtPTEL},
                  {"PMAIL", ui->txtPMAIL},
                  {"CIND", ui->txtCIND},
                  {"CACCT", ui->txtCACCT},
                  {"CCP", ui->txtCCP},
                  {"CPD", ui->txtCPD},
                  {"CSCN", ui->txtCSCN},
                  {"LDATE", ui->dtpLDATE}},
                 QCoreApplication::translate("frmLead", "Save changes to this company?")});
    // Comes after setUpRecord because the buttons depend on the record mode and on the ID label.
    updateFollowUpButtons();
}

frmLead::~frmLead()
{
    delete ui;
}

frmLead *frmLead::Show()
{
    return ShowChildInstance<frmLead>();
}

// Goes by the text in the box, so a typed CLIENT counts like a picked one.
bool frmLead::isClient() const
{
    return IsClient(ui->txtCACCT->currentText());
}

// The texts in the fields are kept when they are disabled. The picker's state also matters for
// storing: addRows and changeRows put its date in the COMPANY row only while pickerEnabled()
// holds.
void frmLead::setClientFields(bool enabled)
{
    ui->txtCCP->setEnabled(enabled);
    ui->dtpLDATE->setEnabled(enabled);
    ui->txtCPD->setEnabled(enabled);
}

void frmLead::txtCACCT_Change(const QString &text)
{
    // Typing may open the client fields, never close them.
    if (IsClient(text))
        setClientFields(true);
}

// Unlike typing, a pick works both ways: CLIENT opens the three fields and another type closes
// them. The text is taken from the index of the entry picked.
void frmLead::txtCACCT_Click(int index)
{
    setClientFields(IsClient(ui->txtCACCT->itemText(index)));
}

// clear() raises textChanged, so this runs once more with an empty text; clearing an empty field
// changes nothing and raises no further signal, which ends the recursion.
void frmLead::PhoneField_Change(QLineEdit *field)
{
    if (PhoneTextWiped(field->text()))
        field->clear();
}

// The guard runs as the method returns, after the row has been shown or the lookup has failed, so
// the buttons are brought up to date on both paths.
bool frmLead::VIEWDATA(const QString &column, const QString &value)
{
    // Contacts... and Activities... follow what is shown.
    const auto buttons = qScopeGuard([this] { updateFollowUpButtons(); });
    return showStoredRow(QStringLiteral("COMPANY"), column, value,
                         QCoreApplication::translate("frmLead", "The company cannot be read from the database.\n\n%1"),
                         QCoreApplication::translate("frmLead", "Record not found."));
}

void frmLead::updateFollowUpButtons()
{
    const QString id = ui->lblID->text();
    // Contacts and activities are opened by company ID, so the buttons need a real one: not in
    // Save mode, not an empty label and not the row of dashes that stands where there is no ID.
    const bool stored = mode() != Mode::Save && !id.isEmpty() && id != QLatin1String("---------------------");
    ui->cmdContacts->setEnabled(stored);
    ui->cmdActivities->setEnabled(stored);
}

void frmLead::ShowContactPerson(const QString &id, const QString &name, const QString &position,
                                const QString &telephone, const QString &email)
{
    // The contact may belong to a company that is no longer on screen; without this test it would
    // overwrite the fields of another one.
    if (ui->lblID->text() != id)
        return;
    // Fills the fields without writing to the database. Setting the telephone also passes through
    // PhoneField_Change, as typing does.
    ui->txtPNAME->setText(name);
    ui->txtPPOS->setText(position);
    ui->txtPTEL->setText(telephone);
    ui->txtPMAIL->setText(email);
}

void frmLead::cmdContacts_Click()
{
    frmContacts::Show(ui->lblID->text(), ui->txtCNAME->text());
}

void frmLead::cmdActivities_Click()
{
    frmActivities::Show(ui->lblID->text(), ui->txtCNAME->text());
}

// Returning false refuses the save. The account type is tested first, so the name is not
// questioned while the type is still wrong.
bool frmLead::confirmStore(bool update)
{
    // A company of another account type would show in no list of
    // prospects or clients and in no report of either.
    if (!IsAccountType(ui->txtCACCT->currentText())) {
        ShowMessage(QCoreApplication::translate("frmLead", "Account Type must be LEAD, PROSPECT or CLIENT."), MsgIcon::Exclamation,
                    MsgButtons::Ok, QStringLiteral("Kelvo System"));
        ui->txtCACCT->setFocus();
        return false;
    }
    // An update hands over the company's own ID and a new company an empty one, which tells the
    // check whether a stored record is being changed.
    return ConfirmCompanyName(ui->txtCNAME->text(), update ? ui->lblID->text() : QString());
}

void frmLead::recordStored()
{
    // The buttons are updated first, as the question may end in this screen being closed. For a
    // company that is not a client the test stops at isClient() and no question appears.
    updateFollowUpButtons();
    if (isClient() && ShowMessage(QCoreApplication::translate("frmLead", "Do you want to view the Company Sales Information?"),
                                  MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        showSalesInformation();
}

namespace {

// The columns of COMPANY that a save and an update write from the fields, in
// the order of the screen.
Fields companyFields(const Ui::frmLead *ui)
{
    // ID and LDATE are missing on purpose: the callers add them, because the ID is known only to
    // them and the date depends on the picker.
    return {
        {QStringLiteral("CTBU"), StoredText(StoredBusinessUnit(ui->txtCTBU->currentText()))},
        {QStringLiteral("CNAME"), StoredText(ui->txtCNAME->text())},
        {QStringLiteral("CADD"), StoredText(ui->txtCADD->toPlainText())},
        {QStringLiteral("CTEL"), StoredText(ui->txtCTEL->text())},
        {QStringLiteral("CFAX"), StoredText(ui->txtCFAX->text())},
        {QStringLiteral("CWEB"), StoredText(ui->txtCWEB->text())},
        {QStringLiteral("CMAIL"), StoredText(ui->txtCMAIL->text())},
        {QStringLiteral("PNAME"), StoredText(ui->txtPNAME->text())},
        {QStringLiteral("PPOS"), StoredText(ui->txtPPOS->text())},
        {QStringLiteral("PTEL"), StoredText(ui->txtPTEL->text())},
        {QStringLiteral("PMAIL"), StoredText(ui->txtPMAIL->text())},
        {QStringLiteral("CIND"), StoredText(ui->txtCIND->text())},
        {QStringLiteral("CACCT"), StoredText(ui->txtCACCT->currentText())},
        {QStringLiteral("CCP"), StoredText(ui->txtCCP->text())},
        {QStringLiteral("CPD"), StoredText(ui->txtCPD->text())},
        {QStringLiteral("CSCN"), StoredText(ui->txtCSCN->toPlainText())},
    };
}

// The columns of a client's sales row (its SC is the sales screen's own), with
// the picker's date whatever its state.
Fields salesFields(const Ui::frmLead *ui)
{
    // Built from companyFields so that the sales row and the company row come from the same screen
    // texts.
    Fields company = companyFields(ui);
    company.append({QStringLiteral("LDATE"), StoredAgreementDate(ui->dtpLDATE->date())});
    return SalesFieldsOfCompany(company);
}

} // namespace

SqlStatus frmLead::addRows(const QString &id)
{
    // The company and a client's sales row are stored together or not at all.
    if (isClient()) {
        // The sales row goes first, then the company, then its contact. A failed step returns its
        // status at once and the later ones are not tried.
        Fields sale{{QStringLiteral("ID"), id}};
        sale << salesFields(ui) << NewSalesRowOnly();
        if (SqlStatus s = AddTrackedRow(QStringLiteral("sales"), sale); !s)
            return s;
    }
    Fields company{{QStringLiteral("ID"), id}};
    company << companyFields(ui);
    // With the picker disabled a null date goes in, not the one the picker happens to show.
    company.append({QStringLiteral("LDATE"), StoredAgreementDate(pickerEnabled() ? ui->dtpLDATE->date() : QDate())});
    if (SqlStatus s = AddTrackedRow(QStringLiteral("COMPANY"), company); !s)
        return s;
    return FollowCompanyContact(id, company);
}

SqlStatus frmLead::changeRows(const QString &id)
{
    // With the picker disabled LDATE is left out of the list, so the update does not touch the
    // stored date; addRows, by contrast, gives the column a value in either case.
    Fields company = companyFields(ui);
    if (pickerEnabled())
        company.append({QStringLiteral("LDATE"), StoredAgreementDate(ui->dtpLDATE->date())});
    if (SqlStatus s =
            ChangeStoredRow(QStringLiteral("COMPANY"), id, company,
                            QCoreApplication::translate("frmLead", "This company is no longer stored; it may have been deleted meanwhile."));
        !s)
        return s;
    // This leaves with an error or, for a company that is not a client, with success. A sales row
    // from an earlier time as a client is therefore neither changed nor removed here.
    if (SqlStatus s = FollowCompanyContact(id, company); !s || !isClient())
        return s;
    // A company that becomes a client gets its sales row; a client keeps its
    // one row in step.
    // A company shown without a date of agreement (picker disabled) keeps the
    // date its sales row holds: the picker's date is then only the one some
    // other company left there.
    Fields change = salesFields(ui);
    if (!pickerEnabled())
        change.removeIf([](const auto &field) { return field.first == QLatin1String("LDATE"); });
    // The update itself tells whether a sales row exists. For a company that was a PROSPECT and
    // has none, it succeeds with found still false and the code goes on to add the row; an
    // existing row sets found and ends here, so no second one is added.
    bool found = false;
    if (SqlStatus s = ChangeTrackedRow(QStringLiteral("sales"), QStringLiteral("ID = ?"), {id}, change, &found);
        !s || found)
        return s;
    // NewSalesRowOnly() joins the fields only when a row is added, here and in addRows; the update
    // above leaves those columns as they are.
    Fields sale{{QStringLiteral("ID"), id}};
    sale << salesFields(ui) << NewSalesRowOnly();
    return AddTrackedRow(QStringLiteral("sales"), sale);
}

void frmLead::showSalesInformation()
{
    // Neither closing may reopen a list: the sales screen takes over.
    Session().clearOriginFlags();
    const QString id = ui->lblID->text();
    // Opened by ID, so another company of the same name cannot come up instead. The sales screen
    // is opened before this one closes.
    OpenRecord(RecordScreenId::SaleOfNewClient, QStringLiteral("ID"), id);
    cmdClose_Click();
}

// Goes through VIEWDATA, so the contact and activity buttons are updated along with the fields.
void frmLead::showAgain(const QString &id)
{
    VIEWDATA(QStringLiteral("ID"), id);
}
