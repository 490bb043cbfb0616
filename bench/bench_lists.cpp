// How fast the four lists open, reach their end and refill over a large
// database, with the windows shown and painted for real. The size is the
// first argument or VANTORA_BENCH_SIZE (10k, 100k, 1M; 100k by default). For
// each list, the median of several runs of:
//   - the menu command until the grid has painted its first rows;
//   - one drag of the scroll bar's handle to its end (press, move, release)
//     until the last row is painted;
//   - Ctrl+End in a freshly opened list until the last row is painted;
//   - a refill in place (the list loaded again) until painted;
//   - for the company list, a drag of the handle through the middle of the
//     list (eight moves from 40% to 60% of the bar), each move until painted,
//     with the list's sampled keys and without them (the pages walked to);
// each beside the same statements run raw on a second connection, as a
// ratio. Then the peak resident memory of a fresh program process with the
// list of all companies open and scrolled to its end. With VANTORA_TEST_PG set, the same again on the
// PostgreSQL test server. VANTORA_BENCH_LIST=prospects (or another list's
// name) measures that list alone. --folder DIR keeps the SQLite database in
// DIR and measures the one there on the next run.
#include "BenchCommon.h"
#include "BenchData.h"
#include "core/KeyTable.h"
#include "Controls.h"

#include "base/csv/CompanyExport.h"
#include "base/db/RowCounts.h"
#include "base/models/ListSample.h"

#include "company/frmClients.h"
#include "company/frmLInfo.h"
#include "company/frmProspects.h"
#include "core/Grid.h"
#include "sales/frmLSales.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QDir>
#include <QTemporaryDir>
#include <QTableView>
#include <cstdio>
#include <functional>

