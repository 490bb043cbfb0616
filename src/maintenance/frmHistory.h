#pragma once
// History: the changes of one record (a company and its sales row, by their
// ID), newest first; one field's old value can be put back, an edit that
// keeps its own line; the history report prints them. Opened from the
// record screens' "History..." (core/Screens.h: OpenHistory); used alone.
#include "report/ReportPrinter.h"

#include <QWidget>
#include <functional>

namespace Ui {
class frmHistory;
}

class frmHistory : public QWidget
{
    Q_OBJECT
public:
    explicit frmHistory(QWidget *parent = nullptr);
    ~frmHistory() override;
    ReportPrinter rptHistory;

    // Shows the history of the record; changed runs after a put-back
    // changed it.
    void displaydata(const QString &id, const QString &name, std::function<void()> changed);
    void LoadGrid();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmHistory *ui;
    QString m_id, m_name;
    std::function<void()> m_changed;
    void cmdPutBack_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
};
