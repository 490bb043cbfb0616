#pragma once
// Company Information: one COMPANY row (a lead, a prospect or a client), for
// entry and for editing. The lists and searches open a stored company through
// VIEWDATA; a saved client is handed over to Company Sales Information.
#include "core/RecordScreen.h"

namespace Ui {
class frmLead;
}

class frmLead : public RecordScreen
{
    Q_OBJECT
public:
    explicit frmLead(QWidget *parent = nullptr);
    ~frmLead() override;

    // The open screen, loaded and shown as a child of the main window first
    // when it is not open; an open screen is brought forward unchanged.
    static frmLead *Show();

    // Shows the stored company whose column equals value (a bound parameter).
    // Returns whether a row was found; a miss is reported by the screen.
    bool VIEWDATA(const QString &column, const QString &value);

    // The company's contact person as Company Contacts stored it, shown when
    // this screen shows that company.
    void ShowContactPerson(const QString &id, const QString &name, const QString &position, const QString &telephone,
                           const QString &email);

    void cmdContacts_Click();
    void cmdActivities_Click();

protected:
    // A save and an update: the name is checked against the stored companies
    // first, and a client may then go on to its sales record.
    bool confirmStore(bool update) override;
    SqlStatus addRows(const QString &id) override;
    SqlStatus changeRows(const QString &id) override;
    void showAgain(const QString &id) override;
    void recordStored() override;

private:
    Ui::frmLead *ui;
    void txtCACCT_Change(const QString &text);
    void txtCACCT_Click(int index);
    // The telephone, fax and contact-number rule.
    void PhoneField_Change(class QLineEdit *field);
    // Contacts... and Activities... open once the company is stored.
    void updateFollowUpButtons();
    void setClientFields(bool enabled);
    bool isClient() const;
    void showSalesInformation();
};
