#include "base/db/Sql.h"

#include "base/db/Backend.h"
#include "base/db/DataChanges.h"
#include "base/db/StatementCache.h"

#include <QCoreApplication>
#include <algorithm>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>

namespace {

std::function<void()> g_reconnected;
int g_transactions = 0; // open Transaction objects
bool g_reconnecting = false;
// A server connection went away and could not be opened again yet.
bool g_lost = false;
QString g_lostReason;

QSqlDatabase rawConnection()
{
    return QSqlDatabase::database(DbConnectionName, false);
}

// The connection was opened and its server went away: the driver still
// counts it as opened, but its link to the server is broken.
bool connectionLost(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver && driver->QSqlDriver::isOpen() && !driver->isOpen();
}

// Opens a lost server connection again. Never inside a transaction: what it
// did so far is gone with the old connection, and the rest must not run
// without it.
bool reconnect(QSqlDatabase db)
{
    // A server that cannot be reached is tried once in each turn of the
    // event loop, not once for every statement of a handler: each try may
    // wait for the network.
    static bool triedThisTurn = false;
    if (g_reconnecting || g_transactions > 0 || (g_lost && triedThisTurn))
        return false;
    g_reconnecting = true;
    StatementCache::forget(db.connectionName());
    db.close();
    const bool ok = db.open();
    g_lost = !ok;
    g_lostReason = ok ? QString() : db.lastError().text().trimmed();
    if (!ok && QCoreApplication::instance()) {
        triedThisTurn = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { triedThisTurn = false; });
    }
    // The new connection is set up and follows the other copies' changes,
    // as the old one was and did.
    if (ok) {
        BackendOf(db).tune(db);
        DataChanges::instance()->start();
    }
    if (ok && g_reconnected)
        g_reconnected();
    g_reconnecting = false;
    return ok;
}

QString notOpen()
{
    if (g_lost)
        return QCoreApplication::translate("Sql", "The database server cannot be reached: %1").arg(g_lostReason);
    return QCoreApplication::translate("Sql", "The database is not open.");
}

bool isRead(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

QString describe(const QString &error)
{
    QString text = error.trimmed();
    if (text.isEmpty())
        text = QCoreApplication::translate("Sql", "The database did not run the statement.");
    return text;
}

QString describe(const QSqlQuery &q)
{
    return describe(q.lastError().text());
}

// The statements worth keeping prepared: those that read and change rows.
// Anything else (a schema's statement, a setting of the connection) is
// prepared each time it runs.
bool keptPrepared(const QString &sql)
{
    static const QLatin1String kinds[] = {QLatin1String("SELECT"), QLatin1String("INSERT"), QLatin1String("UPDATE"),
                                          QLatin1String("DELETE"), QLatin1String("WITH")};
    const QStringView text = QStringView(sql).trimmed();
    for (const QLatin1String &kind : kinds)
        if (text.startsWith(kind, Qt::CaseInsensitive) &&
            (text.size() == kind.size() || text.at(kind.size()).isSpace()))
            return true;
    return false;
}

using Use = std::function<SqlStatus(QSqlQuery &)>;

SqlStatus bindAndRun(QSqlQuery &q, const Binds &binds, const Use &use)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        return SqlStatus::failure(describe(q));
    return use(q);
}

