#pragma once
// Statement helpers on the shared connection. Every value is a bound
// parameter; every failure is returned to the caller, who applies the policy
// of its handler. Table and column names are the program's own. A read whose
// server connection turns out lost is run once more on a new connection; a
// change is not (it may have been done before the connection went): it fails,
// and the next action runs on a new connection.
#include "base/db/SqlStatus.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The shared connection's name.
inline const QString DbConnectionName = QStringLiteral("DbConnection");

// The shared connection (opened by OpenDatabase). A server connection that
// went away (the server restarted, the network dropped) is opened again here
// by the next action, unless a transaction was open on it.
QSqlDatabase DbConnection();

// After a failed statement: whether the shared server connection had gone
// and is open again now, so that a read may be run once more. Never inside a
// transaction.
bool ReconnectIfLost();

// Runs after a lost server connection was opened again: what the old
// connection held (the session's sign-in lock) is taken back.
void SetReconnectHandler(std::function<void()> handler);

// Reads the rows of a query; limit < 0 reads every row.
SqlStatus ReadRows(const QString &sql, const Binds &binds, QList<QSqlRecord> *rows, int limit = -1);
// Reads the first row of a query; *found tells whether there was one.
SqlStatus ReadFirstRow(const QString &sql, const Binds &binds, QSqlRecord *row, bool *found);

// Adds one row from column/value pairs.
SqlStatus AddRow(const QString &table, const Fields &fields);
// Changes the first row that `where` finds; *found tells whether there was one.
SqlStatus ChangeFirstRow(const QString &table, const QString &where, const Binds &binds, const Fields &fields,
                         bool *found = nullptr);
// Deletes the first row that `where` finds; *found tells whether there was one.
SqlStatus DeleteFirstRow(const QString &table, const QString &where, const Binds &binds, bool *found = nullptr);
// Runs one statement; *rowsAffected receives the count where asked.
SqlStatus Exec(const QString &sql, const Binds &binds, int *rowsAffected = nullptr);

class QSqlQuery;
// Rows added to one table many to a statement, for the rows that one
// command stores together (an import): add() gathers a row's values, and
// each full group and, at flush(), the rest are written. Run it in a
// Transaction and flush() before the commit.
class RowInserter
{
public:
    RowInserter(const QString &table, const QStringList &columns);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;
    // One value a column, in the columns' order.
    SqlStatus add(const Binds &values);
    SqlStatus flush();

private:
    SqlStatus write(int rows);
    QString m_table;
    QStringList m_columns;
    int m_group; // the rows of a full statement
    Binds m_values;
    std::unique_ptr<QSqlQuery> m_full;
};

class Backend;
// The backend of the shared connection's database.
const Backend &SharedBackend();

// A column name as it stands in a statement: quoted, so that names such as
// Key, Date, User and Level are never read as keywords.
QString Col(const QString &name);

// The operator of a case-insensitive LIKE on the shared connection's database.
QString LikeOperator();

// What a read in a transaction adds to hold the rows it reads until the
// commit, on the shared connection's database (empty, or " FOR UPDATE").
QString LockRowClause();

// The column that tells the rows of a table apart on the shared connection's
// database (its row address), for an order that has no ties.
QString RowKeyColumn();

// How a statement names "the first row that this condition finds" of a
// table: by the database's hidden row key.
QString FirstRowCondition(const QString &table, const QString &where);

// Inside a Transaction: every other connection's changes of the table wait
// until it ends, so that what it reads of the table stays true.
SqlStatus HoldWrites(const QString &table);

// Whether a Transaction is open on the shared connection.
bool InTransaction();

// A transaction on the shared connection that rolls back unless committed.
class Transaction
{
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    SqlStatus status() const { return m_status; }
    SqlStatus commit();

private:
    SqlStatus m_status;
    bool m_open = false;
};

// A list: the columns of one table, the rows that a condition selects,
// ordered by one column and, among rows that share its value, by the row's
// own key.
struct ListQuery {
    QString columns;    // the select list, the columns the list shows
    QString table;      // the table they come from
    QString where;      // a condition with ? for each bound value, or empty
    Binds binds;        // the values of the condition
    QString sortColumn; // the column the list is ordered by
    // The list is of COMPANY or sales, ordered by CNAME, and its condition
    // reads only CACCT: its length comes from the kept row counts.
    bool countKept = false;
};

// The whole list in its order, and its length, as statements.
QString ListSelectSql(const ListQuery &query);
QString ListCountSql(const ListQuery &query);
