/*
 * Resolves each setting through three layers: the user's vantora.ini, the team-wide files, then
 * the defaults in defaultFor(). The application folder in g_appFolder decides which user file is
 * read and where relative folders start, so SetAppFolder() has to come before the settings are
 * used. Files are opened for each call and no value is kept here.
 */
#include "base/app/Settings.h"

#include "base/app/Paths.h"
#include "base/app/PrivateFiles.h"
#include "base/db/Drivers.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {
QString g_appFolder;

// A key without a default of its own, such as Security/ScrambleKey or History/KeepDays, gives an
// empty string.
QVariant defaultFor(const QString &key)
{
    if (key == QLatin1String(SettingKey::DatabaseDriver))
        return SqliteDriverName;
    if (key == QLatin1String(SettingKey::DatabaseFile))
        return QStringLiteral("Pardo.mdb");
    if (key == QLatin1String(SettingKey::DatabaseHost))
        return QStringLiteral("localhost");
    if (key == QLatin1String(SettingKey::DatabasePort))
        return 5432;
    if (key == QLatin1String(SettingKey::DatabaseName))
        return QStringLiteral("vantora");
    if (key == QLatin1String(SettingKey::DatabaseUser))
        return QString();
    if (key == QLatin1String(SettingKey::RenewalDays))
        return 60;
    if (key == QLatin1String(SettingKey::Language))
        return QStringLiteral("system");
    if (key == QLatin1String(SettingKey::BusinessUnits))
        return QStringList{QStringLiteral("(ITS) Information Technology Solutions"),
                           QStringLiteral("(BPO) Business Process Outsourcing"),
                           QStringLiteral("(TRN) Training and Consultancy")};
    if (key == QLatin1String(SettingKey::BackupFolder))
        return QStringLiteral("backup");
    if (key == QLatin1String(SettingKey::WarnDuplicateNames))
        return true;
    if (key == QLatin1String(SettingKey::TrashKeepDays))
        return 90;
    return QString();
}
} // namespace

QString AppFolder()
{
    // Until a folder is set, the default is worked out anew on each call.
    if (g_appFolder.isEmpty())
        return DefaultAppFolder();
    return g_appFolder;
}

void SetAppFolder(const QString &folder)
{
    // Stored as an absolute path, so a later change of the current folder does not move it.
    g_appFolder = QDir(folder).absolutePath();
}

QString SettingsFile()
{
    return QDir(AppFolder()).filePath(QStringLiteral("vantora.ini"));
}

QVariant Setting(const char *key)
{
    const QString k = QLatin1String(key);
    QSettings ini(SettingsFile(), QSettings::IniFormat);
    // Presence decides, not content: a key that the user's file holds with an empty value still
    // hides the team's value and the default.
    if (ini.contains(k))
        return ini.value(k);
    // The team-wide files give the defaults, key by key.
    for (const QString &file : SystemSettingsFiles()) {
        QSettings team(file, QSettings::IniFormat);
        if (team.contains(k))
            return team.value(k);
    }
    return defaultFor(k);
}

void SetSetting(const char *key, const QVariant &value)
{
    // A new vantora.ini is private before anything is written to it.
    if (QDir(AppFolder()).exists()) {
        QString error;
        CreatePrivateFile(SettingsFile(), &error);
    }
    QSettings ini(SettingsFile(), QSettings::IniFormat);
    ini.setValue(QLatin1String(key), value);
    ini.sync();
}

QStringList BusinessUnits()
{
    QStringList units = Setting(SettingKey::BusinessUnits).toStringList();
    // Gaps are filled by position: with one unit configured, the second and third come from the
    // defaults. A fourth and later ones are cut off.
    while (units.size() < 3)
        units << defaultFor(QLatin1String(SettingKey::BusinessUnits)).toStringList().at(units.size());
    return units.mid(0, 3);
}

QString BackupFolder()
{
    // A relative setting starts at the application folder, and an absolute one is taken as it
    // stands.
    return QDir(AppFolder()).absoluteFilePath(Setting(SettingKey::BackupFolder).toString());
}

bool BackupFolderIsDefault()
{
    const QString standard =
        QDir(AppFolder()).absoluteFilePath(defaultFor(QLatin1String(SettingKey::BackupFolder)).toString());
    // Compared as cleaned paths, so "./backup/" written in the file still counts as the default.
    return QDir::cleanPath(BackupFolder()) == QDir::cleanPath(standard);
}