SqlStatus runOnce(const QString &sql, const Binds &binds, const Use &use)
{
    QSqlDatabase db = DbConnection();
    if (!db.isOpen())
        return SqlStatus::failure(notOpen());
    if (keptPrepared(sql)) {
        StatementLease q(db, sql);
        if (!q)
            return SqlStatus::failure(describe(q.error()));
        SqlStatus s = bindAndRun(*q, binds, use);
        if (s || !q.kept() || connectionLost(db))
            return s;
        // A statement prepared before may no longer fit the database (a
        // table changed under it). Outside a transaction it is prepared
        // afresh and run once more, and a statement that the database
        // refuses now says why as its preparing does; inside one, what
        // failed stands, and the next run prepares it anew.
        if (InTransaction()) {
            q.drop();
            return s;
        }
        if (!q.renew())
            return SqlStatus::failure(describe(q.error()));
        return bindAndRun(*q, binds, use);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return SqlStatus::failure(describe(q));
    return bindAndRun(q, binds, use);
}

// Runs sql with its values, then use reads what the caller needs of it.
SqlStatus run(const QString &sql, const Binds &binds, const Use &use)
{
    SqlStatus s = runOnce(sql, binds, use);
    // A change outside a transaction is committed with its statement.
    if (s && g_transactions == 0 && !isRead(sql)) {
        QSqlDatabase db = rawConnection();
        BackendOf(db).afterStatement(db, sql);
    }
    if (s || !connectionLost(rawConnection()))
        return s;
    // A read is run again on a new connection; a change may have been done
    // before the connection went, so it fails, and the next action
    // reconnects.
    if (isRead(sql) && ReconnectIfLost())
        return runOnce(sql, binds, use);
    return SqlStatus::failure(QCoreApplication::translate("Sql", "The connection to the database server was lost: %1").arg(s.error));
}

} // namespace

QSqlDatabase DbConnection()
{
    QSqlDatabase db = rawConnection();
    if (connectionLost(db) || (g_lost && db.isValid() && !db.isOpen()))
        reconnect(db);
    else if (g_lost && db.isOpen())
        g_lost = false;
    return db;
}

bool ReconnectIfLost()
{
    return connectionLost(rawConnection()) && reconnect(rawConnection());
}

void SetReconnectHandler(std::function<void()> handler)
{
    g_reconnected = std::move(handler);
}

const Backend &SharedBackend()
{
    return BackendOf(DbConnection());
}

QString Col(const QString &name)
{
    return QLatin1Char('"') + SharedBackend().columnName(name) + QLatin1Char('"');
}

QString RowKeyColumn()
{
    return SharedBackend().rowKeyColumn();
}

QString FirstRowCondition(const QString &table, const QString &where)
{
    const QString rowKey = RowKeyColumn();
    return QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3 LIMIT 1)").arg(rowKey, table, where);
}

SqlStatus HoldWrites(const QString &table)
{
    const QString sql = SharedBackend().holdWritesSql(table);
    if (sql.isEmpty())
        return {};
    // Run as it is: a server does not prepare a LOCK.
    QSqlQuery q(DbConnection());
    if (!q.exec(sql))
        return SqlStatus::failure(q.lastError().text());
    return {};
}

QString LockRowClause()
{
    return SharedBackend().lockRowClause();
}

QString LikeOperator()
{
    return SharedBackend().likeOperator();
}

SqlStatus ReadRows(const QString &sql, const Binds &binds, QList<QSqlRecord> *rows, int limit)
{
    const qsizetype before = rows->size();
    return run(sql, binds, [&](QSqlQuery &q) {
        // A read run again after a lost connection starts over.
        rows->resize(before);
        while ((limit < 0 || rows->size() - before < limit) && q.next())
            rows->append(q.record());
        if (q.lastError().isValid())
            return SqlStatus::failure(describe(q));
        return SqlStatus{};
    });
}

SqlStatus ReadFirstRow(const QString &sql, const Binds &binds, QSqlRecord *row, bool *found)
{
    QList<QSqlRecord> rows;
    SqlStatus s = ReadRows(sql, binds, &rows, 1);
    *found = s && !rows.isEmpty();
    if (*found)
        *row = rows.first();
    return s;
}

SqlStatus AddRow(const QString &table, const Fields &fields)
{
    QStringList cols, marks;
    Binds values;
    for (const auto &[col, value] : fields) {
        cols << Col(col);
        marks << QStringLiteral("?");
        values << value;
    }
    return Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
}

RowInserter::RowInserter(const QString &table, const QStringList &columns)
    : m_table(table), m_columns(columns),
      // Under the smallest limit of bound values a statement may take (999).
      m_group(std::max<int>(1, static_cast<int>(900 / std::max<qsizetype>(1, columns.size()))))
{
    m_values.reserve(m_group * columns.size());
}

