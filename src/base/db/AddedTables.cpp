#include "base/db/AddedTables.h"

#include "base/db/Backend.h"
#include "base/db/SchemaCheck.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The table a statement of the schema makes or indexes.
QString tableOf(const QString &statement)
{
    static const QRegularExpression table(QStringLiteral(R"re(^\s*CREATE\s+TABLE\s+"?(\w+)"?)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(
        QStringLiteral(R"re(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+\w+\s+ON\s+"?(\w+)"?)re"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = table.match(statement); m.hasMatch())
        return m.captured(1);
    if (const auto m = index.match(statement); m.hasMatch())
        return m.captured(1);
    return QString();
}

bool present(const QStringList &tables, const QString &name)
{
    return tables.contains(name, Qt::CaseInsensitive);
}

} // namespace

QStringList MissingTables(QSqlDatabase db)
{
    const QStringList tables = db.tables();
    QStringList missing;
    for (const QString &statement : SchemaStatements()) {
        const QString table = tableOf(statement);
        if (!table.isEmpty() && !present(RequiredTableNames(), table) && !present(tables, table) &&
            !present(missing, table))
            missing << table;
    }
    return missing;
}

SqlStatus AddMissingTables(QSqlDatabase db)
{
    const QStringList missing = MissingTables(db);
    if (missing.isEmpty())
        return {};
    if (!db.transaction())
        return SqlStatus::failure(db.lastError().text());
    for (const QString &statement : SchemaStatements()) {
        if (!present(missing, tableOf(statement)))
            continue;
        QSqlQuery q(db);
        // As a new database is made: the server keeps every name in lower case.
        if (!q.exec(BackendOf(db).schemaStatement(statement))) {
            const QString error = q.lastError().text();
            db.rollback();
            return SqlStatus::failure(error);
        }
    }
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(error);
    }
    return {};
}
