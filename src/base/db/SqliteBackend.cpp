#include "base/db/SqliteBackend.h"

#include "base/db/BackupCopy.h"
#include "base/app/Settings.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>
#include <mutex>

#ifdef VANTORA_SQLITE_INTERRUPT
#include <sqlite3.h>
#endif

namespace {

#ifdef VANTORA_SQLITE_INTERRUPT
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

// The trigram table of company names, filled from COMPANY in steps of rows
// so that a large table shows its progress.
bool addNameTable(QSqlDatabase &db, const std::function<void(int, int)> &progress)
{
    const QString t = SearchTableName;
    if (!RunStatement(db, QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(CNAME, content='COMPANY', "
                                         "content_rowid='rowid', tokenize='trigram')")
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
        if (!RunStatement(db,
                          QStringLiteral("INSERT INTO %1 (rowid, CNAME) SELECT rowid, CNAME FROM COMPANY WHERE rowid "
                                         "> ? AND rowid <= ? AND CNAME IS NOT NULL")
                              .arg(t),
                          nullptr, {from, from + step}))
            return false;
    }
    if (progress)
        progress(1000, 1000);
    // The triggers keep the names in step with every change of COMPANY.
    return RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AI AFTER INSERT ON COMPANY WHEN new.CNAME IS NOT NULL "
                                           "BEGIN INSERT INTO %1 (rowid, CNAME) VALUES (new.rowid, new.CNAME); END")
                                .arg(t)) &&
           RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AD AFTER DELETE ON COMPANY WHEN old.CNAME IS NOT NULL "
                                           "BEGIN INSERT INTO %1 (%1, rowid, CNAME) VALUES ('delete', old.rowid, "
                                           "old.CNAME); END")
                                .arg(t)) &&
           RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AUD AFTER UPDATE ON COMPANY WHEN old.CNAME IS NOT NULL "
                                           "AND (new.CNAME IS NOT old.CNAME OR new.rowid <> old.rowid) BEGIN "
                                           "INSERT INTO %1 (%1, rowid, CNAME) VALUES ('delete', old.rowid, "
                                           "old.CNAME); END")
                                .arg(t)) &&
           RunStatement(db, QStringLiteral("CREATE TRIGGER %1_AUI AFTER UPDATE ON COMPANY WHEN new.CNAME IS NOT NULL "
                                           "AND (new.CNAME IS NOT old.CNAME OR new.rowid <> old.rowid) BEGIN "
                                           "INSERT INTO %1 (rowid, CNAME) VALUES (new.rowid, new.CNAME); END")
                                .arg(t));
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
    // Two running copies wait for each other instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
}

void SqliteBackend::tune(QSqlDatabase &db) const
{
    // A page cache (32 MB) that holds the index a long list is counted by,
    // so that counting it again walks memory instead of the file.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -32768"));
}

void SqliteBackend::prepareNew(QSqlDatabase &db) const
{
    // Readers never block a writer of another running copy.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

std::shared_ptr<StatementStop> SqliteBackend::statementStop(QSqlDatabase &db) const
{
#ifdef VANTORA_SQLITE_INTERRUPT
    const QVariant h = db.driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") == 0)
        return std::make_shared<SqliteStop>(*static_cast<sqlite3 *const *>(h.constData()));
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
    // The full-text table is asked first how many names hold the text: up to
    // the limit, they are read and ordered.
    QStringList phrases;
    for (QString r : s.runs)
        phrases << QLatin1Char('"') + r.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const QString match = phrases.join(QStringLiteral(" AND "));
    *path = SearchPath::Containment;
    QList<QStringList> found;
    if (!ReadTextRows(db, QStringLiteral("SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT ?").arg(SearchTableName),
                      {match, s.limit + 1}, &found, error, stale))
        return true;
    if (found.size() > s.limit)
        return false;
    ReadTextRows(db,
                 QStringLiteral("SELECT %1 FROM COMPANY WHERE rowid IN (SELECT rowid FROM %2 WHERE %2 MATCH ?) AND %3 "
                                "ORDER BY +CNAME, rowid")
                     .arg(s.columns, SearchTableName, s.where),
                 QVariantList{match} + s.binds, rows, error, stale);
    return true;
}

bool SqliteBackend::hasIndex(QSqlDatabase &db, const QString &name) const
{
    return FindsRow(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)"), name);
}

bool SqliteBackend::hasContainmentIndex(QSqlDatabase &db) const
{
    return hasIndex(db, SearchTableName);
}

void SqliteBackend::addContainmentIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const
{
    RunOptional(db, [&] { return addNameTable(db, progress); });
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
