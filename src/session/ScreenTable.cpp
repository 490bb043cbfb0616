// Which screen each menu item opens, and how the lists and searches are
// reopened after a record screen closes.
#include "session/mdiMain.h"
#include "ui_mdiMain.h"

#include "core/Screens.h"

void RegisterScreens()
{
}

void mdiMain::connectMenus()
{
}
