/*
 * Runs SQL with bound values on the program's named connection and hides the differences between
 * SQLite and PostgreSQL. The row helpers build a statement and pass it through Exec or ReadRows to
 * run(), which turns a failure into an SqlStatus with a text. A Transaction begins when
 * constructed and is rolled back when destroyed, unless commit() was called first.
 */
#include "core/Sql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

bool isPostgres()
{
    return DbConnection().driverName() == QLatin1String("QPSQL");
}

// The one dialect-specific line: how a statement names "the first row that
// this condition finds" of a table.
QString firstRowCondition(const QString &table, const QString &where)
{
    // The inner SELECT limits the change to one row even when several match. Without an ORDER BY
    // in the condition, the database chooses which.
    const QString rowKey = RowKeyColumn();
    return QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3 LIMIT 1)").arg(rowKey, table, where);
}

QString describe(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    QString text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database did not run the statement.");
    return text;
}

SqlStatus run(QSqlQuery &q, const QString &sql, const Binds &binds)
{
    if (!DbConnection().isOpen())
        return SqlStatus::failure(QStringLiteral("The database is not open."));
    if (!q.prepare(sql))
        return SqlStatus::failure(describe(q));
    // Values are bound by position, so their order must be that of the question marks in the
    // statement.
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        return SqlStatus::failure(describe(q));
    return {};
}

} // namespace

QSqlDatabase DbConnection()
{
    // The false keeps this call from opening a closed connection, so run() and Transaction can
    // test for one and report it.
    return QSqlDatabase::database(DbConnectionName, false);
}

QString Col(const QString &name)
{
    // PostgreSQL takes quoted names case-sensitively and folds unquoted ones to lower case: "Date"
    // becomes "date" there and stays "Date" on SQLite.
    return QLatin1Char('"') + (isPostgres() ? name.toLower() : name) + QLatin1Char('"');
}

QString RowKeyColumn()
{
    // A ctid changes when its row is updated, so it must not be kept from one statement to the
    // next.
    return isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString LikeOperator()
{
    // SQLite's LIKE ignores the case of ASCII letters by default; PostgreSQL needs ILIKE for that.
    return isPostgres() ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

SqlStatus ReadRows(const QString &sql, const Binds &binds, QList<QSqlRecord> *rows, int limit)
{
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    if (SqlStatus s = run(q, sql, binds); !s)
        return s;
    // The limit is tested before next(), so no row beyond it is fetched. Rows already in the list
    // count towards it, and a negative limit reads to the end.
    while ((limit < 0 || rows->size() < limit) && q.next())
        rows->append(q.record());
    // next() returns false at the end and on an error alike; only lastError() tells them apart.
    if (q.lastError().isValid())
        return SqlStatus::failure(describe(q));
    return {};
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

SqlStatus ChangeFirstRow(const QString &table, const QString &where, const Binds &binds,
                         const Fields &fields, bool *found)
{
    QStringList sets;
    Binds values;
    for (const auto &[col, value] : fields) {
        sets << Col(col) + QStringLiteral(" = ?");
        values << value;
    }
    // The SET marks stand before those of the condition, so the new values are bound first: State
    // = ? WHERE Date = ? AND Key = ? takes the state, the date, the key.
    values << binds;
    int affected = 0;
    SqlStatus s = Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(table, sets.join(QStringLiteral(", ")), firstRowCondition(table, where)),
                       values, &affected);
    if (found)
        *found = s && affected > 0;
    return s;
}

SqlStatus DeleteFirstRow(const QString &table, const QString &where, const Binds &binds, bool *found)
{
    int affected = 0;
    SqlStatus s = Exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, firstRowCondition(table, where)),
                       binds, &affected);
    if (found)
        *found = s && affected > 0;
    return s;
}

SqlStatus Exec(const QString &sql, const Binds &binds, int *rowsAffected)
{
    QSqlQuery q(DbConnection());
    SqlStatus s = run(q, sql, binds);
    if (s && rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return s;
}

Transaction::Transaction()
{
    QSqlDatabase db = DbConnection();
    if (!db.isOpen())
        m_status = SqlStatus::failure(QStringLiteral("The database is not open."));
    else if (!db.transaction())
        m_status = SqlStatus::failure(db.lastError().text());
    else
        m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        DbConnection().rollback();
}

SqlStatus Transaction::commit()
{
    if (!m_open)
        return m_status;
    // Cleared before the attempt, so the destructor does not roll back a second time.
    m_open = false;
    QSqlDatabase db = DbConnection();
    if (!db.commit()) {
        // Read before the rollback, which can replace the connection's last error.
        const QString reason = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(reason);
    }
    return {};
}
