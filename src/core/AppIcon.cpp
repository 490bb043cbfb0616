/*
 * Builds the program's icon from embedded PNG images and registers it, with the desktop file name,
 * in QGuiApplication.
 */
#include "core/AppIcon.h"

#include <QGuiApplication>

// A plain function outside any namespace, as Q_INIT_RESOURCE requires.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

QIcon AppIcon()
{
    initIconResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/vantora-%1.png").arg(size), QSize(size, size));
    return icon;
}

void InstallDesktopFileName()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("vantora"));
}

void InstallAppIdentity()
{
    QGuiApplication::setWindowIcon(AppIcon());
    InstallDesktopFileName();
}