RowInserter::~RowInserter() = default;

SqlStatus RowInserter::add(const Binds &values)
{
    m_values << values;
    if (m_values.size() >= m_group * m_columns.size())
        return write(m_group);
    return {};
}

SqlStatus RowInserter::flush()
{
    return m_values.isEmpty() ? SqlStatus{} : write(static_cast<int>(m_values.size() / m_columns.size()));
}

SqlStatus RowInserter::write(int rows)
{
    auto statement = [this](int n) {
        QStringList cols, marks, row;
        for (const QString &c : m_columns) {
            cols << Col(c);
            marks << QStringLiteral("?");
        }
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        for (int i = 0; i < n; ++i)
            row << one;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, cols.join(QStringLiteral(", ")), row.join(QLatin1Char(',')));
    };
    QSqlQuery partial(DbConnection());
    QSqlQuery *q = &partial;
    if (rows == m_group) {
        if (!m_full) {
            m_full = std::make_unique<QSqlQuery>(DbConnection());
            if (!m_full->prepare(statement(rows))) {
                const QString error = m_full->lastError().text();
                m_full.reset();
                return SqlStatus::failure(error);
            }
        }
        q = m_full.get();
    } else if (!partial.prepare(statement(rows))) {
        return SqlStatus::failure(partial.lastError().text());
    }
    for (const QVariant &v : std::as_const(m_values))
        q->addBindValue(v);
    m_values.clear();
    if (!q->exec())
        return SqlStatus::failure(q->lastError().text());
    return {};
}

SqlStatus ChangeFirstRow(const QString &table, const QString &where, const Binds &binds, const Fields &fields,
                         bool *found)
{
    QStringList sets;
    Binds values;
    for (const auto &[col, value] : fields) {
        sets << Col(col) + QStringLiteral(" = ?");
        values << value;
    }
    values << binds;
    int affected = 0;
    SqlStatus s = Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(table, sets.join(QStringLiteral(", ")), FirstRowCondition(table, where)),
                       values, &affected);
    if (found)
        *found = s && affected > 0;
    return s;
}

SqlStatus DeleteFirstRow(const QString &table, const QString &where, const Binds &binds, bool *found)
{
    int affected = 0;
    SqlStatus s =
        Exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, FirstRowCondition(table, where)), binds, &affected);
    if (found)
        *found = s && affected > 0;
    return s;
}

SqlStatus Exec(const QString &sql, const Binds &binds, int *rowsAffected)
{
    return run(sql, binds, [rowsAffected](QSqlQuery &q) {
        if (rowsAffected)
            *rowsAffected = q.numRowsAffected();
        return SqlStatus{};
    });
}

bool InTransaction()
{
    return g_transactions > 0;
}

Transaction::Transaction()
{
    QSqlDatabase db = DbConnection();
    QSqlError why;
    auto begin = [&why](QSqlDatabase &on) {
        why = BackendOf(on).beginTransaction(on);
        return why.type() == QSqlError::NoError;
    };
    if (!db.isOpen())
        m_status = SqlStatus::failure(notOpen());
    // Nothing has run yet: a lost server connection is opened again and the
    // transaction begun on it.
    else if (!begin(db) && !(connectionLost(db) && reconnect(db) && begin(db)))
        m_status = SqlStatus::failure(why.text());
    else
        m_open = true;
    if (m_open)
        ++g_transactions;
}

Transaction::~Transaction()
{
    if (m_open) {
        DbConnection().rollback();
        --g_transactions;
    }
}

SqlStatus Transaction::commit()
{
    if (!m_open)
        return m_status;
    m_open = false;
    --g_transactions;
    QSqlDatabase db = DbConnection();
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(reason);
    }
    BackendOf(db).afterCommit(db);
    return {};
}

QString ListSelectSql(const ListQuery &query)
{
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4, %5")
        .arg(query.columns, query.table, query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query.where,
             query.sortColumn, RowKeyColumn());
}

QString ListCountSql(const ListQuery &query)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1%2")
        .arg(query.table, query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query.where);
}
