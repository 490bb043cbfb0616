#pragma once
// The first-run window: says where the database will be created and asks
// twice for the password of the user ADMINISTRATOR.
#include <QDialog>

namespace Ui {
class frmFirstRun;
}

class frmFirstRun : public QDialog
{
    Q_OBJECT
public:
    explicit frmFirstRun(QWidget *parent = nullptr);
    ~frmFirstRun() override;

private:
    Ui::frmFirstRun *ui;
    void cmdCreate_Click();
};
