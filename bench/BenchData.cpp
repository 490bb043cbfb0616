/*
 * Makes and fills the databases the benchmarks run on, and supplies their sizes and their clock. A
 * BenchDatabase creates and opens its database in the constructor; the functions that add rows
 * then write through the shared connection, so they need it open. Company rows come from a
 * generator with a fixed seed and are gathered into many-row inserts while indexes and triggers of
 * their tables are away. For the server the settings are written first, because the connection
 * that empties it reads them back.
 */
#include "BenchData.h"

#include "base/db/Drivers.h"
#include "base/db/FunctionMod.h"
#include "base/db/RowCounts.h"
#include "base/app/Settings.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <random>

namespace {

// Words of two or three syllables; none holds J, Q, W, X or Z, so the marked
// words below occur only where they are put.
QStringList syllableWords()
{
    // 32 syllables give 1,024 ordered pairs, and each pair yields a word of two and one of three
    // syllables: 2,048 words in all.
    static const QStringList syllables{"BA",  "KO",  "RI", "TEN", "MAR", "LO", "VIS", "DRA", "NU",  "PEL", "SAN",
                                       "TO",  "GRE", "MI", "CAR", "DEL", "FO", "HAN", "LU",  "NOR", "PA",  "SI",
                                       "BRO", "KEN", "TA", "RO",  "MEN", "DI", "SOL", "VER", "GA",  "LIN"};
    QStringList words;
    for (const QString &a : syllables)
        for (const QString &b : syllables) {
            // The third syllable depends on the lengths and on how many words there are so far,
            // not on chance, so the list is the same each time. The first pair gives "BABA", then
            // index (2 * 7 + 2 * 3 + 1) % 32 = 21, "SI", and so "BABASI".
            words << a + b;
            words << a + b + syllables.at((a.size() * 7 + b.size() * 3 + words.size()) % syllables.size());
        }
    return words;
}

} // namespace

BenchDatabase::BenchDatabase() : BenchDatabase(false) {}

// The old server tables have to go before CreateDatabase makes new ones. A failure ends the
// process, since there would be nothing to measure.
BenchDatabase::BenchDatabase(bool onServer) : server(onServer)
{
    SetAppFolder(dir.path());
    SetSetting(SettingKey::ScrambleKey, QStringLiteral("B3nchK3y0000"));
    if (server)
        UseBenchServer();
    if (SqlStatus s = CreateDatabase(QStringLiteral("admin")); !s)
        qFatal("%s", qPrintable(s.error));
    if (SqlStatus s = OpenDatabase(); !s)
        qFatal("%s", qPrintable(s.error));
}

BenchDatabase::~BenchDatabase()
{
    // The destructor's body runs before the members are destroyed, so the database is closed by
    // the time dir removes its folder.
    CloseDatabase();
}

void BenchDatabase::addCompanies(int n)
{
    AddBenchCompanies(n, server);
}

