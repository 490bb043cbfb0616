#pragma once
// Search by contact person: the companies whose name contains the typed
// text, shown with their contact person and contact number.
#include "core/CompanySearch.h"

namespace Ui {
class frmSContact;
}

class frmSContact : public CompanySearch
{
    Q_OBJECT
public:
    explicit frmSContact(QWidget *parent = nullptr);
    ~frmSContact() override;

    // The open search, loaded first when it is not open.
    static frmSContact *Show();

protected:
    void searchOnLoad() override;

private:
    Ui::frmSContact *ui;
    void teXt4_Change(const QString &text);
};
