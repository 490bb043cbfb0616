/*
 * Converts an activity's due time between typed text, stored text and QDateTime, and reads and
 * writes the rows of ACTIVITIES. A stored due is told apart by its length, ten characters for a
 * date alone and more for a date with a time, and is compared as text. IsOverdue does this in
 * code, and OverdueCondition with OverdueBinds does it in SQL, so the two must change together. An
 * empty DONE marks an open activity in the conditions here. Changes by key go through
 * changeActivity, which turns a missing row into a failure.
 */
#include "base/followups/Activities.h"

#include "base/time/Clock.h"
#include "base/time/ScreenDates.h"

#include <QUuid>
#include <QCoreApplication>

namespace {

// Fixed widths with leading zeros make text order equal time order: unpadded, "9:05" would sort
// after "10:00". The two forms must also keep different lengths, since DueMoment, IsOverdue and
// DueMovedTo choose by length.
const QString kTimeForm = QStringLiteral("yyyy-MM-dd HH:mm");
const QString kDateForm = QStringLiteral("yyyy-MM-dd");

// A text as stored: no text is the empty text, never no value, so that the
// open activities are those whose DONE is ''.
QString stored(const QString &text)
{
    // In SQL, NULL = '' is not true, so a row whose DONE were NULL would be missed by each
    // condition here that looks for open activities.
    return text.isNull() ? QString::fromLatin1("") : text;
}

SqlStatus changeActivity(const QString &actId, const Fields &fields)
{
    // Tells a statement that ran but met no row from one that failed; both end as a failure, with
    // different messages.
    bool found = false;
    if (SqlStatus s =
            ChangeFirstRow(QStringLiteral("ACTIVITIES"), QStringLiteral("ACTID = ?"), {actId}, fields, &found);
        !s)
        return s;
    if (!found)
        return SqlStatus::failure(
            QCoreApplication::translate("Activities", "This activity is no longer stored; it may have been deleted meanwhile."));
    return {};
}

} // namespace

const QStringList &ActivityKinds()
{
    static const QStringList kinds{QStringLiteral("CALL"), QStringLiteral("MEETING"), QStringLiteral("E-MAIL"),
                                   QStringLiteral("TASK"), NoteKind};
    return kinds;
}

QString ActivityTimeText(const QDateTime &when)
{
    // Seconds are cut, not rounded: 14:05:59 becomes "14:05". An invalid time gives an empty text,
    // which as a due means none.
    return when.toString(kTimeForm);
}

QString ActivityDateText(const QDate &day)
{
    return day.toString(kDateForm);
}

std::optional<QString> DueFromTypedText(const QString &typed)
{
    // Trims the ends and joins runs of blanks, so the first blank parts date from time: "3/7/2025
    // 9:05" splits into "3/7/2025" and "9:05".
    const QString text = typed.simplified();
    const QString day = text.section(QLatin1Char(' '), 0, 0);
    const QString time = text.section(QLatin1Char(' '), 1);
    const QDate date = DateFromTypedText(day);
    if (!date.isValid())
        return std::nullopt;
    if (time.isEmpty())
        return ActivityDateText(date);
    // Everything after the first blank must read as a time. Text that doesn't refuses the whole
    // input instead of quietly keeping the date alone.
    const QTime at = QTime::fromString(time, QStringLiteral("H:mm"));
    if (!at.isValid())
        return std::nullopt;
    return ActivityTimeText(QDateTime(date, at));
}

QDateTime DueMoment(const QString &due)
{
    if (due.size() == kDateForm.size())
        return QDateTime(QDate::fromString(due, kDateForm), QTime(0, 0));
    // An empty or unreadable due gives an invalid QDateTime, which callers must test for, as
    // DueMovedTo does.
    return QDateTime::fromString(due, kTimeForm);
}

// Looks at the due alone, not at DONE, so the caller must ask only about open activities.
bool IsOverdue(const QString &due, const QDateTime &now)
{
    if (due.isEmpty())
        return false;
    if (due.size() == kDateForm.size())
        return due < ActivityDateText(now.date());
    // Now is cut to its minute: a due of 14:30 is not overdue at 14:30:59 but is at 14:31.
    return due < ActivityTimeText(now);
}

QString DueMovedTo(const QString &due, const QDate &day)
{
    // Moved to 12 March 2025, "2025-03-07 14:30" becomes "2025-03-12 14:30". A date alone, an
    // empty due or an unreadable time becomes "2025-03-12".
    if (due.size() > kDateForm.size()) {
        const QDateTime at = DueMoment(due);
        if (at.isValid())
            return ActivityTimeText(QDateTime(day, at.time()));
    }
    return ActivityDateText(day);
}

QString OverdueCondition(const QString &a)
{
    // A date alone sorts before every time of its day: today's date alone is
    // not overdue, though it sorts before now.
    return QStringLiteral("(%1.DONE = '' AND %1.DUE <> '' AND %1.DUE < ? AND %1.DUE <> ?)").arg(a);
}

Binds OverdueBinds(const QDateTime &now)
{
    // The order follows the placeholders in OverdueCondition: now for the "<", today's date for
    // the "<>". Swapped, times that have passed earlier today would not count as overdue.
    return {ActivityTimeText(now), ActivityDateText(now.date())};
}

