#pragma once
// What was done or is due for a company (table ACTIVITIES): a call, meeting,
// e-mail, task or note, with a subject and notes, a due date and time (none
// for a note), when it was done, its owner (a user), and who added it and
// when. Times are stored as "yyyy-MM-dd HH:mm" (a due date without a time as
// "yyyy-MM-dd"), so that their text order is their order in time. An open
// activity is one not done; its due time passed, it is overdue.
#include "base/db/Sql.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The kinds, as stored and shown.
const QStringList &ActivityKinds();
inline const QString NoteKind = QStringLiteral("NOTE");

struct Activity {
    QString actId; // empty: not stored yet
    QString companyId;
    QString contactId;
    QString kind;
    QString subject;
    QString notes;
    QString due; // stored form, empty for none
    QString done;
    QString owner;
    QString createdBy;
    QString created;
};

// The stored form of a due time, and of a date alone.
QString ActivityTimeText(const QDateTime &when);
QString ActivityDateText(const QDate &day);
// A due date as typed: in the screen's date format (DateFromTypedText:
// "MM/DD/YYYY" in English), "MM/DD/YYYY" or "YYYY-MM-DD", each with an
// optional time "HH:MM" after a blank (months and days of one digit too). The stored
// form, or nothing when the text is no such date.
std::optional<QString> DueFromTypedText(const QString &typed);
// When a stored due falls: a date alone falls at its day's start.
QDateTime DueMoment(const QString &due);
// Whether an open activity with this due is overdue at `now`: a due time
// before it, or a date alone before its day.
bool IsOverdue(const QString &due, const QDateTime &now);
// The stored due moved by whole days, keeping its time (or its being a date
// alone).
QString DueMovedTo(const QString &due, const QDate &day);

// The condition, with its two bound values (OverdueBinds), that an activity
// of the table named `a` is open and overdue at now.
QString OverdueCondition(const QString &a);
Binds OverdueBinds(const QDateTime &now);

// Adds an activity: a new key, created now by `createdBy` (both set).
SqlStatus AddActivity(Activity *activity);
// Marks an activity done now; an activity no longer stored fails.
SqlStatus MarkActivityDone(const QString &actId);
// Gives an activity a new due.
SqlStatus RescheduleActivity(const QString &actId, const QString &due);
// Reads one stored activity.
SqlStatus ReadActivity(const QString &actId, Activity *activity, bool *found);

// The open activities of a user, in number.
SqlStatus CountOpenActivities(const QString &owner, int *count);
// Hands a user's open activities to another user.
SqlStatus HandOverActivities(const QString &from, const QString &to);

// The open activities with a due, of one owner (empty: every owner's),
// overdue ones and those due today, in number.
SqlStatus CountFollowUps(const QString &owner, const QDateTime &now, int *overdue, int *today);
