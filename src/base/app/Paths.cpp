/*
 * Works out the program's folders from the place of its executable and from QStandardPaths. The
 * two list functions return only what exists on disk, without repeats and in order of precedence,
 * so that callers can take the first match.
 */
#include "base/app/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VANTORA_REPORTS_FROM_BINDIR
#define VANTORA_REPORTS_FROM_BINDIR "../share/vantora/reports"
#endif

namespace {
// The system folders of a kind, without the user's own one that
// QStandardPaths lists first.
QStringList systemLocations(QStandardPaths::StandardLocation kind)
{
    // Dropping the writable location keeps a file of the user's own from passing as a system-wide
    // one.
    QStringList dirs = QStandardPaths::standardLocations(kind);
    dirs.removeAll(QStandardPaths::writableLocation(kind));
    return dirs;
}
} // namespace

QString DefaultAppFolder(const QString &programFolder)
{
    const QDir dir(programFolder);
    // An empty name would make QDir mean the current folder, so it goes straight to the user's
    // data folder.
    if (!programFolder.isEmpty() && (QFileInfo(dir.filePath(QStringLiteral("Pardo.mdb"))).isFile() ||
                                     QFileInfo(dir.filePath(QStringLiteral("vantora.ini"))).isFile()))
        return dir.absolutePath();
    return UserDataFolder();
}

QString DefaultAppFolder()
{
    return DefaultAppFolder(QCoreApplication::applicationDirPath());
}

QString UserDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .absoluteFilePath(QStringLiteral("vantora"));
}

QStringList SystemSettingsFiles()
{
    QStringList files;
    for (const QString &dir : systemLocations(QStandardPaths::GenericConfigLocation)) {
        const QString file = QDir(dir).absoluteFilePath(QStringLiteral("vantora/vantora.ini"));
        if (QFileInfo(file).isFile() && !files.contains(file))
            files << file;
    }
    return files;
}

QStringList InstalledReportFolders()
{
    QStringList folders;
    auto add = [&](const QString &folder) {
        // Cleaning makes repeats comparable: /usr/bin/../share/vantora/reports becomes
        // /usr/share/vantora/reports, which the system data folders may name again.
        const QString clean = QDir::cleanPath(folder);
        if (QFileInfo(clean).isDir() && !folders.contains(clean))
            folders << clean;
    };
    add(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(VANTORA_REPORTS_FROM_BINDIR)));
    for (const QString &dir : systemLocations(QStandardPaths::GenericDataLocation))
        add(QDir(dir).absoluteFilePath(QStringLiteral("vantora/reports")));
    return folders;
}
