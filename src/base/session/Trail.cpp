#include "base/session/Trail.h"

#include "base/time/Clock.h"
#include "base/session/SessionContext.h"
#include "base/db/Sql.h"
#include "base/session/SessionLock.h"

void RecordModuleAccess(const QString &tag, const QString &remarks)
{
    SessionContext &s = Session();
    s.AccessedModules = s.AccessedModules.isEmpty() ? tag : tag + QStringLiteral(", ") + s.AccessedModules;
    Fields fields{{QStringLiteral("module"), s.AccessedModules}};
    if (!remarks.isEmpty())
        fields.append({QStringLiteral("REMARKS"), remarks});
    // The session's row is found by its own key; a failure is skipped.
    ChangeFirstRow(QStringLiteral("log"), Col(QStringLiteral("Key")) + QStringLiteral(" = ?"), {s.LogKey}, fields);
}

void SessionClose()
{
    SessionContext &s = Session();
    ChangeFirstRow(QStringLiteral("sysusers"), QStringLiteral("UserName = ?"), {s.CurrentUser},
                   {{QStringLiteral("State"), 0}});
    ChangeFirstRow(QStringLiteral("log"), Col(QStringLiteral("Key")) + QStringLiteral(" = ?"), {s.LogKey},
                   {{QStringLiteral("logout"), LogTimeText()}});
    ReleaseSessionLock();
    s.AccessedModules.clear();
}

QString LogTimeText()
{
    return TimeOfDay().toString(QStringLiteral("HH:mm:ss"));
}
