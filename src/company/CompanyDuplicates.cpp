/*
 * Looks a company name up among the stored ones and, where it is taken and the setting asks for
 * it, lets the user decide whether to save; ConfirmCompanyName returns true whenever there is
 * nothing to ask.
 */
#include "company/CompanyDuplicates.h"

#include "core/Messages.h"
#include "base/app/Settings.h"

#include <QSqlRecord>
#include <QCoreApplication>

SqlStatus CompanyNameStored(const QString &name, bool *stored)
{
    QSqlRecord row;
    return ReadFirstRow(QStringLiteral("SELECT CNAME FROM COMPANY WHERE CNAME = ? LIMIT 1"), {name}, &row, stored);
}

bool ConfirmCompanyName(const QString &name, const QString &ownId)
{
    if (!Setting(SettingKey::WarnDuplicateNames).toBool())
        return true;
    // An update that keeps the stored name is let through first, since the lookup by name would
    // find the company's own row.
    if (!ownId.isEmpty()) {
        QSqlRecord own;
        bool found = false;
        if (ReadFirstRow(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?"), {ownId}, &own, &found) && found &&
            own.value(0).toString() == name)
            return true;
    }
    bool stored = false;
    // A failing lookup does not stand in the way of the save.
    if (!CompanyNameStored(name, &stored) || !stored)
        return true;
    return ShowMessage(QCoreApplication::translate("CompanyDuplicates", "A company named %1 already exists. Save another one?").arg(name),
                       MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Kelvo System")) == MsgResult::Yes;
}
