/*
 * Edits the contact persons of one company in a grid with entry fields below one another in the
 * key order. load reads the contacts into m_contacts and builds one grid row for each, so a row
 * number is also an index into the list. Moving to a row calls showContact, which fills the fields
 * and sets m_editing; New empties both, and Save uses m_editing to tell a change from a new
 * contact. When the primary contact may have changed, an open Company Information window is given
 * the person now stored.
 */
#include "company/frmContacts.h"
#include "ui_frmContacts.h"

#include "base/record/CompanyRecord.h"
#include "base/session/Trail.h"
#include "company/frmLead.h"
#include "core/Grid.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QCoreApplication>

namespace {
QString kTitle()
{
    return QCoreApplication::translate("frmContacts", "Company Contacts");
}
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmContacts", "Primary"), QCoreApplication::translate("frmContacts", "Name"), QCoreApplication::translate("frmContacts", "Position"),
                            QCoreApplication::translate("frmContacts", "Telephone"), QCoreApplication::translate("frmContacts", "E-Mail")};
}
} // namespace

frmContacts::frmContacts(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmContacts), m_model(new QStandardItemModel(this))
{
    ui->setupUi(this);
    // The model is set before the connection below, because the grid's selection model belongs to
    // the model it was made for.
    SetGridModel(ui->DG, m_model);
    ui->DG->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->DG->horizontalHeader()->setStretchLastSection(true);
    ConnectButtons<frmContacts>(this, {{ui->cmdNew, &frmContacts::cmdNew_Click},
                                       {ui->cmdSave, &frmContacts::cmdSave_Click},
                                       {ui->cmdPrimary, &frmContacts::cmdPrimary_Click},
                                       {ui->cmdDelete, &frmContacts::cmdDelete_Click},
                                       {ui->cmdClose, &frmContacts::cmdClose_Click}});
    connect(ui->DG->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showContact(current.row()); });
    // The telephone rule of the company's own numbers.
    connect(ui->txtPTEL, &QLineEdit::textChanged, this, [this] {
        if (PhoneTextWiped(ui->txtPTEL->text()))
            ui->txtPTEL->clear();
    });
    InstallKeyTable(this, {
                              {ui->txtPNAME, To(ui->txtPPOS), NoMove, true},
                              {ui->txtPPOS, To(ui->txtPTEL), To(ui->txtPNAME), true},
                              {ui->txtPTEL, To(ui->txtPMAIL), To(ui->txtPPOS), false},
                              {ui->txtPMAIL, To(ui->txtPNOTES), To(ui->txtPTEL), true},
                              {ui->txtPNOTES, To(ui->cmdSave), To(ui->txtPMAIL), true},
                              {ui->cmdSave, NoMove, To(ui->txtPNOTES), false},
                          });
    MakeFixedWindow(this);
}

frmContacts::~frmContacts()
{
    delete ui;
}

frmContacts *frmContacts::Show(const QString &companyId, const QString &companyName)
{
    frmContacts *screen = nullptr;
    if (ShowInstanceOf<frmContacts>(
            companyId,
            [&](frmContacts *fresh) {
                // Set before Form_Load, whose load reads the contacts of m_companyId.
                fresh->m_companyId = companyId;
                fresh->ui->lblCompany->setText(companyName);
                fresh->Form_Load();
            },
            &screen))
        screen->ui->DG->setFocus();
    return screen;
}

void frmContacts::Form_Load()
{
    RecordModuleAccess(QStringLiteral("COMPANY CONTACTS"));
    load();
    setFixedSize(sizeHint());
}

// Reads the contacts again and chooses the one with the ID current; when that is empty or not
// found, the first.
void frmContacts::load(const QString &current)
{
    if (SqlStatus s = ReadContacts(m_companyId, &m_contacts); !s)
        ShowError(QCoreApplication::translate("frmContacts", "The contacts cannot be read from the database.\n\n%1").arg(s.error));
    // clear removes the captions with the rows, so they are set again each time.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(kCaptions());
    int at = m_contacts.isEmpty() ? -1 : 0;
    // The rows must stay in the order of m_contacts: chosen and showContact use the row as its
    // index, so sorting the grid alone would show and change the wrong contact.
    for (int i = 0; i < m_contacts.size(); ++i) {
        const Contact &c = m_contacts[i];
        QList<QStandardItem *> row;
        for (const QString &text :
             {c.primary ? QCoreApplication::translate("frmContacts", "Yes") : QString(), c.name, c.position, c.telephone, c.email})
            row << new QStandardItem(text);
        m_model->appendRow(row);
        if (!current.isEmpty() && c.contactId == current)
            at = i;
    }
    SizeGridColumns(ui->DG, kCaptions(), {7, 24, 16, 14, 20});
    if (at >= 0) {
        // The fields are also filled directly, so that they do not depend on the grid reporting a
        // change of row.
        ui->DG->setCurrentIndex(m_model->index(at, 1));
        showContact(at);
    } else {
        // Without contacts the window is ready for entering the first one.
        cmdNew_Click();
    }
}