namespace {

int g_repeat = 5;

void CloseAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

struct List {
    const char *name;
    std::function<QMainWindow *()> show;
    std::function<void(QMainWindow *)> reload;
    QString columns, table, where;
    QVariantList binds;
    QStringList captions; // as the window shows them
};

QString Where(const List &l, const QString &more)
{
    QStringList parts;
    if (!l.where.isEmpty())
        parts << QLatin1Char('(') + l.where + QLatin1Char(')');
    if (!more.isEmpty())
        parts << QLatin1Char('(') + more + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND "));
}

ListQuery Query(const List &l)
{
    return {l.columns, l.table, l.where, l.binds, QStringLiteral("CNAME"), true};
}

// The statements a list runs for its first rows, raw: the columns, its
// length and the rows without a name (from the kept row counts, as the
// program reads them, or with counted = true two counts of the table), and
// the first page.
double RawFirstRows(QSqlDatabase raw, const List &l, bool counted = false)
{
    const double start = ElapsedMs();
    RunRaw(raw, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(l.columns, l.table));
    if (counted || !KeptCountsAnswer(Query(l))) {
        RunRaw(raw, QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(l.table, Where(l, {})), l.binds);
        RunRaw(raw, QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(l.table, Where(l, QStringLiteral("CNAME IS NULL"))),
               l.binds);
    } else {
        Binds binds;
        const QString sql = KeptCountsSql(Query(l), &binds);
        RunRaw(raw, sql, binds);
    }
    RunRaw(raw,
           QStringLiteral("SELECT %1, CNAME, %2 FROM %3%4 ORDER BY CNAME, %2 LIMIT %5")
               .arg(l.columns, RowKeyColumn(), l.table, Where(l, QStringLiteral("CNAME IS NOT NULL")))
               .arg(ListModel::PageRows),
           l.binds);
    return ElapsedMs() - start;
}

// The statement that reads the last page, raw.
double RawLastRows(QSqlDatabase raw, const List &l)
{
    const double start = ElapsedMs();
    RunRaw(raw,
           QStringLiteral("SELECT %1, CNAME, %2 FROM %3%4 ORDER BY CNAME DESC, %2 DESC LIMIT %5")
               .arg(l.columns, RowKeyColumn(), l.table, Where(l, QStringLiteral("CNAME IS NOT NULL")))
               .arg(ListModel::PageRows),
           l.binds);
    return ElapsedMs() - start;
}

struct Opened {
    QMainWindow *window = nullptr;
    QTableView *grid = nullptr;
    PaintCounter *counter = nullptr;
    double ms = 0;
    double shownMs = 0; // built, loaded and shown, before the window system shows it
    double wholeMs = 0; // until the view knew every row of the list, after its first paint
};

Opened OpenList(const List &l)
{
    CloseAll();
    Opened o;
    auto *counter = new PaintCounter;
    const double start = ElapsedMs();
    o.window = l.show();
    o.shownMs = ElapsedMs() - start;
    o.grid = o.window->findChild<QTableView *>(QStringLiteral("DG"));
    o.grid->viewport()->installEventFilter(counter);
    o.counter = counter;
    if (!WaitPainted(*counter, 0))
        std::printf("  (%s: the grid never painted)\n", l.name);
    o.ms = ElapsedMs() - start;
    // A long list's view learns of the rest of its rows after that paint.
    if (auto *model = qobject_cast<ListModel *>(o.grid->model())) {
        while (model->rowsWaiting() > 0 && ElapsedMs() - start < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        o.wholeMs = ElapsedMs() - start - o.ms;
    }
    counter->setParent(o.window);
    return o;
}

bool ShowsLastRow(QTableView *grid)
{
    const int last = grid->model()->rowCount() - 1;
    const QModelIndex index = grid->model()->index(last, 0);
    return grid->visualRect(index).intersects(grid->viewport()->rect()) && !index.data().toString().isEmpty();
}

double DragToEnd(const Opened &o)
{
    QScrollBar *bar = o.grid->verticalScrollBar();
    const QRect handle = ScrollBarHandle(bar);
    const QPointF from = handle.center();
    const QPointF to(from.x(), bar->height() + 40);
    const int before = o.counter->paints;
    const double start = ElapsedMs();
    auto send = [bar](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, bar->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    WaitPainted(*o.counter, before);
    const double ms = ElapsedMs() - start;
    if (!ShowsLastRow(o.grid))
        std::printf("  (the drag did not show the last row)\n");
    return ms;
}

double CtrlEnd(const Opened &o)
{
    o.grid->setFocus();
    const int before = o.counter->paints;
    const double start = ElapsedMs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(o.grid, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(o.grid, &release);
    WaitPainted(*o.counter, before);
    const double ms = ElapsedMs() - start;
    if (o.grid->currentIndex().row() != o.grid->model()->rowCount() - 1 || !ShowsLastRow(o.grid))
        std::printf("  (Ctrl+End did not reach the last row)\n");
    return ms;
}

// The grid refilled with the list's own statements, until painted.
double Refill(const List &l, const Opened &o, double *sqlMs, double *cpuMs)
{
    const int before = o.counter->paints;
    const double start = ElapsedMs(), cpu = CpuMs();
    FillList(o.grid, Query(l), l.captions);
    *sqlMs = ElapsedMs() - start;
    WaitPainted(*o.counter, before);
    *cpuMs = CpuMs() - cpu;
    return ElapsedMs() - start;
}

// The list's whole loading again, with the trail it records, until painted.
double Reload(const List &l, const Opened &o)
{
    const int before = o.counter->paints;
    const double start = ElapsedMs();
    l.reload(o.window);
    WaitPainted(*o.counter, before);
    return ElapsedMs() - start;
}

// One paint of the grid as it is.
double Repaint(const Opened &o)
{
    const double start = ElapsedMs();
    o.grid->viewport()->repaint();
    return ElapsedMs() - start;
}

void Line(const char *list, const char *what, double ms, double raw, const char *target = nullptr)
{
    std::printf("%-10s %-22s %8.2f ms   raw %8.2f ms   ratio %5.2f%s%s\n", list, what, ms, raw,
                raw > 0 ? ms / raw : 0.0, target ? "   " : "", target ? target : "");
}

// A drag of the handle, held down, from the middle of the list on: a jump to
// 40% of the bar, then eight moves to 60%, each until the grid painted. The
// raw figure of a move is the statement of the last page it read, run raw,
// once for each page the move read.
void DragThroughMiddle(const Opened &o, QSqlDatabase raw, QList<double> *moves, QList<double> *raws, int *skipped)
{
    QScrollBar *bar = o.grid->verticalScrollBar();
    auto *model = qobject_cast<ListModel *>(o.grid->model());
    const QPointF from = ScrollBarHandle(bar).center();
    auto send = [bar](QEvent::Type type, QPointF at) {
        QMouseEvent e(type, at, bar->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, from);
    QPointF at(from.x(), bar->height() * 0.40);
    int before = o.counter->paints;
    send(QEvent::MouseMove, at);
    WaitPainted(*o.counter, before);
    for (int step = 1; step <= 8; ++step) {
        at.setY(bar->height() * (0.40 + 0.20 * step / 8));
        before = o.counter->paints;
        const int read = model->pagesRead();
        const double start = ElapsedMs();
        send(QEvent::MouseMove, at);
        WaitPainted(*o.counter, before);
        *moves << ElapsedMs() - start;
        const int pages = model->pagesRead() - read;
        double r = 0;
        if (pages > 0) {
            const ListModel::PageRead last = model->lastRead();
            *skipped = std::max<int>(*skipped, int(last.skipped));
            const double rs = ElapsedMs();
            RunRaw(raw, last.sql, last.binds);
            r = (ElapsedMs() - rs) * pages;
        }
        *raws << r;
    }
    send(QEvent::MouseButtonRelease, at);
    QCoreApplication::processEvents();
}

double Max(const QList<double> &v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

void MeasureLists(const char *where)
{
    std::printf("\n%s\n", where);
    const QList<List> lists{
        {"companies",
         [] { return static_cast<QMainWindow *>(frmLInfo::Show()); },
         [](QMainWindow *w) { static_cast<frmLInfo *>(w)->Form_Load(); },
         "CNAME, CACCT, ID",
         "COMPANY",
         {},
         {},
         ListDefinition(CompanyList::Companies).captions},
        {"prospects",
         [] { return static_cast<QMainWindow *>(frmProspects::Show()); },
         [](QMainWindow *w) { static_cast<frmProspects *>(w)->Form_Load(); },
         "CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, PTEL, PMAIL, CIND, CTBU, CACCT, CCP, CPD, CSCN, ID, LDATE",
         "COMPANY",
         "CACCT = ?",
         {QStringLiteral("PROSPECT")},
         ListDefinition(CompanyList::Prospects).captions},
        {"clients",
         [] { return static_cast<QMainWindow *>(frmClients::Show()); },
         [](QMainWindow *w) { static_cast<frmClients *>(w)->Form_Load(); },
         "CNAME, CADD, PNAME, PPOS, CTBU, ID, LDATE, AMOUNT, SC, TOS",
         "sales",
         {},
         {},
         ListDefinition(CompanyList::Clients).captions},
        {"sales",
         [] { return static_cast<QMainWindow *>(frmLSales::Show()); },
         [](QMainWindow *w) { static_cast<frmLSales *>(w)->Form_Load(); },
         "CNAME, CTBU, LDATE, AMOUNT, SC, ID",
         "sales",
         {},
         {},
         ListDefinition(CompanyList::Sales).captions},
    };
    QSqlDatabase raw = RawConnection();
    // VANTORA_BENCH_LIST names one list to measure alone (a profile of it).
    const QString only = qEnvironmentVariable("VANTORA_BENCH_LIST");
    for (const List &l : lists) {
        if (!only.isEmpty() && only != QLatin1String(l.name))
            continue;
        QList<double> first, shown, whole, firstRaw, counted, drag, ctrlEnd, endRaw, refill, refillSql, refillCpu, refillRaw,
            reload, paint;
        int paints = 0, held = 0, rows = 0;
        for (int i = 0; i < g_repeat; ++i) {
            firstRaw << RawFirstRows(raw, l);
            counted << RawFirstRows(raw, l, true);
            Opened o = OpenList(l);
            first << o.ms;
            shown << o.shownMs;
            whole << o.wholeMs;
            paints = o.counter->paints;
            rows = o.grid->model()->rowCount();
            endRaw << RawLastRows(raw, l);
            drag << DragToEnd(o);
            refillRaw << RawFirstRows(raw, l);
            double sql = 0, cpu = 0;
            refill << Refill(l, o, &sql, &cpu);
            refillSql << sql;
            refillCpu << cpu;
            paint << Repaint(o);
            reload << Reload(l, o);
            Opened again = OpenList(l);
            ctrlEnd << CtrlEnd(again);
            held = qobject_cast<ListModel *>(again.grid->model())->rowsHeld();
        }
        if (QLatin1String(l.name) == QLatin1String("companies")) {
            // The drag through the middle: first with the pages walked to, the
            // sample's read dropped as the list opens, then with the sampled
            // keys, once they are there.
            QList<double> walk, walkRaw, seek, seekRaw, sampleMs;
            int walkSkip = 0, seekSkip = 0;
            qint64 keys = 0;
            // VANTORA_BENCH_SAMPLED_ONLY=1 leaves out the walked drag, which
            // takes seconds a move at ten million rows.
            const bool walked = qEnvironmentVariableIntValue("VANTORA_BENCH_SAMPLED_ONLY") == 0;
            for (int i = 0; i < g_repeat; ++i) {
                if (walked) {
                    Opened o = OpenList(l);
                    auto *model = qobject_cast<ListModel *>(o.grid->model());
                    DropListSample(model);
                    if (model->sampled())
                        std::printf("  (the sample came before it was dropped)\n");
                    DragThroughMiddle(o, raw, &walk, &walkRaw, &walkSkip);
                }
                const double opened = ElapsedMs();
                Opened again = OpenList(l);
                auto *model = qobject_cast<ListModel *>(again.grid->model());
                WaitForListSamples(120000);
                sampleMs << ElapsedMs() - opened - again.ms;
                keys = model->sampledKeys();
                if (!model->sampled())
                    std::printf("  (the sample never came)\n");
                DragThroughMiddle(again, raw, &seek, &seekRaw, &seekSkip);
            }
            if (walked) {
                Line(l.name, "drag move, walked", Median(walk), Median(walkRaw));
                std::printf("%-10s   the slowest move %.2f ms; the most rows a page skipped %d\n", l.name, Max(walk),
                            walkSkip);
            }
            Line(l.name, "drag move, sampled", Median(seek), Median(seekRaw));
            std::printf("%-10s   the slowest move %.2f ms; the most rows a page skipped %d; %lld keys sampled in "
                        "%.0f ms after the list showed\n",
                        l.name, Max(seek), seekSkip, static_cast<long long>(keys), Median(sampleMs));
        }
        const double r = Median(refillRaw);
        const QByteArray target =
            QStringLiteral("(target %1 ms: %2)")
                .arg(1.5 * r + 1, 0, 'f', 2)
                .arg(Median(refill) <= 1.5 * r + 1 ? QStringLiteral("met") : QStringLiteral("missed"))
                .toUtf8();
        std::printf("%-10s %d rows; %d paints at open; %d rows held after Ctrl+End; the first open %.2f ms "
                    "(raw %.2f ms)\n",
                    l.name, rows, paints, held, first.first(), firstRaw.first());
        Line(l.name, "first rows painted", Median(first), Median(firstRaw));
        std::printf("%-10s   of which the window built, loaded and shown %.2f ms; the same statements with the "
                    "rows counted %.2f ms; the view set up for every row %.2f ms after the first paint\n",
                    l.name, Median(shown), Median(counted), Median(whole));
        Line(l.name, "one drag to the end", Median(drag), Median(endRaw));
        Line(l.name, "Ctrl+End", Median(ctrlEnd), Median(endRaw));
        Line(l.name, "refill in place", Median(refill), r, target.constData());
        std::printf("%-10s   of which the model %.2f ms; processor time %.2f ms; one paint alone %.2f ms; the whole "
                    "reload with its trail %.2f ms\n",
                    l.name, Median(refillSql), Median(refillCpu), Median(paint), Median(reload));
    }
    CloseAll();
    raw.close();

    // Memory: a fresh process of its own opens the same database, the list
    // of all companies, drags it to its end and goes there with Ctrl+End.
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), AppFolder()});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        std::printf("memory     the measuring process failed (%s)\n", qPrintable(child.errorString()));
}

// The child process of the memory figure.
int MeasureMemory(const QString &folder)
{
    SetAppFolder(folder);
    if (SqlStatus s = OpenDatabase(); !s) {
        std::printf("memory: %s\n", qPrintable(s.error));
        return 1;
    }
    const double before = RssMb();
    const List all{"companies", [] { return static_cast<QMainWindow *>(frmLInfo::Show()); },
                   {},          "CNAME, CACCT, ID",
                   "COMPANY",   {},
                   {},          {}};
    Opened o = OpenList(all);
    const double open = RssMb();
    DragToEnd(o);
    CtrlEnd(o);
    std::printf("memory     a fresh program with the company list open at its end: peak %.1f MB, now %.1f MB "
                "(%.1f MB before the list opened, %.1f MB once it showed); %d rows held\n",
                PeakRssMb(), RssMb(), before, open, qobject_cast<ListModel *>(o.grid->model())->rowsHeld());
    std::fflush(stdout);
    CloseAll();
    CloseDatabase();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's own style and key conventions, as at its start.
    InstallDesktopConventions();
    if (argc > 2 && QByteArray(argv[1]) == "--memory")
        return MeasureMemory(QString::fromLocal8Bit(argv[2]));
    const int n = BenchSize(argc, argv, 100000);
    g_repeat = qEnvironmentVariableIntValue("VANTORA_BENCH_REPEAT") > 0
                   ? qEnvironmentVariableIntValue("VANTORA_BENCH_REPEAT")
                   : 5;
    // --reuse: the lists over the rows already on the server (as bench_server
    // leaves them), without making any.
    if (QCoreApplication::arguments().contains(QStringLiteral("--reuse"))) {
        if (!ServerConfigured()) {
            std::printf("--reuse needs the server: source scripts/postgres.sh; vantora_start_postgres\n");
            return 1;
        }
        QTemporaryDir folder;
        SetAppFolder(folder.path());
        SetSetting(SettingKey::ScrambleKey, QStringLiteral("B3nchK3y0000"));
        PointAtBenchServer();
        if (SqlStatus s = OpenDatabase(); !s)
            qFatal("%s", qPrintable(s.error));
        PrintLoad();
        std::printf("the rows on the server as they are; medians of %d runs\n", g_repeat);
        MeasureLists("PostgreSQL server");
        PrintLoad();
        CloseDatabase();
        return 0;
    }
    // --folder DIR: the SQLite database of DIR, made there first when DIR
    // holds none, and left there (a run at ten million rows makes its file
    // once); without it a temporary folder.
    const QStringList args = QCoreApplication::arguments();
    const qsizetype folderAt = args.indexOf(QStringLiteral("--folder"));
    if (folderAt >= 0 && folderAt + 1 < args.size()) {
        const QString folder = args.at(folderAt + 1);
        SetAppFolder(folder);
        SetSetting(SettingKey::ScrambleKey, QStringLiteral("B3nchK3y0000"));
        if (!DatabaseExists()) {
            QDir().mkpath(folder);
            if (SqlStatus s = CreateDatabase(QStringLiteral("admin")); !s)
                qFatal("%s", qPrintable(s.error));
            if (SqlStatus s = OpenDatabase(); !s)
                qFatal("%s", qPrintable(s.error));
            const double t0 = ElapsedMs();
            AddBenchCompanies(n, false);
            std::printf("%d companies written in %.0f ms into %s\n", n, ElapsedMs() - t0, qPrintable(folder));
        } else if (SqlStatus s = OpenDatabase(); !s) {
            qFatal("%s", qPrintable(s.error));
        }
        PrintLoad();
        std::printf("the rows of %s as they are; medians of %d runs\n", qPrintable(folder), g_repeat);
        MeasureLists("SQLite");
        PrintLoad();
        CloseDatabase();
        return 0;
    }
    BenchDatabase db;
    const double t0 = ElapsedMs();
    db.addCompanies(n);
    std::printf("%d companies written in %.0f ms; medians of %d runs\n", n, ElapsedMs() - t0, g_repeat);
    PrintLoad();
    MeasureLists("SQLite");
    PrintLoad();
    if (ServerConfigured()) {
        const double c0 = ElapsedMs();
        CopyToServer();
        std::printf("\ncopied to the PostgreSQL server in %.0f ms\n", ElapsedMs() - c0);
        MeasureLists("PostgreSQL server");
    }
    return 0;
}
