#include "core/Screens.h"

#include "base/session/SessionContext.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <map>

namespace {
std::map<ScreenId, ScreenOpener> &openers()
{
    static std::map<ScreenId, ScreenOpener> table;
    return table;
}
std::map<RecordScreenId, RecordOpener> &recordOpeners()
{
    static std::map<RecordScreenId, RecordOpener> table;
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
// Whether a window belongs to the owner, directly or through another owned
// window (the log viewer belongs to the log browser).
bool ownedBy(const QWidget *screen, const QWidget *owner)
{
    const QWindow *top = owner->windowHandle();
    for (const QWindow *w = screen->windowHandle(); w && top; w = w->transientParent())
        if (w->transientParent() == top)
            return true;
    return false;
}

// A click on the main window while a screen keeps it disabled hands the
// keyboard back to that screen, so that keystrokes reach it.
class ActivationToScreen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *main = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::WindowActivate || !main || main->isEnabled())
            return false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && w->isEnabled() && ownedBy(w, main)) {
                QTimer::singleShot(0, w, [w] {
                    w->raise();
                    w->activateWindow();
                });
                break;
            }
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
    // The window system keeps a window above its owner only when it is a
    // dialog window: an owned screen is one, its border and buttons as given.
    if (owner && screen->windowType() == Qt::Window) {
        const bool shown = screen->isVisible();
        screen->setWindowFlags((screen->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        if (shown)
            screen->show();
    }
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

namespace {
HistoryOpener &historyOpener()
{
    static HistoryOpener opener;
    return opener;
}
} // namespace

void SetHistoryOpener(HistoryOpener opener)
{
    historyOpener() = std::move(opener);
}

void OpenHistory(const QString &id, const QString &name, const std::function<void()> &changed)
{
    if (historyOpener())
        historyOpener()(id, name, changed);
}

void SetRecordOpener(RecordScreenId id, RecordOpener opener)
{
    recordOpeners()[id] = std::move(opener);
}

bool OpenRecord(RecordScreenId id, const QString &column, const QString &value)
{
    auto it = recordOpeners().find(id);
    if (it == recordOpeners().end() || !it->second)
        return false;
    return it->second(column, value);
}

void ShowInFront(QWidget *screen)
{
    screen->show();
    screen->raise();
    screen->activateWindow();
}

void SetMainWindow(QWidget *mainWindow)
{
    g_mainWindow = mainWindow;
    if (mainWindow)
        mainWindow->installEventFilter(new ActivationToScreen(mainWindow));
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

void ReturnToMainWindow()
{
    SetMainWindowEnabled(true);
    if (QWidget *main = MainWindow()) {
        main->activateWindow();
        main->setFocus();
    }
}

void ShowAsChildWindow(QWidget *screen)
{
    auto *main = qobject_cast<QMainWindow *>(g_mainWindow.data());
    auto *area = main ? qobject_cast<QMdiArea *>(main->centralWidget()) : nullptr;
    if (area && !screen->parentWidget()) {
        QMdiSubWindow *sub = area->addSubWindow(screen, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                            Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (auto *fits = dynamic_cast<FitsRoom *>(screen)) {
            // The room is the free area less the frame around the screen.
            sub->adjustSize();
            fits->fitInto(area->viewport()->size() - (sub->size() - screen->size()));
        }
        sub->adjustSize();
        // A record screen has a fixed border: its frame cannot be resized.
        sub->setFixedSize(sub->size());
        // Placed before it was fitted, it may stand partly outside the area.
        const QSize room = area->viewport()->size();
        sub->move(qMax(0, qMin(sub->x(), room.width() - sub->width())),
                  qMax(0, qMin(sub->y(), room.height() - sub->height())));
        sub->show();
    }
    screen->show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
        sub->show();
        if (auto *a = sub->mdiArea())
            a->setActiveSubWindow(sub);
        sub->raise();
        // The keyboard goes to the main window, where the screen is, also
        // when a list or search that opened it is still in front.
        if (QWidget *main = sub->window())
            main->activateWindow();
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

void MakeResizableWindow(QWidget *screen)
{
    screen->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
}

QSize ScreenRoom(const QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window system's title bar and borders, which a window does not
    // know before it is shown.
    const QSize frame(16, 48);
    return screen->availableGeometry().size() - frame;
}

void FitToScreen(QWidget *window)
{
    const QSize room = ScreenRoom(window);
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(window->size().boundedTo(room));
}

void CloseOnEscape(QWidget *screen)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, screen, &QWidget::close);
}

namespace {
class FirstPaintWork : public QObject
{
public:
    FirstPaintWork(QWidget *painted, std::function<void()> work) : QObject(painted), m_work(std::move(work))
    {
        painted->installEventFilter(this);
        QTimer::singleShot(200, this, [this] { run(); });
    }
    // The widget goes away: what was not done yet is done now.
    ~FirstPaintWork() override { run(); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_work)
            QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }

private:
    void run()
    {
        if (std::function<void()> work = std::exchange(m_work, {}))
            work();
    }
    std::function<void()> m_work;
};
} // namespace

void AfterFirstPaint(QWidget *painted, std::function<void()> work)
{
    new FirstPaintWork(painted, std::move(work));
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

void ReopenOriginScreen()
{
    SessionContext &s = Session();
    // The flags in their fixed order; a step that stops ends the rule.
    struct Step {
        bool SessionContext::*flag;
        ScreenId screen;
        bool stop;
    };
    static const Step steps[] = {
        {&SessionContext::FromCompanyList, ScreenId::CompanyList, true},
        {&SessionContext::FromSalesList, ScreenId::SalesList, false},
        {&SessionContext::FromProspects, ScreenId::Prospects, true},
        {&SessionContext::FromClients, ScreenId::Clients, false},
        {&SessionContext::FromCompanySearch, ScreenId::CompanySearch, false},
        {&SessionContext::FromBusinessSearch, ScreenId::BusinessSearch, true},
        {&SessionContext::FromContactSearch, ScreenId::ContactSearch, true},
    };
    for (const Step &step : steps) {
        if (!(s.*step.flag))
            continue;
        OpenScreen(step.screen);
        s.*step.flag = false;
        if (step.stop)
            return;
    }
}
