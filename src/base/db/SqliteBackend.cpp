#include "base/db/SqliteBackend.h"

#include "base/db/BackupCopy.h"
#include "base/app/Settings.h"
#include "base/db/DataChanges.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef VANTORA_SQLITE_INTERRUPT
#include <sqlite3.h>
#endif

namespace {

// How long a statement waits for another copy's lock on the file before it
// fails with "database is locked".
constexpr int kBusyLimitMs = 5000;

#ifdef VANTORA_SQLITE_INTERRUPT
// Waits for another copy's lock in short steps, up to the same limit. The
// engine's own wait sleeps in growing steps of up to a tenth of a second: a
// save went on sleeping long after the lock, held for another copy's flush
// of a few milliseconds, was free again, while copies that came later took
// it first, and so waited a second now and then. The wait is measured, not
// counted in steps, so that a sleep the machine stretches counts as it is.
int waitInShortSteps(void *, int count)
{
    using Clock = std::chrono::steady_clock;
    // The engine asks on the thread that runs the statement, from 0 for
    // each new wait.
    thread_local Clock::time_point since;
    const Clock::time_point now = Clock::now();
    if (count == 0)
        since = now;
    else if (now - since >= std::chrono::milliseconds(kBusyLimitMs))
        return 0;
    // A few steps of a tenth of a millisecond and more for a lock that is
    // about to be freed, then a millisecond at a time.
    std::this_thread::sleep_for(std::chrono::microseconds(count < 3 ? 100 << count : 1000));
    return 1;
}

// The engine's handle of an open connection, or none.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    return qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData()) : nullptr;
}

// The engine's own interrupt, on the connection's handle: quick, and safe
// from another thread until the connection is closed.
class SqliteStop final : public StatementStop
{
public:
    explicit SqliteStop(sqlite3 *handle) : m_handle(handle) {}
    void stop() override
    {
        std::lock_guard lock(m_mutex);
        if (m_handle)
            sqlite3_interrupt(m_handle);
    }
    bool immediate() const override { return true; }
    void release() override
    {
        std::lock_guard lock(m_mutex);
        m_handle = nullptr;
    }

private:
    std::mutex m_mutex;
    sqlite3 *m_handle;
};

// The checkpoints of the write-ahead log (its pages copied into the file),
// run on a thread of their own with a connection of their own, instead of
// by the commit that filled the log past a thousand pages: that save would
// wait for the copy and its flush. They wait for no other copy's writes
// (nor do those wait for them); a log that cannot be copied whole now is
// copied further the next time.
class Checkpointer
{
public:
    static Checkpointer &instance()
    {
        static Checkpointer *c = new Checkpointer;
        return *c;
    }

    void ask(const QByteArray &file)
    {
        std::lock_guard lock(m_mutex);
        m_file = file;
        m_due = true;
        if (!m_started) {
            m_started = true;
            std::thread([this] { loop(); }).detach();
        }
        m_wake.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            QByteArray file;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_due; });
                m_due = false;
                file = m_file;
            }
            // Opened for each checkpoint and closed after it: the file is
            // held only meanwhile, and the last connection to close still
            // takes the log into the file and removes it, as before.
            // A read comes first: a connection finds the file in its log's
            // mode only once it has read it.
            sqlite3 *own = nullptr;
            if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(own);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QByteArray m_file;
    bool m_due = false;
    bool m_started = false;
};

// Called after each commit of the connection with the log's size in pages:
// the size at which the engine would copy it itself.
int walCommitted(void *, sqlite3 *db, const char *name, int pages)
{
    if (pages >= 1000)
        if (const char *file = sqlite3_db_filename(db, name); file && *file)
            Checkpointer::instance().ask(QByteArray(file));
    return SQLITE_OK;
}
#endif

// One trigger for each change of each table. A change of a row moves it from
// its old group to its new one only when its account type or the presence of
// its name changed.
const char *const kTriggers[] = {"AI", "AD", "AU"};

QString rowCountTrigger(const CountedTable &t, const char *kind)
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

// The trigger that keeps a trigram table in step with a change of its
// column: the old text out, then the new one in, in that order (two triggers
// would run in either order, and an old text taken out after the new one
// went in takes the trigrams the two share with it).
bool updateTrigger(QSqlDatabase &db, const QString &t, const QString &table, const QString &column)
{
    return RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AU AFTER UPDATE ON %2 WHEN new.%3 IS NOT old.%3 OR "
                                           "new.rowid <> old.rowid BEGIN "
                                           "INSERT INTO %1 (%1, rowid, %3) SELECT 'delete', old.rowid, old.%3 WHERE "
                                           "old.%3 IS NOT NULL; "
                                           "INSERT INTO %1 (rowid, %3) SELECT new.rowid, new.%3 WHERE new.%3 IS NOT "
                                           "NULL; END")
                                .arg(t, table, column));
}

