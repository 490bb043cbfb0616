#pragma once
// The application's folder and the settings kept in vantora.ini beside the
// database. Every key has a default; the README lists them.
#include <QString>
#include <QStringList>
#include <QVariant>

// Keys of vantora.ini.
namespace SettingKey {
inline constexpr const char *DatabaseDriver = "Database/Driver";   // QSQLITE or QPSQL
inline constexpr const char *DatabaseFile = "Database/File";       // SQLite file, relative to the application folder
inline constexpr const char *DatabaseHost = "Database/Host";       // PostgreSQL server
inline constexpr const char *DatabasePort = "Database/Port";
inline constexpr const char *DatabaseName = "Database/Name";
inline constexpr const char *DatabaseUser = "Database/User";
inline constexpr const char *ScrambleKey = "Security/ScrambleKey";
inline constexpr const char *BusinessUnits = "Company/BusinessUnits";
inline constexpr const char *WarnDuplicateNames = "Company/WarnDuplicateNames"; // ask before a second company of a name
inline constexpr const char *BackupFolder = "Backup/Folder";
inline constexpr const char *SystemInfoTool = "Tools/SystemInfo";
} // namespace SettingKey

// The folder that holds the database, vantora.ini and the report files.
QString AppFolder();
void SetAppFolder(const QString &folder);

// The full path of vantora.ini.
QString SettingsFile();

// A setting's value, or its default when the file does not set it.
QVariant Setting(const char *key);
void SetSetting(const char *key, const QVariant &value);

// The three configured business units, each "(CODE) Name".
QStringList BusinessUnits();

// The folder that backups are written to.
QString BackupFolder();
