// The company subsystem's entry points, and how its lists, searches and
// Company Information are opened from elsewhere.
#include "company/CompanyScreens.h"

#include "base/followups/Activities.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"
#include "company/FollowUpCommands.h"
#include "company/Reminders.h"
#include "company/frmClients.h"
#include "company/frmFollowups.h"
#include "company/frmRenewals.h"
#include "company/frmImport.h"
#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "company/frmProspects.h"
#include "company/frmSBusiness.h"
#include "company/frmSCompany.h"
#include "company/frmSContact.h"
#include "core/Screens.h"

#include <QPointer>
#include <QCoreApplication>

namespace {
// A search that comes back starts afresh: an empty box and the full list.
template <class T> QWidget *OpenFresh()
{
    // An open search is closed before Show() runs, so that its last criteria and results do not
    // come back; with none open, Show() is all that happens.
    if (T *open = ExistingInstance<T>())
        open->close();
    return T::Show();
}
} // namespace

void ShowFollowUps()
{
    frmFollowups::Show();
}

void ShowRenewals()
{
    frmRenewals::Show();
}

QString FollowUpsLine()
{
    int overdue = 0, today = 0;
    // A failed count gives an empty line instead of zeros, which would read as nothing being due.
    // With 2 overdue and 3 today the line is "2 follow-ups overdue, 3 today".
    if (!CountFollowUps(Session().CurrentUser, Now(), &overdue, &today))
        return QString();
    return QCoreApplication::translate("CompanyScreens", "%1 follow-ups overdue, %2 today").arg(overdue).arg(today);
}

void SetFollowUpsChangedHandler(std::function<void()> changed)
{
    // There is one handler: a second call replaces the first, and an empty function turns the
    // notice off.
    SetFollowUpsChanged(std::move(changed));
}

namespace {
// Turns null once the object is destroyed, whoever destroys it, so that neither function below
// touches a dead one.
QPointer<Reminders> g_reminders;
} // namespace

void StartReminders(QObject *owner, std::function<void(const QString &)> fallback)
{
    // The old reminders go before the new ones are made, so that two sets never run side by side.
    // On the first call the pointer is null and the delete does nothing.
    delete g_reminders.data();
    g_reminders = new Reminders(std::move(fallback), owner);
}

void RearmReminders()
{
    // Does nothing before StartReminders or after the reminders are gone.
    if (g_reminders)
        g_reminders->Rearm();
}

void OpenCompanyInformation()
{
    frmLead::Show();
}

void ShowCompanySearch()
{
    frmSCompany::Show();
}

void ShowContactSearch()
{
    frmSContact::Show();
}

void ShowBusinessSearch()
{
    frmSBusiness::Show();
}

void ShowImport()
{
    frmImport::Show();
}

void ShowProspects()
{
    frmProspects::Show();
}

void ShowClients()
{
    frmClients::Show();
}

void ShowCompanyList()
{
    frmLInfo::Show();
}

void RegisterCompanyScreens()
{
    SetScreenOpener(ScreenId::CompanySearch, &OpenFresh<frmSCompany>);
    SetScreenOpener(ScreenId::BusinessSearch, &OpenFresh<frmSBusiness>);
    SetScreenOpener(ScreenId::ContactSearch, &OpenFresh<frmSContact>);
    // Each list is reopened freshly loaded.
    SetScreenOpener(ScreenId::CompanyList, []() -> QWidget * { return frmLInfo::Show(); });
    SetScreenOpener(ScreenId::Prospects, []() -> QWidget * { return frmProspects::Show(); });
    SetScreenOpener(ScreenId::Clients, []() -> QWidget * { return frmClients::Show(); });
    // An empty column only opens the window and counts as success. Otherwise the result is
    // VIEWDATA's, and the window stays shown even when that is false.
    SetRecordOpener(RecordScreenId::Company, [](const QString &column, const QString &value) {
        frmLead *screen = frmLead::Show();
        return column.isEmpty() || screen->VIEWDATA(column, value);
    });
}
