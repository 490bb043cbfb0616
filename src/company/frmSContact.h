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

    Ui::frmSContact *ui;

    // The open search, loaded first when it is not open.
    static frmSContact *Show();

    void teXt4_Change(const QString &text);

protected:
    void searchOnLoad() override;
};