// Everything from dropping the indexes to counting the rows is one transaction; the statistics
// follow after it. Seed and row number start afresh at each call, so a second call on the same
// database would produce the same IDs again: call it once per database.
void AddBenchCompanies(int n, bool server)
{
    static const QStringList words = syllableWords();
    static const QStringList kinds{"CORPORATION", "INC.",      "ENTERPRISES", "TRADING", "HOLDINGS",
                                   "SERVICES",    "MARKETING", "INDUSTRIES",  "CO.",     "DEVELOPMENT"};
    static const QStringList streets{"RIZAL AVE.", "AYALA AVE.", "EDSA", "SHAW BLVD.", "TAFT AVE.", "ORTIGAS AVE."};
    static const QStringList cities{"MAKATI CITY", "PASIG CITY", "QUEZON CITY", "MANILA", "CEBU CITY", "DAVAO CITY"};
    static const QStringList first{"JUAN", "MARIA", "JOSE", "ANA", "PEDRO", "ROSA", "LUIS", "CARMEN", "RAMON", "ELENA"};
    static const QStringList last{"DELA CRUZ", "SANTOS", "REYES",  "GARCIA", "MENDOZA",
                                  "TORRES",    "RAMOS",  "AQUINO", "LOPEZ",  "BAUTISTA"};
    static const QStringList industries{"BANKING",  "RETAIL",    "MANUFACTURING", "TELECOMMUNICATIONS",
                                        "SHIPPING", "EDUCATION", "HEALTH CARE",   "REAL ESTATE"};
    // The first three units are read by index below, so the list must hold at least three.
    const QStringList units = BusinessUnits();
    // The standard fixes this generator's sequence, so a seed that stays the same lets runs be
    // compared. A smaller n gives the first rows of a larger one, as n itself never enters a draw.
    std::mt19937 random(20040211);
    auto pick = [&random](const QStringList &list) { return list.at(static_cast<int>(random() % list.size())); };

    QSqlDatabase db = DbConnection();
    db.transaction();
    // The indexes and triggers of the two tables are made again after the
    // rows: many times faster than keeping them in step row by row.
    QStringList remake;
    {
        QSqlQuery q(db);
        // SQLite keeps a null sql for the indexes it makes itself for UNIQUE and PRIMARY KEY
        // constraints; those cannot be dropped or remade by a statement, so they are left out. On
        // the server only indexes are listed, and the triggers stay.
        if (server)
            q.exec(
                QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE tablename IN ('company', 'sales')"));
        else
            q.exec(QStringLiteral("SELECT name, sql, type FROM sqlite_master WHERE tbl_name IN ('COMPANY', 'sales') "
                                  "AND type IN ('index', 'trigger') AND sql IS NOT NULL"));
        // The drops are collected and run after the reading is through, as they change the very
        // catalogue being read.
        QStringList drop;
        while (q.next()) {
            const QString kind = server ? QStringLiteral("INDEX") : q.value(2).toString().toUpper();
            drop << QStringLiteral("DROP %1 %2").arg(kind, q.value(0).toString());
            // The kept row counts are made again, counted, at the end.
            if (!q.value(0).toString().startsWith(RowCountsTable))
                remake << q.value(1).toString();
        }
        for (const QString &sql : drop)
            QSqlQuery(db).exec(sql);
    }
    const QString companyRow = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString saleRow = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Each company row binds 18 values: 500 rows make 9,000, under PostgreSQL's limit of 65,535 to
    // a statement, and 20 rows make 360, under SQLite's older default of 999. Check this when
    // adding columns.
    const int perStatement = server ? 500 : 20;
    auto statement = [&](const QString &head, const QString &row, int rows) {
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << row;
        return head + all.join(QLatin1Char(','));
    };
    const QString companyHead =
        QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, "
                       "PTEL, PMAIL, CIND, CTBU, CACCT, CCP, CPD, CSCN, LDATE) VALUES ");
    const QString saleHead =
        QStringLiteral("INSERT INTO sales (ID, CNAME, CADD, CTBU, PNAME, PPOS, LDATE, AMOUNT, SC, TOS) VALUES ");
    QSqlQuery companies(db), sales(db);
    // The full-size statements are prepared once and only bound again for each batch; the text is
    // parsed anew just for a shorter last one.
    companies.prepare(statement(companyHead, companyRow, perStatement));
    sales.prepare(statement(saleHead, saleRow, perStatement));
    QVariantList companyValues, saleValues;
    int pendingCompanies = 0, pendingSales = 0;
    // Writes the rows gathered: a full statement when it is full, the rest
    // at the end.
    auto write = [&](QSqlQuery &full, const QString &head, const QString &row, QVariantList &values, int &pending,
                     bool last) {
        // With n = 50 on SQLite the companies go out as 20, 20 and 10 rows. Their 17 sales rows
        // never fill a statement and are written once, at the end.
        if (pending == 0 || (!last && pending < perStatement))
            return;
        QSqlQuery partial(db);
        QSqlQuery &q = pending == perStatement ? full : partial;
        if (pending != perStatement)
            q.prepare(statement(head, row, pending));
        // Values are bound by position, so the list must hold exactly the pending rows, each in
        // the column order of its head.
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            qFatal("cannot write the benchmark's rows: %s", qPrintable(q.lastError().text()));
        values.clear();
        pending = 0;
    };
    // Each table has its own count, because only every third company adds a sales row and the two
    // fill at different rates.
    auto flush = [&](bool last) {
        write(companies, companyHead, companyRow, companyValues, pendingCompanies, last);
        write(sales, saleHead, saleRow, saleValues, pendingSales, last);
    };

    for (int i = 0; i < n; ++i) {
        // The name: one to three words, a kind; the marked words where due.
        QStringList parts;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int w = 0; w < count; ++w)
            parts << pick(words);
        // Rolls 0 to 99 of 10,000 give the one-percent word and roll 100 alone the rare one, so no
        // name gets both. The place may be before, between or after the words; in front, the
        // marked word also ends up in the web and mail addresses.
        const unsigned roll = random() % 10000;
        if (roll < 100)
            parts.insert(static_cast<int>(random() % (parts.size() + 1)), BenchOnePercent);
        else if (roll == 100)
            parts.insert(static_cast<int>(random() % (parts.size() + 1)), BenchRareWord);
        parts << (random() % 5 == 0 ? BenchWordInFive : pick(kinds));
        const QString name = parts.join(QLatin1Char(' '));

        // Years run from 2001 to 2025, and days stop at 28 so that the date is valid in every
        // month.
        const int year = 2001 + static_cast<int>(random() % 25);
        const QDate date(year, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
        // "0", the year minus 2000, "-", seven digits, each number once.
        const qint64 serial = (static_cast<qint64>(i) * 2654435761LL) % 10000000LL;
        // The multiplier shares no factor with 10,000,000, so serials do not repeat for the first
        // ten million rows, yet look scattered. Row 1 gives 2654435761 % 10000000 = 4435761, and
        // with the year 2004 the ID "04-4435761".
        const QString id = QStringLiteral("0%1-%2").arg(year - 2000).arg(serial, 7, 10, QLatin1Char('0'));
        const QString ldate = date.toString(QStringLiteral("M/d/yy"));
        const unsigned u = random() % 10;
        const QString unit = u < 4   ? units.at(0)
                             : u < 7 ? units.at(1)
                             : u < 9 ? units.at(2)
                                     : QStringLiteral("Other..");
        // The account type follows the row number, not chance, so the number of clients is exact:
        // 10 companies have 4, rows 0, 3, 6 and 9.
        const QString acct = i % 3 == 0   ? QStringLiteral("CLIENT")
                             : i % 3 == 1 ? QStringLiteral("PROSPECT")
                                          : QStringLiteral("LEAD");
        const QString address = QStringLiteral("%1 %2, %3").arg(1 + random() % 999).arg(pick(streets), pick(cities));
        const QString person = pick(first) + QLatin1Char(' ') + pick(last);
        const QString tel =
            QStringLiteral("02-%1-%2").arg(800 + random() % 200).arg(random() % 10000, 4, 10, QLatin1Char('0'));
        const QString web = QStringLiteral("WWW.%1.COM.PH").arg(parts.first());
        const QString industry = pick(industries);
        const bool client = acct == QLatin1String("CLIENT");
        const QString price = client ? QString::number(50000 + random() % 950000) : QString();
        // The order is that of companyHead. The telephone goes in twice, as CTEL and CFAX; price,
        // term and date are filled for clients only.
        companyValues << id << name << address << tel << tel << web
                      << QStringLiteral("INFO@%1.COM.PH").arg(parts.first()) << person << QStringLiteral("MANAGER")
                      << QStringLiteral("0917-%1").arg(random() % 10000000, 7, 10, QLatin1Char('0')) << QString()
                      << industry << unit << acct << price << (client ? QStringLiteral("12 MONTHS") : QString())
                      << QString() << (client ? ldate : QString());
        ++pendingCompanies;
        if (client) {
            // The sales table has its own column order, with the unit before the person; keep it
            // in step with saleHead.
            saleValues << id << name << address << unit << person << QStringLiteral("MANAGER") << ldate << price
                       << QStringLiteral("CONSULTANT %1").arg(i % 20) << industry;
            ++pendingSales;
        }
        flush(false);
    }
    flush(true);
    // No SQLite trigger of the two tables ran during the inserts, so the full-text tables are
    // rebuilt in one pass. 'rebuild' is a command, given as an insert into the column named like
    // the table.
    if (!server)
        for (const char *table : {"COMPANY_SEARCH", "COMPANY_PERSON_SEARCH"})
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(QLatin1String(table)));
    // The definitions are run just as the catalogue gave them. A missing index would change what
    // is being timed, so a failure is fatal.
    for (const QString &sql : std::as_const(remake))
        if (QSqlQuery q(db); !q.exec(sql))
            qFatal("cannot remake %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    if (SqlStatus s = AddRowCounts(db, true); !s)
        qFatal("cannot count the rows: %s", qPrintable(s.error));
    db.commit();
    SetRowCountsKept(true);
    // PostgreSQL refuses VACUUM inside a transaction, so this has to follow the commit. Either way
    // the planner gets statistics that include the new rows.
    if (server)
        QSqlQuery(db).exec(QStringLiteral("VACUUM ANALYZE"));
    else
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
}

