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

    Ui::frmChangePass *ui;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void clearNewPasswords();
};
