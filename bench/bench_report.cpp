// The report of all companies over a large database. The size is the first
// argument or VANTORA_BENCH_SIZE (10k, 100k, 1M; 10k by default). Figures:
//   - to PDF: the first pass that counts the pages, the second that lays out
//     and writes them, the whole, and the peak resident memory meanwhile;
//   - the report window: from the print command until its first page is
//     painted, and from a move to the last page until that one is painted;
// each beside the report's statement run raw on a second connection (the
// writer reads it twice, once a pass), as a ratio. With VANTORA_TEST_PG set,
// the same again on the PostgreSQL test server.
#include "BenchCommon.h"
#include "BenchData.h"
#include "core/KeyTable.h"
#include "Controls.h"

#include "report/ReportPrinter.h"
#include "report/ReportQuery.h"
#include "report/ReportRender.h"
#include "report/ReportWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>

namespace {

bool Measure(const char *where, const QString &folder)
{
    std::printf("\n%s\n", where);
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
    SqlReportRows rows(ProgramReportEnvironment(), statement);
    ReportPlan plan;
    if (!PlanReportPages(content, rows, &plan, &error)) {
        std::printf("report failed: %s\n", qPrintable(error));
        return false;
    }
    const double planned = ElapsedMs();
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
    std::printf("  processor time to PDF             %9.1f ms\n", cpu);
    std::printf("  peak resident memory              %9.1f MB   (%.1f MB before)\n", PeakRssMb(), before);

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
    if (!Measure("SQLite", db.dir.path()))
        return 1;
    if (ServerConfigured()) {
        const double c0 = ElapsedMs();
        CopyToServer();
        std::printf("\ncopied to the PostgreSQL server in %.0f ms\n", ElapsedMs() - c0);
        if (!Measure("PostgreSQL server", db.dir.path()))
            return 1;
    }
    return 0;
}
