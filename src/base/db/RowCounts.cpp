#include "base/db/RowCounts.h"

#include "base/db/Dialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool g_kept = false;

bool isServer(const QSqlDatabase &db)
{
    return DialectOf(db).isServer();
}

bool run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

// The counted tables: their name in ROW_COUNTS and the account type a row
// of theirs has (sales rows have none).
struct Counted {
    const char *table;
    const char *name;
    const char *acct; // the column, or NULL
};
const Counted kCounted[] = {{"COMPANY", "COMPANY", "CACCT"}, {"sales", "SALES", "NULL"}};

// SQLite: one trigger for each change of each table. A change of a row
// moves it from its old group to its new one only when its account type or
// the presence of its name changed.
const char *const kSqliteTriggers[] = {"AI", "AD", "AU"};

QString sqliteTrigger(const Counted &t, const char *kind)
{
    // Adds d to the group of the row r: to its line, or a new line.
    auto add = [&t](const char *r, int d) {
        const QString acct = qstrcmp(t.acct, "NULL") == 0 ? QStringLiteral("NULL")
                                                          : QStringLiteral("%1.%2").arg(QLatin1String(r), t.acct);
        const QString group = QStringLiteral("TNAME = '%1' AND CACCT IS %2 AND NAMED = (%3.CNAME IS NOT NULL)")
                                  .arg(QLatin1String(t.name), acct, QLatin1String(r));
        return QStringLiteral("UPDATE ROW_COUNTS SET N = N + (%1) WHERE %2; "
                              "INSERT INTO ROW_COUNTS (TNAME, CACCT, NAMED, N) SELECT '%3', %4, %5.CNAME IS NOT NULL, "
                              "%1 WHERE NOT EXISTS (SELECT 1 FROM ROW_COUNTS WHERE %2); ")
            .arg(d)
            .arg(group, QLatin1String(t.name), acct, QLatin1String(r));
    };
    const QString head = QStringLiteral("CREATE TRIGGER ROW_COUNTS_%1_%2 AFTER ").arg(QLatin1String(t.name), kind);
    if (qstrcmp(kind, "AI") == 0)
        return head + QStringLiteral("INSERT ON %1 BEGIN %2END").arg(QLatin1String(t.table), add("new", 1));
    if (qstrcmp(kind, "AD") == 0)
        return head + QStringLiteral("DELETE ON %1 BEGIN %2END").arg(QLatin1String(t.table), add("old", -1));
    const QString acctChanged = qstrcmp(t.acct, "NULL") == 0
                                    ? QString()
                                    : QStringLiteral("new.%1 IS NOT old.%1 OR ").arg(QLatin1String(t.acct));
    return head + QStringLiteral("UPDATE ON %1 WHEN %2(new.CNAME IS NULL) <> (old.CNAME IS NULL) BEGIN %3%4END")
                      .arg(QLatin1String(t.table), acctChanged, add("old", -1), add("new", 1));
}

// The server: one function for each table, run once for each statement
// with the rows it inserted, deleted or changed. It adds a line for each
// group the statement changed, with the change (+3, -1): a line changed in
// place would take a new row version on every change, and a transaction of
// many changes (an import) would walk ever longer chains of them. A group's
// count is the sum of its lines; the lines are summed up into one a group
// when the database is opened (foldServerLines).
const char *const kServerTriggers[] = {"ins", "del", "upd", "trunc"};

