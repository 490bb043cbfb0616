/*
 * Scans the companies for likely duplicates, shows them as a tree of groups, and lets the user
 * dismiss a group or pass companies to the merge window. The scan runs in the window's own thread
 * and handles events at each progress call, so Cancel and closing work through flags that the scan
 * reads. m_groups and the top level of the tree are kept in the same order, and a group's position
 * serves as its index in both. After a merge companiesMerged corrects the groups and rebuilds the
 * tree, without a new scan.
 */
#include "company/frmDuplicates.h"
#include "ui_frmDuplicates.h"

#include "base/db/Sql.h"
#include "base/history/History.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "base/time/Clock.h"
#include "company/frmMerge.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidgetItem>

frmDuplicates::frmDuplicates(QWidget *parent) : QWidget(parent), ui(new Ui::frmDuplicates)
{
    ui->setupUi(this);
    MakeResizableWindow(this);
    ui->DG->setAlternatingRowColors(true);
    ui->DG->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(ui->cmdScan, &QPushButton::clicked, this, &frmDuplicates::cmdScan_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmDuplicates::cmdCancel_Click);
    connect(ui->cmdNotDuplicates, &QPushButton::clicked, this, &frmDuplicates::cmdNotDuplicates_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmDuplicates::cmdClose_Click);
    // Merge takes the chosen group, or the companies chosen in it (Shift or
    // Ctrl with the arrow keys, Space or a click).
    ui->DG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(ui->cmdMerge, &QPushButton::clicked, this, &frmDuplicates::cmdMerge_Click);
    // Enter or Space on a group opens or closes it, as a click on its arrow.
    connect(ui->DG, &QTreeWidget::itemActivated, this,
            [](QTreeWidgetItem *item) { item->setExpanded(!item->isExpanded()); });
    // An opened group's IDs are shown whole.
    connect(ui->DG, &QTreeWidget::itemExpanded, this, [this] { ui->DG->resizeColumnToContents(0); });
    Form_Load();
}

frmDuplicates::~frmDuplicates()
{
    delete ui;
}

void frmDuplicates::Form_Load()
{
    RecordModuleAccess(QStringLiteral("FIND DUPLICATES"));
    ui->cmdNotDuplicates->setEnabled(false);
    ui->cmdMerge->setEnabled(false);
    ui->cmdScan->setFocus();
}

void frmDuplicates::cmdScan_Click()
{
    // Events are handled during the scan, so this could be entered a second time before the first
    // call ends.
    if (m_scanning)
        return;
    m_scanning = true;
    m_cancel = false;
    ui->cmdScan->setEnabled(false);
    ui->cmdNotDuplicates->setEnabled(false);
    ui->cmdMerge->setEnabled(false);
    ui->cmdCancel->setEnabled(true);
    ui->cmdCancel->setFocus();
    ui->DG->clear();
    // The bar counts thousandths: 250 of 2000 companies give 125. A total of 0 gives 0 and avoids
    // a division by zero, and the product is made in 64 bits before it is cut to int.
    ui->prgScan->setRange(0, 1000);
    ui->prgScan->setValue(0);
    ui->lblStatus->setText(tr("Reading the companies..."));
    bool cancelled = false;
    QList<DuplicateGroup> found;
    const SqlStatus s = ScanDuplicates(
        DbConnection(), &found,
        [this](qint64 done, qint64 total) {
            ui->prgScan->setValue(total > 0 ? int(done * 1000 / total) : 0);
            // Lets a click on Cancel or on the window's close button in; either sets m_cancel, and
            // the false returned next asks the scan to stop.
            QCoreApplication::processEvents();
            return !m_cancel;
        },
        &cancelled);
    // Must be cleared before close below, since closeEvent refuses while a scan is under way.
    m_scanning = false;
    ui->cmdCancel->setEnabled(false);
    ui->cmdScan->setEnabled(true);
    if (m_closeAfterScan) {
        close();
        return;
    }
    if (!s) {
        ui->lblStatus->setText(tr("The scan failed."));
        ShowError(tr("The companies cannot be read: %1").arg(s.error));
        return;
    }
    if (cancelled) {
        // A scan broken off has compared just a part, so its groups are not shown.
        m_groups.clear();
        ui->prgScan->setValue(0);
        ui->lblStatus->setText(tr("The scan was cancelled."));
        ui->cmdScan->setFocus();
        return;
    }
    m_groups = found;
    ui->prgScan->setValue(ui->prgScan->maximum());
    fillTree();
}

// Adds one top item for each group in the order of m_groups, with its companies below it.
// names.value gives an empty name where the list of names is shorter than that of IDs.
void frmDuplicates::fillTree()
{
    ui->DG->clear();
    for (const DuplicateGroup &g : std::as_const(m_groups)) {
        auto *top = new QTreeWidgetItem(ui->DG, {SameReasonText(g.reason), g.key, QString::number(g.ids.size())});
        for (qsizetype i = 0; i < g.ids.size(); ++i)
            new QTreeWidgetItem(top, {g.ids.at(i), g.names.value(i)});
    }
    ui->DG->resizeColumnToContents(0);
    ui->lblStatus->setText(m_groups.isEmpty() ? tr("No likely duplicates were found.")
                                              : tr("%n group(s) of likely duplicates.", nullptr, int(m_groups.size())));
    ui->cmdNotDuplicates->setEnabled(!m_groups.isEmpty());
    ui->cmdMerge->setEnabled(!m_groups.isEmpty());
    if (!m_groups.isEmpty()) {
        // A group is made current at once, so that the buttons have one to work on.
        ui->DG->setCurrentItem(ui->DG->topLevelItem(0));
        ui->DG->setFocus();
    } else {
        ui->cmdScan->setFocus();
    }
}

