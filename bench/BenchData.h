#pragma once
// Large databases for the benchmarks, in a temporary application folder.
#include <QString>
#include <QTemporaryDir>

struct BenchDatabase {
    // Creates and opens a fresh database (ADMINISTRATOR's password "admin").
    BenchDatabase();
    ~BenchDatabase();
    QTemporaryDir dir;

    // Adds n companies with varied names, contacts, units and account types;
    // every third is a client with its sales row.
    void addCompanies(int n);
    // Adds n users with hashed passwords ("pw0", "pw1", ...).
    void addUsers(int n);
    // Adds n log rows spread over the last days.
    void addLogs(int n);
};

// Milliseconds since the first call, for simple timings.
double ElapsedMs();
