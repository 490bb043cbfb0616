/*
 * Writes a session's sign-in, screen trail and sign-out into the sysusers and log tables.
 * SessionOpen makes the log row and hands its key back through a pointer. RecordModuleAccess and
 * SessionClose find that row by Session().LogKey, so the key must be stored there before either
 * runs.
 */
#include "base/session/Trail.h"

#include "base/time/Clock.h"
#include "base/session/SessionContext.h"
#include "base/db/FunctionMod.h"
#include "base/db/Sql.h"
#include "base/session/SessionLock.h"

void RecordModuleAccess(const QString &tag, const QString &remarks)
{
    SessionContext &s = Session();
    // The newest tag goes first: with "A" in the trail, the tag "B" gives "B, A".
    s.AccessedModules = s.AccessedModules.isEmpty() ? tag : tag + QStringLiteral(", ") + s.AccessedModules;
    Fields fields{{QStringLiteral("module"), s.AccessedModules}};
    if (!remarks.isEmpty())
        fields.append({QStringLiteral("REMARKS"), remarks});
    // The session's row is found by its own key; a failure is skipped.
    ChangeFirstRow(QStringLiteral("log"), Col(QStringLiteral("Key")) + QStringLiteral(" = ?"), {s.LogKey}, fields);
}

SqlStatus SessionOpen(const QString &user, const QString &level, const Fields &userFields, QString *key)
{
    Transaction tx;
    SqlStatus s = tx.status();
    Fields fields{{QStringLiteral("State"), 1}};
    fields << userFields;
    if (s)
        s = ChangeFirstRow(QStringLiteral("sysusers"), QStringLiteral("UserName = ?"), {user}, fields);
    // The key may already be filled when a later step fails, so it counts only when the returned
    // status is good.
    if (s)
        s = GenerateLogKey(key);
    if (s)
        s = AddRow(QStringLiteral("log"), {{QStringLiteral("Date"), LoginDateText()},
                                           {QStringLiteral("Login"), Session().LoginTime},
                                           {QStringLiteral("User"), user},
                                           {QStringLiteral("Level"), level},
                                           {QStringLiteral("Key"), *key},
                                           {QStringLiteral("State"), QStringLiteral("1")},
                                           {QStringLiteral("logout"), QStringLiteral("")},
                                           {QStringLiteral("module"), QStringLiteral("")},
                                           {QStringLiteral("REMARKS"), QStringLiteral("")}});
    // Reached with a good status only if every step before it succeeded; after a failure nothing
    // is committed.
    if (s)
        s = tx.commit();
    return s;
}

void SessionClose()
{
    SessionContext &s = Session();
    ChangeFirstRow(QStringLiteral("sysusers"), QStringLiteral("UserName = ?"), {s.CurrentUser},
                   {{QStringLiteral("State"), 0}});
    ChangeFirstRow(QStringLiteral("log"), Col(QStringLiteral("Key")) + QStringLiteral(" = ?"), {s.LogKey},
                   {{QStringLiteral("logout"), LogTimeText()}});
    // Freed after State is set to 0: were it freed first, a new login of the same user could set
    // State to 1 and have it overwritten here.
    ReleaseSessionLock();
    s.AccessedModules.clear();
}

QString LogTimeText()
{
    return TimeOfDay().toString(QStringLiteral("HH:mm:ss"));
}
