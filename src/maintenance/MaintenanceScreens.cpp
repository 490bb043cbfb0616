// The main window's menu items that open backup and About.
#include "maintenance/frmAbout.h"
#include "maintenance/frmBackup.h"
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

#include "core/Screens.h"

namespace {
template <class T> void showScreen()
{
    T *screen = OpenInstance<T>();
    screen->show();
    screen->raise();
    screen->activateWindow();
}
} // namespace

void ConnectMaintenanceMenus(Ui::mdiMain *ui)
{
    QObject::connect(ui->mnuBackup, &QAction::triggered, ui->mnuBackup, [] { showScreen<frmBackup>(); });
    QObject::connect(ui->mnuAbout, &QAction::triggered, ui->mnuAbout, [] { showScreen<frmAbout>(); });
}