void BenchDatabase::addUsers(int n)
{
    // Names count from USER0, the same names addLogs uses: 50 users cover all that the log rows
    // mention.
    for (int i = 0; i < n; ++i)
        AddRow(QStringLiteral("sysusers"), {{QStringLiteral("UserName"), QStringLiteral("USER%1").arg(i)},
                                            {QStringLiteral("UserPass"), HashPassword(QStringLiteral("pw%1").arg(i))},
                                            {QStringLiteral("UserLevel"), QStringLiteral("ENCODER")},
                                            {QStringLiteral("State"), 0}});
}

void BenchDatabase::addLogs(int n)
{
    QSqlDatabase db = DbConnection();
    db.transaction();
    // The key is padded to nine digits so that sorting it as text keeps the number order. Row 30
    // gets the key "000000030", the date 03/03/2004 and USER30; dates repeat after 28 rows, users
    // after 50.
    for (int i = 0; i < n; ++i)
        AddRow(QStringLiteral("log"),
               {{QStringLiteral("Key"), QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'))},
                {QStringLiteral("Date"), QStringLiteral("03/%1/2004").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("Login"), QStringLiteral("09:00:00")},
                {QStringLiteral("logout"), QStringLiteral("10:00:00")},
                {QStringLiteral("User"), QStringLiteral("USER%1").arg(i % 50)},
                {QStringLiteral("Level"), QStringLiteral("ENCODER")},
                {QStringLiteral("module"), QStringLiteral("NEW LEAD, CLIENTS, VIEW PROSPECTS")},
                {QStringLiteral("State"), QStringLiteral("1")}});
    db.commit();
}

namespace {
// Returns 0 for text that is not a positive number, which BenchSize takes as "no size here". "10k"
// gives 10000 and "1.5M" 1500000; a lone "k" leaves empty text and gives 0.
int parseSize(QString text)
{
    text = text.trimmed().toLower();
    int factor = 1;
    if (text.endsWith(QLatin1Char('k')))
        factor = 1000;
    else if (text.endsWith(QLatin1Char('m')))
        factor = 1000000;
    if (factor != 1)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value > 0 ? static_cast<int>(value * factor) : 0;
}
} // namespace

int BenchSize(int argc, char **argv, int fallback)
{
    // Arguments that are no size are passed over, so options and file names may stand before it.
    for (int i = 1; i < argc; ++i)
        if (const int n = parseSize(QString::fromLocal8Bit(argv[i])); n > 0)
            return n;
    if (const int n = parseSize(qEnvironmentVariable("VANTORA_BENCH_SIZE")); n > 0)
        return n;
    return fallback;
}

QString BenchSizeLabel(int n)
{
    // Millions are tried first, or 1000000 would read "1000k". Only whole multiples are shortened:
    // 250000 is "250k", 1500000 is "1500k" and 1234 stays "1234".
    if (n >= 1000000 && n % 1000000 == 0)
        return QStringLiteral("%1M").arg(n / 1000000);
    if (n >= 1000 && n % 1000 == 0)
        return QStringLiteral("%1k").arg(n / 1000);
    return QString::number(n);
}

double ElapsedMs()
{
    // The first call starts the clock and returns nearly 0, so only the difference between two
    // calls means anything. Nanoseconds keep the fractions of short steps.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.nsecsElapsed() / 1e6;
}

void PointAtBenchServer()
{
    // This only stores settings and connects to nothing. Host and port have defaults; the database
    // name has none and must come from the environment.
    SetSetting(SettingKey::DatabaseDriver, PostgresDriverName);
    SetSetting(SettingKey::DatabaseHost,
               qEnvironmentVariable("VANTORA_TEST_PG_HOST", QStringLiteral("/var/run/postgresql")));
    SetSetting(SettingKey::DatabasePort, qEnvironmentVariable("VANTORA_TEST_PG_PORT", QStringLiteral("5432")).toInt());
    SetSetting(SettingKey::DatabaseName, qEnvironmentVariable("VANTORA_TEST_PG"));
}

// Drops every table in the server's current schema, not just those a benchmark made, so
// VANTORA_TEST_PG must name a database that holds nothing to keep.
void UseBenchServer()
{
    PointAtBenchServer();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(PostgresDriverName, QStringLiteral("BenchReset"));
        db.setHostName(Setting(SettingKey::DatabaseHost).toString());
        db.setPort(Setting(SettingKey::DatabasePort).toInt());
        db.setDatabaseName(Setting(SettingKey::DatabaseName).toString());
        if (!db.open())
            qFatal("cannot reach the server: %s", qPrintable(db.lastError().text()));
        // Every table of an earlier run, the ones added since the first
        // five included.
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        // The quotes keep each name as stored, since PostgreSQL folds unquoted names to lower
        // case. CASCADE drops what depends on a table, such as foreign keys, so the order of the
        // names does not matter.
        for (const QString &t : names)
            QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\" CASCADE").arg(t));
        db.close();
    }
    // Qt wants no handle or query on a connection left when it is removed, which is why they live
    // in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("BenchReset"));
}
