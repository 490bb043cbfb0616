#include "core/Screens.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>

namespace {
std::map<ScreenId, ScreenOpener> &openers()
{
    static std::map<ScreenId, ScreenOpener> table;
    return table;
}
QPointer<QWidget> g_mainWindow;
} // namespace

void SetScreenOpener(ScreenId id, ScreenOpener opener)
{
    openers()[id] = std::move(opener);
}

QWidget *OpenScreen(ScreenId id)
{
    auto it = openers().find(id);
    if (it == openers().end() || !it->second)
        return nullptr;
    return it->second();
}

void SetMainWindow(QWidget *mainWindow)
{
    g_mainWindow = mainWindow;
}

QWidget *MainWindow()
{
    return g_mainWindow.data();
}

void SetMainWindowEnabled(bool enabled)
{
    if (g_mainWindow)
        g_mainWindow->setEnabled(enabled);
}

void ShowAsChildWindow(QWidget *screen)
{
    auto *main = qobject_cast<QMainWindow *>(g_mainWindow.data());
    auto *area = main ? qobject_cast<QMdiArea *>(main->centralWidget()) : nullptr;
    if (area && !screen->parentWidget()) {
        QMdiSubWindow *sub = area->addSubWindow(screen, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                            Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->adjustSize();
        sub->show();
    }
    screen->show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
        sub->show();
        if (auto *a = sub->mdiArea())
            a->setActiveSubWindow(sub);
        sub->raise();
    } else {
        screen->raise();
        screen->activateWindow();
    }
}

void MakeFixedWindow(QWidget *screen)
{
    screen->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

void CloseChildWindow(QWidget *screen)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

void ReleaseChildFrame(QWidget *screen)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        sub->deleteLater();
}