QString serverFunction(const Counted &t, const QString &schema)
{
    const QString table = QString::fromLatin1(t.table).toLower();
    const QString acct = QString::fromLatin1(t.acct).toLower();
    const QString counts = schema + QStringLiteral(".row_counts");
    auto apply = [&](const QString &rows) {
        return QStringLiteral("INSERT INTO %1 (tname, cacct, named, n) "
                              "SELECT '%2', cacct, named, sum(d) FROM (%3) AS x GROUP BY cacct, named "
                              "HAVING sum(d) <> 0;")
            .arg(counts, QLatin1String(t.name), rows);
    };
    auto rows = [&](const char *from, int d) {
        return QStringLiteral("SELECT %1::text AS cacct, (cname IS NOT NULL)::int AS named, %2 AS d FROM %3")
            .arg(acct)
            .arg(d)
            .arg(QLatin1String(from));
    };
    // It runs as the owner of row_counts, so that every user who may change
    // the table keeps the counts; the one table it writes is named with its
    // schema, and its search path holds the server's own functions alone,
    // so that a caller's path cannot put others in their place.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %6.row_counts_%1() RETURNS trigger LANGUAGE plpgsql "
                          "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$ "
                          "BEGIN "
                          "IF TG_OP = 'INSERT' THEN %2 "
                          "ELSIF TG_OP = 'DELETE' THEN %3 "
                          "ELSIF TG_OP = 'UPDATE' THEN %4 "
                          "ELSE DELETE FROM %7 WHERE tname = '%5'; "
                          "END IF; RETURN NULL; END $body$")
        .arg(table, apply(rows("new_rows", 1)), apply(rows("old_rows", -1)),
             apply(rows("old_rows", -1) + QStringLiteral(" UNION ALL ") + rows("new_rows", 1)), QLatin1String(t.name),
             schema, counts);
}

QString serverTrigger(const Counted &t, const char *kind)
{
    const QString table = QString::fromLatin1(t.table).toLower();
    const QString head = QStringLiteral("CREATE TRIGGER row_counts_%1_%2 AFTER ").arg(table, QLatin1String(kind));
    const QString body = QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION row_counts_%1()").arg(table);
    if (qstrcmp(kind, "ins") == 0)
        return head + QStringLiteral("INSERT ON %1 REFERENCING NEW TABLE AS new_rows").arg(table) + body;
    if (qstrcmp(kind, "del") == 0)
        return head + QStringLiteral("DELETE ON %1 REFERENCING OLD TABLE AS old_rows").arg(table) + body;
    if (qstrcmp(kind, "upd") == 0)
        return head +
               QStringLiteral("UPDATE ON %1 REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows").arg(table) + body;
    return head + QStringLiteral("TRUNCATE ON %1").arg(table) + body;
}

int objectCount(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// The steps that make the kept counts, dropping what a part of them left.
bool addAll(QSqlDatabase &db, QString *error)
{
    const bool server = isServer(db);
    QString schema;
    if (server) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT quote_ident(current_schema())")) || !q.next()) {
            *error = q.lastError().text();
            return false;
        }
        schema = q.value(0).toString();
    }
    QStringList steps;
    // The drops of what is not there are no news.
    if (server)
        steps << QStringLiteral("SET LOCAL client_min_messages = warning");
    for (const Counted &t : kCounted) {
        if (server)
            for (const char *kind : kServerTriggers)
                steps << QStringLiteral("DROP TRIGGER IF EXISTS row_counts_%1_%2 ON %1")
                             .arg(QString::fromLatin1(t.table).toLower(), QLatin1String(kind));
        else
            for (const char *kind : kSqliteTriggers)
                steps << QStringLiteral("DROP TRIGGER IF EXISTS ROW_COUNTS_%1_%2").arg(QLatin1String(t.name), kind);
    }
    steps << QStringLiteral("DROP TABLE IF EXISTS ROW_COUNTS");
    steps << (server ? QStringLiteral("CREATE TABLE row_counts (tname text NOT NULL, cacct text, named integer NOT "
                                      "NULL, n bigint NOT NULL)")
                     : QStringLiteral("CREATE TABLE ROW_COUNTS (TNAME TEXT NOT NULL, CACCT TEXT, NAMED INTEGER NOT "
                                      "NULL, N INTEGER NOT NULL)"));
    if (server)
        steps << QStringLiteral("CREATE INDEX row_counts_key ON row_counts (tname, cacct)");
    // The triggers first: on the server they lock each table against
    // writers until the end of the transaction, so that the rows counted
    // next are all the rows there are.
    for (const Counted &t : kCounted) {
        if (server) {
            steps << serverFunction(t, schema);
            for (const char *kind : kServerTriggers)
                steps << serverTrigger(t, kind);
        } else {
            for (const char *kind : kSqliteTriggers)
                steps << sqliteTrigger(t, kind);
        }
    }
    for (const Counted &t : kCounted)
        steps << QStringLiteral("INSERT INTO ROW_COUNTS (TNAME, CACCT, NAMED, N) SELECT '%1', CACCT, NAMED, COUNT(*) "
                                "FROM (SELECT %2 AS CACCT, CASE WHEN CNAME IS NULL THEN 0 ELSE 1 END AS NAMED "
                                "FROM %3) AS x GROUP BY CACCT, NAMED")
                     .arg(QLatin1String(t.name),
                          qstrcmp(t.acct, "NULL") == 0 ? QStringLiteral("CAST(NULL AS TEXT)") : QLatin1String(t.acct),
                          QLatin1String(t.table));
    for (const QString &sql : steps)
        if (!run(db, sql, error))
            return false;
    return true;
}

