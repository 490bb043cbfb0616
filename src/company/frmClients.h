#pragma once
// Clients: every sales record, by company name. Opens the client's company in
// Company Information or its sales record in Company Sales Information and
// prints the clients. Used alone: the main window is disabled while it is
// open.
#include "core/ListScreen.h"
#include "report/ReportPrinter.h"

namespace Ui {
class frmClients;
}

class frmClients : public ListScreen
{
    Q_OBJECT
public:
    explicit frmClients(QWidget *parent = nullptr);
    ~frmClients() override;
    ReportPrinter CrystalReport1;

    // The open list, loaded afresh, shown and brought forward.
    static frmClients *Show();

private:
    void mnuActivities_Click();
    Ui::frmClients *ui;
    void mnuInfo_Click();
    void mnuSales_Click();
    void mnuPrint_Click();
    // Opens the current row's company in one of the record screens.
    void openRecord(bool salesRecord);
};
