#pragma once
// Lists of Company Sales Information: every sales record, by company name.
// Opens a sales record in Company Sales Information, deletes one, starts a
// new company or sales record and prints the sales report. Used alone: the
// main window is disabled while it is open.
#include "core/ListScreen.h"
#include "report/ReportPrinter.h"

namespace Ui {
class frmLSales;
}

class frmLSales : public ListScreen
{
    Q_OBJECT
public:
    explicit frmLSales(QWidget *parent = nullptr);
    ~frmLSales() override;
    ReportPrinter CrystalReport1;

    // The open list, loaded afresh, shown and brought forward.
    static frmLSales *Show();

private:
    Ui::frmLSales *ui;
    void mnuSales_Click();
    void mnuDelSales_Click();
    void mnuNewInfo_Click();
    void mnuNewSales_Click();
    void mnuPrint_Click();
};
