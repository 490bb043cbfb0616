#pragma once
// Search by type of business unit: the companies of the unit chosen from the
// list, or every company.
#include "core/CompanySearch.h"

namespace Ui {
class frmSBusiness;
}

class frmSBusiness : public CompanySearch
{
    Q_OBJECT
public:
    explicit frmSBusiness(QWidget *parent = nullptr);
    ~frmSBusiness() override;

    // The open search, loaded first when it is not open.
    static frmSBusiness *Show();

protected:
    void searchOnLoad() override;

private:
    Ui::frmSBusiness *ui;
    void txtCTBU_Click(int index);
    // Whether a failure of the search under way is reported (not on load).
    bool m_reportFailure = false;
};
