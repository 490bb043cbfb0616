#pragma once
#include <QString>
#include <functional>

// The company subsystem's entry points: what the main window's menu items
// open, and the registration of the screens other subsystems open.
void OpenCompanyInformation(); // frmLead
void ShowCompanySearch();      // frmSCompany
void ShowContactSearch();      // frmSContact
void ShowBusinessSearch();     // frmSBusiness
void ShowImport();             // frmImport
void ShowDuplicates();         // frmDuplicates, Find Duplicates
void ShowProspects();          // frmProspects
void ShowClients();            // frmClients
void ShowCompanyList();        // frmLInfo
void ShowFollowUps();          // frmFollowups
void ShowRenewals();           // frmRenewals

// The status line of the signed-in user's follow-ups: "N follow-ups overdue,
// M today" (empty when it cannot be read). changed runs whenever a window
// changed or read activities again, so that the line follows.
QString FollowUpsLine();
void SetFollowUpsChangedHandler(std::function<void()> changed);

// Starts the reminders of the signed-in user's activities for the main
// window (owner); fallback shows a reminder where no notification service
// is. RearmReminders reads the next due time again.
void StartReminders(class QObject *owner, std::function<void(const QString &)> fallback);
void RearmReminders();

// Registers how the three searches and the three company lists come back
// after the record screen they fed closes (ReopenOriginScreen), and how
// Company Information is opened on a record (core/Screens.h).
void RegisterCompanyScreens();
