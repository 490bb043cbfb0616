/*
 * Makes the ROW_COUNTS table and answers list lengths from it. AddRowCounts() runs the steps of
 * addAll() as one unit, under its own transaction or a savepoint in the caller's. KeptListCounts()
 * first asks KeptCountsAnswer(), then runs the statement of KeptCountsSql() on the shared
 * connection. The flag g_kept joins the two halves: making the counts does not set it, so
 * SetRowCountsKept(true) must follow before a list is answered.
 */
#include "base/db/RowCounts.h"

#include "base/db/Backend.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool g_kept = false;

// The steps that make the kept counts, dropping what a part of them left,
// then counting the rows there are.
bool addAll(QSqlDatabase &db, QString *error)
{
    QStringList steps;
    if (!BackendOf(db).rowCountSteps(db, &steps, error))
        return false;
    // Three rows of account A, one without a name, become the lines (A, 0, 1) and (A, 1, 2). An
    // empty table adds no line. The cast gives the constant NULL a definite text type.
    for (const CountedTable &t : RowCountedTables)
        steps << QStringLiteral("INSERT INTO ROW_COUNTS (TNAME, CACCT, NAMED, N) SELECT '%1', CACCT, NAMED, COUNT(*) "
                                "FROM (SELECT %2 AS CACCT, CASE WHEN CNAME IS NULL THEN 0 ELSE 1 END AS NAMED "
                                "FROM %3) AS x GROUP BY CACCT, NAMED")
                     .arg(QLatin1String(t.name),
                          qstrcmp(t.acct, "NULL") == 0 ? QStringLiteral("CAST(NULL AS TEXT)") : QLatin1String(t.acct),
                          QLatin1String(t.table));
    // Stops at the first failure and undoes nothing itself; that is left to AddRowCounts().
    for (const QString &sql : steps)
        if (!RunStatement(db, sql, error))
            return false;
    return true;
}

} // namespace

bool HasRowCounts(QSqlDatabase db)
{
    return BackendOf(db).hasRowCounts(db);
}

SqlStatus AddRowCounts(QSqlDatabase db, bool inTransaction)
{
    if (HasRowCounts(db)) {
        if (!inTransaction)
            BackendOf(db).foldRowCounts(db);
        return {};
    }
    QString error;
    // Inside the caller's transaction, a failure undoes only these steps.
    const bool own = !inTransaction;
    // Begun on the connection itself, not through Transaction, so InTransaction() does not see it.
    if (own ? !db.transaction() : !RunStatement(db, QStringLiteral("SAVEPOINT row_counts"), &error))
        return SqlStatus::failure(own ? db.lastError().text() : error);
    if (!addAll(db, &error)) {
        QString ignored;
        if (own)
            db.rollback();
        else
            RunStatement(db, QStringLiteral("ROLLBACK TO SAVEPOINT row_counts"), &ignored);
        // Reports the error that stopped the steps; one from the undoing is kept apart in ignored.
        return SqlStatus::failure(error);
    }
    if (!own) {
        // Joins the steps to the caller's transaction, so they last only if the caller commits.
        RunStatement(db, QStringLiteral("RELEASE SAVEPOINT row_counts"), &error);
        return {};
    }
    if (!db.commit()) {
        // Read before the rollback, which may replace the last error.
        error = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(error);
    }
    return {};
}

void SetRowCountsKept(bool kept)
{
    g_kept = kept;
}

bool RowCountsKept()
{
    return g_kept;
}

bool KeptCountsAnswer(const ListQuery &query)
{
    const QString table = query.table.toUpper();
    return g_kept && query.countKept && query.sortColumn.compare(QLatin1String("CNAME"), Qt::CaseInsensitive) == 0 &&
           (table == QLatin1String("COMPANY") || table == QLatin1String("SALES"));
}

QString KeptCountsSql(const ListQuery &query, Binds *binds)
{
    *binds = Binds{query.table.toUpper()} + query.binds;
    // The table's name is bound first because its mark comes first. COALESCE turns the NULL sum of
    // no lines into 0, and the parentheses keep an OR in the condition within this table. With
    // lines (A, 0, 1), (A, 1, 2) and (B, 1, 4), a condition for A gives 3, 1 and 2.
    return QStringLiteral("SELECT COALESCE(SUM(N), 0), COALESCE(SUM(CASE WHEN NAMED = 0 THEN N ELSE 0 END), 0), "
                          "COUNT(*) FROM ROW_COUNTS WHERE TNAME = ?%1")
        .arg(query.where.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(query.where));
}

bool KeptListCounts(const ListQuery &query, qint64 *rows, qint64 *unnamed)
{
    if (!KeptCountsAnswer(query))
        return false;
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    Binds binds;
    if (!q.prepare(KeptCountsSql(query, &binds)))
        return false;
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // On failure the outputs stay untouched.
    if (!q.exec() || !q.next())
        return false;
    *rows = q.value(0).toLongLong();
    *unnamed = q.value(1).toLongLong();
    // Many lines on the server (an import, one statement a row, since the
    // database was opened): they are summed up now, so that the next list
    // reads a few again.
    if (q.value(2).toLongLong() > 512 && !InTransaction()) {
        // Ends the read before the fold writes to the same table.
        q.finish();
        QSqlDatabase db = DbConnection();
        BackendOf(db).foldRowCounts(db);
    }
    return true;
}
