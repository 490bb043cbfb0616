#include "users/UserRules.h"

#include "core/FunctionMod.h"

#include <QCoreApplication>

SqlStatus PasswordInUse(const QString &plain, bool *inUse)
{
    *inUse = false;
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserPass FROM sysusers"), {}, &rows); !s)
        return s;
    for (const QSqlRecord &row : rows) {
        // Each verification takes a noticeable moment: windows keep painting
        // in between, but take no input until the check is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (VerifyPassword(row.value(0).toString(), plain)) {
            *inUse = true;
            break;
        }
    }
    return {};
}
