#pragma once
// The program's own icon and its name on the desktop.
#include <QIcon>

// The program's icon in every size it is drawn in (16 to 256 pixels).
QIcon AppIcon();

// Names the menu entry vantora.desktop, so that desktops match the windows
// to it (on Wayland also their icon). Called once, after the application
// object is made, before any window shows.
void InstallDesktopFileName();
// Gives every window the program's icon (the record screens' title bars too;
// windows shown already get it at once) and names the menu entry as
// InstallDesktopFileName does. The icon's eight images are decoded and
// handed to the window system here, so the program calls it once its first
// window has painted.
void InstallAppIdentity();
