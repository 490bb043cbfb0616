/*
 * Shows the version in a fixed-size window and starts an outside system-information program on
 * request. The main window is disabled from Form_Load until closeEvent, so the two have to stay a
 * pair. StartSysInfo takes the configured tool if there is one and otherwise the first program of
 * SystemInfoPrograms found on the PATH.
 */
#include "maintenance/frmAbout.h"
#include "ui_frmAbout.h"

#include "core/Messages.h"
#include "core/Screens.h"
#include "base/app/Settings.h"
#include "base/session/Trail.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QProcess>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QVersionNumber>
#include <QCoreApplication>

namespace {
// The program to start: a configured name is looked up on the PATH, a
// configured path is taken as it is.
QString resolveProgram(const QString &configured)
{
    // A slash marks a path: /opt/tools/info must be an executable file itself, while hardinfo is
    // searched for. Either way an empty result means that there is nothing to start.
    if (configured.contains(QLatin1Char('/'))) {
        const QFileInfo info(configured);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(configured);
}
} // namespace

QString VersionText()
{
    const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(VANTORA_VERSION));
    return QCoreApplication::translate("frmAbout", "Version %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

const QStringList &SystemInfoPrograms()
{
    // The order is the preference, as StartSysInfo stops at the first program it finds.
    static const QStringList programs{QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                      QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor"),
                                      QStringLiteral("mate-system-monitor")};
    return programs;
}

frmAbout::frmAbout(QWidget *parent) : QWidget(parent), ui(new Ui::frmAbout)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(ui->cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
    // Centred on the main window, which it disables, so it is not its child.
    if (QWidget *main = MainWindow())
        move(main->geometry().center() - rect().center());
}

frmAbout::~frmAbout()
{
    delete ui;
}

void frmAbout::Form_Load()
{
    RecordModuleAccess(QStringLiteral("ABOUT"));
    SetMainWindowEnabled(false);
    ui->lblVersion->setText(VersionText());
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    // A configured tool that cannot be found does not fall back to the list; the user gets the
    // message instead. A setting of blanks only counts as none.
    const QString configured = Setting(SettingKey::SystemInfoTool).toString().trimmed();
    QString program;
    if (!configured.isEmpty()) {
        program = resolveProgram(configured);
    } else {
        for (const QString &candidate : SystemInfoPrograms()) {
            program = QStandardPaths::findExecutable(candidate);
            if (!program.isEmpty())
                break;
        }
    }
    // Started directly, never through a shell, and left to run.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        ShowMessage(QCoreApplication::translate("frmAbout", "System Information Is Unavailable At This Time"), MsgIcon::None,
                    MsgButtons::Ok);
}

void frmAbout::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The main window has to be enabled before it is activated, since a disabled window takes no
    // input.
    SetMainWindowEnabled(true);
    if (QWidget *main = MainWindow())
        main->activateWindow();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Escape presses Ok; Enter reaches it as the default button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button keeps Escape on the same path as a click, ending in closeEvent.
        ui->cmdOK->click();
        return;
    }
    // Other keys, and Escape with a modifier held, keep their usual handling.
    QWidget::keyPressEvent(event);
}
