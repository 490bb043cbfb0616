#pragma once
// The logs subsystem's entry point, for the main window's menu.
void ShowLogBrowser(); // frmLog
