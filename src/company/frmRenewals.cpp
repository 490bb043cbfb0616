/*
 * Lists clients in two groups, those whose contract ends soon and those whose end is not known,
 * and opens the current one or adds a follow-up for it. Form_Load builds the groups, which must
 * exist before a read, and fetches a first page; when that page is full, readRest fetches the
 * remainder later. Then finish puts the counts in the headings and emits loaded. Each row passes
 * through add, which keeps the client's ID and end date in the item for the commands to use.
 */
#include "company/frmRenewals.h"
#include "ui_frmRenewals.h"

#include "base/followups/Activities.h"
#include "base/followups/Renewals.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "base/time/Clock.h"
#include "base/time/ScreenDates.h"
#include "company/FollowUpCommands.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

namespace {
QString kTitle()
{
    return QCoreApplication::translate("frmRenewals", "Contract Renewals");
}
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmRenewals", "Company Name"), QCoreApplication::translate("frmRenewals", "Date of Agreement"),
                            QCoreApplication::translate("frmRenewals", "Project Duration"), QCoreApplication::translate("frmRenewals", "Ends")};
}
// Both are kept on column 0; cmdOpen_Click and cmdFollowUp_Click read them back from there.
enum Role { IdRole = Qt::UserRole, EndsRole };
} // namespace

frmRenewals::frmRenewals(QWidget *parent) : QWidget(parent), ui(new Ui::frmRenewals)
{
    ui->setupUi(this);
    ui->DG->setHeaderLabels(kCaptions());
    ui->DG->installEventFilter(this);
    const QFontMetrics fm = ui->DG->fontMetrics();
    // Widths in average characters of the tree's font: at 7 pixels a character the name column is
    // 36 * 7 = 252 pixels. A new caption needs a width here too.
    for (int c = 0; c < kCaptions().size(); ++c)
        ui->DG->setColumnWidth(c, fm.averageCharWidth() * QList<int>{36, 22, 22, 24}[c]);
    ConnectButtons<frmRenewals>(this, {{ui->cmdOpen, &frmRenewals::cmdOpen_Click},
                                       {ui->cmdFollowUp, &frmRenewals::cmdFollowUp_Click},
                                       {ui->cmdClose, &frmRenewals::cmdClose_Click}});
    auto *followUp = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(followUp, &QShortcut::activated, this, &frmRenewals::cmdFollowUp_Click);
    MakeFixedWindow(this);
    Form_Load();
}

frmRenewals::~frmRenewals()
{
    delete ui;
}

frmRenewals *frmRenewals::Show()
{
    frmRenewals *screen = ShowInstance<frmRenewals>();
    screen->ui->DG->setFocus();
    return screen;
}

void frmRenewals::Form_Load()
{
    RecordModuleAccess(QStringLiteral("CONTRACT RENEWALS"));
    setFixedSize(sizeHint());
    // Clearing the tree deletes its items, so the two group pointers are set anew right after.
    ui->DG->clear();
    const int days = RenewalDays();
    m_ending = new QTreeWidgetItem(ui->DG, {QCoreApplication::translate("frmRenewals", "Ending within %1 days").arg(days)});
    m_unread = new QTreeWidgetItem(ui->DG, {QCoreApplication::translate("frmRenewals", "End not known")});
    for (QTreeWidgetItem *group : {m_ending, m_unread}) {
        group->setFirstColumnSpanned(true);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        group->setExpanded(true);
    }
    // The first clients in name order come at once; the rest are read once
    // the window shows them.
    int read = 0;
    // A short page means there is nothing more to read: with a page of 50, 49 clients end the
    // load, while exactly 50 may have more behind them. After a failed first read, readRest is not
    // scheduled.
    if (!readClients(0, RenewalsFirstPage, &read))
        finish();
    else if (read < RenewalsFirstPage)
        finish();
    else {
        // The rest once the first rows are painted (or shortly, should the
        // window not be painted).
        m_restToRead = true;
        // A tree paints on its viewport, so paint events are seen there and not on the tree
        // itself.
        ui->DG->viewport()->installEventFilter(this);
        QTimer::singleShot(200, this, &frmRenewals::readRest);
    }
}

void frmRenewals::readRest()
{
    // The timer and several paint events can each call this. The flag is cleared before the read,
    // so only the first call gets through, even if another arrives while processEvents runs during
    // the read.
    if (!m_restToRead)
        return;
    m_restToRead = false;
    ui->DG->viewport()->removeEventFilter(this);
    readClients(RenewalsFirstPage, -1, nullptr);
    finish();
}