// The pointer leads into m_contacts and holds until the next load; copy what is needed after that.
const Contact *frmContacts::chosen() const
{
    const int row = ui->DG->currentIndex().row();
    return row >= 0 && row < m_contacts.size() ? &m_contacts[row] : nullptr;
}

void frmContacts::showContact(int row)
{
    // Row -1 comes when the grid has no current row; the fields then stay as they are.
    if (row < 0 || row >= m_contacts.size())
        return;
    const Contact &c = m_contacts[row];
    m_editing = c.contactId;
    ui->txtPNAME->setText(c.name);
    ui->txtPPOS->setText(c.position);
    ui->txtPTEL->setText(c.telephone);
    ui->txtPMAIL->setText(c.email);
    ui->txtPNOTES->setPlainText(c.notes);
}

void frmContacts::cmdNew_Click()
{
    m_editing.clear();
    for (QLineEdit *field : {ui->txtPNAME, ui->txtPPOS, ui->txtPTEL, ui->txtPMAIL})
        field->clear();
    ui->txtPNOTES->clear();
    // This removes the highlight but not the current row, so chosen can still return a contact.
    // That is why Primary and Delete test m_editing as well.
    ui->DG->selectionModel()->clearSelection();
    ui->txtPNAME->setFocus();
}

void frmContacts::cmdSave_Click()
{
    if (ui->txtPNAME->text().trimmed().isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmContacts", "Please enter the contact's name."), MsgIcon::Exclamation, MsgButtons::Ok, kTitle());
        ui->txtPNAME->setFocus();
        return;
    }
    // An existing contact starts from its stored values, so that what has no field here, such as
    // the primary mark, is kept. A new one starts from an empty Contact and matches no stored one.
    Contact c;
    for (const Contact &stored : m_contacts)
        if (!m_editing.isEmpty() && stored.contactId == m_editing)
            c = stored;
    c.contactId = m_editing;
    c.companyId = m_companyId;
    c.name = ui->txtPNAME->text();
    c.position = ui->txtPPOS->text();
    c.telephone = ui->txtPTEL->text();
    c.email = ui->txtPMAIL->text();
    c.notes = ui->txtPNOTES->toPlainText();
    if (SqlStatus s = SaveContact(&c); !s) {
        ShowError(QCoreApplication::translate("frmContacts", "The contact was not saved.\n\n%1").arg(s.error));
        return;
    }
    // The ID and the primary mark are read from c after SaveContact, which was given its address.
    // The saved contact is chosen again wherever it now stands in the list.
    load(c.contactId);
    if (c.primary)
        showPrimaryInRecord();
    ui->DG->setFocus();
}

void frmContacts::cmdPrimary_Click()
{
    const Contact *c = chosen();
    if (!c || m_editing.isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmContacts", "Please select a contact."), MsgIcon::Information, MsgButtons::Ok, kTitle());
        return;
    }
    // A copy, because load replaces the list that c points into.
    const QString id = c->contactId;
    if (SqlStatus s = MakePrimaryContact(m_companyId, id); !s) {
        ShowError(QCoreApplication::translate("frmContacts", "The primary contact was not changed.\n\n%1").arg(s.error));
        return;
    }
    load(id);
    showPrimaryInRecord();
}

void frmContacts::cmdDelete_Click()
{
    const Contact *c = chosen();
    if (!c || m_editing.isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmContacts", "Please select a contact."), MsgIcon::Information, MsgButtons::Ok, kTitle());
        return;
    }
    if (ShowMessage(QCoreApplication::translate("frmContacts", "Delete the contact %1?").arg(c->name), MsgIcon::Question, MsgButtons::YesNo,
                    QCoreApplication::translate("frmContacts", "Confirm Deletion")) != MsgResult::Yes)
        return;
    // Kept for after load, when c no longer points to the deleted contact.
    const bool primary = c->primary;
    if (SqlStatus s = DeleteContact(m_companyId, c->contactId); !s) {
        ShowError(QCoreApplication::translate("frmContacts", "The contact was not deleted.\n\n%1").arg(s.error));
        return;
    }
    // With no ID given, the first contact left is chosen, or the fields are emptied for a new one.
    load();
    if (primary)
        showPrimaryInRecord();
    ui->DG->setFocus();
}

void frmContacts::cmdClose_Click()
{
    close();
}

void frmContacts::showPrimaryInRecord()
{
    // If Company Information is not open there is nothing to bring up to date, and it is not
    // opened for this.
    frmLead *lead = ExistingInstance<frmLead>();
    if (!lead)
        return;
    // Stays empty when no contact is primary, which blanks the contact person in the record. The
    // list must have been loaded after the change.
    Contact primary;
    for (const Contact &c : m_contacts)
        if (c.primary)
            primary = c;
    // The company ID goes along because the record window may be showing another company.
    lead->ShowContactPerson(m_companyId, primary.name, primary.position, primary.telephone, primary.email);
}
