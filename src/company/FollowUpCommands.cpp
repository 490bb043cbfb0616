/*
 * Passes word of changed activities to a single handler, and serves the windows that list
 * activities by owner. FillOwnerChoice keeps a user name as each entry's data and ChosenOwner
 * hands it back; an empty string there means all users, which PrintOpenActivities takes as no
 * condition on the owner.
 */
#include "company/FollowUpCommands.h"

#include "base/session/SessionContext.h"
#include "core/ExportCommand.h"
#include "core/Messages.h"
#include "report/ReportPrinter.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {
std::function<void()> g_changed;
} // namespace

void FollowUpsChanged()
{
    if (g_changed)
        g_changed();
}

void SetFollowUpsChanged(std::function<void()> handler)
{
    g_changed = std::move(handler);
}

void FillOwnerChoice(QComboBox *owner, bool withAll)
{
    owner->clear();
    const QString me = Session().CurrentUser;
    if (!Session().seesEveryone()) {
        owner->addItem(me, me);
        owner->setEnabled(false);
        return;
    }
    if (withAll)
        owner->addItem(QCoreApplication::translate("FollowUpCommands", "(All Users)"), QString());
    QList<QSqlRecord> users;
    // After a failed read the list is empty and filling goes on, so the box still offers the
    // signed-in user.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserName FROM sysusers ORDER BY UserName"), {}, &users); !s)
        ShowError(QCoreApplication::translate("FollowUpCommands", "The users cannot be read from the database.\n\n%1").arg(s.error));
    for (const QSqlRecord &u : users)
        owner->addItem(u.value(0).toString(), u.value(0).toString());
    if (owner->findData(me) < 0 && !me.isEmpty())
        owner->addItem(me, me);
    // findData gives -1 when nothing matches; qMax then picks the first entry.
    owner->setCurrentIndex(qMax(0, owner->findData(me)));
}

QString ChosenOwner(const QComboBox *owner)
{
    return owner->currentData().toString();
}

void ExportActivities(QWidget *window)
{
    ExportList(window, CompanyList::Activities, ExportFormat::Csv);
}

void PrintOpenActivities(ReportPrinter &printer, const QString &owner)
{
    QString formula = QStringLiteral("{activities.done} = ''");
    if (!owner.isEmpty()) {
        // A quote within the name would end the formula's string early, so it is doubled: O'Brien
        // becomes 'O''Brien'.
        QString quoted = owner;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        formula += QStringLiteral(" and {activities.owner} = '%1'").arg(quoted);
    }
    printer.Print(QCoreApplication::translate("FollowUpCommands", "Open Activities"), QStringLiteral("activities.rpt"), formula);
}
