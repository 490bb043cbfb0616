#include "company/frmFollowups.h"
#include "core/Theme.h"
#include "ui_frmFollowups.h"

#include "base/followups/Activities.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "base/time/Clock.h"
#include "base/time/ScreenDates.h"
#include "company/FollowUpCommands.h"
#include "company/frmActivities.h"
#include "core/GridPainter.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QCoreApplication>

namespace {

QString kTitle()
{
    return QCoreApplication::translate("frmFollowups", "Follow-ups");
}
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmFollowups", "Due"), QCoreApplication::translate("frmFollowups", "Company"), QCoreApplication::translate("frmFollowups", "Kind"),
                            QCoreApplication::translate("frmFollowups", "Subject"), QCoreApplication::translate("frmFollowups", "Owner")};
}
enum Role { ActIdRole = Qt::UserRole, CompanyIdRole, DueRole };

// The sign before an overdue activity's due, so that it is told apart
// without its colour.
const QString kOverdueSign = QStringLiteral("! ");

} // namespace

frmFollowups::frmFollowups(QWidget *parent) : QWidget(parent), ui(new Ui::frmFollowups), m_minute(new QTimer(this))
{
    ui->setupUi(this);
    ui->DG->setHeaderLabels(kCaptions());
    ui->DG->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->DG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of the same font: the tree need not measure
    // each one.
    ui->DG->setUniformRowHeights(true);
    SetUpTreePainting(ui->DG);
    ui->DG->installEventFilter(this);
    const QFontMetrics fm = ui->DG->fontMetrics();
    for (int c = 0; c < kCaptions().size(); ++c)
        ui->DG->setColumnWidth(c, fm.averageCharWidth() * QList<int>{30, 30, 12, 40, 14}[c]);
    ConnectButtons<frmFollowups>(this, {{ui->cmdOpen, &frmFollowups::cmdOpen_Click},
                                        {ui->cmdDone, &frmFollowups::cmdDone_Click},
                                        {ui->cmdTomorrow, &frmFollowups::cmdTomorrow_Click},
                                        {ui->cmdNextWeek, &frmFollowups::cmdNextWeek_Click},
                                        {ui->cmdNew, &frmFollowups::cmdNew_Click},
                                        {ui->cmdPrint, &frmFollowups::cmdPrint_Click},
                                        {ui->cmdExport, &frmFollowups::cmdExport_Click},
                                        {ui->cmdClose, &frmFollowups::cmdClose_Click}});
    connect(ui->DG, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent())
            cmdOpen_Click();
    });
    connect(ui->cboOwner, &QComboBox::activated, this, &frmFollowups::Refresh);
    auto *newOne = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newOne, &QShortcut::activated, this, &frmFollowups::cmdNew_Click);
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, &frmFollowups::Refresh);
    m_minute->setInterval(60 * 1000);
    connect(m_minute, &QTimer::timeout, this, &frmFollowups::Refresh);
    MakeFixedWindow(this);
    // The owner choice is part of the window's size, fixed before it shows.
    FillOwnerChoice(ui->cboOwner, true);
    setFixedSize(sizeHint());
}

frmFollowups::~frmFollowups()
{
    delete ui;
}

frmFollowups *frmFollowups::Show()
{
    const bool open = ExistingInstance<frmFollowups>() != nullptr;
    frmFollowups *screen = OpenInstance<frmFollowups>();
    // A new window is shown before its rows are read: the window system maps
    // it while they are read, and its first paint, which waits for the
    // window system, has them.
    ShowInFront(screen);
    if (open)
        screen->Refresh();
    else
        screen->Form_Load();
    screen->ui->DG->setFocus();
    return screen;
}

void frmFollowups::Form_Load()
{
    // The trail's line is written once the first rows are on the screen.
    AfterFirstPaint(ui->DG->viewport(), [] { RecordModuleAccess(QStringLiteral("FOLLOW-UPS")); });
    fill();
    m_minute->start();
    // The status line counts and the reminders are set again once the first
    // rows are painted (or shortly, should the window not be painted).
    m_toAnnounce = true;
    ui->DG->viewport()->installEventFilter(this);
    QTimer::singleShot(200, this, [this] {
        if (m_toAnnounce)
            announce();
    });
}

