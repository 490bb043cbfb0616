// Many users at once. bench_load [COMPANIES] [--clients N] [--seconds S]
// [--actions A] [--think MS] [--server]: a database of COMPANIES companies
// (10k by default), then N client processes (50 on the server, 5 on SQLite),
// each with its own connection and its own user, work for S seconds (60) or
// A actions each (4,000), whichever ends first, pausing as a user does
// between actions (MS, 500 ms on average; 0: none) and between keystrokes
// (a fifth of it), through the program's own base library, the code the
// screens call:
//   - a search, typed a key at a time: each keystroke's first rows;
//   - a new company saved with its history (a client's with its sales row);
//   - a stored company changed and saved with its history lines;
//   - a page of the company list read at a random place;
//   - a sales record saved (its company made a client);
//   - a sign-in (the user looked up, the password checked, the sign-in lock
//     taken, the user and the session's log row written) and its sign-out.
// Prints p50, p99 and the maximum of each action, the errors (those a user
// would be shown, and how many say the database is locked), and at the end
// checks that every save a client was told had succeeded is in the
// database, once, with the values it saved. The load of the machine is
// printed with each run. Without --server the run is on one SQLite file;
// with VANTORA_TEST_PG set, the server run follows (--server: that alone).
// On the file, the same single-row commits are run raw beside it, each
// flushed as the program's are: one process on a file of its own during the
// load (what one flush of this disk costs meanwhile), then N processes on
// one file after it, each committing as often as a client saved (what the
// waits of one writer for another cost without the program).
#include "BenchCommon.h"
#include "BenchData.h"

#include "base/csv/CompanyExport.h"
#include "base/db/FunctionMod.h"
#include "base/history/History.h"
#include "base/models/ListModel.h"
#include "base/record/CompanyRecord.h"
#include "base/search/SearchPlan.h"
#include "base/session/SessionContext.h"
#include "base/session/SessionLock.h"
#include "base/session/Trail.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

const QStringList Steps{QStringLiteral("save: new ID"), QStringLiteral("save: begin"), QStringLiteral("save: rows"),
                        QStringLiteral("save: commit"), QStringLiteral("key: 1 letter"),
                        QStringLiteral("key: 2 letters"), QStringLiteral("key: 3 letters or more"),
                        QStringLiteral("key: a client's first word"), QStringLiteral("key: the words after it")};
const QStringList Actions{QStringLiteral("keystroke"),  QStringLiteral("company new"), QStringLiteral("company update"),
                          QStringLiteral("list page"),  QStringLiteral("sales save"),  QStringLiteral("sign-in"),
                          QStringLiteral("sign-out")};

