// The follow-ups at size:
//   bench_followups [COMPANIES] [ACTIVITIES] [--server]
// COMPANIES ("1M" by default) and ACTIVITIES (five a company by default)
// spread evenly over them, and one company with 10,000 of its own. Each
// window is shown and painted; each figure stands beside the same statements
// run raw on a second connection, and their ratio, and beside a bare window
// of the same size shown and painted. Medians of five, in ms. With
// VANTORA_TEST_PG set, the same run follows on that PostgreSQL server
// (--server: that run alone).
#include "BenchCommon.h"
#include "BenchData.h"

#include "base/followups/Activities.h"
#include "base/followups/Renewals.h"
#include "base/time/DateText.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"
#include "company/frmActivities.h"
#include "company/frmFollowups.h"
#include "company/frmRenewals.h"
#include "core/KeyTable.h"
#include "core/Screens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The activities: `each` a company, in five kinds of due: overdue, today (a
// date alone), in three days, in three months, and a note; five owners, one
// of them ADMINISTRATOR. Then a company with 10,000 of its own.
void fill(int each)
{
    const double start = ElapsedMs();
    QSqlDatabase db = DbConnection();
    db.transaction();
    RunRaw(db, QStringLiteral(
                   "INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, CREATEDBY, "
                   "CREATED) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                   "k(i, k) AS (SELECT i, (i - 1) % 5 + 1 FROM n) "
                   "SELECT c.ID || '-' || k.i, c.ID, '', CASE WHEN k.k = 5 THEN 'NOTE' ELSE 'CALL' END, "
                   "'CALL ' || c.CNAME, '', CASE k.k WHEN 1 THEN '2026-05-01 09:00' WHEN 2 THEN '2026-06-15' "
                   "WHEN 3 THEN '2026-06-18 10:00' WHEN 4 THEN '2026-09-01 10:00' ELSE '' END, '', "
                   "CASE WHEN k.k = 1 THEN 'ADMINISTRATOR' ELSE 'USER' || k.k END, 'ADMINISTRATOR', "
                   "'2026-01-01 00:00:00' FROM COMPANY c, k")
                   .arg(each));
    RunRaw(db, QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('026-BIG', 'BIG ACCOUNT', 'CLIENT')"));
    RunRaw(db,
           QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, "
                          "CREATEDBY, CREATED) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 10000) SELECT 'BIG-' || i, '026-BIG', '', 'TASK', 'TASK ' || i, '', "
                          "'2026-07-01 10:00', '', 'ADMINISTRATOR', 'ADMINISTRATOR', '2026-02-01 10:00:00' FROM n"));
    db.commit();
    QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    std::printf("activities made: %.1f s\n", (ElapsedMs() - start) / 1000);
}

// The time at which a widget's first paint begins.
class FirstPaint : public QObject
{
public:
    double at = -1;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && at < 0)
            at = ElapsedMs();
        return false;
    }
};

// The time from the call to the grid's first paint; *made: the part until
// the window is made and filled (open() returns), the rest being its showing.
// A window that goes on reading once it is shown (Contract Renewals) paints
// its first rows while it reads: *begun is the time at which that paint
// begins, and the figure returned the time at which the window is done.
double painted(const std::function<QWidget *()> &open, const char *gridClass, QList<double> *made = nullptr,
               QList<double> *begun = nullptr, const std::function<void(QWidget *)> &beforeClose = {})
{
    const double start = ElapsedMs();
    QWidget *w = open();
    if (made)
        *made << ElapsedMs() - start;
    QWidget *viewport = nullptr;
    for (auto *view : w->findChildren<QAbstractItemView *>())
        if (view->inherits(gridClass))
            viewport = view->viewport();
    PaintCounter counter;
    FirstPaint first;
    viewport->installEventFilter(&counter);
    viewport->installEventFilter(&first);
    viewport->update();
    WaitPainted(counter, 0);
    const double ms = ElapsedMs() - start;
    if (begun)
        *begun << first.at - start;
    viewport->removeEventFilter(&first);
    if (beforeClose)
        beforeClose(w);
    viewport->removeEventFilter(&counter);
    w->close();
    QCoreApplication::processEvents();
    return ms;
}

double raw(QSqlDatabase db, const QStringList &statements, const QList<QVariantList> &binds)
{
    const double start = ElapsedMs();
    for (int i = 0; i < statements.size(); ++i)
        RunRaw(db, statements[i], binds.value(i));
    return ElapsedMs() - start;
}

void report(const char *what, const QList<double> &ours, const QList<double> &theirs, const QList<double> &made = {})
{
    const double a = Median(ours), b = Median(theirs);
    std::printf("%-54s %8.1f (%7.1f)  x%.1f", what, a, b, b > 0 ? a / b : 0.0);
    if (!made.isEmpty())
        std::printf("   made and filled %.1f", Median(made));
    std::printf("\n");
}

