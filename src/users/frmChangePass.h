#pragma once
// Change password: the signed-in user replaces their own password.
#include <QWidget>

namespace Ui {
class frmChangePass;
}

class frmChangePass : public QWidget
{
    Q_OBJECT
public:
    explicit frmChangePass(QWidget *parent = nullptr);
    ~frmChangePass() override;

    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmChangePass *ui;
    void cmdOK_Click();
    void cmdCancel_Click();
    void clearNewPasswords();
};
