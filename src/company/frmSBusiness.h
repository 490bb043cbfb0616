#pragma once
// Search by type of business unit: the companies of the unit chosen from the
// list, or every company.
#include <QWidget>

namespace Ui {
class frmSBusiness;
}

class frmSBusiness : public QWidget
{
    Q_OBJECT
public:
    explicit frmSBusiness(QWidget *parent = nullptr);
    ~frmSBusiness() override;

    Ui::frmSBusiness *ui;

    // The open search, loaded first when it is not open.
    static frmSBusiness *Show();

    void Form_Load();
    void txtCTBU_Click(int index);
    void cmdView_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Whether a failure of the search under way is reported (not on load).
    bool m_reportFailure = false;
};
