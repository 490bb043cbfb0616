#pragma once
// The users subsystem's entry points, for the main window's menus, and what
// the three user screens share as windows.
class QWidget;

// A separate window with a fixed single border, no minimise or maximise
// button and an empty title bar, sized to its contents and centred on the
// screen.
void SetUpUserWindow(QWidget *screen);

// Shows the single instance of a user screen in front (core/Screens.h).
void ShowUserWindow(QWidget *screen);

void ShowAddUser();        // frmAddUser
void ShowChangePassword(); // frmChangePass
void ShowDeleteUser();     // frmDelUser
