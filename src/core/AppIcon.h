#pragma once
// The program's own icon and its name on the desktop.
#include <QIcon>

// The program's icon in every size it is drawn in (16 to 256 pixels).
QIcon AppIcon();

// Gives every window the program's icon (the record screens' title bars too)
// and names the menu entry vantora.desktop, so that desktops match the
// windows to it. Called once, after the application object is made.
void InstallAppIdentity();
