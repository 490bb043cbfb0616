#pragma once
// Find Duplicates: the whole database read into groups of companies taken
// for the same firm, each with the reason they match, the largest groups
// first, with progress and Cancel; Not Duplicates keeps a group from being
// shown again. Administrators only.
#include "base/record/DuplicateScan.h"

#include <QList>
#include <QWidget>

namespace Ui {
class frmDuplicates;
}

class frmDuplicates : public QWidget
{
    Q_OBJECT
public:
    explicit frmDuplicates(QWidget *parent = nullptr);
    ~frmDuplicates() override;

    void Form_Load();
    // The groups shown, in the order shown.
    const QList<DuplicateGroup> &groups() const { return m_groups; }
    bool scanning() const { return m_scanning; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmDuplicates *ui;
    QList<DuplicateGroup> m_groups;
    bool m_scanning = false;
    bool m_cancel = false;
    bool m_closeAfterScan = false;

    void cmdScan_Click();
    void cmdCancel_Click();
    void cmdNotDuplicates_Click();
    void cmdMerge_Click();
    // After a merge the groups follow: the merged-away companies are the
    // kept one now, and a group left with one company goes.
    void companiesMerged(const QString &kept, const QString &name, const QStringList &away);
    void cmdClose_Click();
    void fillTree();
    // The group of the tree's current item, or -1.
    int chosenGroup() const;
};
