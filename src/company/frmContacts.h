#pragma once
// Company Contacts: the contact persons of one stored company. Adds, edits,
// deletes a contact and makes one the primary contact, the one Company
// Information shows as the company's contact person (base/Contacts.h).
#include "base/followups/Contacts.h"

#include <QWidget>

namespace Ui {
class frmContacts;
}
class QStandardItemModel;

class frmContacts : public QWidget
{
    Q_OBJECT
public:
    explicit frmContacts(QWidget *parent = nullptr);
    ~frmContacts() override;

    // Opens the window on a company (a fresh window when it showed another).
    static frmContacts *Show(const QString &companyId, const QString &companyName);

    void Form_Load();
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdPrimary_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

    QString companyId() const { return m_companyId; }

private:
    Ui::frmContacts *ui;
    QStandardItemModel *m_model;
    QString m_companyId;
    QList<Contact> m_contacts;
    QString m_editing; // the contact shown in the fields; empty: a new one
    void load(const QString &current = QString());
    void showContact(int row);
    const Contact *chosen() const;
    // Company Information, when it shows this company, shows its contact
    // person as now stored.
    void showPrimaryInRecord();
};
