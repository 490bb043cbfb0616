#pragma once
// The screens that one subsystem opens in another, by name. The subsystem
// that owns a screen registers how it is opened; ReopenOriginScreen and the
// lists use it.
#include <QAbstractButton>
#include <QAction>
#include <QWidget>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <utility>

enum class ScreenId {
    CompanyList,    // frmLInfo
    SalesList,      // frmLSales
    Prospects,      // frmProspects
    Clients,        // frmClients
    CompanySearch,  // frmSCompany
    BusinessSearch, // frmSBusiness
    ContactSearch,  // frmSContact
};

using ScreenOpener = std::function<QWidget *()>;
void SetScreenOpener(ScreenId id, ScreenOpener opener);
// Opens the screen (freshly loaded when it was closed); nullptr when no
// opener is registered or it failed.
QWidget *OpenScreen(ScreenId id);

// Reopens the list or search screen that fed a record screen, as the origin
// flags say, and clears the flags it acts on.
void ReopenOriginScreen();

// The record screens that the screens of another subsystem open: the
// subsystem that owns each registers how it is shown and how it shows a
// stored record, so that no subsystem includes another's screens.
enum class RecordScreenId {
    Company,         // frmLead, Company Information
    Sale,            // frmSale, Company Sales Information
    SaleOfNewClient, // frmSale, handed a client just saved ("Record not found!" on a miss)
};
// Shows the screen; with a column, shows the stored record whose column
// equals value and returns whether there was one.
using RecordOpener = std::function<bool(const QString &column, const QString &value)>;
void SetRecordOpener(RecordScreenId id, RecordOpener opener);
// Opens a record screen, empty when no column is given. False when the
// record was not found or no opener is registered.
bool OpenRecord(RecordScreenId id, const QString &column = QString(), const QString &value = QString());

// The history window of a record, which the maintenance subsystem
// registers: shown for the record's ID and name; changed runs after the
// window changed the record (a field's old value put back).
using HistoryOpener =
    std::function<void(const QString &id, const QString &name, const std::function<void()> &changed)>;
void SetHistoryOpener(HistoryOpener opener);
void OpenHistory(const QString &id, const QString &name, const std::function<void()> &changed);

// The main window: the record screens are its child windows, and screens that
// must be used alone disable it while they are open.
void SetMainWindow(QWidget *mainWindow);
QWidget *MainWindow();
void SetMainWindowEnabled(bool enabled);
// For a screen used alone, as it closes: the main window is enabled again
// and takes the keyboard back.
void ReturnToMainWindow();

// Makes a top-level screen belong to its owner window (transient for it), so
// that the window system keeps it above the owner: a click on a disabled main
// window no longer hides the screen that disabled it. Applied each time the
// screen is shown; a null owner, or a screen that is not a window (a record
// screen inside the main window), is left alone.
void SetOwnerWindow(QWidget *screen, QWidget *owner);

// A child window that can be made smaller than its own size: told the room
// the main window has for it (its frame not counted) when it is added.
class FitsRoom
{
public:
    virtual ~FitsRoom() = default;
    virtual void fitInto(const QSize &room) = 0;
};

// Adds a record screen to the main window as a child window, fitted into the
// main window's free area when it is a FitsRoom.
void ShowAsChildWindow(QWidget *screen);

// Closes a record screen together with its frame in the main window; its
// closeEvent runs its closing steps.
void CloseChildWindow(QWidget *screen);
// For a record screen's closeEvent: a screen closed by itself takes its
// empty frame in the main window with it.
void ReleaseChildFrame(QWidget *screen);

// Shows a window, raises it above the others and gives it the keyboard.
void ShowInFront(QWidget *screen);

// The slot that holds the open instance of a screen.
template <class T> QPointer<T> &InstanceSlot()
{
    static QPointer<T> instance;
    // A screen that was shown and then closed is on its way out: forget it.
    if (instance && instance->testAttribute(Qt::WA_WState_ExplicitShowHide) && instance->isHidden() &&
        !instance->parentWidget())
        instance = nullptr;
    return instance;
}

// The open instance of a screen, loading it first when there is none. A screen
// deletes itself when closed, so the next call loads it afresh.
template <class T> T *OpenInstance()
{
    QPointer<T> &instance = InstanceSlot<T>();
    if (!instance) {
        instance = new T();
        instance->setAttribute(Qt::WA_DeleteOnClose);
        SetOwnerWindow(instance, MainWindow());
    }
    return instance.data();
}

// Opens a record screen: the open one is brought forward unchanged, else a
// fresh one is loaded; either way it is shown as a child of the main window.
template <class T> T *ShowChildInstance()
{
    T *screen = OpenInstance<T>();
    ShowAsChildWindow(screen);
    return screen;
}

// Opens a list screen: a fresh one loads itself; an open one loads again in
// place. Either way it is shown and brought forward.
template <class T> T *ShowReloaded()
{
    const bool wasOpen = InstanceSlot<T>() != nullptr;
    T *screen = OpenInstance<T>();
    if (wasOpen)
        screen->Form_Load();
    ShowInFront(screen);
    return screen;
}

// Opens a search or another screen used alone: the open one is brought
// forward unchanged, else a fresh one is loaded; either way it is shown in
// front.
template <class T> T *ShowInstance()
{
    T *screen = OpenInstance<T>();
    ShowInFront(screen);
    return screen;
}

// A separate window of fixed size with only a close box.
void MakeFixedWindow(QWidget *screen);
// A separate window that can be resized and maximised, with a close box.
void MakeResizableWindow(QWidget *screen);
// The room a window has on its screen: the screen's free area less the
// window system's title bar and borders.
QSize ScreenRoom(const QWidget *window);
// Makes a resizable window no larger than that room, keeping its size
// otherwise.
void FitToScreen(QWidget *window);
// Escape closes the window, as its Close does.
void CloseOnEscape(QWidget *screen);
// Runs work once, after the widget's first paint (the window's rows are on
// the screen before it), or after a moment when it is not painted, or at
// once when the widget goes away before either. For what the window need not
// wait for but must not leave undone: its trail line.
void AfterFirstPaint(QWidget *painted, std::function<void()> work);

// The open instance of a screen, or nullptr when it is not open.
template <class T> T *ExistingInstance()
{
    return InstanceSlot<T>().data();
}

// Opens a screen that shows one record (the contacts of one company): the
// open one when it shows that record (its companyId()), else a fresh one,
// which load fills before it is shown. Returns whether it was loaded afresh.
template <class T> bool ShowInstanceOf(const QString &key, const std::function<void(T *)> &load, T **shown)
{
    if (T *open = ExistingInstance<T>(); open && open->companyId() != key) {
        open->close();
        InstanceSlot<T>() = nullptr;
    }
    const bool fresh = !ExistingInstance<T>();
    T *screen = OpenInstance<T>();
    if (fresh)
        load(screen);
    ShowInFront(screen);
    *shown = screen;
    return fresh;
}

// Connects menu items and buttons to the screen's handlers, one pair each.
template <class T> void ConnectMenu(T *screen, std::initializer_list<std::pair<QAction *, void (T::*)()>> items)
{
    for (const auto &[action, handler] : items)
        QObject::connect(action, &QAction::triggered, screen, handler);
}
template <class T>
void ConnectButtons(T *screen, std::initializer_list<std::pair<QAbstractButton *, void (T::*)()>> items)
{
    for (const auto &[button, handler] : items)
        QObject::connect(button, &QAbstractButton::clicked, screen, handler);
}
