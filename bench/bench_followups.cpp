// The follow-ups at size: N companies (the argument, "1M" by default) and
// 5N activities, one company with 10,000 of its own. Each window is shown and
// painted; each figure stands beside the same statements run raw on a second
// connection, and their ratio. Medians of five, in ms.
#include "BenchCommon.h"
#include "BenchData.h"

#include "base/followups/Activities.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"
#include "company/frmActivities.h"
#include "company/frmFollowups.h"
#include "company/frmRenewals.h"
#include "core/Screens.h"

#include <QApplication>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>

namespace {

void fill()
{
    const double start = ElapsedMs();
    QSqlDatabase db = DbConnection();
    db.transaction();
    // Five activities a company: overdue, today (a date alone), in three
    // days, in three months, and a note; five owners, one of them
    // ADMINISTRATOR.
    RunRaw(db, QStringLiteral(
                   "INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, CREATEDBY, "
                   "CREATED) SELECT c.ID || '-' || k.k, c.ID, '', CASE WHEN k.k = 5 THEN 'NOTE' ELSE 'CALL' END, "
                   "'CALL ' || c.CNAME, '', CASE k.k WHEN 1 THEN '2026-05-01 09:00' WHEN 2 THEN '2026-06-15' "
                   "WHEN 3 THEN '2026-06-18 10:00' WHEN 4 THEN '2026-09-01 10:00' ELSE '' END, '', "
                   "CASE WHEN k.k = 1 THEN 'ADMINISTRATOR' ELSE 'USER' || k.k END, 'ADMINISTRATOR', "
                   "'2026-01-01 00:00:00' FROM COMPANY c, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 "
                   "UNION ALL SELECT 4 UNION ALL SELECT 5) k"));
    RunRaw(db, QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('026-BIG', 'BIG ACCOUNT', 'CLIENT')"));
    RunRaw(db,
           QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, "
                          "CREATEDBY, CREATED) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 10000) SELECT 'BIG-' || i, '026-BIG', '', 'TASK', 'TASK ' || i, '', "
                          "'2026-07-01 10:00', '', 'ADMINISTRATOR', 'ADMINISTRATOR', '2026-02-01 10:00:00' FROM n"));
    db.commit();
    std::printf("activities made: %.1f s\n", (ElapsedMs() - start) / 1000);
}

double painted(const std::function<QWidget *()> &open, const char *gridClass)
{
    const double start = ElapsedMs();
    QWidget *w = open();
    QWidget *viewport = nullptr;
    for (auto *view : w->findChildren<QAbstractItemView *>(QStringLiteral("DG")))
        if (view->inherits(gridClass))
            viewport = view->viewport();
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    viewport->update();
    WaitPainted(counter, 0);
    const double ms = ElapsedMs() - start;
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

void report(const char *what, const QList<double> &ours, const QList<double> &theirs)
{
    const double a = Median(ours), b = Median(theirs);
    std::printf("%-54s %8.1f (%7.1f)  x%.1f\n", what, a, b, b > 0 ? a / b : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int n = BenchSize(argc, argv, 1000000);
    BenchDatabase data;
    const double made = ElapsedMs();
    data.addCompanies(n);
    std::printf("%s companies made: %.1f s\n", qPrintable(BenchSizeLabel(n)), (ElapsedMs() - made) / 1000);
    fill();
    SetClock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    Session().CurrentLevel = QStringLiteral("ADMINISTRATOR");
    QSqlDatabase second = RawConnection();
    const QString now = QStringLiteral("2026-06-15 10:00"), today = QStringLiteral("2026-06-15");
    const QString group = QStringLiteral("SELECT a.ACTID, a.DUE, c.CNAME, a.KIND, a.SUBJECT, a.OWNER, a.ID FROM "
                                         "ACTIVITIES a LEFT JOIN COMPANY c ON c.ID = a.ID WHERE a.DONE = '' AND "
                                         "a.DUE <> '' AND %1 AND a.OWNER = ? ORDER BY a.DUE, a.ACTID LIMIT 101");
    const QString me = QStringLiteral("ADMINISTRATOR");

    QList<double> f, fr, c, cr, r, rr, add, addr;
    for (int run = 0; run < 5; ++run) {
        f << painted([] { return static_cast<QWidget *>(frmFollowups::Show()); }, "QTreeWidget");
        fr << raw(second,
                  {group.arg(QStringLiteral("a.DUE < ? AND a.DUE <> ?")),
                   group.arg(QStringLiteral("a.DUE >= ? AND a.DUE < ? AND NOT (a.DUE > ? AND a.DUE < ?)")),
                   group.arg(QStringLiteral("a.DUE >= ? AND a.DUE < ?")), group.arg(QStringLiteral("a.DUE >= ?"))},
                  {{now, today, me},
                   {today, QStringLiteral("2026-06-16"), today, now, me},
                   {QStringLiteral("2026-06-16"), QStringLiteral("2026-06-23"), me},
                   {QStringLiteral("2026-06-23"), me}});
        c << painted(
            [] {
                return static_cast<QWidget *>(
                    frmActivities::Show(QStringLiteral("026-BIG"), QStringLiteral("BIG ACCOUNT")));
            },
            "QTableView");
        cr << raw(second,
                  {QStringLiteral("SELECT a.DUE, a.KIND, a.SUBJECT, COALESCE(c.PNAME, ''), a.OWNER, a.DONE, a.ACTID "
                                  "FROM ACTIVITIES a LEFT JOIN CONTACTS c ON c.CONTACTID = a.CONTACTID WHERE a.ID = ? "
                                  "ORDER BY a.CREATED DESC, a.ACTID DESC LIMIT 256")},
                  {{QStringLiteral("026-BIG")}});
        r << painted([] { return static_cast<QWidget *>(frmRenewals::Show()); }, "QTreeWidget");
        rr << raw(second,
                  {QStringLiteral("SELECT ID, CNAME, LDATE, CPD FROM COMPANY WHERE CACCT = ? ORDER BY CNAME, ID")},
                  {{QStringLiteral("CLIENT")}});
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
                            "'2026-06-20 10:00', '', 'ADMINISTRATOR', 'ADMINISTRATOR', '2026-06-15 10:00:00')")},
            {{QStringLiteral("raw-%1").arg(run)}});
    }
    std::printf("%s companies, %d activities; ms, the raw statements in parentheses\n", qPrintable(BenchSizeLabel(n)),
                5 * n + 10000);
    report("Follow-ups, first rows painted", f, fr);
    report("a company's activities (10,000), first rows painted", c, cr);
    report("Contract Renewals, first rows painted", r, rr);
    report("adding an activity", add, addr);
    return 0;
}
