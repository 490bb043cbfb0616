#pragma once
// Delete user: removes a system user, never the last one and never the one
// named ADMINISTRATOR.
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
    void cmdDelete_Click();
    void cmdClose_Click();
};
