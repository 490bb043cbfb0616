/*
 * Lets the user choose a backup folder and copies the database there under a name made from the
 * present time. If BackupClosesDatabase says so, Form_Load closes the shared connection and
 * m_connectionClosed remembers that it has to be opened again. Every way out of cmdbegin_Click
 * ends in close(), and closeEvent then reopens the connection; the destructor does the same for a
 * window that goes without a close.
 */
#include "maintenance/frmBackup.h"
#include "ui_frmBackup.h"

#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/app/Settings.h"
#include "base/db/BackupCopy.h"
#include "base/session/Trail.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QCoreApplication>

namespace {
void folderOrDatabaseMissing()
{
    ShowMessage(QCoreApplication::translate("frmBackup", "Backup Folder or Database does not exist!"), MsgIcon::Critical, MsgButtons::Ok,
                QCoreApplication::translate("frmBackup", "Error Found!"));
}
} // namespace

frmBackup::frmBackup(QWidget *parent) : QWidget(parent ? parent : MainWindow()), ui(new Ui::frmBackup)
{
    ui->setupUi(this);
    // A dialog window over the main window, which stays usable.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->cmdbegin, &QPushButton::clicked, this, &frmBackup::cmdbegin_Click);
    connect(ui->cmdcancel, &QPushButton::clicked, this, &frmBackup::cmdcancel_Click);
    connect(ui->cmdFolder, &QPushButton::clicked, this, &frmBackup::cmdFolder_Click);
    showFolder();
    // Enter begins the backup, as it did before the folder could be chosen.
    ui->cmdbegin->setFocus();
    // From here on the shared connection may be closed, so nothing after this in the constructor
    // reads the database.
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
    if (QWidget *main = parentWidget())
        move(main->geometry().center() - rect().center());
    // The main window's session close needs the database: the backup window
    // goes first.
    if (QWidget *main = parentWidget())
        main->installEventFilter(this);
}

frmBackup::~frmBackup()
{
    // Does nothing when closeEvent has already reopened the connection.
    reopenConnection();
    delete ui;
}

void frmBackup::Form_Load()
{
    // The access is recorded first, while the connection is still open.
    RecordModuleAccess(QStringLiteral("BACKUP"));
    if (!BackupClosesDatabase())
        return;
    CloseDatabase();
    // Set only when this window closed the connection itself, so that reopenConnection does not
    // open one that was never closed.
    m_connectionClosed = true;
}

void frmBackup::showFolder()
{
    // Where the copy goes: the folder that stands for the disk in drive A.
    ui->lblFolder->setText(QCoreApplication::translate("frmBackup", "Backup folder: %1").arg(QDir::toNativeSeparators(BackupFolder())));
}

void frmBackup::cmdFolder_Click()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QCoreApplication::translate("frmBackup", "Backup Folder"), BackupFolder());
    // A cancelled dialog returns an empty path, and the folder stays as it was.
    if (chosen.isEmpty())
        return;
    SetSetting(SettingKey::BackupFolder, QDir::toNativeSeparators(chosen));
    showFolder();
}

void frmBackup::cmdbegin_Click()
{
    const QString folder = BackupFolder();
    // The name is fixed once, here, so the check for an existing file, the copy and the closing
    // message speak of the same file even if the clock moves on while a question is open.
    const QString target = QDir(folder).filePath(BackupFileName(Now()));
    // The window is only hidden while the work runs. Qt sends the close event to a hidden window
    // too, so the close() calls below still reopen the connection.
    hide();
    // The default folder is made on first use; a chosen one that has gone
    // (a removed disk) stays missing.
    if (BackupFolderIsDefault())
        QDir().mkpath(folder);

    if (!QFileInfo(folder).isDir()) {
        folderOrDatabaseMissing();
        close();
        return;
    }
    // The name counts seconds, so a clash is rare. An empty file of that name is overwritten
    // without a question; one with contents needs a Yes.
    const QFileInfo existing(target);
    if (existing.exists() && existing.size() > 0 &&
        ShowMessage(QCoreApplication::translate("frmBackup", "Filename already exists!Do you want to overwrite it?"), MsgIcon::Information,
                    MsgButtons::YesNo, QCoreApplication::translate("frmBackup", "File Info")) != MsgResult::Yes) {
        close();
        return;
    }
    if (!DatabaseExists()) {
        folderOrDatabaseMissing();
        close();
        return;
    }
    if (SqlStatus s = BackupDatabase(target); !s)
        ShowError(s.error);
    else
        ShowMessage(
            QCoreApplication::translate("frmBackup", "Back-up Complete!\n\nThe database was copied to %1.").arg(QDir::toNativeSeparators(target)),
            MsgIcon::Information, MsgButtons::Ok, QCoreApplication::translate("frmBackup", "Back-Up Info"));
    close();
}

void frmBackup::cmdcancel_Click()
{
    close();
}

void frmBackup::closeEvent(QCloseEvent *event)
{
    event->accept();
    reopenConnection();
}

bool frmBackup::eventFilter(QObject *watched, QEvent *event)
{
    // close() runs closeEvent at once, so the connection is open again before the main window
    // handles its own close event.
    if (watched == parentWidget() && event->type() == QEvent::Close)
        close();
    // The event is not swallowed, so the main window still gets it.
    return false;
}

void frmBackup::reopenConnection()
{
    if (!m_connectionClosed)
        return;
    // Cleared before the attempt, so that the destructor or a second close event does not try
    // again after a failure.
    m_connectionClosed = false;
    if (SqlStatus s = OpenDatabase(); !s) {
        ShowError(QCoreApplication::translate("frmBackup", "The database cannot be opened again, so the program must close.\n%1").arg(s.error));
        SessionClose();
        EndProgram(1);
    }
}

void frmBackup::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdcancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}
