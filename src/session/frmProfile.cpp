#include "session/frmProfile.h"
#include "ui_frmProfile.h"

#include "base/time/ScreenDates.h"

#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/Messages.h"
#include "base/session/SessionContext.h"
#include "base/session/SessionLock.h"
#include "base/history/Trash.h"
#include "base/session/Trail.h"
#include "session/SessionFlow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QLocale>
#include <QScreen>
#include <QCoreApplication>

frmProfile::frmProfile(QWidget *parent) : QDialog(parent), ui(new Ui::frmProfile)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->Label1->hide();
    ui->txtPassword->hide();
    Timer1.setInterval(500);
    datetimer.setInterval(1000);

    // The blinking label keeps its room, so that the list below it stays put.
    QSizePolicy keepRoom = ui->lblVersion->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    ui->lblVersion->setSizePolicy(keepRoom);

    // A mouse click chooses a name and moves on to the password. The arrow
    // keys choose too, but the list keeps the focus to move on through the
    // names; Enter, Tab or Space then moves on (List1_KeyPress).
    // (Taking the focus makes an entry current without choosing it.)
    connect(ui->List1, &QListWidget::itemClicked, this, &frmProfile::List1_Click);
    connect(ui->List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!ui->List1->selectedItems().isEmpty())
            showPasswordBox();
    });
    ui->List1->installEventFilter(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmProfile::cmdOk_Click);
    connect(ui->cmdQuit, &QPushButton::clicked, this, &frmProfile::cmdQuit_Click);
    connect(&Timer1, &QTimer::timeout, this, &frmProfile::Timer1_Timer);
    connect(&datetimer, &QTimer::timeout, this, &frmProfile::datetimer_Timer);
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmProfile::~frmProfile()
{
    delete ui;
}

void frmProfile::showDateAndTime()
{
    const QDateTime now = Now();
    ui->lblDate->setText(ClockDateText(now.date()));
    ui->lblTime->setText(ClockTimeText(now.time()));
}

void frmProfile::Form_Load()
{
    showDateAndTime();
    // While the start still opens the database, the window waits for it
    // with a busy cursor, and lists the users once it is open.
    if (DatabaseOpeningUnderWay()) {
        setCursor(Qt::BusyCursor);
        AfterDatabaseOpening(this, [this](const SqlStatus &opened) {
            unsetCursor();
            if (opened)
                listUsers();
        });
    } else {
        listUsers();
    }
    Session().LoginTime = TimeOfDay().toString(QStringLiteral("HH:mm:ss"));
    Session().LoginDate = Today();
    LoginAttemptsLeft = 3;
    m_blinkTicks = 0;
    Timer1.start();
    datetimer.start();
}

void frmProfile::listUsers()
{
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserName FROM sysusers ORDER BY UserName"), {}, &rows); !s)
        ShowError(QCoreApplication::translate("frmProfile", "The list of users cannot be read: %1").arg(s.error));
    ui->List1->blockSignals(true);
    ui->List1->clear();
    for (const QSqlRecord &r : rows)
        ui->List1->addItem(r.value(0).toString());
    ui->List1->setCurrentRow(-1);
    // Names that come after the list took the focus get its focus mark on
    // the first, as a focus that comes after them gives it: the keys choose
    // from there.
    if (ui->List1->hasFocus() && ui->List1->count() > 0)
        ui->List1->selectionModel()->setCurrentIndex(ui->List1->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    ui->List1->blockSignals(false);
}

void frmProfile::datetimer_Timer()
{
    showDateAndTime();
}

void frmProfile::Timer1_Timer()
{
    ui->lblVersion->setVisible(!ui->lblVersion->isVisible());
    if (++m_blinkTicks >= 12) {
        Timer1.stop();
        ui->lblVersion->setVisible(true);
    }
}

void frmProfile::showPasswordBox()
{
    ui->cmdOk->setEnabled(true);
    ui->Label1->show();
    ui->txtPassword->show();
}

void frmProfile::List1_Click()
{
    showPasswordBox();
    ui->txtPassword->setFocus();
}

bool frmProfile::List1_KeyPress(QKeyEvent *event)
{
    QListWidget *list = ui->List1;
    const int count = list->count();
    if (count == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int current = list->currentRow();
    const bool chosen = !list->selectedItems().isEmpty();
    // Shift only types capitals (below); it changes no key of the list.
    const bool shifted = event->modifiers() & Qt::ShiftModifier;
    auto choose = [list](int row) { list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); };
    switch (shifted ? 0 : event->key()) {
    // The first arrow key chooses the name that has the focus mark; the next
    // ones move from name to name.
    case Qt::Key_Up:
        choose(!chosen || current < 0 ? qMax(current, 0) : qMax(current - 1, 0));
        return true;
    case Qt::Key_Down:
        choose(!chosen || current < 0 ? qMax(current, 0) : qMin(current + 1, count - 1));
        return true;
    case Qt::Key_Home:
        choose(0);
        return true;
    case Qt::Key_End:
        choose(count - 1);
        return true;
    // Enter, Tab and Space choose the name as a click does, and are not typed
    // into the password box.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Space:
        if (current < 0 && !chosen)
            return false;
        if (!chosen)
            choose(current);
        List1_Click();
        return true;
    default:
        break;
    }
    // Once a name is chosen, a typed character is the password's first: it
    // goes to the password box, not to the list's search by first letter.
    const QString text = event->text();
    if (chosen && !text.isEmpty() && text.at(0).isPrint()) {
        List1_Click();
        QCoreApplication::sendEvent(ui->txtPassword, event);
        return true;
    }
    return false;
}

bool frmProfile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->List1 && event->type() == QEvent::KeyPress)
        return List1_KeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void frmProfile::failedAttempt()
{
    if (--LoginAttemptsLeft <= 0) {
        ShowMessage(QCoreApplication::translate("frmProfile", "User not found. Closing application..."), MsgIcon::Critical, MsgButtons::Ok,
                    QCoreApplication::translate("frmProfile", "Security"));
        EndProgram(0);
    }
}

