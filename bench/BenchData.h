#pragma once
// Large databases for the benchmarks, in a temporary application folder or
// on the PostgreSQL test server.
//
// The companies look like the program's own: IDs "0YY-NNNNNNN", upper-cased
// names, "M/D/YY" dates of agreement. Their names are made of syllable words
// (no J, Q, W, X or Z in them) with these known frequencies:
//   BenchCommonLetter  "A"        in most names
//   BenchWordInFive    "WORKS"    in about one name in five
//   BenchOnePercent    "JUNIPER"  in about 1% of names
//   BenchRareWord      "QUILLON"  in about one name in 10,000
//   BenchNoMatch       "QUIXOTE"  in none
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

inline const QString BenchCommonLetter = QStringLiteral("A");
inline const QString BenchWordInFive = QStringLiteral("WORKS");
inline const QString BenchOnePercent = QStringLiteral("JUNIPER");
inline const QString BenchRareWord = QStringLiteral("QUILLON");
inline const QString BenchNoMatch = QStringLiteral("QUIXOTE");

struct BenchDatabase {
    // Creates and opens a fresh database (ADMINISTRATOR's password "admin").
    BenchDatabase();
    // server: the PostgreSQL database named by VANTORA_TEST_PG (socket folder
    // VANTORA_TEST_PG_HOST, port VANTORA_TEST_PG_PORT), emptied first.
    explicit BenchDatabase(bool server);
    ~BenchDatabase();
    QTemporaryDir dir;
    bool server = false;

    // Adds n companies as described above: units in the shares 40/30/20 and
    // "Other.." 10%; every third is a client with its sales row. One
    // transaction, rows written many to a statement.
    void addCompanies(int n);
    // Adds n users with hashed passwords ("pw0", "pw1", ...).
    void addUsers(int n);
    // Adds n log rows spread over the last days.
    void addLogs(int n);
};

// The companies of addCompanies, written into the database open now (on the
// server: server is true).
void AddBenchCompanies(int n, bool server);

// The size of a benchmark: the first argument that is a number ("10k",
// "100k", "1M", "250000"), else the environment variable VANTORA_BENCH_SIZE,
// else fallback.
int BenchSize(int argc, char **argv, int fallback);
// "10k", "100k", "1M" or the plain number.
QString BenchSizeLabel(int n);

// Points the settings at the PostgreSQL test server (VANTORA_TEST_PG,
// VANTORA_TEST_PG_HOST, VANTORA_TEST_PG_PORT) and drops the program's tables
// there, so that a benchmark starts from an empty server database.
void UseBenchServer();
// The same settings, the server's tables left as they are (a benchmark's
// client processes, on the database their parent made).
void PointAtBenchServer();

// Milliseconds since the first call, for simple timings.
double ElapsedMs();