void run(bool server, int n, int activities)
{
    std::printf("\n===== %s =====\n", server ? "PostgreSQL server" : "SQLite");
    BenchDatabase data(server);
    const double made = ElapsedMs();
    data.addCompanies(n);
    std::printf("%s companies made: %.1f s\n", qPrintable(BenchSizeLabel(n)), (ElapsedMs() - made) / 1000);
    const int each = std::max(1, activities / std::max(1, n));
    fill(each);
    SetClock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    Session().CurrentLevel = QStringLiteral("ADMINISTRATOR");
    QSqlDatabase second = RawConnection();
    const QString now = QStringLiteral("2026-06-15 10:00"), today = QStringLiteral("2026-06-15");
    // One range of one group's dues, as the window reads it.
    const QString range = QStringLiteral("SELECT * FROM (SELECT %1 AS GRP, a.ACTID, a.DUE, (SELECT c.CNAME FROM "
                                         "COMPANY c WHERE c.ID = a.ID) AS CNAME, a.KIND, a.SUBJECT, a.OWNER, a.ID "
                                         "FROM ACTIVITIES a WHERE a.DONE = '' AND %2 AND a.OWNER = ? ORDER BY "
                                         "a.DUE, a.ACTID LIMIT 101) r%3");
    const QString me = QStringLiteral("ADMINISTRATOR");
    const int days = RenewalDays();

    QList<double> f, fm, fr, c, cm, cr, r, rm, rr, rb, rl, add, addr, keyAdd, bare;
    for (int run = 0; run < 5; ++run) {
        // A window of the Follow-ups' size with an empty grid: what showing
        // any window costs here.
        bare << painted(
            [] {
                auto *w = new QWidget;
                w->setAttribute(Qt::WA_DeleteOnClose);
                auto *grid = new QTreeWidget(w);
                grid->resize(900, 400);
                w->resize(920, 480);
                w->show();
                return w;
            },
            "QTreeWidget");
        f << painted([] { return static_cast<QWidget *>(frmFollowups::Show()); }, "QTreeWidget", &fm);
        // The groups' ranges as the window reads them, in one statement:
        // overdue (the days before today, then today's times before now),
        // today (the day alone, then from now), the next seven days, later.
        const QString tomorrow = QStringLiteral("2026-06-16"), week = QStringLiteral("2026-06-23");
        fr << raw(second,
                  {QStringList{range.arg(0).arg(QStringLiteral("a.DUE > '' AND a.DUE < ?")).arg(0),
                               range.arg(0).arg(QStringLiteral("a.DUE > ? AND a.DUE < ?")).arg(1),
                               range.arg(1).arg(QStringLiteral("a.DUE = ?")).arg(2),
                               range.arg(1).arg(QStringLiteral("a.DUE >= ? AND a.DUE < ?")).arg(3),
                               range.arg(2).arg(QStringLiteral("a.DUE >= ? AND a.DUE < ?")).arg(4),
                               range.arg(3).arg(QStringLiteral("a.DUE >= ?")).arg(5)}
                           .join(QStringLiteral(" UNION ALL ")) +
                   QStringLiteral(" ORDER BY 1, 3, 2")},
                  {{today, me, today, now, me, today, me, now, tomorrow, me, tomorrow, week, me, week, me}});
        c << painted(
            [] {
                return static_cast<QWidget *>(
                    frmActivities::Show(QStringLiteral("026-BIG"), QStringLiteral("BIG ACCOUNT")));
            },
            "QTableView", &cm);
        cr << raw(second,
                  {QStringLiteral("SELECT a.DUE, a.KIND, a.SUBJECT, COALESCE(c.PNAME, ''), a.OWNER, a.DONE, a.ACTID "
                                  "FROM ACTIVITIES a LEFT JOIN CONTACTS c ON c.CONTACTID = a.CONTACTID WHERE a.ID = ? "
                                  "ORDER BY a.CREATED DESC, a.ACTID DESC LIMIT 129 OFFSET 0")},
                  {{QStringLiteral("026-BIG")}});
        double opened = 0;
        r << painted(
            [&opened] {
                opened = ElapsedMs();
                return static_cast<QWidget *>(frmRenewals::Show());
            },
            "QTreeWidget", &rm, &rb,
            [&](QWidget *w) {
                // Every client listed: the window says so once it is done.
                auto *renewals = static_cast<frmRenewals *>(w);
                bool done = false;
                QObject::connect(renewals, &frmRenewals::loaded, [&done] { done = true; });
                const QString caption = renewals->findChild<QTreeWidget *>()->topLevelItem(0)->text(0);
                done = done || caption.endsWith(QLatin1Char(')'));
                while (!done)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                rl << ElapsedMs() - opened;
            });
        // The first page of the clients in name order, read raw and each
        // one's end worked out, as the window does before its first rows.
        rr << [&] {
            const double start = ElapsedMs();
            QSqlQuery q(second);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT ID, CNAME, LDATE, CPD FROM COMPANY WHERE CACCT = ? ORDER BY CNAME, ID "
                                     "LIMIT %1")
                          .arg(RenewalsFirstPage));
            q.addBindValue(QStringLiteral("CLIENT"));
            q.exec();
            int ending = 0;
            while (q.next()) {
                const QDate start = AgreementDateFromText(q.value(2).toString());
                const std::optional<Duration> d = ReadDuration(q.value(3).toString());
                ending += start.isValid() && d && d->after(start) <= Today().addDays(days);
            }
            return ElapsedMs() - start + 0 * ending;
        }();
        Activity a;
        a.companyId = QStringLiteral("026-BIG");
        a.kind = QStringLiteral("CALL");
        a.subject = QStringLiteral("ADDED");
        a.due = QStringLiteral("2026-06-20 10:00");
        a.owner = me;
        a.createdBy = me;
        const double start = ElapsedMs();
        AddActivity(&a);
        add << ElapsedMs() - start;
        addr << raw(
            second,
            {QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, "
                            "OWNER, CREATEDBY, CREATED) VALUES (?, '026-BIG', '', 'CALL', 'RAW', '', "
                            "'2026-06-20 10:00', '', 'ADMINISTRATOR', 'ADMINISTRATOR', '2026-06-15 09:00:00')")},
            {{QStringLiteral("raw-%1-%2").arg(server).arg(run)}});
        // The window's own add, by keyboard: a subject and a due typed, then
        // Enter on Add, until the grid is painted again with the new
        // activity on top (the add and the window's read of its first page).
        {
            auto *w = frmActivities::Show(QStringLiteral("026-BIG"), QStringLiteral("BIG ACCOUNT"));
            auto *grid = w->findChild<QTableView *>();
            PaintCounter counter;
            grid->viewport()->installEventFilter(&counter);
            WaitPainted(counter, 0);
            w->findChild<QLineEdit *>(QStringLiteral("txtSubject"))->setText(QStringLiteral("ADDED BY KEY"));
            w->findChild<QLineEdit *>(QStringLiteral("txtDue"))->setText(QStringLiteral("2026-06-20 10:00"));
            auto *addButton = w->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
            w->activateWindow();
            addButton->setFocus();
            for (const double until = ElapsedMs() + 2000;
                 QApplication::focusWidget() != addButton && ElapsedMs() < until;)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const int before = counter.paints;
            const double start = ElapsedMs();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(addButton, &press);
            QCoreApplication::sendEvent(addButton, &release);
            WaitPainted(counter, before);
            keyAdd << ElapsedMs() - start;
            if (grid->model()->index(0, 3).data().toString() != QStringLiteral("ADDED BY KEY"))
                std::printf("the window's add did not show its activity first\n");
            grid->viewport()->removeEventFilter(&counter);
            w->close();
            QCoreApplication::processEvents();
        }
    }
    qint64 clients = 0;
    {
        QSqlQuery q(second);
        q.exec(QStringLiteral("SELECT count(*) FROM COMPANY WHERE CACCT = 'CLIENT'"));
        clients = q.next() ? q.value(0).toLongLong() : 0;
    }
    second.close();
    std::printf("%s, %s companies (%lld clients), %d activities; ms, the raw statements in parentheses\n",
                server ? "PostgreSQL server" : "SQLite", qPrintable(BenchSizeLabel(n)), clients, each * n + 10000);
    std::fflush(stdout);
    report("a bare window, shown and painted", bare, bare);
    report("Follow-ups, first rows painted", f, fr, fm);
    report("a company's activities (10,000), first rows painted", c, cr, cm);
    report("Contract Renewals, first rows painted (paint begun)", rb, rr, rm);
    {
        QList<double> whole;
        const double start = ElapsedMs();
        RunRaw(DbConnection(), QStringLiteral("SELECT ID, CNAME, LDATE, CPD FROM COMPANY WHERE CACCT = ? ORDER BY "
                                              "CNAME, ID"),
               {QStringLiteral("CLIENT")});
        whole << ElapsedMs() - start;
        report("Contract Renewals, every client listed", rl, whole);
    }
    report("adding an activity", add, addr);
    report("adding an activity in the window, by keyboard", keyAdd, addr);
    std::printf("load: ");
    std::fflush(stdout);
    std::system("uptime");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallDesktopConventions();
    QList<int> sizes;
    bool serverOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--server") == 0)
            serverOnly = true;
        else
            sizes << BenchSize(2, std::array<char *, 2>{argv[0], argv[i]}.data(), 0);
    }
    const int n = sizes.value(0, 0) > 0 ? sizes[0] : BenchSize(1, argv, 1000000);
    const int activities = sizes.value(1, 0) > 0 ? sizes[1] : 5 * n;
    if (!serverOnly)
        run(false, n, activities);
    if (ServerConfigured())
        run(true, n, activities);
    return 0;
}
