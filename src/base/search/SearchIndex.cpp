/*
 * Asks the connection's Backend which of four search indexes exist and creates the missing ones in
 * one transaction. The progress callback stored here is only kept and handed out; AddSearchIndexes
 * calls the one passed to it.
 */
#include "base/search/SearchIndex.h"

#include "base/db/Backend.h"

#include <QSqlError>

namespace {

std::function<void(int, int)> g_progress;

} // namespace

bool HasContainmentIndex(QSqlDatabase db)
{
    return BackendOf(db).hasContainmentIndex(db);
}

bool HasPersonIndex(QSqlDatabase db)
{
    return BackendOf(db).hasPersonIndex(db);
}

SqlStatus AddSearchIndexes(QSqlDatabase db, const std::function<void(int, int)> &progress, bool inTransaction)
{
    const Backend &backend = BackendOf(db);
    const bool unitIndex = backend.hasIndex(db, QStringLiteral("COMPANY_CTBU_CNAME"));
    const bool nameIndex = backend.hasContainmentIndex(db);
    const bool walkIndex = backend.hasWalkIndex(db);
    const bool personIndex = backend.hasPersonIndex(db);
    // Tested before a transaction is begun, so a database that has all four opens none.
    if (unitIndex && nameIndex && walkIndex && personIndex)
        return {};
    if (!inTransaction && !db.transaction())
        return SqlStatus::failure(db.lastError().text());
    // Only a transaction begun here is committed or rolled back here; after a failure inside the
    // caller's, undoing it is left to the caller.
    const bool own = !inTransaction;
    QString error;
    if (!unitIndex &&
        !RunStatement(db, QStringLiteral("CREATE INDEX COMPANY_CTBU_CNAME ON COMPANY (CTBU, CNAME)"), &error)) {
        if (own)
            db.rollback();
        return SqlStatus::failure(error);
    }
    if (!walkIndex) {
        // Calling an empty std::function would throw.
        if (progress)
            progress(0, 0);
        backend.addWalkIndex(db);
    }
    if (!nameIndex)
        backend.addContainmentIndex(db, progress);
    if (!personIndex)
        backend.addPersonIndex(db, progress);
    if (own && !db.commit()) {
        // Read before the rollback, which can replace the connection's last error.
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
