#pragma once
// The application's folder and the settings kept in vantora.ini beside the
// database. A key the user's file lacks comes from the team-wide vantora.ini
// files (SystemSettingsFiles), else from its default; the README lists them.
#include <QString>
#include <QStringList>
#include <QVariant>

// Keys of vantora.ini.
namespace SettingKey {
inline constexpr const char *DatabaseDriver = "Database/Driver"; // the Qt driver: SQLite's or PostgreSQL's (db/Drivers.h)
inline constexpr const char *DatabaseFile = "Database/File";     // SQLite file, relative to the application folder
inline constexpr const char *DatabaseHost = "Database/Host";     // PostgreSQL server
inline constexpr const char *DatabasePort = "Database/Port";
inline constexpr const char *DatabaseName = "Database/Name";
inline constexpr const char *DatabaseUser = "Database/User";
inline constexpr const char *ScrambleKey = "Security/ScrambleKey";
inline constexpr const char *BusinessUnits = "Company/BusinessUnits";
inline constexpr const char *WarnDuplicateNames = "Company/WarnDuplicateNames"; // ask before a second company of a name
inline constexpr const char *BackupFolder = "Backup/Folder";
inline constexpr const char *SystemInfoTool = "Tools/SystemInfo";
inline constexpr const char *TrashKeepDays = "Trash/KeepDays";     // deleted rows kept so many days
inline constexpr const char *HistoryKeepDays = "History/KeepDays"; // empty: the history is kept for good
inline constexpr const char *Language = "Display/Language"; // "system" or a language code (de, en, ...)
inline constexpr const char *RenewalDays = "Renewals/Days"; // Contract Renewals lists contracts ending this soon
} // namespace SettingKey

// The folder that holds the database, vantora.ini and the report files: the
// one set, else DefaultAppFolder().
QString AppFolder();
void SetAppFolder(const QString &folder);

// The full path of vantora.ini.
QString SettingsFile();

// A setting's value: from the user's file, else from the first team-wide file
// that sets it, else its default.
QVariant Setting(const char *key);
// Writes the user's file only.
void SetSetting(const char *key, const QVariant &value);

// The three configured business units, each "(CODE) Name".
QStringList BusinessUnits();

// The folder that backups are written to.
QString BackupFolder();
// Whether that is the default folder, "backup" in the application folder,
// which is made on first use (a folder the user chose is not: a removed disk
// stays missing).
bool BackupFolderIsDefault();
