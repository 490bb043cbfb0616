#pragma once
// Search by company name: the companies whose name contains the typed text,
// refilled as the user types. View Details opens one in Company Information.
#include "core/CompanySearch.h"

namespace Ui {
class frmSCompany;
}

class frmSCompany : public CompanySearch
{
    Q_OBJECT
public:
    explicit frmSCompany(QWidget *parent = nullptr);
    ~frmSCompany() override;

    // The open search, loaded first when it is not open.
    static frmSCompany *Show();

protected:
    void searchOnLoad() override;

private:
    Ui::frmSCompany *ui;
    void teXt4_Change(const QString &text);
};
