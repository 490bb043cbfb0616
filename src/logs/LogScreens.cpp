// The logs subsystem's entry point.
#include "logs/LogScreens.h"

#include "core/Screens.h"
#include "logs/frmLog.h"

void ShowLogBrowser()
{
    ShowInstance<frmLog>();
}
