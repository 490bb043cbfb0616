// The main window's menu items that open the system logs.
#include "logs/frmLog.h"
#include "session/ScreenTable.h"
#include "ui_mdiMain.h"

#include "core/Screens.h"

void ConnectLogMenus(Ui::mdiMain *ui)
{
    QObject::connect(ui->mnuLog, &QAction::triggered, ui->mnuLog, [] {
        frmLog *browser = OpenInstance<frmLog>();
        browser->show();
        browser->raise();
        browser->activateWindow();
    });
}
