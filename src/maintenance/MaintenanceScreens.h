#pragma once
// The maintenance subsystem's entry points, for the main window's menus.
void ShowBackup(); // frmBackup
void ShowAbout();  // frmAbout
void ShowTrash();  // frmTrash, Deleted Records
void ShowImports(); // frmImports, Imports
// Registers the history window of the record screens (core/Screens.h).
void RegisterMaintenanceScreens();
