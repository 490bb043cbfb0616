// Duplicates at size: N companies (the argument, "1M" by default) and a
// planted 1% more, each a copy of a stored company under a name that differs
// by letter case, punctuation and a legal ending. Find Duplicates is shown,
// scans and paints its groups; the figure stands beside the same keys read
// raw on a second connection, with the peak memory of the scan, and the
// check that every planted pair is among the groups. Then the look-up at
// save beside its raw index read. Times in ms. With VANTORA_TEST_PG set the
// same run follows on that PostgreSQL server (--server: that run alone).
//   bench_duplicates [COMPANIES] [--server]
#include "BenchCommon.h"
#include "BenchData.h"

#include "base/record/SameCompany.h"
#include "company/frmDuplicates.h"
#include "core/Screens.h"

#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <array>
#include <cstdio>

namespace {

void run(bool server, int n)
{
    std::printf("\n===== %s =====\n", server ? "PostgreSQL server" : "SQLite");
    BenchDatabase data(server);
    const double made = ElapsedMs();
    data.addCompanies(n);
    QSqlDatabase db = DbConnection();
    // The fill above writes its rows without the triggers: the keys are made
    // as an older database gets them.
    // (Run unprepared: the server prepares no DROP.)
    for (const char *kind : {"AI", "AU", "AD"})
        if (QSqlQuery drop(db); !drop.exec(QStringLiteral("DROP TRIGGER IF EXISTS COMPANY_KEYS_%1%2")
                                               .arg(QLatin1String(kind), data.server ? QStringLiteral(" ON COMPANY")
                                                                                     : QString())))
            qFatal("the triggers cannot be dropped: %s", qPrintable(drop.lastError().text()));
    const double keyed = ElapsedMs();
    if (SqlStatus s = AddCompanyKeys(db); !s)
        qFatal("the keys cannot be made: %s", qPrintable(s.error));
    std::printf("keys of %s companies made: %.1f s\n", qPrintable(BenchSizeLabel(n)), (ElapsedMs() - keyed) / 1000);
    // Every hundredth company gets a copy: "NAME" becomes "Name, Inc." (the
    // letters of the copy as stored, the ending added).
    db.transaction();
    RunRaw(db, QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) SELECT 'D' || ID, lower(CNAME) || ', Inc.', "
                              "'LEAD' FROM COMPANY WHERE substr(ID, length(ID) - 1) = '00'"));
    db.commit();
    QSqlQuery count(db);
    count.exec(QStringLiteral("SELECT count(*) FROM COMPANY WHERE ID LIKE 'D%'"));
    const int planted = count.next() ? count.value(0).toInt() : 0;
    std::printf("%s companies and %d planted copies made: %.1f s; load: ", qPrintable(BenchSizeLabel(n)), planted,
                (ElapsedMs() - made) / 1000);
    std::fflush(stdout);
    std::system("uptime");

    // The scan's statements run raw, and the plain read of every key in
    // order that the scan once grouped itself.
    QSqlDatabase second = RawConnection();
    auto rawRead = [&](const std::function<QString(SameReason)> &sql, qint64 *rows) {
        const double start = ElapsedMs();
        for (const SameReason reason : {SameReason::Name, SameReason::Telephone, SameReason::Domain}) {
            QSqlQuery q(second);
            q.setForwardOnly(true);
            if (!q.exec(sql(reason)))
                qFatal("raw read: %s", qPrintable(q.lastError().text()));
            while (q.next())
                *rows += q.value(1).toString().size() > 0;
        }
        return ElapsedMs() - start;
    };
    qint64 rows = 0, allRows = 0;
    const double raw = rawRead([&](SameReason r) { return DuplicateScanSql(second, r); }, &rows);
    const double rawAll = rawRead(
        [](SameReason r) {
            return QStringLiteral("SELECT %1, ID FROM COMPANY_KEYS WHERE %1 IS NOT NULL ORDER BY %1, ID")
                .arg(SameReasonColumn(r));
        },
        &allRows);
    std::printf("raw: the scan's statements %.0f ms, %lld rows; every key in order %.0f ms, %lld rows\n", raw, rows,
                rawAll, allRows);

    auto *w = ShowInstance<frmDuplicates>();
    auto *tree = w->findChild<QTreeView *>(QStringLiteral("DG"));
    PaintCounter counter;
    tree->viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    ResetPeakRss();
    const double before = RssMb();
    const double start = ElapsedMs(), cpuStart = CpuMs();
    w->findChild<QPushButton *>(QStringLiteral("cmdScan"))->click();
    const int paints = counter.paints;
    tree->viewport()->update();
    WaitPainted(counter, paints);
    const double scan = ElapsedMs() - start, scanCpu = CpuMs() - cpuStart;
    const double peak = PeakRssMb();

    // Every planted copy is in a group with its company.
    QSet<QString> together;
    const DuplicateGroups &groups = w->groups();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringList ids = groups.ids(g);
        for (const QString &id : ids)
            if (id.startsWith(QLatin1Char('D')) && ids.contains(id.mid(1)))
                together.insert(id);
    }
    std::printf("scan, shown and painted     %9.0f (raw statements %7.0f)  x%.1f; processor %.0f; peak %.0f MB "
                "(%.0f MB before); %lld groups; planted found %lld of %d%s\n",
                scan, raw, raw > 0 ? scan / raw : 0.0, scanCpu, peak, before, qint64(groups.size()), qint64(together.size()),
                planted, together.size() == planted ? "" : "  MISSING PLANTED GROUPS");

    // The look-up at save: half the names stored (as a copy would be typed),
    // half new, beside the raw read of the name's index.
    QSqlQuery names(db);
    names.exec(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID LIKE 'D%' LIMIT 1000"));
    QStringList stored;
    while (names.next())
        stored << names.value(0).toString();
    constexpr int kLookups = 2000;
    double slowest = 0;
    const double lookStart = ElapsedMs();
    for (int i = 0; i < kLookups; ++i) {
        const QString name = i % 2 ? QStringLiteral("NO SUCH FIRM %1").arg(i) : stored.value(i / 2 % stored.size());
        const double s = ElapsedMs();
        SameCompany match;
        findSameCompany(db, name, QStringLiteral("02 8812 %1").arg(1000 + i), QString(), QString(), QString(), &match);
        slowest = std::max(slowest, ElapsedMs() - s);
    }
    const double each = (ElapsedMs() - lookStart) / kLookups;
    QSqlQuery lookup(second);
    lookup.prepare(QStringLiteral("SELECT ID FROM COMPANY_KEYS WHERE NKEY = ? LIMIT 1"));
    const double rawStart = ElapsedMs();
    for (int i = 0; i < kLookups; ++i) {
        lookup.addBindValue(i % 2 ? QStringLiteral("NOSUCHFIRM%1").arg(i)
                                  : normalisedName(stored.value(i / 2 % stored.size())));
        lookup.exec();
        lookup.next();
    }
    const double rawEach = (ElapsedMs() - rawStart) / kLookups;
    std::printf("look-up at save, each       %9.3f (raw index read %7.3f)  x%.1f; slowest %.3f\n", each, rawEach,
                rawEach > 0 ? each / rawEach : 0.0, slowest);
    std::printf("load: ");
    std::fflush(stdout);
    std::system("uptime");
    w->close();
    delete w;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int n = 0;
    bool serverOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--server") == 0)
            serverOnly = true;
        else
            n = BenchSize(2, std::array<char *, 2>{argv[0], argv[i]}.data(), 0);
    }
    if (n <= 0)
        n = BenchSize(1, argv, 1000000);
    if (!serverOnly)
        run(false, n);
    if (ServerConfigured())
        run(true, n);
    return 0;
}
