#pragma once
// What differs between the two databases the program runs on, SQLite (a file
// beside the program) and PostgreSQL (a server): one class for each
// (SqliteBackend, PostgresBackend), each overriding only what differs. A
// statement written once asks the backend of its connection for the words
// that differ; whatever differs as a whole (the connection's set-up, stopping
// a running statement, the search plan and indexes, the kept row counts, the
// schema check's catalogue, the backup) is the backend's. No code outside
// this folder names a driver or asks which database it is on.
#include "base/db/SqlStatus.h"

#include <QSqlError>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One of the deletes of a statement that deletes rows and writes what they
// held elsewhere (Backend::deleteIntoSql): the name by which the rest of the
// statement reads the rows it deleted, its table and its condition (which
// may read an earlier delete's rows by that one's name).
struct NamedDelete {
    QString name, table, condition;
};

// How a search's page is read.
enum class SearchPath {
    NameOrder,   // the ordered name (or unit and name) index, read a page at a time
    Containment, // the containment index finds the few names, then they are ordered
};

// A name search's first page, as the search plan hands it to the backend.
struct NameSearch {
    QString columns;   // the columns shown, company name first
    QString where;     // the condition of the search, with ? for each value
    Binds binds;       // its values
    QString text;      // the typed text
    QStringList runs;  // the parts of the text the containment index can look up
    QStringList literals; // every part of the text between its wildcards
    int count = 0;     // the rows of a first page
    int limit = 0;     // how many names found by the containment index are read and ordered
    qint64 rows = 0;   // the number of companies, about
    // The contact persons' names are searched too (the company's and CONTACTS').
    bool persons = false;
};

// The tables whose rows ROW_COUNTS counts: their name there and the column of
// the account type a row of theirs has (sales rows have none: NULL).
struct CountedTable {
    const char *table;
    const char *name;
    const char *acct;
};
inline constexpr CountedTable RowCountedTables[] = {{"COMPANY", "COMPANY", "CACCT"}, {"sales", "SALES", "NULL"}};

// Stops the statement running on a connection, from another thread.
class StatementStop
{
public:
    virtual ~StatementStop() = default;
    // Stops the statement under way, if any. It may land late, on a
    // statement begun while it was being sent; once it has returned, the
    // database has it: it stops what runs then, or nothing on an idle
    // connection, never a statement sent after it returned.
    virtual void stop() = 0;
    // Whether stop() returns at once (it may be called under the caller's
    // lock) rather than wait for the network.
    virtual bool immediate() const = 0;
    // The connection is being closed: stop() does nothing from now on.
    virtual void release() {}
};

// Stops a statement at once where its stop is immediate (the caller may hold
// its lock); a stop that waits for the network is returned instead, for the
// caller to send once it has let its lock go. Takes an empty stop.
std::shared_ptr<StatementStop> StopNowOrLater(const std::shared_ptr<StatementStop> &stop);

// A background reader's wait for its next task, under its lock: when its
// connection has been open for `idle` without being woken, the connection is
// closed (its stop let go first, the lock let go before the close) and the
// answer is true. False when woken in time (the lock still held) or when the
// connection is not open (nothing waited).
bool CloseWhenIdle(std::unique_lock<std::mutex> &lock, std::condition_variable &wake, std::chrono::milliseconds idle,
                   const std::function<bool()> &woken, QSqlDatabase &db, std::shared_ptr<StatementStop> &stop);

class ChangeWatch;

class Backend
{
public:
    virtual ~Backend() = default;

    // The database's name for people and tests ("SQLite", "PostgreSQL").
    virtual QString name() const = 0;