void frmFollowups::fillGroup(QTreeWidgetItem *group, const QString &caption, QList<QSqlRecord> rows,
                             const QString &chosen, QTreeWidgetItem **found)
{
    const bool more = rows.size() > GroupRows;
    if (more)
        rows.resize(GroupRows);
    group->setText(
        0, QStringLiteral("%1 (%2%3)").arg(caption).arg(rows.size()).arg(more ? QStringLiteral("+") : QString()));
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    const QDateTime now = Now();
    const QBrush warning = WarningColor(ui->DG->palette());
    const int columns = int(kCaptions().size());
    // The rows are made apart and added to their group at once: the tree
    // lays itself out once, not once a row.
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QSqlRecord &r : rows) {
        auto *item = new QTreeWidgetItem;
        items << item;
        const QString due = r.value(2).toString();
        const bool overdue = IsOverdue(due, now);
        // Shown in the user's locale; the stored form stays in DueRole.
        item->setText(0, (overdue ? kOverdueSign : QString()) + ActivityScreenText(due));
        for (int c = 1; c < columns; ++c)
            item->setText(c, r.value(c + 2).toString());
        item->setData(0, ActIdRole, r.value(1));
        item->setData(0, CompanyIdRole, r.value(7));
        item->setData(0, DueRole, due);
        if (overdue)
            for (int c = 0; c < columns; ++c)
                item->setForeground(c, warning);
        if (r.value(1).toString() == chosen)
            *found = item;
    }
    group->addChildren(items);
}

void frmFollowups::Refresh()
{
    fill();
    announce();
}

void frmFollowups::announce()
{
    m_toAnnounce = false;
    ui->DG->viewport()->removeEventFilter(this);
    emit refreshed();
    FollowUpsChanged();
}

void frmFollowups::fill()
{
    const QString chosen = chosenActivity();
    const int row = ui->DG->currentItem() && ui->DG->currentItem()->parent()
                        ? ui->DG->currentItem()->parent()->indexOfChild(ui->DG->currentItem())
                        : 0;
    const int groupAt = ui->DG->currentItem() ? ui->DG->indexOfTopLevelItem(ui->DG->currentItem()->parent()
                                                                                ? ui->DG->currentItem()->parent()
                                                                                : ui->DG->currentItem())
                                              : 0;
    ui->DG->clear();
    const QDateTime now = Now();
    const QString today = ActivityDateText(now.date());
    const QString tomorrow = ActivityDateText(now.date().addDays(1));
    const QString week = ActivityDateText(now.date().addDays(8));
    // Each group is one or two ranges of the open activities' due, read in
    // order. A date alone sorts before every time of its day: today's date
    // alone is not overdue, though it sorts before now; a note's empty due
    // sorts before every date and is in no group.
    struct Group {
        QString caption;
        QList<DueRange> ranges;
    };
    const QString at = ActivityTimeText(now);
    const QList<Group> groups{
        {QCoreApplication::translate("frmFollowups", "Overdue"),
         {{QStringLiteral("a.DUE > '' AND a.DUE < ?"), {today}}, {QStringLiteral("a.DUE > ? AND a.DUE < ?"), {today, at}}}},
        {QCoreApplication::translate("frmFollowups", "Today"),
         {{QStringLiteral("a.DUE = ?"), {today}}, {QStringLiteral("a.DUE >= ? AND a.DUE < ?"), {at, tomorrow}}}},
        {QCoreApplication::translate("frmFollowups", "Next 7 Days"), {{QStringLiteral("a.DUE >= ? AND a.DUE < ?"), {tomorrow, week}}}},
        {QCoreApplication::translate("frmFollowups", "Later"), {{QStringLiteral("a.DUE >= ?"), {week}}}},
    };
    // One statement reads every range of every group, each range in due
    // order from the open activities' index (of the owner chosen, or of
    // every owner) and no further than a full group: no range walks past
    // activities it does not show, and the window waits for one answer.
    const QString owner = ChosenOwner(ui->cboOwner);
    QStringList parts;
    Binds binds;
    for (int g = 0; g < groups.size(); ++g)
        for (const DueRange &range : groups[g].ranges) {
            // The company's name is read for the rows the range keeps, not
            // joined: a server plans the six ranges in about half the time.
            QString part = QStringLiteral("SELECT * FROM (SELECT %1 AS GRP, a.ACTID, a.DUE, (SELECT c.CNAME FROM "
                                          "COMPANY c WHERE c.ID = a.ID) AS CNAME, a.KIND, a.SUBJECT, a.OWNER, a.ID "
                                          "FROM ACTIVITIES a WHERE a.DONE = '' AND %2")
                               .arg(g)
                               .arg(range.condition);
            binds << range.binds;
            if (!owner.isEmpty()) {
                part += QStringLiteral(" AND a.OWNER = ?");
                binds << owner;
            }
            parts << part + QStringLiteral(" ORDER BY a.DUE, a.ACTID LIMIT %1) r%2").arg(GroupRows + 1).arg(parts.size());
        }
    // A group's ranges follow each other in due order.
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 3, 2"), binds,
                               &rows);
        !s) {
        rows.clear();
        ShowError(QCoreApplication::translate("frmFollowups", "The follow-ups cannot be read from the database.\n\n%1").arg(s.error));
    }
    QList<QList<QSqlRecord>> byGroup(groups.size());
    for (const QSqlRecord &r : std::as_const(rows))
        if (QList<QSqlRecord> &in = byGroup[qBound(0, r.value(0).toInt(), int(groups.size()) - 1)];
            in.size() <= GroupRows)
            in << r;
    // The groups are made apart and added at once, then opened and spanned:
    // the tree lays itself out once.
    QTreeWidgetItem *found = nullptr;
    QList<QTreeWidgetItem *> made;
    for (int g = 0; g < groups.size(); ++g) {
        made << new QTreeWidgetItem;
        fillGroup(made.last(), groups[g].caption, byGroup[g], chosen, &found);
    }
    ui->DG->addTopLevelItems(made);
    for (QTreeWidgetItem *group : std::as_const(made))
        group->setExpanded(true);
    for (QTreeWidgetItem *group : std::as_const(made))
        group->setFirstColumnSpanned(true);
    if (!found) {
        // The chosen activity left its place: the one that took it, or its group.
        QTreeWidgetItem *group = ui->DG->topLevelItem(qBound(0, groupAt, ui->DG->topLevelItemCount() - 1));
        found = group && group->childCount() > 0 ? group->child(qMin(row, group->childCount() - 1)) : group;
    }
    ui->DG->setCurrentItem(found);
}

