#pragma once
// What the list and report benchmarks share: the size asked for, the
// process's memory, a second connection for the raw statements, and a copy
// of the benchmark's companies on the PostgreSQL test server.
#include "base/db/Backend.h"
#include "base/db/Drivers.h"
#include "base/db/FunctionMod.h"
#include "base/app/Settings.h"
#include "base/db/Sql.h"
#include "base/search/SearchPlan.h"
#include "BenchData.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>

// Counts the paint events of the widgets it is installed on.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs events until the counted widgets have painted again (at most
// limitMs); the time is taken after the paint is done.
inline bool WaitPainted(const PaintCounter &counter, int before, double limitMs = 20000)
{
    const double limit = ElapsedMs() + limitMs;
    while (counter.paints <= before && ElapsedMs() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return counter.paints > before;
}

// Resident memory in MB: now, and the peak since the last reset.
inline double ProcStatusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
inline double RssMb()
{
    return ProcStatusMb("VmRSS:");
}
inline double PeakRssMb()
{
    return ProcStatusMb("VmHWM:");
}
// Starts the peak over from what is resident now (Linux: clear_refs 5).
inline void ResetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The processor time of the whole process, in milliseconds: next to the
// wall-clock figures, it shows what a busy machine adds.
inline double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The machine's load (uptime's three figures), printed beside each run:
// other work on the machine stretches every time alike, so the ratios count.
inline void PrintLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QList<QByteArray> parts = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
    std::printf("load average: %s %s %s\n", parts.value(0).constData(), parts.value(1).constData(),
                parts.value(2).constData());
}

// The machine's load, as `uptime` prints it, to stand beside the figures.
inline QString MachineLoad()
{
    QProcess p;
    p.start(QStringLiteral("uptime"));
    p.waitForFinished();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

inline double Median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

// Another connection to the same database, under its own name.
inline QSqlDatabase OtherConnection(const QString &name)
{
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(DbConnection(), name);
    if (!db.open())
        qFatal("the connection %s does not open: %s", qPrintable(name), qPrintable(db.lastError().text()));
    return db;
}

// A second connection to the same database, for the raw statements.
inline QSqlDatabase RawConnection()
{
    QSqlDatabase raw = OtherConnection(QStringLiteral("BenchRaw"));
    // The same page cache as the program's own connection.
    BackendOf(raw).tune(raw);
    return raw;
}

// A connection of its own for the searches, tuned as the search screens tune
// theirs: a search steers its connection's planner towards the index it
// walks, which is not what the list's pages want.
inline QSqlDatabase SearchConnection()
{
    QSqlDatabase db = OtherConnection(QStringLiteral("BenchSearch"));
    BackendOf(db).tuneSearchConnection(db);
    return db;
}

// The two name searches, with the columns their screens show.
struct BenchNameSearch
{
    const char *name;
    SearchQuery::Kind kind;
    QString columns;
};
inline const QList<BenchNameSearch> &BenchNameSearches()
{
    static const QList<BenchNameSearch> searches{
        {"company name", SearchQuery::Kind::Name, QStringLiteral("CNAME, CACCT")},
        {"contact person", SearchQuery::Kind::Person, QStringLiteral("CNAME, PNAME, PTEL, CACCT")}};
    return searches;
}

// Runs a statement on a connection and reads every value of every row.
inline int RunRaw(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("raw statement: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("raw statement: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    int rows = 0;
    while (q.next()) {
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            (void)q.value(i);
        ++rows;
    }
    return rows;
}

inline bool ServerConfigured()
{
    return !qEnvironmentVariableIsEmpty("VANTORA_TEST_PG");
}

// Copies the companies and sales rows of the benchmark's SQLite database to
// the server's test database, which is emptied first, and makes the server
// the shared connection's database.
inline void CopyToServer()
{
    const QString file = DbConnection().databaseName();
    CloseDatabase();
    UseBenchServer();
    if (SqlStatus s = CreateDatabase(QStringLiteral("admin")); !s)
        qFatal("%s", qPrintable(s.error));
    if (SqlStatus s = OpenDatabase(); !s)
        qFatal("%s", qPrintable(s.error));

    {
        QSqlDatabase from = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("BenchFrom"));
        from.setDatabaseName(file);
        if (!from.open())
            qFatal("cannot read %s", qPrintable(file));
        QSqlDatabase to = DbConnection();
        for (const QString &table : {QStringLiteral("COMPANY"), QStringLiteral("sales")}) {
            QSqlQuery read(from);
            read.setForwardOnly(true);
            read.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            const QSqlRecord rec = read.record();
            QStringList cols;
            for (int i = 0; i < rec.count(); ++i)
                cols << rec.fieldName(i);
            const int batch = 500;
            const QString one = QLatin1Char('(') + QStringList(cols.size(), QStringLiteral("?")).join(',') + ')';
            auto insert = [&](int rows) {
                return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(table, cols.join(QLatin1String(", ")), QStringList(rows, one).join(QLatin1Char(',')));
            };
            to.transaction();
            QSqlQuery full(to);
            full.prepare(insert(batch));
            QVariantList values;
            int pending = 0;
            auto flush = [&](bool last) {
                QSqlQuery partial(to);
                QSqlQuery &q = last && pending < batch ? partial : full;
                if (&q == &partial)
                    partial.prepare(insert(pending));
                for (const QVariant &v : values)
                    q.addBindValue(v);
                if (!q.exec())
                    qFatal("copy to the server: %s", qPrintable(q.lastError().text()));
                values.clear();
                pending = 0;
            };
            while (read.next()) {
                for (int i = 0; i < cols.size(); ++i)
                    values << read.value(i);
                if (++pending == batch)
                    flush(false);
            }
            if (pending > 0)
                flush(true);
            to.commit();
        }
        // Vacuumed as well as analysed, as a server's worker leaves a table
        // long before its users come: the walks read their names from the
        // index alone only on pages marked seen by every transaction.
        QSqlQuery(to).exec(QStringLiteral("VACUUM ANALYZE"));
        from.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BenchFrom"));
}
