// The maintenance subsystem's entry points.
#include "maintenance/MaintenanceScreens.h"

#include "core/Screens.h"
#include "maintenance/frmAbout.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmHistory.h"
#include "maintenance/frmImports.h"
#include "maintenance/frmTrash.h"

void ShowBackup()
{
    ShowInstance<frmBackup>();
}

void ShowAbout()
{
    ShowInstance<frmAbout>();
}

void ShowTrash()
{
    ShowInstance<frmTrash>();
}

void RegisterMaintenanceScreens()
{
    // The record screens reach the history through this stored function, so it has to be
    // registered before one of them asks for it. The window is filled before it is shown, and
    // changed is passed on to run after a put-back.
    SetHistoryOpener([](const QString &id, const QString &name, const std::function<void()> &changed) {
        frmHistory *w = OpenInstance<frmHistory>();
        w->displaydata(id, name, changed);
        ShowInFront(w);
    });
}

void ShowImports()
{
    ShowInstance<frmImports>();
}
