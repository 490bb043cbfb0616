#include "base/db/AddedTables.h"

#include "base/db/Backend.h"
#include "base/db/SchemaCheck.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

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

namespace {

// Runs statements in one transaction: all of them, or none when one fails
// (its error returned).
SqlStatus inTransaction(QSqlDatabase db, const std::function<bool(QSqlQuery &)> &statements)
{
    if (!db.transaction())
        return SqlStatus::failure(db.lastError().text());
    QSqlQuery q(db);
    QString error;
    if (!statements(q))
        error = q.lastError().text();
    else if (!db.commit())
        error = db.lastError().text();
    else
        return {};
    db.rollback();
    return SqlStatus::failure(error);
}

// Indexes of an added table made anew in another form: a database that holds
// the table with the old index gets the new one in its place.
struct ReplacedIndex {
    const char *table, *index, *replaces;
};
constexpr ReplacedIndex kReplacedIndexes[] = {
    // The open activities in due order, of every owner: only the open rows.
    {"ACTIVITIES", "ACTIVITIES_OPEN_DUE", "ACTIVITIES_DUE"},
};

// The schema's statement that makes an index.
QString indexStatement(const QString &index)
{
    static const QRegularExpression name(QStringLiteral(R"re(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+)\s)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : SchemaStatements())
        if (const auto m = name.match(statement); m.hasMatch() && m.captured(1).compare(index, Qt::CaseInsensitive) == 0)
            return statement;
    return QString();
}

SqlStatus replaceIndexes(QSqlDatabase db)
{
    const Backend &backend = BackendOf(db);
    const QStringList tables = db.tables();
    for (const ReplacedIndex &r : kReplacedIndexes) {
        const QString index = QString::fromLatin1(r.index), old = QString::fromLatin1(r.replaces);
        if (!present(tables, QString::fromLatin1(r.table)) || backend.hasIndex(db, index))
            continue;
        const bool hasOld = backend.hasIndex(db, old);
        if (SqlStatus s = inTransaction(db,
                                        [&](QSqlQuery &q) {
                                            return (!hasOld || q.exec(backend.schemaStatement(
                                                                   QStringLiteral("DROP INDEX ") + old))) &&
                                                   q.exec(backend.schemaStatement(indexStatement(index)));
                                        });
            !s)
            return s;
    }
    return {};
}

// The history's lines get the key that keeps their order, with its index,
// where the database keeps that key apart from the row's own.
SqlStatus addLineKey(QSqlDatabase db)
{
    const Backend &backend = BackendOf(db);
    if (!present(db.tables(), QStringLiteral("HISTORY")) || backend.hasLineKey(db))
        return {};
    if (!db.transaction())
        return SqlStatus::failure(db.lastError().text());
    QString error;
    if (backend.addLineKey(db, &error)) {
        if (db.commit())
            return {};
        error = db.lastError().text();
    }
    db.rollback();
    return SqlStatus::failure(error);
}

// What a database that holds the added tables may still lack of them.
SqlStatus completeTables(QSqlDatabase db)
{
    if (SqlStatus s = replaceIndexes(db); !s)
        return s;
    return addLineKey(db);
}

} // namespace

SqlStatus AddMissingTables(QSqlDatabase db)
{
    const QStringList missing = MissingTables(db);
    if (missing.isEmpty())
        return completeTables(db);
    if (SqlStatus s = inTransaction(db,
                                    [&](QSqlQuery &q) {
                                        for (const QString &statement : SchemaStatements())
                                            // As a new database is made: the server keeps every name
                                            // in lower case.
                                            if (present(missing, tableOf(statement)) &&
                                                !q.exec(BackendOf(db).schemaStatement(statement)))
                                                return false;
                                        return true;
                                    });
        !s)
        return s;
    return completeTables(db);
}
