#pragma once
// Company Activities: the activities of one stored company, newest first
// (base/Activities.h). Adds one with the keyboard alone, marks the chosen
// one done, reschedules it to the due typed in the Due field, and exports
// the activities to CSV. An encoder sees and adds only their own; an
// administrator sees everyone's and assigns an owner.
#include <QWidget>

namespace Ui {
class frmActivities;
}
class QTableView;

class frmActivities : public QWidget
{
    Q_OBJECT
public:
    explicit frmActivities(QWidget *parent = nullptr);
    ~frmActivities() override;

    // Opens the window on a company (a fresh window when it showed another).
    static frmActivities *Show(const QString &companyId, const QString &companyName);

    void Form_Load();
    void cmdAdd_Click();
    void cmdDone_Click();
    void cmdReschedule_Click();
    void cmdExport_Click();
    void cmdClose_Click();
    void cboKind_Change(int index);

    QString companyId() const { return m_companyId; }

signals:
    // An activity was added, done or rescheduled.
    void changed();

private:
    Ui::frmActivities *ui;
    QString m_companyId;
    void load(int row = 0);
    // The chosen activity's key; a message and nothing when none is chosen.
    QString chosenActivity();
    // The due typed, in its stored form; a message and nothing when it is no
    // date.
    bool typedDue(QString *due);
};