QString frmFollowups::chosenActivity(QString *companyId, QString *companyName) const
{
    const QTreeWidgetItem *item = ui->DG->currentItem();
    if (!item || !item->parent())
        return QString();
    if (companyId)
        *companyId = item->data(0, CompanyIdRole).toString();
    if (companyName)
        *companyName = item->text(1);
    return item->data(0, ActIdRole).toString();
}

bool frmFollowups::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DG->viewport() && event->type() == QEvent::Paint && m_toAnnounce)
        QTimer::singleShot(0, this, [this] {
            if (m_toAnnounce)
                announce();
        });
    if (watched == ui->DG && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::New)) {
            cmdNew_Click();
            return true;
        }
        if (key->modifiers() & ~Qt::KeypadModifier)
            return QWidget::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            cmdOpen_Click();
            return true;
        case Qt::Key_Space:
            cmdDone_Click();
            return true;
        case Qt::Key_T:
            cmdTomorrow_Click();
            return true;
        case Qt::Key_W:
            cmdNextWeek_Click();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
void noneChosen()
{
    ShowMessage(QCoreApplication::translate("frmFollowups", "Please select an activity."), MsgIcon::Information, MsgButtons::Ok, kTitle());
}
} // namespace

void frmFollowups::cmdOpen_Click()
{
    QString companyId;
    if (chosenActivity(&companyId).isEmpty()) {
        noneChosen();
        return;
    }
    // As a list does, the window makes way for the record it opens.
    close();
    OpenRecord(RecordScreenId::Company, QStringLiteral("ID"), companyId);
}

void frmFollowups::cmdDone_Click()
{
    const QString id = chosenActivity();
    if (id.isEmpty()) {
        noneChosen();
        return;
    }
    if (SqlStatus s = MarkActivityDone(id); !s)
        ShowError(QCoreApplication::translate("frmFollowups", "The activity was not marked done.\n\n%1").arg(s.error));
    Refresh();
}

void frmFollowups::moveChosen(int days)
{
    const QString id = chosenActivity();
    if (id.isEmpty()) {
        noneChosen();
        return;
    }
    const QString due = ui->DG->currentItem()->data(0, DueRole).toString();
    if (SqlStatus s = RescheduleActivity(id, DueMovedTo(due, Today().addDays(days))); !s)
        ShowError(QCoreApplication::translate("frmFollowups", "The activity was not rescheduled.\n\n%1").arg(s.error));
    Refresh();
}

void frmFollowups::cmdTomorrow_Click()
{
    moveChosen(1);
}

void frmFollowups::cmdNextWeek_Click()
{
    moveChosen(7);
}

void frmFollowups::cmdNew_Click()
{
    QString companyId, companyName;
    if (chosenActivity(&companyId, &companyName).isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmFollowups", "Please select an activity of the company."), MsgIcon::Information, MsgButtons::Ok,
                    kTitle());
        return;
    }
    frmActivities *activities = frmActivities::Show(companyId, companyName);
    // The new activity shows here as soon as it is added.
    connect(activities, &frmActivities::changed, this, &frmFollowups::Refresh, Qt::UniqueConnection);
}

void frmFollowups::cmdPrint_Click()
{
    PrintOpenActivities(CrystalReport1, ChosenOwner(ui->cboOwner));
}

void frmFollowups::cmdExport_Click()
{
    ExportActivities(this);
}

void frmFollowups::cmdClose_Click()
{
    close();
}
