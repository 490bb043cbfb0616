/*
 * Starts the program in one of two ways, chosen from the raw arguments before a Qt application
 * object exists. Help, version, database creation and report printing run without a window.
 * Otherwise the windowed start sets the folder, the conventions and the signal handling, makes
 * sure a database exists, opens it, and then shows the profile window and enters the event loop.
 * Both ways share the option table and the choice of folder.
 */
#include "core/MainMod.h"

#include "core/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/ReportPrinter.h"
#include "core/SearchIndex.h"
#include "core/Settings.h"
#include "core/frmFirstRun.h"
#include "session/frmProfile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QProgressDialog>
#include <QTextStream>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool hasArg(int argc, char *argv[], const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

// Both starts declare the full set, because process() ends the program on an option it does not
// know.
void addOptions(QCommandLineParser &p)
{
    p.setApplicationDescription(QStringLiteral("Vantora keeps a sales team's companies, prospects, clients and sales records."));
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({QStringLiteral("app-dir"),
                 QStringLiteral("The folder of the database, vantora.ini and the reports (default: the program's folder, "
                                "or VANTORA_APP_DIR)."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("create-database"), QStringLiteral("Create a new database without a window and exit.")});
    p.addOption({QStringLiteral("admin-password-file"),
                 QStringLiteral("With --create-database: the file holding the password of ADMINISTRATOR (- reads standard input)."),
                 QStringLiteral("FILE")});
    p.addOption({QStringLiteral("print-report"), QStringLiteral("Render a report file to PDF without a window and exit."),
                 QStringLiteral("FILE")});
    p.addOption({QStringLiteral("title"), QStringLiteral("With --print-report: the report's title."), QStringLiteral("TEXT")});
    p.addOption({QStringLiteral("formula"), QStringLiteral("With --print-report: the selection formula."),
                 QStringLiteral("TEXT")});
    p.addOption({QStringLiteral("pdf"), QStringLiteral("With --print-report: the PDF file to write."), QStringLiteral("OUT")});
}

bool readPasswordFile(const QString &name, QString *password, QString *error)
{
    QFile f;
    // The second branch uses the comma operator: it names the file, then yields the result of
    // open.
    bool ok = name == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly) : (f.setFileName(name), f.open(QIODevice::ReadOnly));
    if (!ok) {
        *error = QStringLiteral("The password file %1 cannot be read: %2").arg(name, f.errorString());
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // One line: the password, without its line break.
    *password = text.section(QLatin1Char('\n'), 0, 0);
    // A file with Windows line ends leaves a carriage return: "abc\r\n" is cut at the line feed to
    // "abc\r", and here to "abc".
    if (password->endsWith(QLatin1Char('\r')))
        password->chop(1);
    // Counted after decoding, in UTF-16 units, so an é stored as two bytes counts as one.
    if (password->size() > 8) {
        *error = QStringLiteral("The password of ADMINISTRATOR may have at most 8 characters.");
        return false;
    }
    return true;
}

// The option wins over the environment variable; with neither, the default folder stands. This
// must run before the database path is first used.
void applyAppFolder(const QCommandLineParser &p)
{
    if (p.isSet(QStringLiteral("app-dir")))
        SetAppFolder(p.value(QStringLiteral("app-dir")));
    else if (qEnvironmentVariableIsSet("VANTORA_APP_DIR"))
        SetAppFolder(qEnvironmentVariable("VANTORA_APP_DIR"));
}

int runHeadless(int argc, char *argv[])
{
    const bool report = hasArg(argc, argv, "--print-report");
    // Qt picks its platform plugin when the application object is built, so the variable has to be
    // set earlier. The offscreen plugin needs no display; a value already set is kept.
    if (report && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(report ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("vantora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTORA_VERSION));
    QCommandLineParser p;
    addOptions(p);
    // Prints help or the version, or reports a bad option, and then exits by itself, so the code
    // below runs only for the two commands.
    p.process(*app);
    applyAppFolder(p);
    QTextStream out(stdout), err(stderr);

    // Takes precedence if both commands are given. Exit code 2 means a missing companion option, 1
    // a failed step and 0 success.
    if (p.isSet(QStringLiteral("create-database"))) {
        if (!p.isSet(QStringLiteral("admin-password-file"))) {
            err << "vantora: --create-database needs --admin-password-file FILE\n";
            return 2;
        }
        QString password, error;
        if (!readPasswordFile(p.value(QStringLiteral("admin-password-file")), &password, &error)) {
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

    if (!p.isSet(QStringLiteral("pdf"))) {
        err << "vantora: --print-report needs --pdf OUT\n";
        return 2;
    }
    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    QString error;
    if (!PrintReportToPdf(p.value(QStringLiteral("print-report")), p.value(QStringLiteral("title")),
                          p.value(QStringLiteral("formula")), p.value(QStringLiteral("pdf")), &error)) {
        err << "vantora: " << error << "\n";
        return 1;
    }
    return 0;
}

// A terminate, hang-up or interrupt signal ends the event loop the ordinary
// way, so that an open session is closed first.
int g_signalPipe[2] = {-1, -1};

// A signal can interrupt code at any point, so the handler may call only async-signal-safe
// functions: write is one, Qt's event loop calls are not. The byte just wakes the notifier; its
// value is not looked at.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// Needs qApp, the notifier's parent. If no socket pair can be made, the signals keep their default
// action.
void quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        // Empties the socket; an unread byte would make the notifier fire again.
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

} // namespace

int Main(int argc, char *argv[])
{
    if (hasArg(argc, argv, "--create-database") || hasArg(argc, argv, "--print-report") || hasArg(argc, argv, "--help")
        || hasArg(argc, argv, "-h") || hasArg(argc, argv, "--version") || hasArg(argc, argv, "-v"))
        return runHeadless(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantora"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral(VANTORA_VERSION));
    QCommandLineParser p;
    addOptions(p);
    p.process(app);
    applyAppFolder(p);
    InstallDesktopConventions();
    quitOnSignals();

    // Leaving the first-run dialog without accepting it is a normal end, hence 0.
    if (!DatabaseExists()) {
        frmFirstRun first;
        if (first.exec() != QDialog::Accepted)
            return 0;
    }
    // A database made before the search indexes gets them once, as it is
    // opened; a window shows the progress when that takes long.
    std::unique_ptr<QProgressDialog> progress;
    SetSearchIndexProgress([&progress](int done, int total) {
        // Made at the first report, so an opening that reports nothing creates no dialog.
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Preparing the company searches..."), QString(),
                                                         0, total);
            progress->setWindowTitle(AppTitle);
            progress->setWindowModality(Qt::ApplicationModal);
            // Work expected to take less than half a second shows no dialog.
            progress->setMinimumDuration(500);
        }
        progress->setMaximum(total);
        progress->setValue(done);
        // The main event loop is not running yet, so pending events are handled here to keep the
        // dialog painted.
        QCoreApplication::processEvents();
    });
    const SqlStatus opened = OpenDatabase();
    // The callback refers to the local progress, so it is removed before the dialog goes. The
    // saved status is looked at only afterwards, so an error box does not share the screen with
    // the progress.
    SetSearchIndexProgress({});
    progress.reset();
    if (SqlStatus s = opened; !s) {
        ShowMessage(s.error, MsgIcon::Critical, MsgButtons::Ok, AppTitle);
        return 1;
    }
    auto *login = new frmProfile();
    login->show();
    // Returns when the last window closes or when a signal asks for the end, with 0 in the second
    // case.
    return QApplication::exec();
}
