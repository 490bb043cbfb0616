#pragma once
// Prepared statements kept for reuse, a set for each connection: a statement
// that runs again and again (a save's read and its history lines, a delete's
// trash copy) is prepared once and then only bound and run. A set belongs to
// one opening of its connection: when the connection is opened again (after a
// server restart or a lost file) or removed, the set is emptied first, so that
// a statement prepared on the old connection never runs on the new one.
//
//     StatementLease q(DbConnection(), sql);
//     if (!q) return failure(q.error());
//     q->bindValue(0, value); q->exec(); ... q->finish();
//
// A lease holds its statement until it ends; a statement that is already
// lent (the same text run inside a loop over its own rows) is lent as a fresh
// query of its own, prepared now and not kept. Every statement is prepared
// forward only. One thread: the connections of the main thread.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

namespace StatementCache {
// Empties the set of the connection: call it before the connection is
// closed, opened again or removed.
void forget(const QString &connectionName);
// How many statements the set of the connection holds (tests).
int size(const QString &connectionName);
// A text made from what the connection holds (a statement built from a
// table's columns), made once for each opening of the connection and kept in
// its set; an empty text is not kept.
QString madeText(const QSqlDatabase &db, const QString &key, const std::function<QString()> &make);
// The most statements a set keeps; the least recently used goes first.
inline constexpr int Capacity = 64;
} // namespace StatementCache

class StatementLease
{
public:
    // The prepared statement of sql on db: the kept one, or prepared now.
    StatementLease(const QSqlDatabase &db, const QString &sql);
    ~StatementLease();
    StatementLease(const StatementLease &) = delete;
    StatementLease &operator=(const StatementLease &) = delete;

    // Whether the statement is prepared; else error() says why.
    explicit operator bool() const { return m_query != nullptr; }
    QString error() const { return m_error; }
    QSqlQuery *operator->() const { return m_query; }
    QSqlQuery &operator*() const { return *m_query; }
    // Whether it is the kept statement (not a fresh one).
    bool kept() const { return m_kept; }

private:
    QSqlDatabase m_db;
    QString m_sql, m_error;
    QSqlQuery *m_query = nullptr;
    QSqlQuery m_own;
    bool m_kept = false;
};
