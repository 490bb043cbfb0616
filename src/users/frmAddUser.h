#pragma once
// Add user: a new system user with a password and a user level.
#include <QWidget>

namespace Ui {
class frmAddUser;
}

class frmAddUser : public QWidget
{
    Q_OBJECT
public:
    explicit frmAddUser(QWidget *parent = nullptr);
    ~frmAddUser() override;

    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmAddUser *ui;
    void cmdOK_Click();
    void cmdCancel_Click();
};