QString option(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// One client: its results go to a file, a line each:
//   T action milliseconds
//   E action message
//   N id name          a new company (or sale) saved
//   U id CSCN value    a company changed
//   K ms seconds       a keystroke: its time, when it came (seconds into the
//     screen text      run), its screen and its text
class Client
{
public:
    Client(int number, QTextStream &out) : m_number(number), m_out(out), m_random(quint32(number) * 7919 + 1) {}

    void run(double seconds, int actions, int thinkMs)
    {
        m_user = QStringLiteral("USER%1").arg(m_number);
        m_think = thinkMs;
        m_searchDb = SearchConnection();
        m_clock = started();
        const QElapsedTimer &clock = m_clock;
        signIn();
        for (int i = 0; i < actions && clock.elapsed() < seconds * 1000; ++i) {
            pause(m_think);
            const quint32 pick = m_random.bounded(100);
            if (pick < 40)
                search();
            else if (pick < 56)
                newCompany(false);
            else if (pick < 76)
                updateCompany();
            else if (pick < 92)
                listPage();
            else if (pick < 99)
                newCompany(true);
            else {
                signOut();
                signIn();
            }
        }
        signOut();
        m_searchDb.close();
    }

private:
    // A pause of about `mean` milliseconds (from half to one and a half).
    void pause(int mean)
    {
        if (mean > 0)
            QThread::msleep(ulong(mean / 2 + int(m_random.bounded(mean + 1))));
    }
    static QElapsedTimer started()
    {
        QElapsedTimer t;
        t.start();
        return t;
    }
    void time(const QString &action, const QElapsedTimer &t) { m_out << "T " << action << '\t' << t.nsecsElapsed() / 1e6 << '\n'; }
    void error(const QString &action, const QString &message)
    {
        QString one = message;
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_out << "E " << action << '\t' << one << '\n';
    }

    // A word of a stored name, typed a key at a time into one of the two
    // name searches; each key's first rows. The searches run on a connection
    // of their own, as the search screens run them, so that they do not steer
    // the planner of the connection the list reads its pages from.
    void search()
    {
        static const QStringList words{BenchWordInFive, BenchOnePercent, QStringLiteral("TRADING"),
                                       QStringLiteral("KALO"), BenchRareWord};
        const QString word = words.at(int(m_random.bounded(qsizetype(words.size()))));
        const BenchNameSearch &screen = BenchNameSearches().at(int(m_random.bounded(qsizetype(BenchNameSearches().size()))));
        for (int n = 1; n <= word.size(); ++n) {
            pause(m_think / 5);
            SearchQuery query{screen.kind, word.left(n), screen.columns};
            QList<QStringList> rows;
            QString why;
            const QElapsedTimer t = started();
            RunSearchQuery(m_searchDb, query, 0, SearchFirstPage, &rows, &why);
            if (!why.isEmpty()) {
                error(QStringLiteral("keystroke"), why);
            } else {
                time(QStringLiteral("keystroke"), t);
                time(n == 1 ? QStringLiteral("key: 1 letter") : n == 2 ? QStringLiteral("key: 2 letters") : QStringLiteral("key: 3 letters or more"), t);
                // The first word a client types comes on a search connection
                // whose server process has just started: what it learns of
                // the database's indexes and tables comes with its first keys.
                time(m_searched ? QStringLiteral("key: the words after it") : QStringLiteral("key: a client's first word"),
                     t);
                m_out << "K " << t.nsecsElapsed() / 1e6 << '\t' << m_clock.elapsed() / 1000.0 << ' ' << screen.name
                      << ' ' << query.text << '\n';
            }
        }
        m_searched = true;
    }

    Fields companyFields(const QString &name, bool client) const
    {
        return {{QStringLiteral("CNAME"), name},
                {QStringLiteral("CADD"), QStringLiteral("12 AYALA AVE.\nMAKATI CITY")},
                {QStringLiteral("CTEL"), QStringLiteral("02-555-0101")},
                {QStringLiteral("PNAME"), QStringLiteral("JUAN DELA CRUZ")},
                {QStringLiteral("PPOS"), QStringLiteral("MANAGER")},
                {QStringLiteral("CIND"), QStringLiteral("RETAIL")},
                {QStringLiteral("CTBU"), BusinessUnitEntries().first()},
                {QStringLiteral("CACCT"), client ? ClientAccountType() : DefaultAccountType()},
                {QStringLiteral("CCP"), QStringLiteral("1,000.00")},
                {QStringLiteral("CPD"), QStringLiteral("12 MONTHS")},
                {QStringLiteral("CSCN"), QStringLiteral("NEW")},
                {QStringLiteral("LDATE"), QStringLiteral("2/11/04")}};
    }

    // A save as the record screens store one: a new ID, then the rows and
    // their history lines in one transaction under the screen's caption.
    // Each step's time goes beside the action's, so that a slow save shows
    // where its time went.
    SqlStatus store(const QString &caption, const std::function<SqlStatus(const QString &)> &rows, QString *id)
    {
        QElapsedTimer step = started();
        if (id->isEmpty()) {
            if (SqlStatus s = GenerateCompanyID(id); !s)
                return s;
            time(QStringLiteral("save: new ID"), step);
        }
        ChangeScope scope(caption);
        step.start();
        Transaction transaction;
        if (!transaction.status())
            return transaction.status();
        time(QStringLiteral("save: begin"), step);
        step.start();
        if (SqlStatus s = rows(*id); !s)
            return s;
        time(QStringLiteral("save: rows"), step);
        step.start();
        SqlStatus committed = transaction.commit();
        if (committed)
            time(QStringLiteral("save: commit"), step);
        return committed;
    }

    void newCompany(bool sale)
    {
        const QString action = sale ? QStringLiteral("sales save") : QStringLiteral("company new");
        const QString name = QStringLiteral("LOAD %1 %2 %3").arg(m_number).arg(++m_saves).arg(sale ? "SALE" : "LEAD");
        const Fields company = companyFields(name, sale);
        QString id;
        const QElapsedTimer t = started();
        const SqlStatus s = store(sale ? QStringLiteral("Company Sales Information") : QStringLiteral("Company Information"),
                                  [&](const QString &newId) {
                                      if (sale) {
                                          Fields row{{QStringLiteral("ID"), newId}};
                                          row << SalesFieldsOfCompany(company)
                                              << Fields{{QStringLiteral("SC"), QStringLiteral("ANNA REYES")}};
                                          if (SqlStatus r = AddTrackedRow(QStringLiteral("sales"), row); !r)
                                              return r;
                                      }
                                      Fields row{{QStringLiteral("ID"), newId}};
                                      row << company;
                                      return AddTrackedRow(QStringLiteral("COMPANY"), row);
                                  },
                                  &id);
        if (!s)
            return error(action, s.error);
        time(action, t);
        m_out << "N " << id << '\t' << name << '\n';
        m_mine << id;
    }

    void updateCompany()
    {
        if (m_mine.isEmpty())
            return newCompany(false);
        QString id = m_mine.at(int(m_random.bounded(qsizetype(m_mine.size()))));
        const QString value = QStringLiteral("CALLED %1 %2").arg(m_number).arg(++m_saves);
        const QElapsedTimer t = started();
        const SqlStatus s = store(QStringLiteral("Company Information"),
                                  [&](const QString &stored) {
                                      bool found = false;
                                      SqlStatus r = ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"),
                                                                     {stored}, {{QStringLiteral("CSCN"), value}}, &found);
                                      if (r && !found)
                                          return SqlStatus::failure(QStringLiteral("no such company"));
                                      return r;
                                  },
                                  &id);
        if (!s)
            return error(QStringLiteral("company update"), s.error);
        time(QStringLiteral("company update"), t);
        m_out << "U " << id << '\t' << value << '\n';
    }

    // A page of the company list at a random place, as the grid asks for it.
    void listPage()
    {
        if (!m_list) {
            const CompanyListDefinition list = ListDefinition(CompanyList::Companies);
            m_list = std::make_unique<ListModel>();
            if (SqlStatus s = m_list->setQuery(list.query, list.captions); !s)
                return error(QStringLiteral("list page"), s.error);
        }
        const int rows = m_list->rowCount();
        if (rows == 0)
            return;
        const int row = int(m_random.bounded(rows));
        const QElapsedTimer t = started();
        const QVariant value = m_list->data(m_list->index(row, 0));
        QCoreApplication::processEvents();
        if (!value.isValid())
            return error(QStringLiteral("list page"), QStringLiteral("row %1 of %2 not read").arg(row).arg(rows));
        time(QStringLiteral("list page"), t);
    }

    // The sign-in screen's steps, as they run when OK is pressed.
    void signIn()
    {
        const QString action = QStringLiteral("sign-in");
        const QElapsedTimer t = started();
        QSqlRecord row;
        bool found = false;
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM sysusers WHERE UserName = ?"), {m_user}, &row, &found);
            !s || !found)
            return error(action, found ? s.error : QStringLiteral("no user %1").arg(m_user));
        if (!VerifyPassword(row.value(QStringLiteral("UserPass")).toString(), QStringLiteral("pw%1").arg(m_number)))
            return error(action, QStringLiteral("Invalid password."));
        bool taken = false;
        if (SqlStatus s = TakeSessionLock(m_user, &taken); !s || !taken)
            return error(action, taken ? s.error : QStringLiteral("The username is currently on use."));
        QString key;
        Session().LoginTime = LogTimeText();
        if (SqlStatus s = SessionOpen(m_user, QStringLiteral("ENCODER"), {}, &key); !s) {
            ReleaseSessionLock();
            return error(action, s.error);
        }
        Session().CurrentUser = m_user;
        Session().LogKey = key;
        m_signedIn = true;
        time(action, t);
    }

    void signOut()
    {
        if (!m_signedIn)
            return;
        const QElapsedTimer t = started();
        SessionClose();
        m_signedIn = false;
        time(QStringLiteral("sign-out"), t);
    }

    int m_number;
    QTextStream &m_out;
    QRandomGenerator m_random;
    QString m_user;
    QSqlDatabase m_searchDb;
    QElapsedTimer m_clock;
    QStringList m_mine;
    int m_saves = 0, m_think = 0;
    bool m_signedIn = false;
    bool m_searched = false;
    std::unique_ptr<ListModel> m_list;
};

