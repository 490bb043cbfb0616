// The maintenance subsystem's entry points.
#include "maintenance/MaintenanceScreens.h"

#include "core/Screens.h"
#include "maintenance/frmAbout.h"
#include "maintenance/frmBackup.h"

namespace {
template <class T> void showScreen()
{
    T *screen = OpenInstance<T>();
    ShowInFront(screen);
}
} // namespace

void ShowBackup()
{
    showScreen<frmBackup>();
}

void ShowAbout()
{
    showScreen<frmAbout>();
}