    // --- Words of a statement
    // A column name as the database folds it.
    virtual QString columnName(const QString &name) const { return name; }
    // The hidden column that names a row of any table.
    virtual QString rowKeyColumn() const = 0;
    // The comparison that ignores case.
    virtual QString likeOperator() const { return QStringLiteral("LIKE"); }
    // The searches' test that a column's text matches a LIKE pattern bound
    // as one ?, ignoring letter case as that comparison does.
    virtual QString containsTest(const QString &column) const
    {
        return QStringLiteral("%1 %2 ?").arg(column, likeOperator());
    }
    // The clause that skips the first `first` rows of a read (first > 0).
    virtual QString offsetClause(int first) const;
    // Whether rows without a value sort last or first.
    virtual bool nullsSortLast() const = 0;
    // A text with the letters a to z upper-cased (or lower-cased) and every
    // other character as it is, the same on every database.
    virtual QString asciiUpper(const QString &text) const { return QStringLiteral("upper(%1)").arg(text); }
    virtual QString asciiLower(const QString &text) const { return QStringLiteral("lower(%1)").arg(text); }
    // The place (from 1) of the first `part` in `text`, or 0.
    virtual QString positionOf(const QString &text, const QString &part) const
    {
        return QStringLiteral("instr(%1, %2)").arg(text, part);
    }
    // The aggregate that joins a group's values of `column` with commas in
    // the column's order ("04-0000001,04-0000002"). SQLite joins them in the
    // order the rows come, so the caller groups over an index on the group's
    // key and `column`.
    virtual QString orderedListOf(const QString &column) const
    {
        return QStringLiteral("group_concat(%1, ',')").arg(column);
    }
    // What a derived table's SELECT ends in so that the database reads it
    // once as it stands, instead of copying its expressions into the outer
    // query (each copy computed again).
    virtual QString fenceClause() const { return QStringLiteral(" LIMIT -1 OFFSET 0"); }
    // What a read in a transaction adds to hold the rows it reads against
    // other writers until the commit (SQLite holds the whole file once the
    // transaction writes, and refuses a commit over another's change).
    virtual QString lockRowClause() const { return QString(); }
    // An expression whose value is the text of a JSON object: each member a
    // key (a column's name) and the SQL expression of its value (text, or
    // NULL for a missing value, which the object keeps as null).
    virtual QString objectTextOf(const QList<std::pair<QString, QString>> &members) const = 0;
    // Whether one statement can delete rows and insert what they held
    // elsewhere (deleteIntoSql); where it cannot, the rows are copied first
    // and deleted after, a statement each.
    virtual bool deletesInto() const { return false; }
    // That statement: the deletes, in their order, then the insert, an
    // INSERT ... SELECT that reads the deleted rows by the deletes' names;
    // its values are the deletes' then the insert's.
    virtual QString deleteIntoSql(const QList<NamedDelete> &deletes, const QString &insert) const
    {
        Q_UNUSED(deletes);
        Q_UNUSED(insert);
        return QString();
    }
    // A statement that, run in a transaction, holds every other connection's
    // changes of a table until the commit (empty: none is needed).
    virtual QString holdWritesSql(const QString &table) const { Q_UNUSED(table); return QString(); }

    // --- The connection
    // The database file the settings name (empty for a server database).
    virtual QString databaseFile() const { return QString(); }
    // The database as messages name it: the file, or the server's database.
    virtual QString databaseLabel() const;
    // Sets up a connection from the settings: where the database is and how
    // it is reached.
    virtual void configure(QSqlDatabase &db) const = 0;
    // Settings of a connection just opened, for the program's own use.
    // Begins a transaction that will write; the reason when it cannot.
    virtual QSqlError beginTransaction(QSqlDatabase &db) const;
    virtual void tune(QSqlDatabase &db) const { Q_UNUSED(db); }
    // Settings of a database just created, before its tables.
    virtual void prepareNew(QSqlDatabase &db) const { Q_UNUSED(db); }
    // A statement of the schema as the database is to run it.
    virtual QString schemaStatement(const QString &statement) const { return statement; }
    // Settings of a connection that runs the searches: short statements,
    // planned for a first page.
    virtual void tuneSearchConnection(QSqlDatabase &db) const { Q_UNUSED(db); }
    // What stops a statement on the open connection from another thread;
    // empty when the database's client offers no such call.
    virtual std::shared_ptr<StatementStop> statementStop(QSqlDatabase &db) const;
    // The statements that take and free a lock held by the connection itself
    // (freed by the server when the connection goes), with the lock's key
    // bound; empty where the database holds no such locks.
    virtual QString tryConnectionLockSql() const { return QString(); }
    virtual QString releaseConnectionLockSql() const { return QString(); }

