// The maintenance subsystem's entry points.
#include "maintenance/MaintenanceScreens.h"

#include "core/Screens.h"
#include "maintenance/frmAbout.h"
#include "maintenance/frmBackup.h"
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