// A trigram table of one column of a table (the company names, or a
// person's name), filled from that table in steps of rows so that a large
// table shows its progress, and kept in step with every change of it by
// triggers.
bool addTrigramTable(QSqlDatabase &db, const QString &t, const QString &table, const QString &column,
                     const std::function<void(int, int)> &progress)
{
    if (!RunStatement(db, QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%3, content='%2', "
                                         "content_rowid='rowid', tokenize='trigram')")
                              .arg(t, table, column)))
        return false;
    QSqlQuery top(db);
    qint64 last = 0;
    if (top.exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(table)) && top.next())
        last = top.value(0).toLongLong();
    top.finish();
    const qint64 step = 50000;
    for (qint64 from = 0; from < last; from += step) {
        if (progress)
            progress(static_cast<int>(from * 1000 / last), 1000);
        if (!RunStatement(db,
                          QStringLiteral("INSERT INTO %1 (rowid, %3) SELECT rowid, %3 FROM %2 WHERE rowid "
                                         "> ? AND rowid <= ? AND %3 IS NOT NULL")
                              .arg(t, table, column),
                          nullptr, {from, from + step}))
            return false;
    }
    if (progress)
        progress(1000, 1000);
    return RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AI AFTER INSERT ON %2 WHEN new.%3 IS NOT NULL "
                                           "BEGIN INSERT INTO %1 (rowid, %3) VALUES (new.rowid, new.%3); END")
                                .arg(t, table, column)) &&
           RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AD AFTER DELETE ON %2 WHEN old.%3 IS NOT NULL "
                                           "BEGIN INSERT INTO %1 (%1, rowid, %3) VALUES ('delete', old.rowid, "
                                           "old.%3); END")
                                .arg(t, table, column)) &&
           updateTrigger(db, t, table, column);
}

// A MATCH text that finds each run of the typed text as a phrase.
QString matchText(const QStringList &runs)
{
    QStringList phrases;
    for (QString r : runs)
        phrases << QLatin1Char('"') + r.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return phrases.join(QStringLiteral(" AND "));
}

} // namespace

QString SqliteBackend::offsetClause(int first) const
{
    // SQLite wants a limit before an offset.
    return QStringLiteral(" LIMIT -1 OFFSET %1").arg(first);
}

QString SqliteBackend::databaseFile() const
{
    return QDir(AppFolder()).absoluteFilePath(Setting(SettingKey::DatabaseFile).toString());
}

void SqliteBackend::configure(QSqlDatabase &db) const
{
    db.setDatabaseName(databaseFile());
    // Two running copies wait for each other instead of failing (in short
    // steps on the program's own connection: tune()).
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyLimitMs));
}

void SqliteBackend::tune(QSqlDatabase &db) const
{
    // A page cache (32 MB) that holds the index a long list is counted by,
    // so that counting it again walks memory instead of the file.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -32768"));
#ifdef VANTORA_SQLITE_INTERRUPT
    sqlite3 *handle = handleOf(db);
    if (handle)
        sqlite3_busy_handler(handle, &waitInShortSteps, nullptr);
#endif
    // In a write-ahead log, the log's pages are copied into the file by a
    // thread of its own (walCommitted), not by the save that filled it. Each
    // commit is still flushed to the disk before it is reported, so that a
    // reported save survives a loss of power too.
    QSqlQuery mode(db);
    if (mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next() &&
        mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        mode.finish();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = FULL"));
#ifdef VANTORA_SQLITE_INTERRUPT
        if (handle)
            sqlite3_wal_hook(handle, &walCommitted, nullptr);
#endif
    }
}

void SqliteBackend::prepareNew(QSqlDatabase &db) const
{
    // Readers never block a writer of another running copy.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

namespace {

// The file's change counter, which moves when another connection commits
// (never for this connection's own changes), read a few times a second. It
// reads no table: the engine keeps it in the memory it shares with the
// other connections of the file.
class DataVersionWatch final : public ChangeWatch
{
public:
    explicit DataVersionWatch(const QSqlDatabase &db) : m_connection(db.connectionName())
    {
        m_version = version();
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = version();
            if (now < 0 || now == m_version)
                return;
            m_version = now;
            emit changed();
        });
        m_timer.start();
    }

private:
    qint64 version() const
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.isOpen())
            return -1;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toLongLong() : -1;
    }

    QString m_connection;
    qint64 m_version = -1;
    QTimer m_timer;
};

} // namespace

