/*
 * Supplies what differs on a PostgreSQL server behind the Backend interface, which callers reach
 * through BackendOf(db). The short overrides return pieces of SQL that callers build into their
 * statements; those that take a QSqlDatabase work for the connection they are given. Sql.cpp calls
 * tune() after a reconnect, afterStatement() after a change on its own and afterCommit() after a
 * transaction. The class declares no data members, so what a search remembers about its connection
 * is handed in by the caller.
 */
#pragma once
// PostgreSQL: a server that a team shares. Unquoted names are folded to lower
// case there, so the program's tables and columns are kept in lower case.
#include "base/db/Backend.h"

class PostgresBackend final : public Backend
{
public:
    QString name() const override { return QStringLiteral("PostgreSQL"); }

    // Col() puts the result in double quotes, and a quoted name is not folded by the server: CNAME
    // has to become "cname" here, or the column would not be found.
    QString columnName(const QString &name) const override { return name.toLower(); }
    // The place of a row's current version. An update moves the row to another ctid, so a value
    // must not be kept from one statement to a later one; FirstRowCondition() finds and uses it
    // within one.
    QString rowKeyColumn() const override { return QStringLiteral("ctid"); }
    QString objectTextOf(const QList<std::pair<QString, QString>> &members) const override;
    // LIKE tells capitals from small letters on this server; ILIKE does not.
    QString likeOperator() const override { return QStringLiteral("ILIKE"); }
    QString containsTest(const QString &column) const override;
    // Holds for ascending order, where the server puts NULL after every value; descending order
    // turns this round.
    bool nullsSortLast() const override { return true; }
    // The leading space lets callers append it directly. The row stays locked until the
    // transaction ends.
    QString lockRowClause() const override { return QStringLiteral(" FOR UPDATE"); }
    bool deletesInto() const override { return true; }
    QString deleteIntoSql(const QList<NamedDelete> &deletes, const QString &insert) const override;
    // Reads go on; other inserts, changes and deletes of the table wait.
    QString holdWritesSql(const QString &table) const override
    {
        // This mode also conflicts with itself, so of two transactions that ask for it the second
        // waits. The lock lasts until the transaction ends, and the server refuses LOCK TABLE
        // outside one.
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
    }
    QString asciiUpper(const QString &text) const override
    {
        // Changes the 26 ASCII letters one for one and leaves the rest alone, whatever the
        // database's locale: 'Café' gives 'CAFé', where upper() could change the é too. The
        // argument is an SQL expression, so a literal must come with its quotes.
        return QStringLiteral("translate(%1, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')").arg(text);
    }
    QString asciiLower(const QString &text) const override
    {
        return QStringLiteral("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')").arg(text);
    }
    // Skips no rows, but keeps the planner from merging the subquery into the query around it, so
    // that outer conditions are not moved inside.
    QString fenceClause() const override { return QStringLiteral(" OFFSET 0"); }
    QString positionOf(const QString &text, const QString &part) const override
    {
        // Counts from 1 and gives 0 when the part is absent: strpos('abcab', 'ca') is 3.
        return QStringLiteral("strpos(%1, %2)").arg(text, part);
    }

    QString orderedListOf(const QString &column) const override
    {
        // Both places take the same column. NULLs are left out, so 'b', NULL, 'a' gives 'a,b'; no
        // values at all give NULL, not an empty text.
        return QStringLiteral("string_agg(%1, ',' ORDER BY %1)").arg(column);
    }

