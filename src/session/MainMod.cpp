#include "session/MainMod.h"

#include "company/CompanyCsvCommands.h"
#include "core/AppIcon.h"
#include "base/app/CommandLine.h"
#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Theme.h"
#include "report/ReportPrinter.h"
#include "base/app/Language.h"
#include "base/app/Settings.h"
#include "base/search/SearchIndex.h"
#include "core/frmFirstRun.h"
#include "session/SessionFlow.h"
#include "session/frmProfile.h"
#include "session/mdiMain.h"

#include <QApplication>
#include <QScreen>
#include <QCommandLineParser>
#include <QFile>
#include <QProgressDialog>
#include <QTextStream>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>

namespace {

QStringList rawArguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

bool readPasswordFile(const QString &name, QString *password, QString *error)
{
    QFile f;
    bool ok = name == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                         : (f.setFileName(name), f.open(QIODevice::ReadOnly));
    if (!ok) {
        *error = QCoreApplication::translate("MainMod", "The password file %1 cannot be read: %2").arg(name, f.errorString());
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // One line: the password, without its line break.
    *password = text.section(QLatin1Char('\n'), 0, 0);
    if (password->endsWith(QLatin1Char('\r')))
        password->chop(1);
    if (password->size() > 8) {
        *error = QCoreApplication::translate("MainMod", "The password of ADMINISTRATOR may have at most 8 characters.");
        return false;
    }
    return true;
}

void applyAppFolder(const CommandLine &c)
{
    if (c.appDir)
        SetAppFolder(*c.appDir);
    else if (qEnvironmentVariableIsSet("VANTORA_APP_DIR"))
        SetAppFolder(qEnvironmentVariable("VANTORA_APP_DIR"));
}

// Prints the help or the version and ends the program.
int showHelpOrVersion(QCoreApplication &app)
{
    QCommandLineParser p;
    AddCommandLineOptions(p);
    p.process(WithoutToolkitOptions(app.arguments()));
    return 0;
}

// The command lines handled without a window: the headless commands, the help,
// the version and a command line that is wrong (the reason is printed).
int runHeadless(int argc, char *argv[], const CommandLine &c)
{
    const QStringList raw = rawArguments(argc, argv);
    const bool report = c.action == CommandLine::Action::PrintReport;
    if (report && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(report ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("vantora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTORA_VERSION));
    QTextStream out(stdout), err(stderr);
    applyAppFolder(c);
    InstallLanguage();
    switch (c.action) {
    case CommandLine::Action::Error:
        // Read again now that the translator is installed, for the reason in
        // the user's language.
        err << "vantora: " << ParseCommandLine(raw).error << "\n";
        return c.exitCode;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        return showHelpOrVersion(*app);
    default:
        break;
    }

    if (c.action == CommandLine::Action::CreateDatabase)
        return CreateDatabaseCommand(c.adminPasswordFile, out, err);

    if (c.action == CommandLine::Action::Export)
        return RunExportCommand(c.exportList, c.csv, c.xlsx);
    if (c.action == CommandLine::Action::ImportCompanies)
        return RunImportCommand(c.importFile, c.skipDuplicates, c.encoding, c.match, c.onMatch);
    if (c.action == CommandLine::Action::UndoImport)
        return RunUndoImportCommand(c.importKey);

    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    QString error;
    if (!PrintReportToPdf(c.reportFile, c.title, c.formula, c.pdf, &error)) {
        err << "vantora: " << error << "\n";
        return 1;
    }
    return 0;
}

// A terminate, hang-up or interrupt signal ends the event loop the ordinary
// way, so that an open session is closed first.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

void quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

// Runs a step once the window has painted for the first time, after its
// pixels went out to the window system.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> step) : QObject(qApp), m_step(std::move(step))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_step();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_step;
    bool m_done = false;
};

// What the database's opening left for after the login window showed
// (OpenCheckedDatabase). A database made before the search indexes gets them
// once; a window shows the progress when that takes long.
void completeOpening()
{
    std::unique_ptr<QProgressDialog> progress;
    SetSearchIndexProgress([&progress](int done, int total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QCoreApplication::translate("MainMod", "Preparing the company searches..."), QString(),
                                                         0, total);
            progress->setWindowTitle(AppTitle);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(500);
        }
        progress->setMaximum(total);
        progress->setValue(done);
        QCoreApplication::processEvents();
    });
    CompleteDatabaseOpening();
    SetSearchIndexProgress({});
}

bool g_loginPainted = false;

// The first login window's first paint: with VANTORA_START_MARK set, the
// program writes "painted" to standard output, so that a benchmark can time
// the start from outside. Then what the login window does not need: the
// rest of the database's opening (before any sign-in: this runs on the
// window's thread before it reads a key), the window icon and following the
// desktop's colours.
void afterFirstLoginPaint()
{
    if (qEnvironmentVariableIsSet("VANTORA_START_MARK")) {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }
    g_loginPainted = true;
    if (!DatabaseOpeningUnderWay())
        completeOpening();
    if (QGuiApplication::windowIcon().isNull())
        InstallAppIdentity();
    FollowDesktopTheme();
}

// The database's opening, begun before the login window, has reached the
// window's thread: a failure is shown as a start shows it and ends the
// program (the login window never took a password); otherwise the rest of
// the opening follows the first paint.
void afterStartOpening(const SqlStatus &opened)
{
    if (!opened) {
        ShowMessage(opened.error, MsgIcon::Critical, MsgButtons::Ok, AppTitle);
        EndProgram(1);
        return;
    }
    if (g_loginPainted)
        completeOpening();
}

} // namespace

int CreateDatabaseCommand(const QString &passwordFile, QTextStream &out, QTextStream &err)
{
    QString password, error;
    if (!readPasswordFile(passwordFile, &password, &error)) {
        err << "vantora: " << error << "\n";
        return 1;
    }
    if (SqlStatus s = CreateDatabase(password); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    out << DatabaseFilePath() << "\n";
    return 0;
}

void WireSessionFlow()
{
    SetSessionFlow(
        [] {
            auto *login = new frmProfile();
            static bool first = true;
            if (first) {
                first = false;
                new AfterFirstPaint(login, afterFirstLoginPaint);
            }
            login->show();
            return static_cast<QWidget *>(login);
        },
        [](const QString &level, QScreen *screen) {
            auto *main = new mdiMain();
            main->applyLevel(level);
            // Fill the screen also where no window manager maximises windows.
            if (screen)
                main->setGeometry(screen->availableGeometry());
            main->showMaximized();
        });
}

QWidget *ShowLoginWhileOpening()
{
    QWidget *login = ShowLogin();
    // The held opening starts once the window has painted (at the latest
    // after half a second, should the window system never show it).
    if (login) {
        new AfterFirstPaint(login, [] { ReleaseDatabaseOpening(); });
        QTimer::singleShot(500, login, [] { ReleaseDatabaseOpening(); });
    } else {
        ReleaseDatabaseOpening();
    }
    AfterDatabaseOpening(qApp, afterStartOpening);
    return login;
}

int Main(int argc, char *argv[])
{
    const CommandLine c = ParseCommandLine(rawArguments(argc, argv));
    if (c.action != CommandLine::Action::Gui)
        return runHeadless(argc, argv, c);
    // Without a window system the toolkit would abort the program.
    if (!WindowSystemAvailable(rawArguments(argc, argv))) {
        QTextStream(stderr) << NoWindowSystemMessage() << "\n";
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantora"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral(VANTORA_VERSION));
    applyAppFolder(c);
    InstallLanguage();
    InstallDesktopFileName();
    // The desktop's colours are asked for while the database opens.
    BeginDesktopThemeRead();
    InstallDesktopConventions();
    quitOnSignals();
    bool themed = false;
    if (!DatabaseExists()) {
        InstallTheme();
        themed = true;
        InstallAppIdentity();
        frmFirstRun first;
        if (first.exec() != QDialog::Accepted)
            return 0;
    }
    // The database is opened and checked on a thread of its own, begun once
    // the login window has painted, so that its libraries' loading does not
    // slow the window's; the login lists its users once the opening is
    // done, and the rest of the opening follows.
    BeginDatabaseOpening(/*held=*/true);
    if (!themed)
        InstallTheme();
    WireSessionFlow();
    ShowLoginWhileOpening();
    const int code = QApplication::exec();
    // Quit while the server still does not answer: the opening's thread
    // cannot be stopped, and no session was opened; the program ends here.
    if (DatabaseOpeningUnderWay()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
