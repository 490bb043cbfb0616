#pragma once
// Delete user: removes a system user, never the last one and never the one
// named ADMINISTRATOR. A user's open activities go to the user chosen under
// "Open activities go to:", in the same step, so that none is left without
// an owner.
#include <QWidget>

namespace Ui {
class frmDelUser;
}

class frmDelUser : public QWidget
{
    Q_OBJECT
public:
    explicit frmDelUser(QWidget *parent = nullptr);
    ~frmDelUser() override;

    // Fills the level and user lists afresh; the first user becomes current.
    void PopComboBox();

    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmDelUser *ui;
    void cboUsers_Click();
    // The users who may take over the chosen user's open activities.
    void fillTakeOver();
    void cmdDelete_Click();
    void cmdClose_Click();
};