    QString databaseLabel() const override;
    void configure(QSqlDatabase &db) const override;
    // Lowers quoted names too, so that they match what columnName() returns. Literals are lowered
    // with them, so a schema statement must not depend on capitals in one.
    QString schemaStatement(const QString &statement) const override { return statement.toLower(); }
    void tuneSearchConnection(QSqlDatabase &db) const override;
    std::shared_ptr<StatementStop> statementStop(QSqlDatabase &db) const override;
    std::unique_ptr<ChangeWatch> watchChanges(QSqlDatabase &db) const override;
    void addChangeNotices(QSqlDatabase &db) const override;
    // Settings of a session end with its connection, so reconnect() calls this again on each new
    // one.
    void tune(QSqlDatabase &db) const override;
    void afterCommit(QSqlDatabase &db) const override;
    // Called by run() only when the statement succeeded, no Transaction is open and the text does
    // not begin with SELECT. A WITH statement therefore arrives here even if it only reads.
    void afterStatement(QSqlDatabase &db, const QString &sql) const override;
    void refreshStatistics(QSqlDatabase &db, const QStringList &tables) const override;
    // Answers at once with true or false instead of waiting. The lock belongs to the session, not
    // the transaction: a commit keeps it, and taking it twice needs two releases.
    QString tryConnectionLockSql() const override { return QStringLiteral("SELECT pg_try_advisory_lock(?)"); }
    // Must run on the connection that took the lock; another session cannot release it.
    QString releaseConnectionLockSql() const override { return QStringLiteral("SELECT pg_advisory_unlock(?)"); }

    // Also leaves out a NULL id, since comparing NULL gives NULL, which a WHERE does not accept.
    QString namedCompanyCondition() const override { return QStringLiteral("id <> ''"); }
    QString nameSearchOrder() const override;
    qint64 companyRowsAbout(QSqlDatabase &db) const override;
    void steerSearch(QSqlDatabase &db, std::optional<SearchPath> *steered, SearchPath path) const override;
    bool containmentFirstPage(QSqlDatabase &db, std::optional<SearchPath> *steered, const NameSearch &search,
                              QList<QStringList> *rows, QString *error, const std::function<bool()> &stale,
                              SearchPath *path) const override;
    bool hasIndex(QSqlDatabase &db, const QString &name) const override;
    bool hasContainmentIndex(QSqlDatabase &db) const override;
    bool hasShortTextIndex(QSqlDatabase &db) const override;
    bool hasWalkIndex(QSqlDatabase &db) const override;
    void addWalkIndex(QSqlDatabase &db) const override;
    void addContainmentIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const override;
    bool hasPersonIndex(QSqlDatabase &db) const override;
    void addPersonIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const override;

    QString lineKeyColumn() const override { return QStringLiteral("hline"); }
    bool hasLineKey(QSqlDatabase &db) const override;
    bool addLineKey(QSqlDatabase &db, QString *error) const override;

    // addAll() puts its counting inserts behind these steps and runs them in order, so the steps
    // must leave ROW_COUNTS ready to be filled.
    bool rowCountSteps(QSqlDatabase &db, QStringList *steps, QString *error) const override;
    bool hasRowCounts(QSqlDatabase &db) const override;
    // Returns nothing, so callers cannot learn of a failure. Both callers in RowCounts.cpp keep it
    // out of an open transaction.
    void foldRowCounts(QSqlDatabase &db) const override;

    bool mirrorTriggerSteps(QSqlDatabase &db, const QString &name, const QString &table, const QStringList &columns,
                            const std::function<QString(const QString &)> &onInsert,
                            const std::function<QString(const QString &)> &onDelete, QStringList *steps,
                            QString *error) const override;
    qint64 mirrorTriggerCount(QSqlDatabase &db, const QString &name, const QString &table) const override;
    bool pauseMirrorTriggers(QSqlDatabase &db, const QString &name, const QString &table,
                             QStringList *paused) const override;
    SqlStatus resumeMirrorTriggers(QSqlDatabase &db, const QString &table, const QStringList &paused) const override;

    // CheckSchema() looks up names in lower case, so the keys and the columns in present must be
    // lower case.
    bool readCatalogue(const QSqlDatabase &db, const QStringList &required, QHash<QString, QSet<QString>> *present,
                       QSqlError *error) const override;

    SqlStatus writeBackup(const QString &target) const override;
};

// On the server, a name search first reads this many names in order: a text
// that enough of them hold (more the smaller the table) is answered by the
// ordered index, any other by the trigram index.
inline constexpr int SearchServerProbe = 2000;
