/*
 * Picks one of two shared backend objects by a connection's Qt driver name, and holds the default
 * behaviour and small SQL helpers they can build on. The helpers run on the connection they are
 * given and keep nothing between calls. Failure shows in the return value, and the driver's own
 * text is copied out where the caller passes a place for it. Transactions stay with the caller,
 * though RunOptional sets a savepoint of its own.
 */
#include "base/db/Backend.h"

#include "base/db/Drivers.h"
#include "base/db/PostgresBackend.h"
#include "base/db/SqliteBackend.h"
#include "base/app/Settings.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The backend of a Qt driver name (the server's driver, or a file's).
const Backend &backendOfDriver(const QString &driverName)
{
    static const SqliteBackend sqlite;
    static const PostgresBackend postgres;
    if (driverName == PostgresDriverName)
        return postgres;
    // Every driver name other than the server's, an empty one included, ends up here.
    return sqlite;
}

} // namespace

const Backend &ConfiguredBackend()
{
    return backendOfDriver(Setting(SettingKey::DatabaseDriver).toString());
}

const Backend &BackendOf(const QSqlDatabase &db)
{
    return backendOfDriver(db.driverName());
}

std::shared_ptr<StatementStop> StopNowOrLater(const std::shared_ptr<StatementStop> &stop)
{
    if (!stop)
        return {};
    if (!stop->immediate())
        return stop;
    stop->stop();
    return {};
}

bool CloseWhenIdle(std::unique_lock<std::mutex> &lock, std::condition_variable &wake, std::chrono::milliseconds idle,
                   const std::function<bool()> &woken, QSqlDatabase &db, std::shared_ptr<StatementStop> &stop)
{
    // wait_for gives the value of woken(), so it is false only when the idle time ran out with
    // nothing to do.
    if (!db.isOpen() || wake.wait_for(lock, idle, woken))
        return false;
    // Another thread may still hold a copy of the stop, so resetting this pointer alone would not
    // disarm it.
    if (stop)
        stop->release();
    stop.reset();
    lock.unlock();
    db.close();
    return true;
}

QString Backend::offsetClause(int first) const
{
    return QStringLiteral(" OFFSET %1").arg(first);
}

QString Backend::databaseLabel() const
{
    return QDir::toNativeSeparators(databaseFile());
}

std::shared_ptr<StatementStop> Backend::statementStop(QSqlDatabase &db) const
{
    Q_UNUSED(db);
    return {};
}

void Backend::steerSearch(QSqlDatabase &db, std::optional<SearchPath> *steered, SearchPath path) const
{
    Q_UNUSED(db);
    *steered = path;
}

bool RunStatement(QSqlDatabase &db, const QString &sql, QString *error, const Binds &binds)
{
    QSqlQuery q(db);
    // Without values, exec has already run the statement here; with values this only prepares it,
    // and the exec after the binding runs it.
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

bool RunOptional(QSqlDatabase &db, const std::function<bool()> &steps)
{
    if (!RunStatement(db, QStringLiteral("SAVEPOINT search_index")))
        return false;
    if (steps()) {
        RunStatement(db, QStringLiteral("RELEASE SAVEPOINT search_index"));
        return true;
    }
    // Rolling back to a savepoint undoes the steps but keeps the savepoint itself, so it is
    // released as well.
    RunStatement(db, QStringLiteral("ROLLBACK TO SAVEPOINT search_index"));
    RunStatement(db, QStringLiteral("RELEASE SAVEPOINT search_index"));
    return false;
}

qint64 ReadNumber(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed read and one without rows both give -1, while a NULL value gives 0.
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

bool FindsRow(QSqlDatabase &db, const QString &sql, const QVariant &value)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(value);
    return q.exec() && q.next();
}

bool ReadTextRows(QSqlDatabase &db, const QString &sql, const Binds &binds, QList<QStringList> *rows, QString *error,
                  const std::function<bool()> &stale)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // A stop that came while the statement was being prepared is not lost.
    if (stale && stale()) {
        *error = QStringLiteral("stale");
        return false;
    }
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    const int columns = q.record().count();
    const qsizetype before = rows->size();
    while (q.next()) {
        QStringList row;
        row.reserve(columns);
        // A NULL becomes an empty text, so callers cannot tell the two apart.
        for (int i = 0; i < columns; ++i)
            row << q.value(i).toString();
        rows->append(row);
    }
    // A read stopped or failing half way is no shorter answer: its rows go.
    if (q.lastError().isValid()) {
        // The list may hold rows from before: with 3 there and 2 read before the error, it goes
        // back to 3.
        rows->resize(before);
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QSqlError Backend::beginTransaction(QSqlDatabase &db) const
{
    return db.transaction() ? QSqlError() : db.lastError();
}

QString Backend::textLiteral(const QString &text)
{
    // Quotes inside are doubled, so O'Neil becomes 'O''Neil'; the replacement works on a copy.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}
