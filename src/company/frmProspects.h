#pragma once
// Prospects: every company whose account type is PROSPECT, with all its
// columns. Opens a prospect in Company Information, deletes one and prints
// the prospects. Used alone: the main window is disabled while it is open.
#include "core/ListScreen.h"
#include "report/ReportPrinter.h"

namespace Ui {
class frmProspects;
}

class frmProspects : public ListScreen
{
    Q_OBJECT
public:
    explicit frmProspects(QWidget *parent = nullptr);
    ~frmProspects() override;
    ReportPrinter CrystalReport1;

    // The open list, loaded afresh, shown and brought forward.
    static frmProspects *Show();

private:
    void mnuActivities_Click();
    Ui::frmProspects *ui;
    void mnuEditInfo_Click();
    void mnuDel_Click();
    void mnuPrint_Click();
};
