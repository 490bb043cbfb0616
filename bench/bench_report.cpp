// The report of all companies over a large database. The size is the first
// argument or VANTORA_BENCH_SIZE (10k, 100k, 1M; 10k by default). Figures:
//   - to PDF: the first pass that counts the pages, the second that lays out
//     and writes them, the whole, and the peak resident memory meanwhile;
//   - the same pages written by cairo's PDF surface (what the program used
//     before its own writer) and by the toolkit's own PDF writer
//     (QPdfWriter), beside the program's writer, for the comparison;
//   - the whole `vantora --print-report` process, from its start to its end;
//   - the report window: from the print command until its first page is
//     painted, and from a move to the last page until that one is painted;
// each beside the report's statement run raw on a second connection (the
// writer runs it once and reads the rows again from a file of its own), as a
// ratio. With VANTORA_TEST_PG set,
// the same again on the PostgreSQL test server.
#include "BenchCommon.h"
#include "BenchData.h"
#include "CairoReportPdf.h"
#include "core/KeyTable.h"
#include "Controls.h"

#include "report/ReportPrinter.h"
#include "report/ReportQuery.h"
#include "report/ReportRender.h"
#include "report/ReportWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The largest peak resident memory of the ended child processes, in MB.
double ChildrenPeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss / 1024.0;
}

