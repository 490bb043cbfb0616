#include "core/Screens.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <map>

namespace {
std::map<ScreenId, ScreenOpener> &openers()
{
    static std::map<ScreenId, ScreenOpener> table;
    return table;
}
QPointer<QWidget> g_mainWindow;

// Hands a screen's window to the window system as belonging to its owner,
// each time the screen is shown (its window may be new by then).
class OwnerWindow : public QObject
{
public:
    using QObject::QObject;
    QPointer<QWidget> owner;
    void apply(QWidget *screen) const
    {
        if (!owner || !screen->isWindow() || screen == owner->window())
            return;
        QWindow *own = screen->windowHandle();
        QWindow *above = owner->window()->windowHandle();
        if (own && above && own->transientParent() != above)
            own->setTransientParent(above);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            apply(static_cast<QWidget *>(watched));
        return false;
    }
};
} // namespace

void SetOwnerWindow(QWidget *screen, QWidget *owner)
{
    if (!screen)
        return;
    OwnerWindow *link = nullptr;
    for (QObject *child : screen->children())
        if ((link = dynamic_cast<OwnerWindow *>(child)))
            break;
    if (!link) {
        link = new OwnerWindow(screen);
        screen->installEventFilter(link);
    }
    link->owner = owner;
    link->apply(screen);
}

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
        // A record screen has a fixed border: its frame cannot be resized.
        sub->setFixedSize(sub->size());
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
