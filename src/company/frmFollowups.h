#pragma once
// Follow-ups: the signed-in user's open activities in four groups (overdue,
// today, the next seven days, later) on the program's clock; an
// administrator chooses any user or all. Enter opens the company (the window
// closes, as a list does), Space
// marks the activity done, T moves it to tomorrow and W to next week, Ctrl+N
// adds one for the same company, F5 and every minute read it again, so that
// another copy's new activity shows.
#include "report/ReportPrinter.h"

#include <QSqlRecord>
#include <QTimer>
#include <QWidget>

namespace Ui {
class frmFollowups;
}
class QTreeWidgetItem;

class frmFollowups : public QWidget
{
    Q_OBJECT
public:
    explicit frmFollowups(QWidget *parent = nullptr);
    ~frmFollowups() override;

    static frmFollowups *Show();

    // How many activities a group shows at most; the group's caption says
    // when there are more.
    static constexpr int GroupRows = 100;

    void Form_Load();
    // Reads the activities again, keeping the chosen one chosen.
    void Refresh();
    void cmdOpen_Click();
    void cmdDone_Click();
    void cmdTomorrow_Click();
    void cmdNextWeek_Click();
    void cmdNew_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    void cmdClose_Click();

    ReportPrinter CrystalReport1;

signals:
    // After each read: the signed-in user's overdue and today's activities
    // may have changed (the main window's status line follows).
    void refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::frmFollowups *ui;
    QTimer *m_minute;
    // The first read's news is still to be told (after the first paint).
    bool m_toAnnounce = false;
    // Reads the groups; Refresh also tells the status line and reminders.
    void fill();
    void announce();
    // The chosen activity's key and company; empty when a group is chosen.
    QString chosenActivity(QString *companyId = nullptr, QString *companyName = nullptr) const;
    void moveChosen(int days);
    // A range of due times: a condition on a.DUE and its bound values.
    struct DueRange {
        QString condition;
        QVariantList binds;
    };
    // Fills a group with its rows as read (one more than it shows, when
    // there are more).
    void fillGroup(QTreeWidgetItem *group, const QString &caption, QList<QSqlRecord> rows, const QString &chosen,
                   QTreeWidgetItem **found);
};