    // --- Changes made by other copies
    // Watches the open connection for changes that other connections commit
    // to the companies and sales records (base/db/DataChanges.h); empty when
    // the database cannot tell them.
    virtual std::unique_ptr<ChangeWatch> watchChanges(QSqlDatabase &db) const = 0;
    // Adds what the database needs to tell such changes, where it lacks it
    // (may fail without harm: the lists then show the changes when opened).
    virtual void addChangeNotices(QSqlDatabase &db) const { Q_UNUSED(db); }
    // Run on the shared connection after each write it committed (a
    // transaction, or a statement outside one): tells the other connections
    // what the write changed, where the database tells them only then.
    virtual void afterCommit(QSqlDatabase &db) const { Q_UNUSED(db); }
    // Run instead of afterCommit after a write committed with its one
    // statement (outside a transaction): the statement says what it may have
    // changed.
    virtual void afterStatement(QSqlDatabase &db, const QString &sql) const
    {
        Q_UNUSED(sql);
        afterCommit(db);
    }
    // Run after a write that added or changed many rows of some tables (a
    // large import, committed): brings the planner's figures of the tables
    // up to date where the database keeps them apart from the rows, so that
    // the next look-ups by key are planned for the tables as they are now.
    virtual void refreshStatistics(QSqlDatabase &db, const QStringList &tables) const
    {
        Q_UNUSED(db);
        Q_UNUSED(tables);
    }

    // --- The search plan and its indexes
    // The order of a name search's walk: by company name, in the terms of
    // the index the walk reads.
    virtual QString nameSearchOrder() const { return QStringLiteral("CNAME"); }
    // The condition of a name search (companies with an ID), written so that
    // the database walks the name index.
    virtual QString namedCompanyCondition() const = 0;
    // The number of companies, about, from the database's own count.
    virtual qint64 companyRowsAbout(QSqlDatabase &db) const = 0;
    // Steers the planner of the search connection towards a path; *steered
    // is the path it is steered to so far (none: not known).
    virtual void steerSearch(QSqlDatabase &db, std::optional<SearchPath> *steered, SearchPath path) const;
    // Reads a name search's first page through the containment index where
    // that is the faster way, and tells how in *path; false when the walk of
    // the ordered index is to read it. A failed read is an answer, with
    // *error set.
    virtual bool containmentFirstPage(QSqlDatabase &db, std::optional<SearchPath> *steered, const NameSearch &search,
                                      QList<QStringList> *rows, QString *error, const std::function<bool()> &stale,
                                      SearchPath *path) const = 0;
    // Whether the database holds an index of that name.
    virtual bool hasIndex(QSqlDatabase &db, const QString &name) const = 0;
    // Whether the database has the containment index of company names.
    virtual bool hasContainmentIndex(QSqlDatabase &db) const = 0;
    // Whether it has an index that finds the names holding a text of one or
    // two characters (containmentFirstPage is then asked for such texts too).
    virtual bool hasShortTextIndex(QSqlDatabase &db) const { Q_UNUSED(db); return false; }
    // The containment index of the contact persons' names (the company's
    // PNAME and every contact's in CONTACTS): whether it is there, and adding
    // it inside the caller's transaction (a database that cannot hold it is
    // left as it was; without CONTACTS it is not added).
    virtual bool hasPersonIndex(QSqlDatabase &db) const = 0;
    virtual void addPersonIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const = 0;
    // The index that the walk of the names in order reads, beside the name
    // index: whether it is there, and adding it (may fail without harm).
    virtual bool hasWalkIndex(QSqlDatabase &db) const { Q_UNUSED(db); return true; }
    virtual void addWalkIndex(QSqlDatabase &db) const { Q_UNUSED(db); }
    // Adds the containment index inside the caller's transaction; a database
    // that cannot hold it is left as it was.
    virtual void addContainmentIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const = 0;

    // --- The history's order
    // The column that orders the history's lines (HISTORY) in the order they
    // were written, so that lines of one time come in that order: SQLite's
    // row ID, with which every index entry ends (the index on RID and HTIME
    // holds the whole order); on the server a line number of its own, since
    // a row's place there changes whenever the row is changed.
    virtual QString lineKeyColumn() const { return rowKeyColumn(); }
    // Whether the history has that column and the index on (RID, HTIME,
    // the column), and giving them to it inside the caller's transaction,
    // in place of the index on (RID, HTIME); the lines stored before keep
    // their order. False with the reason when the database will not.
    virtual bool hasLineKey(QSqlDatabase &db) const { Q_UNUSED(db); return true; }
    virtual bool addLineKey(QSqlDatabase &db, QString *error) const
    {
        Q_UNUSED(db);
        Q_UNUSED(error);
        return true;
    }

