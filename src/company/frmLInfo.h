#pragma once
// Lists of Company Information: every company, by name. Opens a company in
// Company Information, deletes one, starts a new company or sales record and
// prints the list of all companies. Used alone: the main window is disabled
// while it is open.
#include "core/ListScreen.h"
#include "report/ReportPrinter.h"

namespace Ui {
class frmLInfo;
}

class frmLInfo : public ListScreen
{
    Q_OBJECT
public:
    explicit frmLInfo(QWidget *parent = nullptr);
    ~frmLInfo() override;
    ReportPrinter CrystalReport1;

    // The open list, loaded afresh, shown and brought forward.
    static frmLInfo *Show();

private:
    void mnuActivities_Click();
    Ui::frmLInfo *ui;
    void mnuInfo_Click();
    void mnuDelInfo_Click();
    void mnuNewInfo_Click();
    void mnuNewSales_Click();
    void mnuPrint_Click();
};
