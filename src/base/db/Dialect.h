#pragma once
// What differs between the two databases the program runs on, SQLite (a file
// beside the program) and PostgreSQL (a server), in one place: each statement
// is written once and asks the dialect of its connection for the words that
// differ.
#include <QSqlDatabase>
#include <QString>

class Dialect
{
public:
    virtual ~Dialect() = default;

    // Whether the database is a server (PostgreSQL) rather than a file.
    virtual bool isServer() const = 0;
    // A column name as the database folds it (the server folds to lower case).
    virtual QString columnName(const QString &name) const = 0;
    // The hidden column that names a row of any table.
    virtual QString rowKeyColumn() const = 0;
    // The comparison that ignores case.
    virtual QString likeOperator() const = 0;
    // The clause that skips the first `first` rows of a read (first > 0).
    virtual QString offsetClause(int first) const = 0;
    // Whether rows without a value sort last (the server) or first (SQLite).
    virtual bool nullsSortLast() const = 0;
    // Sets up a connection from the settings: where the database is and how
    // it is reached.
    virtual void configure(QSqlDatabase &db) const = 0;
};

class SqliteDialect final : public Dialect
{
public:
    bool isServer() const override { return false; }
    QString columnName(const QString &name) const override { return name; }
    QString rowKeyColumn() const override { return QStringLiteral("rowid"); }
    QString likeOperator() const override { return QStringLiteral("LIKE"); }
    QString offsetClause(int first) const override;
    bool nullsSortLast() const override { return false; }
    void configure(QSqlDatabase &db) const override;
};

class PostgresDialect final : public Dialect
{
public:
    bool isServer() const override { return true; }
    QString columnName(const QString &name) const override { return name.toLower(); }
    QString rowKeyColumn() const override { return QStringLiteral("ctid"); }
    QString likeOperator() const override { return QStringLiteral("ILIKE"); }
    QString offsetClause(int first) const override;
    bool nullsSortLast() const override { return true; }
    void configure(QSqlDatabase &db) const override;
};

// The dialect of a Qt driver name ("QPSQL" is the server, any other a file).
const Dialect &DialectOfDriver(const QString &driverName);
// The dialect of a connection.
const Dialect &DialectOf(const QSqlDatabase &db);
// The dialect of the shared connection.
const Dialect &CurrentDialect();
