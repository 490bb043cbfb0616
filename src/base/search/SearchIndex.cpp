#include "base/search/SearchIndex.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

std::function<void(int, int)> g_progress;

bool isServer(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

bool run(QSqlDatabase &db, const QString &sql, QString *error = nullptr, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    // The server prepares no statement that makes or changes objects.
    if (binds.isEmpty() ? !q.exec(sql) : !q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!binds.isEmpty() && !q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

bool exists(QSqlDatabase &db, const QString &sql, const QString &name)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(name);
    return q.exec() && q.next();
}

bool hasIndex(QSqlDatabase &db, const QString &name)
{
    return isServer(db) ? exists(db, QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?"), name.toLower())
                        : exists(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)"), name);
}

// Runs steps that may fail on this engine without undoing the others.
bool optional(QSqlDatabase &db, const std::function<bool()> &steps)
{
    if (!run(db, QStringLiteral("SAVEPOINT search_index")))
        return false;
    if (steps()) {
        run(db, QStringLiteral("RELEASE SAVEPOINT search_index"));
        return true;
    }
    run(db, QStringLiteral("ROLLBACK TO SAVEPOINT search_index"));
    run(db, QStringLiteral("RELEASE SAVEPOINT search_index"));
    return false;
}

// The trigram table of company names on SQLite, filled from COMPANY in
// steps of rows so that a large table shows its progress.
bool addNameTable(QSqlDatabase &db, const std::function<void(int, int)> &progress)
{
    const QString t = SearchTableName;
    if (!run(db, QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(CNAME, content='COMPANY', content_rowid='rowid', "
                                "tokenize='trigram')")
                     .arg(t)))
        return false;
    QSqlQuery top(db);
    qint64 last = 0;
    if (top.exec(QStringLiteral("SELECT max(rowid) FROM COMPANY")) && top.next())
        last = top.value(0).toLongLong();
    top.finish();
    const qint64 step = 50000;
    for (qint64 from = 0; from < last; from += step) {
        if (progress)
            progress(static_cast<int>(from * 1000 / last), 1000);
        if (!run(db,
                 QStringLiteral("INSERT INTO %1 (rowid, CNAME) SELECT rowid, CNAME FROM COMPANY WHERE rowid > ? AND "
                                "rowid <= ? AND CNAME IS NOT NULL")
                     .arg(t),
                 nullptr, {from, from + step}))
            return false;
    }
    if (progress)
        progress(1000, 1000);
    // The triggers keep the names in step with every change of COMPANY.
    return run(db, QStringLiteral("CREATE TRIGGER %1_AI AFTER INSERT ON COMPANY WHEN new.CNAME IS NOT NULL BEGIN "
                                  "INSERT INTO %1 (rowid, CNAME) VALUES (new.rowid, new.CNAME); END")
                       .arg(t)) &&
           run(db, QStringLiteral("CREATE TRIGGER %1_AD AFTER DELETE ON COMPANY WHEN old.CNAME IS NOT NULL BEGIN "
                                  "INSERT INTO %1 (%1, rowid, CNAME) VALUES ('delete', old.rowid, old.CNAME); END")
                       .arg(t)) &&
           run(db, QStringLiteral("CREATE TRIGGER %1_AUD AFTER UPDATE ON COMPANY WHEN old.CNAME IS NOT NULL AND "
                                  "(new.CNAME IS NOT old.CNAME OR new.rowid <> old.rowid) BEGIN "
                                  "INSERT INTO %1 (%1, rowid, CNAME) VALUES ('delete', old.rowid, old.CNAME); END")
                       .arg(t)) &&
           run(db, QStringLiteral("CREATE TRIGGER %1_AUI AFTER UPDATE ON COMPANY WHEN new.CNAME IS NOT NULL AND "
                                  "(new.CNAME IS NOT old.CNAME OR new.rowid <> old.rowid) BEGIN "
                                  "INSERT INTO %1 (rowid, CNAME) VALUES (new.rowid, new.CNAME); END")
                       .arg(t));
}

} // namespace

bool HasContainmentIndex(QSqlDatabase db)
{
    return isServer(db) ? hasIndex(db, QStringLiteral("company_cname_trgm")) : hasIndex(db, SearchTableName);
}

SqlStatus AddSearchIndexes(QSqlDatabase db, const std::function<void(int, int)> &progress, bool inTransaction)
{
    const bool unitIndex = hasIndex(db, QStringLiteral("COMPANY_CTBU_CNAME"));
    const bool nameIndex = HasContainmentIndex(db);
    // On the server, the walk of the names in order reads the columns the
    // searches show from the index itself, not from the table's rows.
    const bool walkIndex = !isServer(db) || hasIndex(db, QStringLiteral("company_cname_search"));
    if (unitIndex && nameIndex && walkIndex)
        return {};
    if (!inTransaction && !db.transaction())
        return SqlStatus::failure(db.lastError().text());
    const bool own = !inTransaction;
    QString error;
    if (!unitIndex && !run(db, QStringLiteral("CREATE INDEX COMPANY_CTBU_CNAME ON COMPANY (CTBU, CNAME)"), &error)) {
        if (own)
            db.rollback();
        return SqlStatus::failure(error);
    }
    if (!walkIndex)
        optional(db, [&] {
            return run(db,
                       QStringLiteral(
                           "CREATE INDEX company_cname_search ON company (cname) INCLUDE (id, cacct, pname, ptel)"));
        });
    if (!nameIndex) {
        if (isServer(db)) {
            if (progress)
                progress(0, 0);
            optional(db, [&] {
                return run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")) &&
                       run(db,
                           QStringLiteral("CREATE INDEX company_cname_trgm ON company USING gin (cname gin_trgm_ops)"));
            });
        } else {
            optional(db, [&] { return addNameTable(db, progress); });
        }
    }
    if (own && !db.commit()) {
        error = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(error);
    }
    return {};
}

void SetSearchIndexProgress(std::function<void(int, int)> progress)
{
    g_progress = std::move(progress);
}

const std::function<void(int, int)> &SearchIndexProgress()
{
    return g_progress;
}