bool frmRenewals::readClients(int first, int count, int *read)
{
    const SqlStatus s = ReadRenewals(
        Today(), RenewalDays(),
        [&](const QList<Renewal> &rows) {
            for (const Renewal &r : rows)
                add(r);
            // Picks the starting row at the first batch that has clients: the first one ending
            // soon, or else the first whose end is not known.
            if (!ui->DG->currentItem() && !rows.isEmpty()) {
                ui->DG->setCurrentItem(m_ending->childCount() ? m_ending->child(0) : m_unread->child(0));
                // The first rows show while the rest are read.
                if (isVisible())
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            } else if (isVisible()) {
                // Keys and clicks are held back while the rows appear, so no command runs on a
                // half-filled list.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return true;
        },
        2000, first, count, read);
    if (!s)
        ShowError(QCoreApplication::translate("frmRenewals", "The clients cannot be read from the database.\n\n%1").arg(s.error));
    return s.ok;
}

void frmRenewals::finish()
{
    const int days = RenewalDays();
    m_ending->setText(0, QCoreApplication::translate("frmRenewals", "Ending within %1 days (%2)").arg(days).arg(m_ending->childCount()));
    m_unread->setText(0, QCoreApplication::translate("frmRenewals", "End not known (%1)").arg(m_unread->childCount()));
    // With no clients the heading becomes current, which chosenClient does not accept as a client.
    if (!ui->DG->currentItem())
        ui->DG->setCurrentItem(m_ending);
    emit loaded();
}

void frmRenewals::add(const Renewal &r)
{
    // An empty reason means the end was worked out; otherwise the reason takes the date's place in
    // the last column.
    const bool known = r.reason.isEmpty();
    // The dates in the user's locale; the end as a date stays in EndsRole.
    auto *item = new QTreeWidgetItem(known ? m_ending : m_unread,
                                     {r.name, ListDateText(r.agreement), r.duration,
                                      known ? ScreenDateText(r.ends) : r.reason});
    item->setData(0, IdRole, r.id);
    item->setData(0, EndsRole, r.ends);
}

const QTreeWidgetItem *frmRenewals::chosenClient() const
{
    const QTreeWidgetItem *item = ui->DG->currentItem();
    // Group headings have no parent, which is how they are told from clients.
    if (item && item->parent())
        return item;
    ShowMessage(QCoreApplication::translate("frmRenewals", "Please select a client."), MsgIcon::Information, MsgButtons::Ok, kTitle());
    return nullptr;
}

bool frmRenewals::eventFilter(QObject *watched, QEvent *event)
{
    // Queued, not called directly, so that the paint in progress completes before the read starts.
    if (watched == ui->DG->viewport() && event->type() == QEvent::Paint && m_restToRead)
        QTimer::singleShot(0, this, &frmRenewals::readRest);
    if (watched == ui->DG && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->DG->currentItem() &&
            ui->DG->currentItem()->parent()) {
            cmdOpen_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmRenewals::cmdOpen_Click()
{
    const QTreeWidgetItem *item = chosenClient();
    if (!item)
        return;
    // As a list does, the window makes way for the record it opens.
    const QString id = item->data(0, IdRole).toString();
    // The ID was copied first, so the item is not needed once the window is closed.
    close();
    OpenRecord(RecordScreenId::Company, QStringLiteral("ID"), id);
}

void frmRenewals::cmdFollowUp_Click()
{
    const QTreeWidgetItem *item = chosenClient();
    if (!item)
        return;
    Activity a;
    a.companyId = item->data(0, IdRole).toString();
    a.kind = QStringLiteral("TASK");
    const QDate ends = item->data(0, EndsRole).toDate();
    // An end of March 31, 2026 gives RENEW THE CONTRACT ENDING 03/31/2026, whatever date format
    // the list shows; an invalid date gives the subject without one.
    a.subject = ends.isValid()
                    ? QStringLiteral("RENEW THE CONTRACT ENDING %1").arg(ends.toString(QStringLiteral("MM/dd/yyyy")))
                    : QStringLiteral("RENEW THE CONTRACT");
    a.due = ActivityDateText(Today());
    a.owner = Session().CurrentUser;
    a.createdBy = Session().CurrentUser;
    if (SqlStatus s = AddActivity(&a); !s) {
        ShowError(QCoreApplication::translate("frmRenewals", "The follow-up was not added.\n\n%1").arg(s.error));
        return;
    }
    // Said in the window, not in a box: the keyboard stays on the list.
    ui->lblStatus->setText(QCoreApplication::translate("frmRenewals", "Follow-up added for %1, due today.").arg(item->text(0)));
    FollowUpsChanged();
}

void frmRenewals::cmdClose_Click()
{
    close();
}