    // --- The kept row counts
    // The statements that drop what a part of the kept row counts left and
    // make their table and triggers (the rows are counted next).
    virtual bool rowCountSteps(QSqlDatabase &db, QStringList *steps, QString *error) const = 0;
    // Whether the database holds the kept row counts with all their triggers.
    virtual bool hasRowCounts(QSqlDatabase &db) const = 0;
    // Sums up the lines of each group where the database adds one a change
    // (not inside a transaction).
    virtual void foldRowCounts(QSqlDatabase &db) const { Q_UNUSED(db); }

    // --- Tables kept in step with another by triggers
    // The statements that make the triggers `name`_* on `table`: after an
    // insert, `onInsert` runs; after an update that changes one of
    // `columns`, `onDelete` then `onInsert`; after a delete, `onDelete`. The
    // statements end in ";", name the row's values NEW.column and
    // OLD.column, and the tables they write by `tablePrefix` + name (the
    // server's schema, so that no caller's path changes them).
    virtual bool mirrorTriggerSteps(QSqlDatabase &db, const QString &name, const QString &table,
                                    const QStringList &columns,
                                    const std::function<QString(const QString &tablePrefix)> &onInsert,
                                    const std::function<QString(const QString &tablePrefix)> &onDelete,
                                    QStringList *steps, QString *error) const = 0;
    // How many triggers whose names start with `name`_ the table has.
    virtual qint64 mirrorTriggerCount(QSqlDatabase &db, const QString &name, const QString &table) const = 0;
    // Stops the triggers `name`_* on `table` for the rest of the caller's
    // transaction on this connection, so that a bulk write keeps the mirrored
    // table itself, many rows to a statement; other connections' writes still
    // fire them. *paused receives what resumeMirrorTriggers needs. False when
    // the database will not stop them (a user who may not change the table):
    // the triggers then go on firing and nothing has changed. Call it with the
    // table held against other writers (HoldWrites).
    virtual bool pauseMirrorTriggers(QSqlDatabase &db, const QString &name, const QString &table,
                                     QStringList *paused) const = 0;
    // Lets the triggers that pauseMirrorTriggers stopped fire again, before
    // the transaction commits. A rollback brings them back by itself.
    virtual SqlStatus resumeMirrorTriggers(QSqlDatabase &db, const QString &table,
                                           const QStringList &paused) const = 0;

    // --- The schema check
    // The tables the connection sees and their columns (both in lower case),
    // from the database's catalogue; of a file, only the tables named in
    // `required` are looked into. False with the error when it cannot be read.
    virtual bool readCatalogue(const QSqlDatabase &db, const QStringList &required,
                               QHash<QString, QSet<QString>> *present, QSqlError *error) const = 0;
    // Whether a failed read of the catalogue says the file is no database.
    virtual bool notADatabase(const QSqlError &error) const { Q_UNUSED(error); return false; }

    // --- The backup
    // Whether the shared connection is closed while a backup is made.
    virtual bool closesForBackup() const { return false; }
    // Writes a backup of the database to `target`, or says why it cannot.
    virtual SqlStatus writeBackup(const QString &target) const = 0;

protected:
    // A text as an SQL string literal.
    static QString textLiteral(const QString &text);
};

// The backend of the settings' database driver.
const Backend &ConfiguredBackend();
// The backend of a connection.
const Backend &BackendOf(const QSqlDatabase &db);

// Runs one statement on a connection: without values as it stands (the server
// prepares no statement that makes or changes objects), or prepared with its
// values bound. False with the database's reason in *error.
bool RunStatement(QSqlDatabase &db, const QString &sql, QString *error = nullptr, const Binds &binds = {});
// Runs steps that may fail on this database without undoing the others: in a
// savepoint, rolled back when they fail. Whether they ran.
bool RunOptional(QSqlDatabase &db, const std::function<bool()> &steps);
// The first value of a read, or -1.
qint64 ReadNumber(QSqlDatabase &db, const QString &sql);
// Whether a read with one bound value finds a row.
bool FindsRow(QSqlDatabase &db, const QString &sql, const QVariant &value);
// Reads the rows of a statement as texts. stale() is asked once the
// statement is ready, before it runs: a stale read fails with "stale".
bool ReadTextRows(QSqlDatabase &db, const QString &sql, const Binds &binds, QList<QStringList> *rows, QString *error,
                  const std::function<bool()> &stale = {});