// The processor time of the ended child processes.
double ChildrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The pages written by QPdfWriter, painted as the report window paints them.
bool WriteWithToolkit(const ReportContent &content, ReportRows &rows, const ReportPlan &plan, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setResolution(int(ReportUnitsPerInch));
    writer.setPageLayout(QPageLayout(ReportPageSize(content.definition), ReportOrientation(content.definition),
                                     QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    QString error;
    return LayOutReportPages(
        content, rows, plan, 0, plan.pageCount() - 1,
        [&](int page, const LaidPage &laid) {
            if (page > 0)
                writer.newPage();
            PaintReportPage(p, content.definition, plan, laid);
        },
        &error);
}

bool Measure(const char *where, const QString &folder, bool process)
{
    std::printf("\n%s\n", where);
    PrintLoad();
    const QString file = QStringLiteral("company.rpt"), title = QStringLiteral("All Company");
    ReportContent content;
    ReportStatement statement;
    QString error;
    if (!PrepareReport(ProgramReportEnvironment(), file, title, QString(), &content, &statement, &error)) {
        std::printf("report failed: %s\n", qPrintable(error));
        return false;
    }
    QSqlDatabase raw = RawConnection();
    const double r0 = ElapsedMs();
    const int rawRows = RunRaw(raw, statement.sql, statement.binds);
    const double rawMs = ElapsedMs() - r0;
    raw.close();

    // To PDF.
    const QString pdf = QDir(folder).filePath(QStringLiteral("company.pdf"));
    ResetPeakRss();
    const double before = RssMb();
    const double start = ElapsedMs(), cpuStart = CpuMs();
    // As the command reads them: the statement once, then from its file.
    SqlReportRows statementRows(ProgramReportEnvironment(), statement);
    SpooledReportRows rows(statementRows);
    ReportPlan plan;
    if (!PlanReportPages(content, rows, &plan, &error)) {
        std::printf("report failed: %s\n", qPrintable(error));
        return false;
    }
    const double planned = ElapsedMs(), plannedCpu = CpuMs() - cpuStart;
    if (!WriteReportPdf(content, rows, plan, pdf, &error)) {
        std::printf("report failed: %s\n", qPrintable(error));
        return false;
    }
    const double written = ElapsedMs(), cpu = CpuMs() - cpuStart;
    std::printf("company.rpt: %lld companies (%d read raw), %d pages, %lld KiB of PDF\n", plan.rows, rawRows,
                plan.pageCount(), QFileInfo(pdf).size() / 1024);
    std::printf("  raw statement, all rows read      %9.1f ms\n", rawMs);
    std::printf("  first pass, pages counted         %9.1f ms   ratio to raw %6.2f\n", planned - start,
                (planned - start) / rawMs);
    std::printf("  second pass, PDF laid and written %9.1f ms   ratio to raw %6.2f\n", written - planned,
                (written - planned) / rawMs);
    std::printf("  to PDF in all                     %9.1f ms   ratio to raw %6.2f   (%.0f ms a 1,000 rows)\n",
                written - start, (written - start) / rawMs, (written - start) * 1000 / std::max<qint64>(1, plan.rows));
    std::printf("  processor time to PDF             %9.1f ms   (first pass %.1f ms)\n", cpu, plannedCpu);
    std::printf("  peak resident memory              %9.1f MB   (%.1f MB before)\n", PeakRssMb(), before);

    // The same pages by the other writers: cairo's at every size, the
    // toolkit's up to 100,000 rows (beyond, it takes minutes and the ratio
    // is the same).
    const double ourCpu = std::max(1.0, cpu - plannedCpu);
    auto compare = [&](const char *name, const QString &path, const auto &write) {
        const double w0 = ElapsedMs(), c0 = CpuMs();
        QString why;
        if (!write(path, &why)) {
            std::printf("report failed with %s: %s\n", name, qPrintable(why));
            return false;
        }
        const double ms = ElapsedMs() - w0, used = CpuMs() - c0;
        std::printf("  second pass with %-17s %9.1f ms   ratio to raw %6.2f   (%lld KiB; processor time %.1f ms, "
                    "%.2f times the program's writer's)\n",
                    name, ms, ms / rawMs, QFileInfo(path).size() / 1024, used, used / ourCpu);
        return true;
    };
    if (!compare("cairo", QDir(folder).filePath(QStringLiteral("company-cairo.pdf")),
                 [&](const QString &path, QString *why) { return WriteReportPdfWithCairo(content, rows, plan, path, why); }))
        return false;
    if (plan.rows <= 100000 &&
        !compare("QPdfWriter", QDir(folder).filePath(QStringLiteral("company-qt.pdf")), [&](const QString &path, QString *) {
            return WriteWithToolkit(content, rows, plan, path);
        }))
        return false;

    // The whole command, as a script runs it: a process of its own.
    if (process) {
        QList<double> runs, cpus;
        const int times = plan.rows <= 100000 ? 3 : 1;
        for (int i = 0; i < times; ++i) {
            QProcess p;
            const double p0 = ElapsedMs(), c0 = ChildrenCpuMs();
            p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/vantora"),
                    {QStringLiteral("--app-dir"), folder, QStringLiteral("--print-report"), file, QStringLiteral("--pdf"),
                     QDir(folder).filePath(QStringLiteral("process.pdf"))});
            if (!p.waitForFinished(-1) || p.exitCode() != 0) {
                std::printf("  vantora --print-report failed: %s\n", p.readAllStandardError().constData());
                break;
            }
            runs << ElapsedMs() - p0;
            cpus << ChildrenCpuMs() - c0;
        }
        if (!runs.isEmpty())
            std::printf("  vantora --print-report, whole     %9.1f ms   ratio to raw %6.2f   (median of %lld; processor "
                        "time %.1f ms; peak resident memory %.1f MB)\n",
                        Median(runs), Median(runs) / rawMs, runs.size(), Median(cpus), ChildrenPeakRssMb());
    }

    // The report window, as the print command opens it.
    SetReportHook({});
    const double w0 = ElapsedMs();
    ReportPrinter printer;
    printer.WindowTitle = title;
    printer.ReportFileName = QDir(folder).filePath(file);
    printer.DiscardSavedData = true;
    printer.setAction(1);
    ReportWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<ReportWindow *>(w))
            window = r;
    if (!window) {
        std::printf("  no report window\n");
        return false;
    }
    PaintCounter counter;
    window->pages()->installEventFilter(&counter);
    WaitPainted(counter, 0, 60000);
    const double shown = ElapsedMs() - w0;
    QScrollBar *bar = Ctl<QScrollArea>(window, "scrPages")->verticalScrollBar();
    const int paints = counter.paints;
    const double e0 = ElapsedMs();
    bar->setValue(bar->maximum());
    WaitPainted(counter, paints, 60000);
    const double atEnd = ElapsedMs() - e0;
    std::printf("  report window, first page painted %9.1f ms   (%d paints)\n", shown, paints);
    std::printf("  report window, last page painted  %9.1f ms   (%s)\n", atEnd,
                qPrintable(Ctl<QLabel>(window, "lblPages")->text()));
    window->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program's own style and key conventions, as at its start.
    InstallDesktopConventions();
    const int companies = BenchSize(argc, argv, 10000);
    BenchDatabase db;
    const double t0 = ElapsedMs();
    db.addCompanies(companies);
    std::printf("%d companies written in %.0f ms\n", companies, ElapsedMs() - t0);
    // With VANTORA_BENCH_KEEP set the folder stays, for profiling the command
    // by hand: vantora --app-dir FOLDER --print-report company.rpt --pdf OUT.
    if (qEnvironmentVariableIsSet("VANTORA_BENCH_KEEP")) {
        db.dir.setAutoRemove(false);
        std::printf("the database stays in %s\n", qPrintable(db.dir.path()));
    }
    if (!Measure("SQLite", db.dir.path(), true))
        return 1;
    if (ServerConfigured()) {
        const double c0 = ElapsedMs();
        CopyToServer();
        std::printf("\ncopied to the PostgreSQL server in %.0f ms\n", ElapsedMs() - c0);
        if (!Measure("PostgreSQL server", db.dir.path(), false))
            return 1;
    }
    return 0;
}