// Sums the lines of each group into one, when there are more than a few:
// what the other programs' triggers add meanwhile stays beside the sum. A
// user who may not change row_counts leaves it to the next one.
void foldServerLines(QSqlDatabase &db)
{
    if (objectCount(db, QStringLiteral("SELECT count(*) FROM row_counts")) <= 64 || !db.transaction())
        return;
    QString error;
    if (run(db,
            QStringLiteral("WITH gone AS (DELETE FROM row_counts RETURNING tname, cacct, named, n) "
                           "INSERT INTO row_counts (tname, cacct, named, n) SELECT tname, cacct, named, sum(n) "
                           "FROM gone GROUP BY tname, cacct, named HAVING sum(n) <> 0"),
            &error) &&
        db.commit())
        return;
    db.rollback();
}

} // namespace

bool HasRowCounts(QSqlDatabase db)
{
    if (isServer(db))
        return objectCount(db, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgname LIKE "
                                              "'row\\_counts\\_%' AND tgrelid IN (to_regclass('company'), "
                                              "to_regclass('sales')) AND to_regclass('row_counts') IS NOT NULL")) ==
               int(std::size(kCounted) * std::size(kServerTriggers));
    return objectCount(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type = 'trigger' AND name LIKE "
                                          "'ROW\\_COUNTS\\_%' ESCAPE '\\' AND tbl_name IN ('COMPANY', 'sales')) OR "
                                          "(type = 'table' AND name = 'ROW_COUNTS')")) ==
           int(std::size(kCounted) * std::size(kSqliteTriggers)) + 1;
}

SqlStatus AddRowCounts(QSqlDatabase db, bool inTransaction)
{
    if (HasRowCounts(db)) {
        if (isServer(db) && !inTransaction)
            foldServerLines(db);
        return {};
    }
    QString error;
    // Inside the caller's transaction, a failure undoes only these steps.
    const bool own = !inTransaction;
    if (own ? !db.transaction() : !run(db, QStringLiteral("SAVEPOINT row_counts"), &error))
        return SqlStatus::failure(own ? db.lastError().text() : error);
    if (!addAll(db, &error)) {
        QString ignored;
        if (own)
            db.rollback();
        else
            run(db, QStringLiteral("ROLLBACK TO SAVEPOINT row_counts"), &ignored);
        return SqlStatus::failure(error);
    }
    if (!own) {
        run(db, QStringLiteral("RELEASE SAVEPOINT row_counts"), &error);
        return {};
    }
    if (!db.commit()) {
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
    if (!q.exec() || !q.next())
        return false;
    *rows = q.value(0).toLongLong();
    *unnamed = q.value(1).toLongLong();
    // Many lines on the server (an import, one statement a row, since the
    // database was opened): they are summed up now, so that the next list
    // reads a few again.
    if (q.value(2).toLongLong() > 512 && !InTransaction()) {
        q.finish();
        QSqlDatabase db = DbConnection();
        if (isServer(db))
            foldServerLines(db);
    }
    return true;
}
