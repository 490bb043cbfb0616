// The program's start, timed from outside: from starting the process to its
// painted login window, beside a bare Qt dialog's start to its painted
// window in the same run (bare_dialog), as a ratio. Each is started in
// turn, seven times; medians. The program writes "painted" when its login
// window has painted (VANTORA_START_MARK) and is then ended.
//
//   bench_startup [COMPANIES]     default 10k companies in the database
//
// Needs a window system (DISPLAY): the figures are those of a real X
// server, plugins and fonts included. With VANTORA_TEST_PG set, the start on
// that server follows.
#include "BenchCommon.h"
#include "BenchData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Starts a program and waits for its "painted"; the time in ms, or -1.
double timeToPaint(const QString &program, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTORA_START_MARK"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    double ms = -1;
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
        p.waitForReadyRead(20);
        if (p.canReadLine() && p.readLine().startsWith("painted")) {
            ms = double(t.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (ms < 0)
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(program), p.readAllStandardError().constData());
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    p.waitForFinished(5000);
    return ms;
}

void run(bool server, int n)
{
    BenchDatabase db(server);
    db.addCompanies(n);
    db.addUsers(20);
    const QString folder = db.dir.path();
    CloseDatabase();
    // A first start of each warms the file cache, as a user's second start.
    timeToPaint(QStringLiteral(VANTORA_PROGRAM), {QStringLiteral("--app-dir"), folder});
    timeToPaint(QStringLiteral(VANTORA_BARE_DIALOG), {});
    QList<double> program, bare;
    for (int i = 0; i < 7; ++i) {
        program << timeToPaint(QStringLiteral(VANTORA_PROGRAM), {QStringLiteral("--app-dir"), folder});
        bare << timeToPaint(QStringLiteral(VANTORA_BARE_DIALOG), {});
    }
    const double p = Median(program), b = Median(bare);
    std::printf("%s, %s companies: start to a painted login window %.1f ms, a bare Qt dialog %.1f ms, ratio %.2f "
                "(slowest %.1f and %.1f)\n",
                server ? "server" : "SQLite", qPrintable(BenchSizeLabel(n)), p, b, b > 0 ? p / b : 0.0,
                *std::max_element(program.begin(), program.end()), *std::max_element(bare.begin(), bare.end()));
    std::printf("load: %s\n", qPrintable(MachineLoad()));
    std::fflush(stdout);
    OpenDatabase();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int n = BenchSize(argc, argv, 10000);
    run(false, n);
    if (ServerConfigured())
        run(true, n);
    return 0;
}