int runClient(const QStringList &args)
{
    const int number = option(args, QStringLiteral("--client")).toInt();
    if (args.contains(QStringLiteral("--on-server")))
        PointAtBenchServer();
    else
        SetAppFolder(option(args, QStringLiteral("--app-dir")));
    QFile file(option(args, QStringLiteral("--out")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&file);
    if (SqlStatus s = OpenDatabase(); !s) {
        out << "E open\t" << s.error << '\n';
        return 1;
    }
    Client(number, out).run(option(args, QStringLiteral("--seconds")).toDouble(),
                            option(args, QStringLiteral("--actions")).toInt(),
                            option(args, QStringLiteral("--think")).toInt());
    out.flush();
    CloseDatabase();
    return 0;
}

// The raw single-row commits: BEGIN IMMEDIATE, an INSERT, COMMIT, each
// flushed (synchronous FULL in a write-ahead log, as the program's), waiting
// for another writer with the engine's own busy timeout. Times go to the
// file as the clients' do, under "raw save", "raw: begin", "raw: commit".
int runRawClient(const QStringList &args)
{
    const int number = option(args, QStringLiteral("--raw-client")).toInt();
    QFile file(option(args, QStringLiteral("--out")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&file);
    int result = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("BenchRawWriter"));
        db.setDatabaseName(option(args, QStringLiteral("--raw-file")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            out << "E raw save\t" << db.lastError().text() << '\n';
            return 1;
        }
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = FULL"));
        const double seconds = option(args, QStringLiteral("--seconds")).toDouble();
        const int pauseMs = option(args, QStringLiteral("--pause")).toInt();
        QRandomGenerator random(quint32(number) * 104729 + 3);
        QElapsedTimer clock;
        clock.start();
        QSqlQuery begin(db), insert(db), commit(db);
        insert.prepare(QStringLiteral("INSERT INTO T (CLIENT, N, NAME) VALUES (?, ?, ?)"));
        for (int n = 1; clock.elapsed() < seconds * 1000; ++n) {
            if (pauseMs > 0)
                QThread::msleep(ulong(pauseMs / 2 + int(random.bounded(pauseMs + 1))));
            QElapsedTimer t, step;
            t.start();
            step.start();
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                out << "E raw save\t" << begin.lastError().text() << '\n';
                continue;
            }
            out << "T raw: begin\t" << step.nsecsElapsed() / 1e6 << '\n';
            insert.addBindValue(number);
            insert.addBindValue(n);
            insert.addBindValue(QStringLiteral("LOAD %1 %2 LEAD").arg(number).arg(n));
            if (!insert.exec()) {
                out << "E raw save\t" << insert.lastError().text() << '\n';
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                continue;
            }
            step.start();
            if (!commit.exec(QStringLiteral("COMMIT"))) {
                out << "E raw save\t" << commit.lastError().text() << '\n';
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                continue;
            }
            out << "T raw: commit\t" << step.nsecsElapsed() / 1e6 << '\n';
            out << "T raw save\t" << t.nsecsElapsed() / 1e6 << '\n';
        }
        begin.finish();
        insert.finish();
        commit.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BenchRawWriter"));
    out.flush();
    return result;
}

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

// The results the processes wrote, a file each: the times of each action
// and step, the errors of each action.
struct Results {
    QMap<QString, QList<double>> times;
    QMap<QString, int> errors;
    QStringList errorTexts; // the first few
    int locked = 0;         // errors that say the database is locked
};

void readTimes(const QString &path, Results *r, const std::function<void(char, const QString &, const QString &)> &other = {})
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        if (raw.size() < 2)
            continue;
        const QString line = QString::fromUtf8(raw.mid(2));
        const QString first = line.section(QLatin1Char('\t'), 0, 0), second = line.section(QLatin1Char('\t'), 1);
        if (raw.at(0) == 'T') {
            r->times[first] << second.toDouble();
        } else if (raw.at(0) == 'E') {
            ++r->errors[first];
            if (second.contains(QLatin1String("locked"), Qt::CaseInsensitive))
                ++r->locked;
            if (r->errorTexts.size() < 5)
                r->errorTexts << first + QStringLiteral(": ") + second;
        } else if (other) {
            other(raw.at(0), first, second);
        }
    }
}

