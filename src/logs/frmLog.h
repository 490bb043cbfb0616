#pragma once
// The system log browser: the live session rows of one day, their details,
// their reports, and the marking of past days' rows as deleted.
#include "report/ReportPrinter.h"

#include <QDate>
#include <QWidget>

namespace Ui {
class frmLog;
}

class frmLog : public QWidget
{
    Q_OBJECT
public:
    explicit frmLog(QWidget *parent = nullptr);
    ~frmLog() override;
    // The log report component.
    ReportPrinter rptLogs;

    void Form_Load();

    // Reads the live rows of the picked day into the grid.
    void LoadGrid();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmLog *ui;
    void dtpDate_Change();
    void cmdDelete_Click();
    void cmdDeleteA_Click();
    void cmdView_Click();
    void cmdPrint_Click();
    void cmdPrintAll_Click();
    void cmdViewDel_Click();
    void cmdClose_Click();
    QString pickedDateText() const;
    bool pickedDayIsToday() const;
};
