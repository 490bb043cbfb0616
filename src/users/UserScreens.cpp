// The users subsystem's entry points, and what the three user screens share
// as windows.
#include "users/UserScreens.h"

#include "core/Screens.h"
#include "users/frmAddUser.h"
#include "users/frmChangePass.h"
#include "users/frmDelUser.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

void SetUpUserWindow(QWidget *screen)
{
    MakeFixedWindow(screen);
    screen->setWindowTitle(QString());
    // Password boxes show each character as "*" (their style sheet says so);
    // the mask is taken when the echo mode is set, so set it again.
    for (QLineEdit *box : screen->findChildren<QLineEdit *>())
        if (box->echoMode() == QLineEdit::Password) {
            box->setEchoMode(QLineEdit::Normal);
            box->setEchoMode(QLineEdit::Password);
        }
    screen->adjustSize();
    screen->setFixedSize(screen->sizeHint());
    if (QScreen *s = screen->screen()) {
        QRect frame = screen->frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        screen->move(frame.topLeft());
    }
}

void ShowUserWindow(QWidget *screen)
{
    ShowInFront(screen);
}

void ShowAddUser()
{
    ShowUserWindow(OpenInstance<frmAddUser>());
}

void ShowChangePassword()
{
    ShowUserWindow(OpenInstance<frmChangePass>());
}

void ShowDeleteUser()
{
    ShowUserWindow(OpenInstance<frmDelUser>());
}
