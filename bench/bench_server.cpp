// The shared server at a large size. bench_server [COMPANIES] (10M by
// default; 1M, 100k or a number) on the PostgreSQL server named by
// VANTORA_TEST_PG (see scripts/postgres.sh): makes COMPANIES companies, a
// sales row for every fourth (2.5M at 10M) and five activities a company
// (50M at 10M) with the server's bulk path (COPY), printing its time, lets
// the program add its indexes as it opens the database, then prints, each
// beside the same statement run raw on a second connection:
//   - the name searches' first rows for the words of known frequency, and
//     for the first one and two letters of the rare word;
//   - the company list's first page, and pages read at places through the
//     middle of the list as a drag of its handle asks for them;
//   - the report of the clients of one business unit, to PDF;
// with the process's peak memory, the database's size on disk and the
// machine's load. Run by hand, never in CI.
#include "BenchCommon.h"
#include "BenchData.h"

#include "base/app/Settings.h"
#include "base/csv/CompanyExport.h"
#include "base/db/FunctionMod.h"
#include "base/db/RowCounts.h"
#include "base/db/Sql.h"
#include "base/models/ListSample.h"
#include "base/models/ListModel.h"
#include "base/search/SearchPlan.h"
#include "report/ReportPrinter.h"
#include "report/ReportQuery.h"
#include "report/ReportRender.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <memory>

namespace {

// Builds a libpq connection string from the environment: the port falls back to 5432, while host
// and database name have no fallback here. The values go in unquoted, so none may hold a space. A
// connection that fails ends the program, so a caller gets an open one, and it must close it with
// PQfinish.
PGconn *connectRaw()
{
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3")
                                .arg(qEnvironmentVariable("VANTORA_TEST_PG_HOST"),
                                     qEnvironmentVariable("VANTORA_TEST_PG_PORT", QStringLiteral("5432")),
                                     qEnvironmentVariable("VANTORA_TEST_PG"))
                                .toUtf8();
    PGconn *c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK)
        qFatal("cannot reach the server: %s", PQerrorMessage(c));
    return c;
}

// Runs SQL for its effect only. Both result kinds count as success, because a SELECT reports
// PGRES_TUPLES_OK and a command such as SET or DROP reports PGRES_COMMAND_OK. Anything else ends
// the program with the server's message, so callers have no status to check.
void run(PGconn *c, const QString &sql)
{
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        qFatal("%s: %s", qPrintable(sql), PQerrorMessage(c));
    PQclear(r);
}