// Starts this program once for each list of arguments; the processes that
// ended badly.
int runProcesses(const QList<QStringList> &argLists)
{
    QList<QProcess *> processes;
    for (const QStringList &args : argLists) {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), args);
        processes << p;
    }
    int failed = 0;
    for (QProcess *p : processes) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++failed;
        delete p;
    }
    return failed;
}

QStringList rawClientArgs(int number, const QString &folder, const QString &file, double seconds, int pauseMs)
{
    return {QStringLiteral("--raw-client"), QString::number(number), QStringLiteral("--raw-file"),
            QDir(folder).filePath(file), QStringLiteral("--out"),
            QDir(folder).filePath(QStringLiteral("raw%1.txt").arg(number)), QStringLiteral("--seconds"),
            QString::number(seconds), QStringLiteral("--pause"), QString::number(pauseMs)};
}

// A database file of its own for the raw commits, in the program's log mode.
void makeRawFile(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("BenchRawFile"));
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("%s: %s", qPrintable(path), qPrintable(db.lastError().text()));
        RunRaw(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        RunRaw(db, QStringLiteral("CREATE TABLE T (CLIENT INTEGER, N INTEGER, NAME TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BenchRawFile"));
}

void printFigures(const QString &name, const QList<double> &v)
{
    std::printf("| %s | %lld | %.1f | %.1f | %.1f |\n", qPrintable(name), v.size(), percentile(v, 0.5),
                percentile(v, 0.99), v.isEmpty() ? 0.0 : *std::max_element(v.begin(), v.end()));
}

