#pragma once
// Find Duplicates: the whole database read into groups of companies taken
// for the same firm, each with the reason they match, the largest groups
// first, with progress and Cancel; Not Duplicates keeps a group from being
// shown again. Administrators only.
#include "base/record/DuplicateScan.h"

#include <QWidget>

class DuplicateGroupModel;
class QModelIndex;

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
    // The groups shown, in the order shown: groups().at(row) is a group
    // whole, groups().ids(row) its companies' IDs.
    const DuplicateGroups &groups() const;
    // The tree's model: a row per group, opening on its companies.
    DuplicateGroupModel *groupModel() const { return m_model; }
    // The row of the chosen group (the tree's current row, a group's or one
    // of its companies'), or -1.
    int chosenGroup() const;
    bool scanning() const { return m_scanning; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::frmDuplicates *ui;
    DuplicateGroupModel *m_model = nullptr;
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
    void showCount();
    void openOrClose(const QModelIndex &index);
};
