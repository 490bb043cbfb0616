#include "base/db/Dialect.h"

#include "base/db/FunctionMod.h"
#include "base/app/Settings.h"
#include "base/db/Sql.h"

QString SqliteDialect::offsetClause(int first) const
{
    // SQLite wants a limit before an offset.
    return QStringLiteral(" LIMIT -1 OFFSET %1").arg(first);
}

void SqliteDialect::configure(QSqlDatabase &db) const
{
    db.setDatabaseName(DatabaseFilePath());
    // Two running copies wait for each other instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
}

QString PostgresDialect::offsetClause(int first) const
{
    return QStringLiteral(" OFFSET %1").arg(first);
}

void PostgresDialect::configure(QSqlDatabase &db) const
{
    // The password comes from the client's own means (PGPASSWORD, ~/.pgpass).
    db.setHostName(Setting(SettingKey::DatabaseHost).toString());
    db.setPort(Setting(SettingKey::DatabasePort).toInt());
    db.setDatabaseName(Setting(SettingKey::DatabaseName).toString());
    db.setUserName(Setting(SettingKey::DatabaseUser).toString());
}

const Dialect &DialectOfDriver(const QString &driverName)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (driverName == QLatin1String("QPSQL"))
        return postgres;
    return sqlite;
}

const Dialect &DialectOf(const QSqlDatabase &db)
{
    return DialectOfDriver(db.driverName());
}

const Dialect &CurrentDialect()
{
    return DialectOf(DbConnection());
}