// Holds the file's write lock for --hold milliseconds at a time, as a copy
// does through the flush of its commit, and lets it go for --gap
// milliseconds, as long as --seconds. It writes nothing: no flush of its own
// stirs the disk.
int runLockHolder(const QStringList &args)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("BenchHolder"));
        db.setDatabaseName(option(args, QStringLiteral("--raw-file")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return 1;
        const ulong hold = option(args, QStringLiteral("--hold")).toULong();
        const ulong gap = option(args, QStringLiteral("--gap")).toULong();
        QElapsedTimer clock;
        clock.start();
        QSqlQuery q(db);
        while (clock.elapsed() < option(args, QStringLiteral("--seconds")).toDouble() * 1000) {
            if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                QThread::msleep(hold);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            QThread::msleep(gap);
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BenchHolder"));
    return 0;
}

// The wait for a write lock that another copy holds for `holdMs` at a time
// and frees for a moment in between, as the copies of a busy file take it in
// turn: the program's transaction (its begin and an empty commit) beside the
// same BEGIN IMMEDIATE and COMMIT on a raw connection, which waits with the
// engine's own busy timeout.
void printLockHandOver(int holdMs, int gapMs, int tries)
{
    const QString file = DbConnection().databaseName();
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--lock-holder"), QStringLiteral("--raw-file"), file, QStringLiteral("--hold"),
                  QString::number(holdMs), QStringLiteral("--gap"), QString::number(gapMs),
                  QStringLiteral("--seconds"), QString::number(tries * 2 * 0.6 + 30)});
    holder.waitForStarted();
    QThread::msleep(500);
    QSqlDatabase raw = OtherConnection(QStringLiteral("BenchEngineWait"));
    QRandomGenerator random(17);
    QList<double> program, engine;
    int programFailed = 0, engineFailed = 0;
    for (int i = 0; i < tries; ++i) {
        QThread::msleep(ulong(random.bounded(holdMs + gapMs)));
        const double t0 = ElapsedMs();
        {
            Transaction t;
            if (t.status() && t.commit())
                program << ElapsedMs() - t0;
            else
                ++programFailed;
        }
        QThread::msleep(ulong(random.bounded(holdMs + gapMs)));
        const double t1 = ElapsedMs();
        QSqlQuery q(raw);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")) && q.exec(QStringLiteral("COMMIT")))
            engine << ElapsedMs() - t1;
        else {
            ++engineFailed;
            QSqlQuery(raw).exec(QStringLiteral("ROLLBACK"));
        }
    }
    raw.close();
    holder.kill();
    holder.waitForFinished();
    std::printf("\nthe wait for a write lock held %d ms at a time and free for %d ms, %d tries each\n", holdMs, gapMs,
                tries);
    PrintLoad();
    std::printf("| wait | count | p50 ms | p99 ms | max ms |\n|---|---|---|---|---|\n");
    printFigures(QStringLiteral("the program's transaction"), program);
    printFigures(QStringLiteral("raw, the engine's own wait"), engine);
    std::printf("failed (\"database is locked\" after 5 s): the program %d, raw %d; p99 %.2f x raw\n", programFailed,
                engineFailed,
                percentile(engine, 0.99) > 0 ? percentile(program, 0.99) / percentile(engine, 0.99) : 0.0);
}