// Streams rows into a table through COPY, a buffer of text lines at a time.
class Copy
{
public:
    // Puts the connection into copy-in mode. From here until end() has run, the connection can
    // take no other statement, so a second Copy must wait for the first to finish. The connection
    // is borrowed, and there is no destructor to end the copy if the caller forgets.
    Copy(PGconn *c, const QString &table, const QString &columns) : m_c(c)
    {
        PGresult *r = PQexec(c, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            qFatal("COPY %s: %s", qPrintable(table), PQerrorMessage(c));
        PQclear(r);
    }
    // Writes one line of COPY's text format, tab between fields and newline after the row. Nothing
    // is escaped, so a field may not hold a raw tab or newline, and a backslash starts an escape.
    // The fields must follow the order of the column list given to the constructor. An empty field
    // arrives as an empty string, not NULL, which this format writes as \N.
    void row(const QStringList &fields)
    {
        m_buffer += fields.join(QLatin1Char('\t')).toUtf8();
        m_buffer += '\n';
        // The check comes after the row is added, so the buffer passes 1 MiB by at most one row
        // before it is sent, and rows are never split between two sends.
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    // Sends what is left in the buffer, then the end marker. The server reports bad rows only in
    // the result that follows, so a successful PQputCopyEnd alone does not mean that the rows were
    // taken.
    void end()
    {
        flush();
        if (PQputCopyEnd(m_c, nullptr) != 1)
            qFatal("COPY: %s", PQerrorMessage(m_c));
        PGresult *r = PQgetResult(m_c);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            qFatal("COPY: %s", PQerrorMessage(m_c));
        PQclear(r);
    }

private:
    void flush()
    {
        if (!m_buffer.isEmpty() && PQputCopyData(m_c, m_buffer.constData(), int(m_buffer.size())) != 1)
            qFatal("COPY: %s", PQerrorMessage(m_c));
        m_buffer.clear();
    }
    PGconn *m_c;
    QByteArray m_buffer;
};

// The companies, sales rows and activities, written by COPY with the tables'
// indexes and triggers dropped; the program makes them again as it opens.
void makeData(qint64 companies)
{
    PGconn *c = connectRaw();
    // Commits in this session do not wait for the log to reach the disk. A server crash could lose
    // the latest ones, which matters little for rows that can be generated again.
    run(c, QStringLiteral("SET synchronous_commit = off"));
    // The indexes are made again after the rows, each at once.
    QStringList drop, remake;
    {
        // The definitions must be read before the drops, since pg_indexes forgets an index once it
        // is gone. The table names are in lower case because PostgreSQL folds unquoted names, so
        // COMPANY in the COPY below is company here.
        PGresult *r = PQexec(c, "SELECT indexname, indexdef FROM pg_indexes WHERE tablename IN ('company', 'sales', "
                                "'activities') AND schemaname = current_schema()");
        for (int i = 0; i < PQntuples(r); ++i) {
            drop << QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(QString::fromUtf8(PQgetvalue(r, i, 0)));
            remake << QString::fromUtf8(PQgetvalue(r, i, 1));
        }
        PQclear(r);
    }
    // PostgreSQL refuses to drop an index that backs a primary key or unique constraint this way,
    // and run() would then end the program. These drops stand outside the transaction begun below.
    for (const QString &sql : drop)
        run(c, sql);
    static const QStringList syllables{"BA", "KO", "RI", "TEN", "MAR", "LO", "VIS", "DRA", "NU", "PEL", "SAN",
                                       "TO", "GRE", "MI", "CAR", "DEL", "FO", "HAN", "LU", "NOR", "PA", "SI"};
    static const QStringList kinds{"CORPORATION", "INC.", "ENTERPRISES", "TRADING", "HOLDINGS", "SERVICES"};
    const QStringList units = BusinessUnits();
    // The fixed seed makes the same companies on every run of the same size, so figures from two
    // runs can be compared.
    QRandomGenerator random(20040211);
    auto pick = [&random](const QStringList &list) { return list.at(int(random.bounded(qsizetype(list.size())))); };

    const double t0 = ElapsedMs();
    run(c, QStringLiteral("BEGIN"));
    // Makes company i from the next random numbers, so the result depends on the draws before it
    // as well as on i. Two passes agree only if both start from the same seed and call this for
    // each i in order. The ID and the client flag come from i alone: i = 12345678 gives
    // "011-2345678" and is no client, as 12345678 % 4 is 2.
    auto companyRow = [&](qint64 i, QString *id, QString *name, QString *unit, bool *client) {
        QStringList parts;
        const int count = 1 + int(random.bounded(3));
        for (int w = 0; w < count; ++w)
            parts << pick(syllables) + pick(syllables);
        // One roll in 10000 decides the special words: 0 to 99 puts in the 1% word, exactly 100
        // the rare word, about one name in ten thousand. The bound of size + 1 lets the word stand
        // at any place, the end included. A name can hold one of the two, never both from this
        // roll.
        const quint32 roll = random.bounded(10000);
        if (roll < 100)
            parts.insert(int(random.bounded(qsizetype(parts.size() + 1))), BenchOnePercent);
        else if (roll == 100)
            parts.insert(int(random.bounded(qsizetype(parts.size() + 1))), BenchRareWord);
        // The last word is the word in five for one draw out of five, and otherwise one of the six
        // kinds. It is drawn apart from the roll above, so a name may hold both a special word and
        // this one.
        parts << (random.bounded(5) == 0 ? BenchWordInFive : pick(kinds));
        *name = parts.join(QLatin1Char(' '));
        // "0", a year, "-", seven digits: ten million IDs a year.
        *id = QStringLiteral("0%1-%2").arg(10 + i / 10000000).arg(i % 10000000, 7, 10, QLatin1Char('0'));
        // The ten values of u share the units out as 40% for the first, 30% for the second, 20%
        // for the third and 10% for "Other..". The report at the end of main counts on the third
        // unit's share.
        const quint32 u = random.bounded(10);
        *unit = u < 4 ? units.at(0) : u < 7 ? units.at(1) : u < 9 ? units.at(2) : QStringLiteral("Other..");
        *client = i % 4 == 0;
    };
    {
        Copy company(c, QStringLiteral("COMPANY"), QStringLiteral("ID, CNAME, CADD, CTEL, PNAME, PPOS, CIND, CTBU, "
                                                                  "CACCT, CCP, CPD, LDATE"));
        QString id, name, unit;
        bool client = false;
        for (qint64 i = 0; i < companies; ++i) {
            companyRow(i, &id, &name, &unit, &client);
            const QString acct = client ? QStringLiteral("CLIENT") : i % 4 == 1 ? QStringLiteral("PROSPECT")
                                                                                  : QStringLiteral("LEAD");
            // The doubled backslash leaves a backslash and an n in the field, which COPY turns
            // into a line break in the stored address. A real newline here would end the row
            // early.
            company.row({id, name, QStringLiteral("12 AYALA AVE.\\nMAKATI CITY"), QStringLiteral("02-555-0101"),
                         QStringLiteral("JUAN DELA CRUZ"), QStringLiteral("MANAGER"), QStringLiteral("RETAIL"), unit,
                         acct, client ? QStringLiteral("100000") : QString(),
                         client ? QStringLiteral("12 MONTHS") : QString(),
                         client ? QStringLiteral("2/11/04") : QString()});
        }
        company.end();
    }
    const double companiesMade = ElapsedMs();
    // Seeding again replays the same names and units, so each sales row carries those of its
    // company.
    random.seed(20040211);
    {
        Copy sales(c, QStringLiteral("sales"), QStringLiteral("ID, CNAME, CTBU, PNAME, PPOS, LDATE, AMOUNT, SC, TOS"));
        QString id, name, unit;
        bool client = false;
        for (qint64 i = 0; i < companies; ++i) {
            // Called for every company, not just the clients, because skipping one would leave its
            // random draws unused and shift the names of all that follow.
            companyRow(i, &id, &name, &unit, &client);
            // Here i is a multiple of 4, so i % 20 gives 0, 4, 8, 12 or 16, and five consultants
            // share the sales.
            if (client)
                sales.row({id, name, unit, QStringLiteral("JUAN DELA CRUZ"), QStringLiteral("MANAGER"),
                           QStringLiteral("2/11/04"), QStringLiteral("100000"),
                           QStringLiteral("CONSULTANT %1").arg(i % 20), QStringLiteral("RETAIL")});
        }
        sales.end();
    }
    const double salesMade = ElapsedMs();
    {
        Copy activities(c, QStringLiteral("ACTIVITIES"),
                        QStringLiteral("ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, CREATEDBY, "
                                       "CREATED"));
        for (qint64 i = 0; i < companies; ++i) {
            const QString id = QStringLiteral("0%1-%2").arg(10 + i / 10000000).arg(i % 10000000, 7, 10, QLatin1Char('0'));
            for (int a = 0; a < 5; ++a) {
                // Months run from 1 to 12 and days from 1 to 28, so each date exists, February
                // included. For i = 10 and a = 4 the month is 1 + 14 % 12 = 3 and the day 1 + 74 %
                // 28 = 19, giving 2026-03-19.
                const QString day = QStringLiteral("2026-%1-%2")
                                        .arg(1 + (i + a) % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + (i * 7 + a) % 28, 2, 10, QLatin1Char('0'));
                // The number a makes the key unique within the company, as in "010-0000000-4".
                // Activities 0 to 2 get a done time and 3 and 4 an empty one, so two in five stay
                // open.
                activities.row({QStringLiteral("%1-%2").arg(id).arg(a), id, QString(), QStringLiteral("CALL"),
                                QStringLiteral("FOLLOW UP"), QString(), day + QStringLiteral(" 09:00"),
                                a < 3 ? day + QStringLiteral(" 10:00") : QString(),
                                QStringLiteral("USER%1").arg(i % 50), QStringLiteral("ADMINISTRATOR"),
                                day + QStringLiteral(" 08:00")});
            }
        }
        activities.end();
    }
    run(c, QStringLiteral("COMMIT"));
    const double activitiesMade = ElapsedMs();
    // More memory for this session's index builds, which sort whole tables.
    run(c, QStringLiteral("SET maintenance_work_mem = '256MB'"));
    for (const QString &sql : remake)
        run(c, sql);
    std::printf("%lld indexes made again in %.1f s\n", remake.size(), (ElapsedMs() - activitiesMade) / 1000);
    // The sales count is i % 4 == 0 counted by rounding up: ten companies have clients at 0, 4 and
    // 8, and (10 + 3) / 4 is 3. The COPY times leave out the index builds, which are printed on
    // their own line.
    std::printf("COPY: %lld companies in %.1f s, %lld sales rows in %.1f s, %lld activities in %.1f s\n", companies,
                (companiesMade - t0) / 1000, (companies + 3) / 4, (salesMade - companiesMade) / 1000, companies * 5,
                (activitiesMade - salesMade) / 1000);
    PQfinish(c);
}

// Times the whole of RunRaw and returns the median, so one slow first run on a cold cache does not
// set the figure. Slow statements can pass a smaller count through times.
double rawMs(QSqlDatabase raw, const QString &sql, const QVariantList &binds = {}, int times = 5)
{
    QList<double> runs;
    for (int i = 0; i < times; ++i) {
        const double t = ElapsedMs();
        RunRaw(raw, sql, binds);
        runs << ElapsedMs() - t;
    }
    return Median(runs);
}

// The floor of 0.01 ms keeps the ratio finite when the raw time is about zero: 5 ms beside 0
// prints 500.
void figure(const char *what, double ms, double raw)
{
    std::printf("  %-44s %9.1f ms   raw %9.1f ms   ratio %6.2f\n", what, ms, raw, ms / std::max(0.01, raw));
}

// The server's memory (the resident set of its processes, shared pages
// counted once each by their proportional share) and its data folder's
// size on disk.
void printSizes()
{
    const QString data = qEnvironmentVariable("VANTORA_TEST_PG_DATA");
    if (data.isEmpty())
        return;
    QFile pidFile(QDir(data).filePath(QStringLiteral("postmaster.pid")));
    qint64 postmaster = 0;
    if (pidFile.open(QIODevice::ReadOnly))
        postmaster = pidFile.readLine().trimmed().toLongLong();
    double rssKb = 0, pssKb = 0;
    int processes = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The process name in /proc/PID/stat stands in brackets and may itself hold spaces or
        // brackets, so the split starts after the last one. From "4242 (postgres) S 4200 ..." it
        // gets "S" and "4200", which makes field 1 the parent's number. The postmaster and its
        // direct children are kept.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (pid != postmaster && fields.value(1).toLongLong() != postmaster)
            continue;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        // A process may have ended since the folder was listed, or its file may not be readable by
        // this user. It is then left out of both the count and the sums.
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        ++processes;
        for (const QByteArray &l : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = l.simplified().split(' ');
            // Rss counts a shared page in full for each process that maps it, so its sum grows
            // with the number of server processes. Pss divides such a page among them, which makes
            // its sum the nearer measure of memory really used.
            if (parts.value(0) == "Rss:")
                rssKb += parts.value(1).toDouble();
            else if (parts.value(0) == "Pss:")
                pssKb += parts.value(1).toDouble();
        }
    }
    QProcess du;
    // Prints the size in bytes, a tab and the path, and the part before the tab is read. Walking a
    // large folder is slow, hence the wait of up to ten minutes.
    du.start(QStringLiteral("du"), {QStringLiteral("-sb"), data});
    du.waitForFinished(600000);
    const double bytes = QString::fromUtf8(du.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toDouble();
    std::printf("server: %d processes, resident %.1f MB (proportional %.1f MB); data folder (du) %.2f GB\n",
                processes, rssKb / 1024, pssKb / 1024, bytes / (1 << 30));
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before the application object is made, which reads it to choose its platform. A
    // value already given is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Line buffering shows each figure as it is printed even when the output goes to a file or
    // pipe, which helps in a run this long.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!ServerConfigured()) {
        std::printf("bench_server needs the server: source scripts/postgres.sh; vantora_start_postgres\n");
        return 1;
    }
    const qint64 companies = BenchSize(argc, argv, 10000000);
    // --reuse: measure the rows an earlier run left on the server, without
    // making them again (and --searches: only their searches).
    const bool reuse = QCoreApplication::arguments().contains(QStringLiteral("--reuse"));
    PrintLoad();
    // Stays empty with --reuse, and otherwise lives until main returns, because its folder
    // receives the report.
    std::unique_ptr<BenchDatabase> db;
    QTemporaryDir folder;
    if (reuse) {
        SetAppFolder(folder.path());
        SetSetting(SettingKey::ScrambleKey, QStringLiteral("B3nchK3y0000"));
        PointAtBenchServer();
        if (SqlStatus s = OpenDatabase(); !s)
            qFatal("%s", qPrintable(s.error));
        std::printf("the rows of the earlier run, as they are\n");
    } else {
        db = std::make_unique<BenchDatabase>(true);
        makeData(companies);
        CloseDatabase();
        const double o0 = ElapsedMs();
        if (SqlStatus s = OpenDatabase(); !s)
            qFatal("%s", qPrintable(s.error));
        // Fresh statistics let the planner choose its indexes for the new row counts, and the
        // vacuum sets the visibility map that index-only scans rely on. Its time is part of the
        // opening's figure.
        QSqlQuery(DbConnection()).exec(QStringLiteral("VACUUM ANALYZE"));
        std::printf("the program's opening (its search indexes) and the tables analysed: %.1f s\n",
                    (ElapsedMs() - o0) / 1000);
    }
    const QString folderPath = db ? db->dir.path() : folder.path();
    PrintLoad();
    printSizes();
    QSqlDatabase raw = RawConnection();

    std::printf("\nsearches, first rows (medians of five)\n");
    QSqlDatabase searchDb = SearchConnection();
    for (const BenchNameSearch &search : BenchNameSearches())
        for (const QString &word : {BenchCommonLetter, BenchWordInFive, BenchOnePercent, BenchRareWord, BenchNoMatch,
                                    BenchRareWord.left(1), BenchRareWord.left(2)}) {
            const QString &shown = search.columns;
            const SearchQuery query{search.kind, word, shown};
            QList<double> runs;
            qsizetype found = 0;
            for (int i = 0; i < 5; ++i) {
                QList<QStringList> rows;
                QString why;
                const double t = ElapsedMs();
                RunSearchQuery(searchDb, query, 0, SearchFirstPage, &rows, &why);
                runs << ElapsedMs() - t;
                if (!why.isEmpty())
                    qFatal("the search failed: %s", qPrintable(why));
                found = rows.size();
            }
            // The raw statement filters on CNAME whatever the kind of search. The row key after
            // CNAME fixes the order of equal names. A word under three letters, other than the
            // common letter, is run once rather than five times.
            const double plain = rawMs(
                raw,
                QStringLiteral("SELECT %1 FROM COMPANY WHERE ID IS NOT NULL AND CNAME ILIKE ? ORDER BY CNAME, %2 LIMIT %3")
                    .arg(shown, RowKeyColumn())
                    .arg(SearchFirstPage),
                {QStringLiteral("%") + word + QStringLiteral("%")}, word.size() < 3 && word != BenchCommonLetter ? 1 : 5);
            figure(qPrintable(QStringLiteral("%1 \"%2\", %3 rows").arg(search.name, word).arg(found)), Median(runs),
                   plain);
        }

    searchDb.close();
    std::printf("(raw: the plain ILIKE of the name; of the rare word's first letters, one run: it reads every name)\n");
    // --searches: the searches alone, not the lists and the report.
    if (QCoreApplication::arguments().contains(QStringLiteral("--searches")))
        return 0;

    std::printf("\nthe company list (the model alone; bench_lists --reuse paints it)\n");
    const CompanyListDefinition list = ListDefinition(CompanyList::Companies);
    // The list's own statements, raw: its columns, its kept counts and its
    // first page.
    const auto rawFirst = [&] {
        // Three statements make up one open: one that returns no rows but describes the columns,
        // the kept counts, and the first page. They are timed together because the model's figure
        // covers its whole opening. The lambda is called on the spot, so rawFirst is a number.
        QList<double> runs;
        for (int i = 0; i < 5; ++i) {
            const double t = ElapsedMs();
            RunRaw(raw, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(list.query.columns, list.query.table));
            Binds binds;
            RunRaw(raw, KeptCountsSql(list.query, &binds), binds);
            RunRaw(raw,
                   QStringLiteral("SELECT %1, CNAME, %2 FROM %3 WHERE CNAME IS NOT NULL ORDER BY CNAME, %2 LIMIT %4")
                       .arg(list.query.columns, RowKeyColumn(), list.query.table)
                       .arg(ListModel::PageRows));
            runs << ElapsedMs() - t;
        }
        return Median(runs);
    }();
    QList<double> opens;
    for (int i = 0; i < 5; ++i) {
        // A new model each time, so no page held from the last round can answer. Asking for the
        // first cell brings the page read inside the timing, and the sample is dropped only after
        // the clock has been read.
        ListModel fresh;
        const double t = ElapsedMs();
        fresh.setQuery(list.query, list.captions);
        fresh.data(fresh.index(0, 0));
        opens << ElapsedMs() - t;
        DropListSample(&fresh);
    }
    std::printf("  the first open %.1f ms\n", opens.first());
    figure("first page (opened afresh)", Median(opens), rawFirst);
    ListModel model;
    model.setQuery(list.query, list.captions);
    model.data(model.index(0, 0));
    // Pages through the middle, as a drag asks for them: first walked to,
    // then from the sampled keys once they are read. The raw figure of each
    // is the statement of the page read, run raw.
    auto drag = [&](const char *what, double from) {
        // Eight rows spread evenly over a fifth of the list. With from = 0.4 and ten million rows,
        // they run from row 4000000 to row 6000000 in steps of about 285714, far enough apart that
        // each needs its own page.
        QList<double> moves, raws;
        qint64 skipped = 0;
        const int rows = model.rowCount();
        for (int m = 0; m < 8; ++m) {
            const int row = int(rows * (from + 0.2 * m / 7.0));
            const double s = ElapsedMs();
            model.data(model.index(row, 0));
            moves << ElapsedMs() - s;
            // Taken right after the cell is asked for, so it describes the read just timed and
            // supplies the statement and binds for the raw run.
            const ListModel::PageRead last = model.lastRead();
            skipped = std::max(skipped, last.skipped);
            // Once: a walked page at ten million rows takes seconds.
            const double r0 = ElapsedMs();
            RunRaw(raw, last.sql, last.binds);
            raws << ElapsedMs() - r0;
        }
        figure(what, Median(moves), Median(raws));
        std::printf("    slowest move %.1f ms; the most rows a page skipped %lld\n",
                    *std::max_element(moves.begin(), moves.end()), skipped);
    };
    // The walked pages have to be measured before any sampled keys can help, so the sample is
    // dropped first and the query is set again only afterwards.
    DropListSample(&model);
    drag("a drag's page, walked to", 0.4);
    model.setQuery(list.query, list.captions);
    const double s0 = ElapsedMs();
    // Events must be processed for the sampling to be noticed. After twenty minutes the wait gives
    // up and the drag runs anyway, so the count of keys printed next tells whether the sample was
    // complete.
    while (!model.sampled() && ElapsedMs() - s0 < 1200000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("  %lld keys sampled in %.1f s\n", model.sampledKeys(), (ElapsedMs() - s0) / 1000);
    // Starting at 0.41 moves each row by a hundredth of the list, 100000 rows at ten million, so
    // that this drag does not ask for the rows of the first one.
    drag("a drag's page, from the sampled keys", 0.41);

    std::printf("\nthe report of one unit's clients\n");
    ReportContent content;
    ReportStatement statement;
    QString error;
    // On generated data this picks about one company in twenty, a quarter being clients and a
    // fifth of those in the third unit: some 500000 rows at ten million companies.
    const QString formula =
        QStringLiteral("{company.cacct} = 'CLIENT' and {company.ctbu} = '%1'").arg(BusinessUnits().at(2));
    if (!PrepareReport(ProgramReportEnvironment(), QStringLiteral("company.rpt"), QString(), formula, &content,
                       &statement, &error))
        qFatal("%s", qPrintable(error));
    const double reportRaw = rawMs(raw, statement.sql, statement.binds);
    std::printf("  this process's peak memory before the report %.1f MB\n", PeakRssMb());
    // Reset after the raw runs and just before the report, so that the peaks printed from here on
    // leave out what the earlier steps used.
    ResetPeakRss();
    double t = ElapsedMs();
    SqlReportRows rows(ProgramReportEnvironment(), statement);
    ReportPlan plan;
    // Pages are planned in a first pass and written in a second, from the same rows object. The ||
    // skips the writing when the planning fails, and error then holds the planning's message.
    if (!PlanReportPages(content, rows, &plan, &error) ||
        !WriteReportPdf(content, rows, plan, QDir(folderPath).filePath(QStringLiteral("report.pdf")), &error))
        qFatal("%s", qPrintable(error));
    std::printf("  %lld rows, %d pages\n", plan.rows, plan.pageCount());
    figure("to PDF (the statement runs once a pass)", ElapsedMs() - t, reportRaw);
    std::printf("  peak memory of the report %.1f MB\n", PeakRssMb());

    QSqlQuery size(raw);
    size.exec(QStringLiteral("SELECT pg_database_size(current_database())"));
    size.next();
    std::printf("\ndatabase on disk: %.2f GB (pg_database_size)\n", size.value(0).toDouble() / (1 << 30));
    printSizes();
    std::printf("this process: %.1f MB now, peak %.1f MB since the report began\n", RssMb(), PeakRssMb());
    PrintLoad();
    raw.close();
    return 0;
}