void frmProfile::cmdOk_Click()
{
    if (m_waitingForDatabase)
        return;
    const QList<QListWidgetItem *> chosen = ui->List1->selectedItems();
    const QString name = chosen.isEmpty() ? QString() : chosen.first()->text().trimmed();
    // A login pressed while the start still opens the database waits for
    // it; a failed opening has said why and ends the program.
    if (DatabaseOpeningUnderWay()) {
        const QPointer<frmProfile> self(this);
        m_waitingForDatabase = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const SqlStatus opened = WaitForDatabaseOpening();
        QApplication::restoreOverrideCursor();
        if (!self)
            return;
        m_waitingForDatabase = false;
        if (!opened)
            return;
    }
    // A sign-in finds the database whole: what its opening left for after the
    // first paint has run (it runs once).
    CompleteDatabaseOpening();

    QSqlRecord row;
    bool found = false;
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM sysusers WHERE UserName = ?"), {name}, &row, &found);
        !s) {
        ShowError(QCoreApplication::translate("frmProfile", "The user cannot be looked up: %1").arg(s.error));
        return;
    }
    if (!found) {
        ShowMessage(QCoreApplication::translate("frmProfile", "Please select username."), MsgIcon::Information, MsgButtons::Ok,
                    QCoreApplication::translate("frmProfile", "Security"));
        ui->List1->setFocus();
        failedAttempt();
        return;
    }
    const QString stored = row.value(QStringLiteral("UserPass")).toString();
    bool legacy = false;
    if (!VerifyPassword(stored, ui->txtPassword->text(), &legacy)) {
        ShowMessage(QCoreApplication::translate("frmProfile", "Invalid password."), MsgIcon::Exclamation, MsgButtons::Ok,
                    QCoreApplication::translate("frmProfile", "Security"));
        ui->txtPassword->clear();
        ui->txtPassword->setFocus();
        failedAttempt();
        return;
    }
    const QString storedLevel = row.value(QStringLiteral("UserLevel")).toString();
    // The user is "on use" while a live session holds the user's sign-in
    // lock; a State left by a session that died does not count.
    if (storedLevel != QLatin1String("ADMINISTRATOR")) {
        bool taken = false;
        if (SqlStatus s = TakeSessionLock(name, &taken); !s) {
            ShowError(QCoreApplication::translate("frmProfile", "The login cannot be checked: %1").arg(s.error));
            return;
        }
        if (!taken) {
            ShowMessage(
                QCoreApplication::translate("frmProfile", "The username is currently on use. Only one access is assigned to this username."),
                MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Kelvo System Security"));
            return;
        }
    }
    const QString level = storedLevel.trimmed();

    QString key;
    Fields userFields;
    // The older form is replaced by a hash; when none can be made now, the
    // older value stays and the next login tries again.
    if (const QString hash = legacy ? HashPassword(ui->txtPassword->text()) : QString(); !hash.isEmpty())
        userFields.append({QStringLiteral("UserPass"), hash});
    if (SqlStatus s = SessionOpen(name, level, userFields, &key); !s) {
        ReleaseSessionLock();
        ShowError(QCoreApplication::translate("frmProfile", "The login cannot be recorded: %1").arg(s.error));
        return;
    }
    Session().CurrentUser = name;
    Session().CurrentLevel = level;
    Session().LogKey = key;
    Session().AccessedModules.clear();
    // An administrator's sign-in deletes for good what the trash and the
    // history keep beyond their days.
    if (storedLevel == QLatin1String("ADMINISTRATOR"))
        PruneKeptRows();

    StartSession(level, screen());
    close();
}

void frmProfile::cmdQuit_Click()
{
    EndProgram(0);
}

void frmProfile::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the login screen; Quit and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
