#pragma once
#include "base/db/SqlStatus.h"

#include <QString>
// The session's activity trail and its close.

// Prepends a screen's tag to the trail and writes the whole trail into the
// session's log row. A failing write is skipped: the trail still grows and
// the next successful write stores it whole. With remarks, the same write
// also sets REMARKS to that text.
void RecordModuleAccess(const QString &tag, const QString &remarks = QString());

// Records a sign-in: the user's State (and the other fields given) and the
// session's new log row, with its key, in one transaction: both or neither.
// The log row takes the login time the session holds (Session().LoginTime).
SqlStatus SessionOpen(const QString &user, const QString &level, const Fields &userFields, QString *key);
// Signs the current user out, writes the logout time into the session's log
// row, frees the sign-in lock and empties the trail. A missing row or a
// failing statement is skipped.
void SessionClose();

// The time of day as stored in the log: 24-hour "HH:mm:ss".
QString LogTimeText();
