#include "company/frmDuplicates.h"
#include "ui_frmDuplicates.h"

#include "base/db/Sql.h"
#include "base/history/History.h"
#include "base/models/DuplicateGroupModel.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "base/time/Clock.h"
#include "company/frmMerge.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

frmDuplicates::frmDuplicates(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmDuplicates), m_model(new DuplicateGroupModel(this))
{
    ui->setupUi(this);
    MakeResizableWindow(this);
    m_model->setCaptions({tr("Reason / ID"), tr("Key / Company Name"), tr("Companies")});
    ui->DG->setModel(m_model);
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
    connect(ui->DG, &QTreeView::activated, this, &frmDuplicates::openOrClose);
    ui->DG->installEventFilter(this);
    // An opened group's IDs are shown whole.
    connect(ui->DG, &QTreeView::expanded, this, [this] { ui->DG->resizeColumnToContents(0); });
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
    if (m_scanning)
        return;
    m_scanning = true;
    m_cancel = false;
    ui->cmdScan->setEnabled(false);
    ui->cmdNotDuplicates->setEnabled(false);
    ui->cmdMerge->setEnabled(false);
    ui->cmdCancel->setEnabled(true);
    ui->cmdCancel->setFocus();
    m_model->setGroups({});
    ui->prgScan->setRange(0, 1000);
    ui->prgScan->setValue(0);
    ui->lblStatus->setText(tr("Reading the companies..."));
    bool cancelled = false;
    DuplicateGroups found;
    const SqlStatus s = ScanDuplicates(
        DbConnection(), &found,
        [this](qint64 done, qint64 total) {
            ui->prgScan->setValue(total > 0 ? int(done * 1000 / total) : 0);
            QCoreApplication::processEvents();
            return !m_cancel;
        },
        &cancelled);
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
        ui->prgScan->setValue(0);
        ui->lblStatus->setText(tr("The scan was cancelled."));
        ui->cmdScan->setFocus();
        return;
    }
    m_model->setGroups(std::move(found));
    ui->prgScan->setValue(ui->prgScan->maximum());
    fillTree();
}

const DuplicateGroups &frmDuplicates::groups() const
{
    return m_model->groups();
}

void frmDuplicates::showCount()
{
    const qsizetype n = m_model->groups().size();
    ui->lblStatus->setText(n == 0 ? tr("No likely duplicates were found.")
                                  : tr("%n group(s) of likely duplicates.", nullptr, int(n)));
    ui->cmdNotDuplicates->setEnabled(n > 0);
    ui->cmdMerge->setEnabled(n > 0);
}

void frmDuplicates::fillTree()
{
    ui->DG->resizeColumnToContents(0);
    showCount();
    if (!m_model->groups().isEmpty()) {
        ui->DG->setCurrentIndex(m_model->groupIndex(0));
        ui->DG->setFocus();
    } else {
        ui->cmdScan->setFocus();
    }
}

int frmDuplicates::chosenGroup() const
{
    return m_model->groupOf(ui->DG->currentIndex());
}

void frmDuplicates::openOrClose(const QModelIndex &index)
{
    if (m_model->companyOf(index) >= 0 || !index.isValid())
        return;
    const QModelIndex group = m_model->groupIndex(index.row());
    ui->DG->setExpanded(group, !ui->DG->isExpanded(group));
}

bool frmDuplicates::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DG && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && m_model->companyOf(ui->DG->currentIndex()) < 0 && ui->DG->currentIndex().isValid()) {
            openOrClose(ui->DG->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDuplicates::cmdCancel_Click()
{
    m_cancel = true;
}

void frmDuplicates::cmdNotDuplicates_Click()
{
    const int chosen = chosenGroup();
    if (chosen < 0 || chosen >= m_model->groups().size()) {
        ShowMessage(tr("Please choose a group."), MsgIcon::Exclamation, MsgButtons::Ok, tr("Find Duplicates"));
        return;
    }
    const DuplicateGroup g = m_model->groups().at(chosen);
    if (SqlStatus s = MarkNotDuplicates(DbConnection(), g, Session().CurrentUser, StoredTimeText(Now())); !s) {
        ShowError(tr("The group cannot be marked: %1").arg(s.error));
        return;
    }
    m_model->removeGroup(chosen);
    showCount();
    if (const qsizetype n = m_model->groups().size(); n > 0)
        ui->DG->setCurrentIndex(m_model->groupIndex(int(std::min<qsizetype>(chosen, n - 1))));
}

void frmDuplicates::cmdMerge_Click()
{
    const int chosen = chosenGroup();
    if (chosen < 0 || chosen >= m_model->groups().size()) {
        ShowMessage(tr("Please choose a group."), MsgIcon::Exclamation, MsgButtons::Ok, tr("Find Duplicates"));
        return;
    }
    // The companies chosen in the group, else the whole group.
    QStringList ids;
    for (const QModelIndex &index : ui->DG->selectionModel()->selectedRows())
        if (const int company = m_model->companyOf(index); company >= 0 && m_model->groupOf(index) == chosen)
            ids << m_model->groups().id(chosen, company);
    if (ids.size() < 2)
        ids = m_model->groups().ids(chosen);
    if (ids.size() > MaxMergedCompanies) {
        ShowMessage(tr("A merge takes two to four companies: choose them in the group (Shift or Ctrl with the arrow "
                       "keys and Space, or with a click)."),
                    MsgIcon::Exclamation, MsgButtons::Ok, tr("Find Duplicates"));
        return;
    }
    if (frmMerge *merge = frmMerge::Show(ids))
        connect(merge, &frmMerge::merged, this, &frmDuplicates::companiesMerged);
}

void frmDuplicates::companiesMerged(const QString &kept, const QString &, const QStringList &away)
{
    // The names are read again as the groups open: the kept company's is
    // the merged one's now.
    const int chosen = chosenGroup();
    m_model->mergeCompanies(kept, away);
    fillTree();
    if (const qsizetype n = m_model->groups().size(); n > 0 && chosen >= 0)
        ui->DG->setCurrentIndex(m_model->groupIndex(int(std::min<qsizetype>(chosen, n - 1))));
}

void frmDuplicates::cmdClose_Click()
{
    close();
}

void frmDuplicates::closeEvent(QCloseEvent *event)
{
    // A scan under way stops first; the window closes once it has.
    if (m_scanning) {
        m_cancel = true;
        m_closeAfterScan = true;
        event->ignore();
        return;
    }
    event->accept();
}
