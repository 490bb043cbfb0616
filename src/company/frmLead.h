#pragma once
// Company Information: one COMPANY row (a lead, a prospect or a client), for
// entry and for editing. The lists and searches open a stored company through
// VIEWDATA; a saved client is handed over to Company Sales Information.
#include <QDate>
#include <QString>
#include <QWidget>

namespace Ui {
class frmLead;
}

class frmLead : public QWidget
{
    Q_OBJECT
public:
    explicit frmLead(QWidget *parent = nullptr);
    ~frmLead() override;

    Ui::frmLead *ui;

    // The open screen, loaded and shown as a child of the main window first
    // when it is not open; an open screen is brought forward unchanged.
    static frmLead *Show();

    // Shows the stored company whose column equals value (a bound parameter).
    // Returns whether a row was found; a miss is reported by the screen.
    bool VIEWDATA(const QString &column, const QString &value);

    // Handlers.
    void Form_Load();
    void cmdSave_Click();
    void cmdClose_Click();
    void txtCACCT_Change(const QString &text);
    void txtCACCT_Click(int index);
    void Label15_Click();
    // The telephone, fax and contact-number rule.
    void PhoneField_Change(class QLineEdit *field);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pickerEnabled() const;
    void setEditable(bool editable);
    void setClientFields(bool enabled);
    bool isClient() const;
    bool saveCompany();
    bool updateCompany();
    void showSalesInformation();
};