// Starts the clients, waits for them, prints their figures and checks their
// saves in the database.
bool runLoad(const char *where, const QString &folder, bool server, int clients, double seconds, int actions,
             int think)
{
    std::printf("\n%s: %d clients, %.0f s or %d actions each, %d ms between actions\n", where, clients, seconds,
                actions, think);
    PrintLoad();
    QList<QStringList> argLists;
    for (int c = 0; c < clients; ++c) {
        QStringList args{QStringLiteral("--client"), QString::number(c), QStringLiteral("--out"),
                         QDir(folder).filePath(QStringLiteral("client%1.txt").arg(c)), QStringLiteral("--seconds"),
                         QString::number(seconds), QStringLiteral("--actions"), QString::number(actions),
                         QStringLiteral("--think"), QString::number(think)};
        args << (server ? QStringList{QStringLiteral("--on-server")} : QStringList{QStringLiteral("--app-dir"), folder});
        argLists << args;
    }
    // Beside the clients on a file: one raw writer on a file of its own,
    // committing about every fifth of a pause.
    const int alone = 1000;
    if (!server) {
        makeRawFile(QDir(folder).filePath(QStringLiteral("raw-alone.db")));
        argLists << rawClientArgs(alone, folder, QStringLiteral("raw-alone.db"), seconds, std::max(think / 5, 20));
    }
    const double t0 = ElapsedMs();
    const int failed = runProcesses(argLists);
    const double wall = ElapsedMs() - t0;

    Results results;
    QList<QPair<QString, QString>> created;  // id, name
    QHash<QString, QString> lastUpdate;      // id, CSCN
    QList<QPair<double, QString>> keys;      // ms, "seconds screen text"
    for (int c = 0; c < clients; ++c)
        readTimes(QDir(folder).filePath(QStringLiteral("client%1.txt").arg(c)), &results,
                  [&](char kind, const QString &first, const QString &second) {
                      if (kind == 'N')
                          created << qMakePair(first, second);
                      else if (kind == 'U')
                          lastUpdate[first] = second;
                      else if (kind == 'K')
                          keys << qMakePair(first.toDouble(), second);
                  });
    const QMap<QString, QList<double>> &times = results.times;
    const QMap<QString, int> &errors = results.errors;
    std::printf("%d clients ended in %.1f s (%d ended badly)\n", clients, wall / 1000, failed);
    PrintLoad();
    std::printf("| action | count | p50 ms | p99 ms | max ms | errors |\n|---|---|---|---|---|---|\n");
    int allErrors = 0;
    QList<double> saves;
    for (const QString &a : Actions) {
        const QList<double> &v = times.value(a);
        allErrors += errors.value(a);
        std::printf("| %s | %lld | %.1f | %.1f | %.1f | %d |\n", qPrintable(a), v.size(), percentile(v, 0.5),
                    percentile(v, 0.99), v.isEmpty() ? 0.0 : *std::max_element(v.begin(), v.end()), errors.value(a));
        if (a == QLatin1String("company new") || a == QLatin1String("company update") || a == QLatin1String("sales save"))
            saves << v;
    }
    std::printf("| every save | %lld | %.1f | %.1f | %.1f | |\n", saves.size(), percentile(saves, 0.5),
                percentile(saves, 0.99), saves.isEmpty() ? 0.0 : *std::max_element(saves.begin(), saves.end()));
    std::printf("\nthe steps of the saves and the keystrokes above by their text's length:\n| step | count | p50 ms | p99 ms | max ms |\n|---|---|---|---|---|\n");
    for (const QString &a : Steps)
        printFigures(a, times.value(a));
    // The slowest keystrokes, with when they came and what was typed: what
    // makes the tail of the keystrokes' times.
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("\nthe slowest keystrokes (ms, seconds into the run, screen, text):\n");
    for (qsizetype i = 0; i < std::min<qsizetype>(keys.size(), 15); ++i)
        std::printf("  %.1f  %s\n", keys.at(i).first, qPrintable(keys.at(i).second));
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        if (!Actions.contains(it.key()))
            allErrors += it.value();
    std::printf("errors: %d, of them \"database is locked\": %d\n", allErrors, results.locked);
    for (const QString &e : results.errorTexts)
        std::printf("  %s\n", qPrintable(e));

    // Every save a client was told had succeeded is there, once, as saved.
    int lost = 0, twice = 0, changed = 0;
    for (const auto &[id, name] : created) {
        QSqlRecord row;
        bool found = false;
        ReadFirstRow(QStringLiteral("SELECT count(*) FROM COMPANY WHERE ID = ? AND CNAME = ?"), {id, name}, &row, &found);
        const int n = row.value(0).toInt();
        lost += n == 0;
        twice += n > 1;
        if (name.endsWith(QLatin1String("SALE"))) {
            ReadFirstRow(QStringLiteral("SELECT count(*) FROM sales WHERE ID = ?"), {id}, &row, &found);
            lost += row.value(0).toInt() == 0;
            twice += row.value(0).toInt() > 1;
        }
    }
    for (auto it = lastUpdate.cbegin(); it != lastUpdate.cend(); ++it) {
        QSqlRecord row;
        bool found = false;
        ReadFirstRow(QStringLiteral("SELECT CSCN FROM COMPANY WHERE ID = ?"), {it.key()}, &row, &found);
        changed += !found || row.value(0).toString() != it.value();
        ReadFirstRow(QStringLiteral("SELECT count(*) FROM HISTORY WHERE RID = ? AND HFIELD = 'CSCN' AND HNEW = ?"), {it.key(), it.value()},
                     &row, &found);
        changed += row.value(0).toInt() != 1;
    }
    std::printf("saves checked: %lld new, %lld changed; lost %d, stored twice %d, not as saved (or history line "
                "missing) %d\n",
                created.size(), lastUpdate.size(), lost, twice, changed);
    if (server)
        return failed == 0;

    // The same commits raw: the lone writer's, then as many writers on one
    // file as there were clients, each committing as often as a client
    // saved (one save in every clients x wall / saves milliseconds).
    Results alongside;
    readTimes(QDir(folder).filePath(QStringLiteral("raw%1.txt").arg(alone)), &alongside);
    const int every = saves.isEmpty() ? think : int(clients * wall / double(saves.size()));
    makeRawFile(QDir(folder).filePath(QStringLiteral("raw-shared.db")));
    QList<QStringList> rawLists;
    for (int c = 0; c < clients; ++c)
        rawLists << rawClientArgs(c, folder, QStringLiteral("raw-shared.db"), seconds, every);
    std::printf("\nraw single-row commits, each flushed: one writer on a file of its own during the load; then %d "
                "writers on one file for %.0f s, each committing about every %d ms\n",
                clients, seconds, every);
    const int rawFailed = runProcesses(rawLists);
    PrintLoad();
    Results shared;
    for (int c = 0; c < clients; ++c)
        readTimes(QDir(folder).filePath(QStringLiteral("raw%1.txt").arg(c)), &shared);
    std::printf("| raw | count | p50 ms | p99 ms | max ms |\n|---|---|---|---|---|\n");
    printFigures(QStringLiteral("one writer, during the load: commit"), alongside.times.value(QStringLiteral("raw save")));
    printFigures(QStringLiteral("%1 writers on one file: save").arg(clients), shared.times.value(QStringLiteral("raw save")));
    printFigures(QStringLiteral("%1 writers on one file: begin").arg(clients), shared.times.value(QStringLiteral("raw: begin")));
    printFigures(QStringLiteral("%1 writers on one file: commit").arg(clients), shared.times.value(QStringLiteral("raw: commit")));
    const int rawErrors = alongside.errors.value(QStringLiteral("raw save")) + shared.errors.value(QStringLiteral("raw save"));
    std::printf("raw errors: %d, of them \"database is locked\": %d\n", rawErrors, alongside.locked + shared.locked);
    for (const QString &e : alongside.errorTexts + shared.errorTexts)
        std::printf("  %s\n", qPrintable(e));
    const double rawP99 = percentile(shared.times.value(QStringLiteral("raw save")), 0.99);
    const double aloneP99 = percentile(alongside.times.value(QStringLiteral("raw save")), 0.99);
    std::printf("p99 of every save %.1f ms: %.2f x the raw writers' on one file, %.2f x the lone raw commit's\n",
                percentile(saves, 0.99), rawP99 > 0 ? percentile(saves, 0.99) / rawP99 : 0.0,
                aloneP99 > 0 ? percentile(saves, 0.99) / aloneP99 : 0.0);
    return failed == 0 && rawFailed == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 0; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.contains(QStringLiteral("--client"))) {
        QCoreApplication app(argc, argv);
        return runClient(args);
    }
    if (args.contains(QStringLiteral("--lock-holder"))) {
        QCoreApplication app(argc, argv);
        return runLockHolder(args);
    }
    if (args.contains(QStringLiteral("--raw-client"))) {
        QCoreApplication app(argc, argv);
        return runRawClient(args);
    }
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The size is the first argument that is not an option's value.
    QList<QByteArray> plain;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--")) {
            i += QByteArray(argv[i]) != "--server";
            continue;
        }
        plain << argv[i];
    }
    QList<char *> sizeArgs{argv[0]};
    for (QByteArray &a : plain)
        sizeArgs << a.data();
    const int companies = BenchSize(int(sizeArgs.size()), sizeArgs.data(), 10000);
    const double seconds = option(args, QStringLiteral("--seconds"), QStringLiteral("60")).toDouble();
    const int actions = option(args, QStringLiteral("--actions"), QStringLiteral("4000")).toInt();
    const int think = option(args, QStringLiteral("--think"), QStringLiteral("500")).toInt();
    const bool serverOnly = args.contains(QStringLiteral("--server"));
    const QString clientsAsked = option(args, QStringLiteral("--clients"));
    BenchDatabase db;
    const double t0 = ElapsedMs();
    db.addCompanies(companies);
    db.addUsers(50);
    std::printf("%d companies and 50 users written in %.0f ms\n", companies, ElapsedMs() - t0);
    bool ok = true;
    if (!serverOnly) {
        ok = runLoad("SQLite, one file", db.dir.path(), false, clientsAsked.isEmpty() ? 5 : clientsAsked.toInt(),
                     seconds, actions, think);
        // A lock held as long as a slow flush, and one held for a quick one.
        printLockHandOver(100, 2, 30);
        printLockHandOver(5, 2, 100);
    }
    if (ServerConfigured()) {
        CopyToServer();
        db.addUsers(50);
        ok = runLoad("PostgreSQL server", db.dir.path(), true, clientsAsked.isEmpty() ? 50 : clientsAsked.toInt(),
                     seconds, actions, think) &&
             ok;
    }
    return ok ? 0 : 1;
}
