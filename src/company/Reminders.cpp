/*
 * Tells the signed-in user of open activities as their due times pass, with one single-shot timer.
 * Rearm finds the nearest moment, stored or snoozed, and sets the timer; fire collects what has
 * come due since m_after, hands it to the notifier and calls Rearm again. The user's answer comes
 * back through action, which snoozes the activity or opens its company, and a failed notification
 * goes to the fallback as text. m_after and the snoozes are held in memory and last as long as the
 * object.
 */
#include "company/Reminders.h"

#include "base/db/Sql.h"
#include "base/followups/Activities.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"
#include "core/DesktopNotifier.h"
#include "core/Screens.h"
#include <QCoreApplication>

namespace {
// A due time has a time of day: a date alone is no moment to remind.
const QString kTimed = QStringLiteral("length(a.DUE) > 10");
} // namespace

Reminders::Reminders(std::function<void(const QString &)> fallback, QObject *parent)
    : QObject(parent), m_fallback(std::move(fallback)), m_notifier(new DesktopNotifier(this))
{
    // What fell due before the program started is not told again: the
    // follow-ups line counts it.
    m_after = ActivityTimeText(Now().addSecs(-60));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Reminders::fire);
    connect(m_notifier, &DesktopNotifier::actionInvoked, this, &Reminders::action);
    // fire stores the text in m_texts before it calls notify, so the text is there when a failure
    // is told.
    connect(m_notifier, &DesktopNotifier::failed, this, [this](const QString &actId) {
        if (m_fallback)
            m_fallback(m_texts.value(actId));
    });
    Rearm();
}

void Reminders::Rearm()
{
    // Cleared first, so that with no user or nothing due the timer stays off and nextAt is
    // invalid.
    m_timer.stop();
    m_next = QDateTime();
    const QString me = Session().CurrentUser;
    if (me.isEmpty())
        return;
    // min over no rows still gives one row, holding NULL, so isNull is tested besides found.
    QSqlRecord row;
    bool found = false;
    if (ReadFirstRow(QStringLiteral("SELECT min(a.DUE) FROM ACTIVITIES a WHERE a.OWNER = ? AND a.DONE = '' AND "
                                    "a.DUE > ? AND ") +
                         kTimed,
                     {me, m_after}, &row, &found) &&
        found && !row.value(0).isNull())
        m_next = DueMoment(row.value(0).toString());
    if (!m_snoozed.isEmpty() && (!m_next.isValid() || m_snoozed.firstKey() < m_next))
        m_next = m_snoozed.firstKey();
    // A moment already past starts the timer with 0; one 30 hours off lets it go off after 24,
    // when fire finds nothing due yet and Rearm waits the other 6.
    if (!m_next.isValid())
        return;
    // A day at most: the program's clock may be moved meanwhile.
    m_timer.start(int(qBound<qint64>(qint64(0), Now().msecsTo(m_next), qint64(24) * 3600 * 1000)));
}

void Reminders::fire()
{
    const QDateTime now = Now();
    const QString until = ActivityTimeText(now);
    QStringList due;
    QList<QSqlRecord> rows;
    // Later than m_after and up to now: moving m_after forward below keeps the same due time from
    // being told twice.
    ReadRows(QStringLiteral("SELECT a.ACTID, c.CNAME, a.SUBJECT, a.DUE FROM ACTIVITIES a LEFT JOIN COMPANY c ON "
                            "c.ID = a.ID WHERE a.OWNER = ? AND a.DONE = '' AND a.DUE > ? AND a.DUE <= ? AND ") +
                 kTimed + QStringLiteral(" ORDER BY a.DUE, a.ACTID"),
             {Session().CurrentUser, m_after, until}, &rows);
    for (const QSqlRecord &r : rows)
        due << r.value(0).toString();
    if (until > m_after)
        m_after = until;
    while (!m_snoozed.isEmpty() && m_snoozed.firstKey() <= now)
        due << m_snoozed.take(m_snoozed.firstKey());
    // Read afresh, since a snoozed activity may have been done or removed meanwhile.
    for (const QString &actId : due) {
        Activity a;
        bool found = false;
        if (!ReadActivity(actId, &a, &found) || !found || !a.done.isEmpty())
            continue;
        QSqlRecord company;
        bool named = false;
        ReadFirstRow(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?"), {a.companyId}, &company, &named);
        const QString name = named ? company.value(0).toString() : QString();
        m_texts.insert(actId, QCoreApplication::translate("Reminders", "Due %1: %2 - %3").arg(a.due, name, a.subject));
        m_notifier->notify(name, a.subject,
                           {QStringLiteral("open"), QCoreApplication::translate("Reminders", "Open"), QStringLiteral("snooze"),
                            QCoreApplication::translate("Reminders", "Snooze %1 minutes").arg(SnoozeMinutes)},
                           actId);
    }
    Rearm();
}

void Reminders::action(const QString &actId, const QString &action)
{
    if (action == QLatin1String("snooze")) {
        // The stored due stays as it is: snoozed at 14:05, the activity returns at 14:15.
        m_snoozed.insert(Now().addSecs(SnoozeMinutes * 60), actId);
        Rearm();
        return;
    }
    if (action != QLatin1String("open") && action != QLatin1String("default"))
        return;
    Activity a;
    bool found = false;
    if (ReadActivity(actId, &a, &found) && found) {
        if (QWidget *main = MainWindow())
            ShowInFront(main);
        OpenRecord(RecordScreenId::Company, QStringLiteral("ID"), a.companyId);
    }
}
