#pragma once
// Where the program finds its folders and files outside the application
// folder: the user's data folder, the team-wide settings and the installed
// report files. Locations follow the freedesktop base directories.
#include <QString>
#include <QStringList>

// The application folder when neither --app-dir nor VANTORA_APP_DIR names
// one: the program's own folder when it already holds Pardo.mdb or
// vantora.ini (a copy kept on a stick or in a shared folder), otherwise the
// user's data folder.
QString DefaultAppFolder();
QString DefaultAppFolder(const QString &programFolder);

// The user's data folder of the program, $XDG_DATA_HOME/vantora
// (~/.local/share/vantora).
QString UserDataFolder();

// The team-wide vantora.ini files that exist, from $XDG_CONFIG_DIRS
// (/etc/xdg/vantora/vantora.ini), the one that wins first.
QStringList SystemSettingsFiles();

// The folders of the installed report files, the one that wins first: the
// installation's share/vantora/reports found from the program's folder, then
// vantora/reports in the system data folders ($XDG_DATA_DIRS).
QStringList InstalledReportFolders();