// A company's row counts as its group. The result is an index into m_groups, or -1 when nothing is
// current.
int frmDuplicates::chosenGroup() const
{
    QTreeWidgetItem *item = ui->DG->currentItem();
    if (!item)
        return -1;
    if (item->parent())
        item = item->parent();
    return ui->DG->indexOfTopLevelItem(item);
}

void frmDuplicates::cmdCancel_Click()
{
    // Just a request: the scan ends at its next progress call, and cmdScan_Click then sets the
    // buttons.
    m_cancel = true;
}

void frmDuplicates::cmdNotDuplicates_Click()
{
    const int chosen = chosenGroup();
    if (chosen < 0 || chosen >= m_groups.size()) {
        ShowMessage(tr("Please choose a group."), MsgIcon::Exclamation, MsgButtons::Ok, tr("Find Duplicates"));
        return;
    }
    const DuplicateGroup g = m_groups.at(chosen);
    // Stored first; if that fails, the group stays in the list and in the tree.
    if (SqlStatus s = MarkNotDuplicates(DbConnection(), g, Session().CurrentUser, StoredTimeText(Now())); !s) {
        ShowError(tr("The group cannot be marked: %1").arg(s.error));
        return;
    }
    // Both lose the same position, which keeps the indexes equal. takeTopLevelItem hands the item
    // over to the caller, hence the delete.
    m_groups.removeAt(chosen);
    delete ui->DG->takeTopLevelItem(chosen);
    ui->cmdNotDuplicates->setEnabled(!m_groups.isEmpty());
    ui->cmdMerge->setEnabled(!m_groups.isEmpty());
    ui->lblStatus->setText(tr("%n group(s) of likely duplicates.", nullptr, int(m_groups.size())));
    // The group that moved up is chosen, or the new last one: after removing index 2 of 3 groups,
    // min(2, 1) gives 1. After the last group the index is -1, and topLevelItem returns null.
    if (QTreeWidgetItem *next = ui->DG->topLevelItem(std::min<int>(chosen, ui->DG->topLevelItemCount() - 1)))
        ui->DG->setCurrentItem(next);
}

void frmDuplicates::cmdMerge_Click()
{
    const int chosen = chosenGroup();
    if (chosen < 0 || chosen >= m_groups.size()) {
        ShowMessage(tr("Please choose a group."), MsgIcon::Exclamation, MsgButtons::Ok, tr("Find Duplicates"));
        return;
    }
    // The companies chosen in the group, else the whole group.
    QStringList ids;
    // Selected companies of other groups are passed over, as is the group's own row.
    QTreeWidgetItem *group = ui->DG->topLevelItem(chosen);
    for (QTreeWidgetItem *item : ui->DG->selectedItems())
        if (item->parent() == group)
            ids << item->text(0);
    // One company alone cannot be merged, so fewer than two chosen stand for the whole group,
    // which may then be too large for the test below.
    if (ids.size() < 2)
        ids = m_groups.at(chosen).ids;
    if (ids.size() > MaxMergedCompanies) {
        ShowMessage(tr("A merge takes two to four companies: choose them in the group (Shift or Ctrl with the arrow "
                       "keys and Space, or with a click)."),
                    MsgIcon::Exclamation, MsgButtons::Ok, tr("Find Duplicates"));
        return;
    }
    if (frmMerge *merge = frmMerge::Show(ids))
        connect(merge, &frmMerge::merged, this, &frmDuplicates::companiesMerged);
}

// Puts the kept company in place of the merged ones. With A kept and B merged away, the group A,
// B, C becomes A, C; B, D becomes A, D; and A, B is left with A alone and is dropped.
void frmDuplicates::companiesMerged(const QString &kept, const QString &name, const QStringList &away)
{
    // From the last to the first, so that removing a group does not shift those still to be looked
    // at.
    for (qsizetype g = m_groups.size() - 1; g >= 0; --g) {
        DuplicateGroup &group = m_groups[g];
        QStringList ids, names;
        for (qsizetype i = 0; i < group.ids.size(); ++i) {
            const bool merged = group.ids.at(i) == kept || away.contains(group.ids.at(i));
            // The kept company is already in the new list, so a further one merged into it adds no
            // second entry.
            if (merged && ids.contains(kept))
                continue;
            ids << (merged ? kept : group.ids.at(i));
            names << (merged ? name : group.names.value(i));
        }
        if (ids.size() < 2) {
            m_groups.removeAt(g);
        } else {
            group.ids = ids;
            group.names = names;
        }
    }
    fillTree();
}

void frmDuplicates::cmdClose_Click()
{
    close();
}

void frmDuplicates::closeEvent(QCloseEvent *event)
{
    // A scan under way stops first; the window closes once it has.
    if (m_scanning) {
        // The close is put off, not lost: cmdScan_Click sees m_closeAfterScan when the scan
        // returns and calls close again.
        m_cancel = true;
        m_closeAfterScan = true;
        event->ignore();
        return;
    }
    event->accept();
}