std::unique_ptr<ChangeWatch> SqliteBackend::watchChanges(QSqlDatabase &db) const
{
    return std::make_unique<DataVersionWatch>(db);
}

std::shared_ptr<StatementStop> SqliteBackend::statementStop(QSqlDatabase &db) const
{
#ifdef VANTORA_SQLITE_INTERRUPT
    if (sqlite3 *handle = handleOf(db))
        return std::make_shared<SqliteStop>(handle);
#endif
    return Backend::statementStop(db);
}

qint64 SqliteBackend::companyRowsAbout(QSqlDatabase &db) const
{
    return std::max<qint64>(ReadNumber(db, QStringLiteral("SELECT max(rowid) FROM COMPANY")), 0);
}

bool SqliteBackend::containmentFirstPage(QSqlDatabase &db, std::optional<SearchPath> *steered, const NameSearch &s,
                                         QList<QStringList> *rows, QString *error, const std::function<bool()> &stale,
                                         SearchPath *path) const
{
    Q_UNUSED(steered);
    // The full-text tables are asked first how many names hold the text: up
    // to the limit, they are read and ordered. A person's name leads to its
    // company: the company row's own, or a contact's by the company's ID.
    const QString match = matchText(s.runs);
    const QString names = QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(SearchTableName);
    const QString persons = QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? UNION ALL SELECT c.rowid FROM %2 p "
                                           "JOIN CONTACTS k ON k.rowid = p.rowid JOIN COMPANY c ON c.ID = k.ID WHERE "
                                           "%2 MATCH ?")
                                .arg(PersonSearchTableName, ContactSearchTableName);
    const QString found = s.persons ? names + QStringLiteral(" UNION ALL ") + persons : names;
    const Binds matches = s.persons ? Binds{match, match, match} : Binds{match};
    *path = SearchPath::Containment;
    QList<QStringList> hits;

    // On a large table a text that many names hold (a word in 1% of them)
    // is told by the first sixteenth of each table's rows alone: counting
    // its names up to the limit would cost as much as the walk to a first
    // page. Both ways list the same rows; this one only chooses sooner.
    bool manyNames = false;
    bool manyPersons = false;
    if (s.rows >= SampledTableRows) {
        const int share = s.limit / 16;
        auto many = [&](const QString &table, qint64 last) {
            QList<QStringList> sample;
            ReadTextRows(db, QStringLiteral("SELECT 1 FROM %1 WHERE %1 MATCH ? AND rowid <= ? LIMIT ?").arg(table),
                         {match, last / 16, share + 1}, &sample, error, stale);
            return sample.size();
        };
        const int sampled = many(SearchTableName, s.rows);
        if (!error->isEmpty())
            return true;
        manyNames = sampled > share;
        if (s.persons) {
            const qint64 contacts =
                std::max<qint64>(ReadNumber(db, QStringLiteral("SELECT max(rowid) FROM CONTACTS")), 0);
            manyPersons = many(PersonSearchTableName, s.rows) + many(ContactSearchTableName, contacts) > share;
            if (!error->isEmpty())
                return true;
        }
    }
    if (!manyNames && !manyPersons) {
        if (!ReadTextRows(db, QStringLiteral("SELECT 1 FROM (%1) LIMIT ?").arg(found), matches + Binds{s.limit + 1},
                          &hits, error, stale))
            return true;
        if (hits.size() <= s.limit) {
            ReadTextRows(db,
                         QStringLiteral("SELECT %1 FROM COMPANY WHERE rowid IN (%2) AND %3 ORDER BY +CNAME, rowid")
                             .arg(s.columns, found, s.where),
                         matches + s.binds, rows, error, stale);
            return true;
        }
    }
    if (!s.persons || manyPersons || s.binds.isEmpty())
        return false;
    // Many names hold the text and few persons: the first page is that of
    // the first names in order that hold it (the walk of the name index,
    // which reads no company's row for a name without it) and of every
    // company whose persons the index found and hold it, together in order.
    *path = SearchPath::NameOrder;
    const QVariant pattern = s.binds.first();
    const QString named = namedCompanyCondition();
    ReadTextRows(
        db,
        QStringLiteral("SELECT %1 FROM COMPANY WHERE rowid IN (SELECT rowid FROM (SELECT rowid FROM COMPANY "
                       "WHERE %2 AND CNAME LIKE ? ORDER BY CNAME LIMIT ?) UNION SELECT rowid FROM COMPANY WHERE "
                       "rowid IN (%3) AND %2 AND (PNAME LIKE ? OR EXISTS (SELECT 1 FROM CONTACTS k WHERE k.ID = "
                       "COMPANY.ID AND k.PNAME LIKE ?))) ORDER BY +CNAME, rowid LIMIT ?")
            .arg(s.columns, named, persons),
        {pattern, s.count, match, match, pattern, pattern, s.count}, rows, error, stale);
    return true;
}