// Changes *a before the insert: key, creation time and, for a note, the due. The returned status,
// not a filled actId, tells whether the row was added.
SqlStatus AddActivity(Activity *a)
{
    // The key sorts in the order activities are added (the system's own
    // clock, in milliseconds), before the random part that keeps the keys of
    // two running copies apart: among activities created in one second, the
    // newest comes first.
    a->actId = QStringLiteral("%1-%2")
                   .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    a->created = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Without a due, a note can never be overdue or enter the counts of CountFollowUps.
    if (a->kind == NoteKind)
        a->due.clear();
    return AddRow(QStringLiteral("ACTIVITIES"), {{QStringLiteral("ACTID"), a->actId},
                                                 {QStringLiteral("ID"), stored(a->companyId)},
                                                 {QStringLiteral("CONTACTID"), stored(a->contactId)},
                                                 {QStringLiteral("KIND"), stored(a->kind)},
                                                 {QStringLiteral("SUBJECT"), stored(a->subject)},
                                                 {QStringLiteral("NOTES"), stored(a->notes)},
                                                 {QStringLiteral("DUE"), stored(a->due)},
                                                 {QStringLiteral("DONE"), stored(a->done)},
                                                 {QStringLiteral("OWNER"), stored(a->owner)},
                                                 {QStringLiteral("CREATEDBY"), stored(a->createdBy)},
                                                 {QStringLiteral("CREATED"), a->created}});
}

SqlStatus MarkActivityDone(const QString &actId)
{
    // DONE is both the flag and the time: any text in it closes the activity. Marking a done
    // activity again replaces its time.
    return changeActivity(actId, {{QStringLiteral("DONE"), ActivityTimeText(Now())}});
}

SqlStatus RescheduleActivity(const QString &actId, const QString &due)
{
    // The due is written as given, so it must already be in stored form, such as the result of
    // DueFromTypedText or DueMovedTo.
    return changeActivity(actId, {{QStringLiteral("DUE"), due}});
}

SqlStatus ReadActivity(const QString &actId, Activity *a, bool *found)
{
    QSqlRecord row;
    // A missing row is no failure here: the status is good, *found is false and *a is left as it
    // was.
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM ACTIVITIES WHERE ACTID = ?"), {actId}, &row, found);
        !s || !*found)
        return s;
    // The values below fill Activity by position. All its fields are QString, so reordering the
    // struct would compile and silently mix them up.
    auto text = [&](const char *column) { return row.value(QString::fromLatin1(column)).toString(); };
    *a = Activity{text("ACTID"), text("ID"),   text("CONTACTID"), text("KIND"),      text("SUBJECT"), text("NOTES"),
                  text("DUE"),   text("DONE"), text("OWNER"),     text("CREATEDBY"), text("CREATED")};
    return {};
}

SqlStatus CountOpenActivities(const QString &owner, int *count)
{
    QSqlRecord row;
    bool found = false;
    // Activities without a due count too, unlike in CountFollowUps.
    SqlStatus s = ReadFirstRow(QStringLiteral("SELECT count(*) FROM ACTIVITIES WHERE OWNER = ? AND DONE = ''"), {owner},
                               &row, &found);
    *count = s && found ? row.value(0).toInt() : 0;
    return s;
}

SqlStatus HandOverActivities(const QString &from, const QString &to)
{
    // Done activities keep the owner they had.
    return Exec(QStringLiteral("UPDATE ACTIVITIES SET OWNER = ? WHERE OWNER = ? AND DONE = ''"), {to, from});
}

SqlStatus CountFollowUps(const QString &owner, const QDateTime &now, int *overdue, int *today)
{
    // Both counts walk the open activities' index from the first due (past
    // the notes' empty ones) to the end of today.
    const QString tomorrow = ActivityDateText(now.date().addDays(1));
    // The CASE gives NULL for a row not overdue, which count() skips, so one pass yields both
    // numbers. At 15:00 on 2025-03-07, the dues "2025-03-05", "2025-03-07", "2025-03-07 14:30" and
    // "2025-03-07 16:00" give 2 overdue of 4, leaving 2 for today; "2025-03-08" is out of range.
    QString sql = QStringLiteral("SELECT count(CASE WHEN %1 THEN 1 END), count(*) FROM ACTIVITIES a "
                                 "WHERE a.DONE = '' AND a.DUE > '' AND a.DUE < ?")
                      .arg(OverdueCondition(QStringLiteral("a")));
    // Values are bound in the order of the question marks in the text: the two in the select list,
    // then tomorrow, then the owner.
    Binds binds = OverdueBinds(now);
    binds << tomorrow;
    if (!owner.isEmpty()) {
        sql += QStringLiteral(" AND a.OWNER = ?");
        binds << owner;
    }
    QSqlRecord row;
    bool found = false;
    // On a failure both counts become 0, so a caller must check the status before trusting a zero.
    SqlStatus s = ReadFirstRow(sql, binds, &row, &found);
    *overdue = s && found ? row.value(0).toInt() : 0;
    *today = s && found ? row.value(1).toInt() - *overdue : 0;
    return s;
}
