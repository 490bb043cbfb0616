#include "session/mdiMain.h"
#include "ui_mdiMain.h"

#include "base/db/FunctionMod.h"
#include "core/Messages.h"
#include "core/RecordScreen.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "session/SessionFlow.h"

#include "company/CompanyScreens.h"
#include "logs/LogScreens.h"
#include "maintenance/MaintenanceScreens.h"
#include "sales/SalesScreens.h"
#include "users/UserScreens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QCoreApplication>

mdiMain::mdiMain(QWidget *parent) : QMainWindow(parent), ui(new Ui::mdiMain)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(ui->mdiArea);
    ui->mdiArea->setBackground(palette().brush(QPalette::Dark));
    SetMainWindow(this);
    RegisterScreens();
    connect(ui->mnuLogOff, &QAction::triggered, this, &mdiMain::mnuLogOff_Click);
    connect(ui->mnuExit, &QAction::triggered, this, &mdiMain::mnuExit_Click);
    connect(ui->mnuUndoSave, &QAction::triggered, this, &mdiMain::mnuUndoSave_Click);
    // Undo Last Save is offered while the record screen in front has a save
    // of its own to undo; a text box being edited takes Ctrl+Z for itself.
    connect(ui->mnuEdit, &QMenu::aboutToShow, this, [this] {
        RecordScreen *record = activeRecord();
        ui->mnuUndoSave->setEnabled(record && record->canUndoSave());
    });
    connect(ui->mnuEdit, &QMenu::aboutToHide, this, [this] { ui->mnuUndoSave->setEnabled(true); });
    connectMenus();
    // The follow-ups line never takes the keyboard: a click opens the window,
    // and the menu item's shortcut does from the keyboard.
    m_followUps = new QToolButton(this);
    m_followUps->setObjectName(QStringLiteral("cmdFollowUps"));
    m_followUps->setAutoRaise(true);
    m_followUps->setFocusPolicy(Qt::NoFocus);
    m_followUps->hide();
    statusBar()->addWidget(m_followUps);
    connect(m_followUps, &QToolButton::clicked, this, [] { ShowFollowUps(); });
    m_minute = new QTimer(this);
    m_minute->setInterval(60 * 1000);
    connect(m_minute, &QTimer::timeout, this, [this] {
        refreshFollowUpsLine();
        RearmReminders();
    });
    SetFollowUpsChangedHandler([this] {
        refreshFollowUpsLine();
        RearmReminders();
    });
    // A reminder without a notification service: a line beside it, which
    // never takes the keyboard either.
    m_reminder = new QLabel(this);
    m_reminder->setObjectName(QStringLiteral("lblReminder"));
    statusBar()->addWidget(m_reminder, 1);
    // A program asked to stop from outside (the desktop session ends, a
    // terminate signal) still signs the user out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_sessionClosed)
            return;
        m_sessionClosed = true;
        if (!DbConnection().isOpen())
            OpenDatabase();
        SessionClose();
    });
}

void RegisterScreens()
{
    RegisterCompanyScreens();
    RegisterSalesScreens();
    RegisterMaintenanceScreens();
}

void mdiMain::connectMenus()
{
    const std::pair<QAction *, void (*)()> items[] = {
        {ui->mnuLead, &OpenCompanyInformation},
        {ui->mnuCompany, &ShowCompanySearch},
        {ui->mnuContact, &ShowContactSearch},
        {ui->mnuIndustry, &ShowBusinessSearch},
        {ui->mnuImport, &ShowImport},
        {ui->mnuProspects, &ShowProspects},
        {ui->mnuClients, &ShowClients},
        {ui->mnuListInfo, &ShowCompanyList},
        {ui->mnuSales, &OpenSalesInformation},
        {ui->mnuListSale, &ShowSalesList},
        {ui->mnuFollowUps, &ShowFollowUps},
        {ui->mnuRenewals, &ShowRenewals},
        {ui->mnuUser, &ShowAddUser},
        {ui->mnuChangePass, &ShowChangePassword},
        {ui->mnuDelUser, &ShowDeleteUser},
        {ui->mnuLog, &ShowLogBrowser},
        {ui->mnuBackup, &ShowBackup},
        {ui->mnuTrash, &ShowTrash},
        {ui->mnuImports, &ShowImports},
        {ui->mnuAbout, &ShowAbout},
    };
    for (const auto &[action, open] : items)
        connect(action, &QAction::triggered, this, [open = open] { open(); });
}