bool SqliteBackend::hasIndex(QSqlDatabase &db, const QString &name) const
{
    return FindsRow(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)"), name);
}

bool SqliteBackend::hasContainmentIndex(QSqlDatabase &db) const
{
    // A table kept by the earlier pair of update triggers may have lost
    // trigrams of renamed companies: it is made anew.
    return hasIndex(db, SearchTableName) && !hasIndex(db, SearchTableName + QStringLiteral("_AUD"));
}

void SqliteBackend::addContainmentIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const
{
    RunOptional(db, [&] {
        if (hasIndex(db, SearchTableName)) {
            // The earlier form: its update triggers are replaced by the one,
            // and the table is filled again from the names.
            if (progress)
                progress(0, 0);
            return RunStatement(db, QStringLiteral("DROP TRIGGER IF EXISTS %1_AUD").arg(SearchTableName)) &&
                   RunStatement(db, QStringLiteral("DROP TRIGGER IF EXISTS %1_AUI").arg(SearchTableName)) &&
                   updateTrigger(db, SearchTableName, QStringLiteral("COMPANY"), QStringLiteral("CNAME")) &&
                   RunStatement(db, QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(SearchTableName));
        }
        return addTrigramTable(db, SearchTableName, QStringLiteral("COMPANY"), QStringLiteral("CNAME"), progress);
    });
}

bool SqliteBackend::hasPersonIndex(QSqlDatabase &db) const
{
    return hasIndex(db, PersonSearchTableName) && hasIndex(db, ContactSearchTableName);
}

void SqliteBackend::addPersonIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const
{
    if (!hasIndex(db, QStringLiteral("CONTACTS")))
        return;
    RunOptional(db, [&] {
        return (hasIndex(db, PersonSearchTableName) ||
                addTrigramTable(db, PersonSearchTableName, QStringLiteral("COMPANY"), QStringLiteral("PNAME"),
                                progress)) &&
               (hasIndex(db, ContactSearchTableName) ||
                addTrigramTable(db, ContactSearchTableName, QStringLiteral("CONTACTS"), QStringLiteral("PNAME"),
                                progress));
    });
}

bool SqliteBackend::rowCountSteps(QSqlDatabase &db, QStringList *steps, QString *error) const
{
    Q_UNUSED(db);
    Q_UNUSED(error);
    for (const CountedTable &t : RowCountedTables)
        for (const char *kind : kTriggers)
            *steps << QStringLiteral("DROP TRIGGER IF EXISTS ROW_COUNTS_%1_%2").arg(QLatin1String(t.name), kind);
    *steps << QStringLiteral("DROP TABLE IF EXISTS ROW_COUNTS");
    *steps << QStringLiteral("CREATE TABLE ROW_COUNTS (TNAME TEXT NOT NULL, CACCT TEXT, NAMED INTEGER NOT NULL, N "
                             "INTEGER NOT NULL)");
    for (const CountedTable &t : RowCountedTables)
        for (const char *kind : kTriggers)
            *steps << rowCountTrigger(t, kind);
    return true;
}

bool SqliteBackend::hasRowCounts(QSqlDatabase &db) const
{
    return ReadNumber(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type = 'trigger' AND name LIKE "
                                         "'ROW\\_COUNTS\\_%' ESCAPE '\\' AND tbl_name IN ('COMPANY', 'sales')) OR "
                                         "(type = 'table' AND name = 'ROW_COUNTS')")) ==
           qint64(std::size(RowCountedTables) * std::size(kTriggers)) + 1;
}

bool SqliteBackend::mirrorTriggerSteps(QSqlDatabase &db, const QString &name, const QString &table,
                                       const QStringList &columns,
                                       const std::function<QString(const QString &)> &onInsert,
                                       const std::function<QString(const QString &)> &onDelete, QStringList *steps,
                                       QString *error) const
{
    Q_UNUSED(db);
    Q_UNUSED(error);
    QStringList changed;
    for (const QString &c : columns)
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    const QString ins = onInsert(QString()), del = onDelete(QString());
    for (const char *kind : kTriggers)
        *steps << QStringLiteral("DROP TRIGGER IF EXISTS %1_%2").arg(name, QLatin1String(kind));
    *steps << QStringLiteral("CREATE TRIGGER %1_AI AFTER INSERT ON %2 BEGIN %3 END").arg(name, table, ins);
    *steps << QStringLiteral("CREATE TRIGGER %1_AU AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 %6 END")
                  .arg(name, columns.join(QStringLiteral(", ")), table, changed.join(QStringLiteral(" OR ")), del, ins);
    *steps << QStringLiteral("CREATE TRIGGER %1_AD AFTER DELETE ON %2 BEGIN %3 END").arg(name, table, del);
    return true;
}