mdiMain::~mdiMain()
{
    SetFollowUpsChangedHandler({});
    delete ui;
}

void mdiMain::refreshFollowUpsLine()
{
    const QString line = Session().CurrentUser.isEmpty() ? QString() : FollowUpsLine();
    m_followUps->setText(line);
    m_followUps->setVisible(!line.isEmpty());
    m_minute->start();
}

void mdiMain::applyLevel(const QString &level)
{
    const bool encoder = level == QLatin1String("ENCODER");
    setWindowTitle(encoder ? QCoreApplication::translate("mdiMain", "Vantora - Encoder") : QCoreApplication::translate("mdiMain", "Vantora - Administrator"));
    // A hidden item is also disabled, so neither its access key nor a
    // shortcut reaches it.
    for (QAction *a : {ui->mnuTools->menuAction(), ui->mnuLog, ui->mnuBackup, ui->mnuUser, ui->mnuDelUser}) {
        a->setVisible(!encoder);
        a->setEnabled(!encoder);
    }
    // The trash is an administrator's alone.
    const bool administrator = level == QLatin1String("ADMINISTRATOR");
    ui->mnuTrash->setVisible(administrator);
    ui->mnuTrash->setEnabled(administrator);
    refreshFollowUpsLine();
    StartReminders(this, [this](const QString &text) { m_reminder->setText(text); });
}

RecordScreen *mdiMain::activeRecord() const
{
    QMdiSubWindow *sub = ui->mdiArea->activeSubWindow();
    return sub ? qobject_cast<RecordScreen *>(sub->widget()) : nullptr;
}

void mdiMain::mnuUndoSave_Click()
{
    if (RecordScreen *record = activeRecord())
        record->UndoLastSave();
}

void mdiMain::mnuLogOff_Click()
{
    if (ShowMessage(QCoreApplication::translate("mdiMain", "Are you sure you want to log off?"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    if (!closeRecordScreens())
        return;
    // The windows that belong to this one go first: the backup window gives
    // the database back as it closes, and the login screen needs it.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible())
            w->close();
    if (!DbConnection().isOpen())
        OpenDatabase();
    // The login screen is shown before this window goes, so that the program
    // never finds itself without a window in between.
    QWidget *login = ShowLogin();
    if (!close()) {
        if (login)
            login->close();
        return;
    }
}

void mdiMain::mnuExit_Click()
{
    if (ShowMessage(QCoreApplication::translate("mdiMain", "Are you sure you want to close the program?"), MsgIcon::Question,
                    MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!closeRecordScreens())
        return;
    if (!m_sessionClosed) {
        m_sessionClosed = true;
        // The backup window keeps the database closed while it is open; the
        // session's close still needs it.
        if (!DbConnection().isOpen())
            OpenDatabase();
        SessionClose();
    }
    EndProgram(0);
}

void mdiMain::closeEvent(QCloseEvent *event)
{
    if (!m_sessionClosed) {
        // The child windows close first: the session ends with them.
        if (!closeRecordScreens()) {
            event->ignore();
            return;
        }
        m_sessionClosed = true;
        SessionClose();
    }
    event->accept();
}

bool mdiMain::closeRecordScreens()
{
    SessionContext &session = Session();
    const SessionContext before = session;
    session.clearOriginFlags();
    ui->mdiArea->closeAllSubWindows();
    if (ui->mdiArea->subWindowList().isEmpty())
        return true;
    for (bool SessionContext::*flag :
         {&SessionContext::FromCompanyList, &SessionContext::FromSalesList, &SessionContext::FromClients,
          &SessionContext::FromContactSearch, &SessionContext::FromCompanySearch, &SessionContext::FromBusinessSearch,
          &SessionContext::FromProspects})
        session.*flag = before.*flag;
    return false;
}