qint64 SqliteBackend::mirrorTriggerCount(QSqlDatabase &db, const QString &name, const QString &table) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND "
                             "substr(name, 1, ?) = ?"));
    q.addBindValue(table);
    q.addBindValue(int(name.size()) + 1);
    q.addBindValue(name + QLatin1Char('_'));
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

bool SqliteBackend::pauseMirrorTriggers(QSqlDatabase &db, const QString &name, const QString &table,
                                        QStringList *paused) const
{
    // A file has one writer at a time: the triggers are dropped inside the
    // writer's transaction and made again, from their own text, before it
    // commits. No other connection sees them gone, and a rollback brings
    // them back.
    paused->clear();
    QList<QStringList> rows;
    QString error;
    if (!ReadTextRows(db,
                      QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND "
                                     "substr(name, 1, ?) = ? ORDER BY name"),
                      {table, int(name.size()) + 1, name + QLatin1Char('_')}, &rows, &error) ||
        rows.isEmpty())
        return false;
    QStringList names, texts;
    for (const QStringList &row : rows) {
        names << row.value(0);
        texts << row.value(1);
    }
    const bool dropped = RunOptional(db, [&] {
        for (const QString &trigger : names)
            if (!RunStatement(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger)))
                return false;
        return true;
    });
    if (dropped)
        *paused = texts;
    return dropped;
}

SqlStatus SqliteBackend::resumeMirrorTriggers(QSqlDatabase &db, const QString &table, const QStringList &paused) const
{
    Q_UNUSED(table);
    QString error;
    for (const QString &sql : paused)
        if (!RunStatement(db, sql, &error))
            return SqlStatus::failure(error);
    return {};
}

bool SqliteBackend::readCatalogue(const QSqlDatabase &db, const QStringList &required,
                                  QHash<QString, QSet<QString>> *present, QSqlError *error) const
{
    // Only the program's own tables are looked into: another table may need
    // a module this program lacks.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"))) {
        *error = q.lastError();
        return false;
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    for (const QString &name : names) {
        if (!required.contains(name, Qt::CaseInsensitive))
            continue;
        QSqlQuery columns(db);
        columns.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        columns.addBindValue(name);
        if (!columns.exec()) {
            *error = columns.lastError();
            return false;
        }
        QSet<QString> &set = (*present)[name.toLower()];
        while (columns.next())
            set.insert(columns.value(0).toString().toLower());
    }
    return true;
}

bool SqliteBackend::notADatabase(const QSqlError &error) const
{
    // SQLITE_NOTADB
    return error.nativeErrorCode() == QLatin1String("26");
}

SqlStatus SqliteBackend::writeBackup(const QString &target) const
{
    return WriteBackupCopy(databaseFile(), target);
}

// A transaction takes the file's write lock when it begins, waiting for
// another copy's write as long as the busy timeout allows. Begun as a reader
// instead, a transaction that reads a row and then changes it would fail at
// once with "database is locked" whenever another copy wrote meanwhile: its
// snapshot could no longer become a writer's, and no waiting helps.
QSqlError SqliteBackend::beginTransaction(QSqlDatabase &db) const
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : q.lastError();
}

QString SqliteBackend::objectTextOf(const QList<std::pair<QString, QString>> &members) const
{
    // A function takes at most 127 arguments: a long row is built in parts,
    // each added to the object of those before.
    constexpr int kPart = 50;
    QString object = QStringLiteral("json_object()");
    for (qsizetype first = 0; first < members.size(); first += kPart) {
        QStringList args;
        for (qsizetype i = first; i < std::min(members.size(), first + kPart); ++i) {
            const auto &[key, value] = members.at(i);
            args << (first == 0 ? textLiteral(key) : textLiteral(QStringLiteral("$.\"%1\"").arg(key))) << value;
        }
        object = first == 0 ? QStringLiteral("json_object(%1)").arg(args.join(QStringLiteral(", ")))
                            : QStringLiteral("json_insert(%1, %2)").arg(object, args.join(QStringLiteral(", ")));
    }
    return object;
}
