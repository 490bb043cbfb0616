#include "base/db/PostgresBackend.h"

#include "base/app/Settings.h"
#include "base/db/DataChanges.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

#ifdef VANTORA_PG_CANCEL
#include <dlfcn.h>
#include <libpq-fe.h>
#include <QCoreApplication>
#endif

namespace {

#ifdef VANTORA_PG_CANCEL
// The client library's stop calls, taken from the library that the server's
// driver loaded: the program does not link the library itself, so that a
// start on a database file loads none of it (nor the many libraries it
// needs).
struct PqCalls {
    PGcancel *(*getCancel)(PGconn *) = nullptr;
    int (*cancel)(PGcancel *, char *, int) = nullptr;
    void (*freeCancel)(PGcancel *) = nullptr;
    bool ok() const { return getCancel && cancel && freeCancel; }
};

const PqCalls &pq()
{
    static const PqCalls calls = [] {
        PqCalls c;
        void *lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            lib = dlopen("libpq.so.5", RTLD_LAZY);
        if (!lib)
            return c;
        c.getCancel = reinterpret_cast<decltype(c.getCancel)>(dlsym(lib, "PQgetCancel"));
        c.cancel = reinterpret_cast<decltype(c.cancel)>(dlsym(lib, "PQcancel"));
        c.freeCancel = reinterpret_cast<decltype(c.freeCancel)>(dlsym(lib, "PQfreeCancel"));
        return c;
    }();
    return calls;
}

// The server's stop is a message on a connection of its own, which may wait
// for the network: it is never sent under a lock. The call returns once the
// server has passed the stop to the connection's process, which stops the
// statement it runs by then (not always the one the stop was meant for), or
// drops the stop before it reads its next statement. The cancel object
// outlives the connection it was made for.
class PostgresStop final : public StatementStop
{
public:
    explicit PostgresStop(PGcancel *cancel) : m_cancel(cancel) {}
    ~PostgresStop() override { pq().freeCancel(m_cancel); }
    void stop() override
    {
        char reason[256];
        pq().cancel(m_cancel, reason, sizeof reason);
    }
    bool immediate() const override { return false; }

private:
    PGcancel *m_cancel;
};
#endif

// The kept row counts: one function for each table, run once for each
// statement with the rows it inserted, deleted or changed. It adds a line for
// each group the statement changed, with the change (+3, -1): a line changed
// in place would take a new row version on every change, and a transaction
// of many changes (an import) would walk ever longer chains of them. A
// group's count is the sum of its lines; the lines are summed up into one a
// group when the database is opened (foldRowCounts).
const char *const kTriggers[] = {"ins", "del", "upd", "trunc"};

// The searches' lower-cased text of a column, as ILIKE compares it: the walk
// index keeps it for the first 200 bytes of a name, so that a long name
// still fits in an index row; a longer name is lower-cased as it is tested.
QString foldedPrefix(const QString &column)
{
    return QStringLiteral("lower(left(%1, 200))").arg(column);
}

QString foldOf(const QString &column)
{
    return QStringLiteral("CASE WHEN octet_length(%1) <= 200 THEN %2 ELSE lower(%1) END")
        .arg(column, foldedPrefix(column));
}

// The searches' containment indexes write each name into the index as it
// is saved, with no list of pending names for every search to read.
const QString kGinWrites = QStringLiteral("WITH (fastupdate = off)");
const QString kSearchGinIndexes = QStringLiteral("'company_cname_trgm', 'company_pname_trgm', 'contacts_pname_trgm', "
                                                 "'company_cname_grams', 'company_pname_grams'");

// The parts of one and two characters of a column's lower-cased text, as its
// index of such parts holds them: each character, and each pair of
// neighbours, those from an odd place and those from an even one (cut apart
// at a character no name holds, U+0001; a text that holds it is walked to).
QString gramsOf(const QString &column)
{
    return QStringLiteral("(string_to_array(lower(%1), NULL) || string_to_array(regexp_replace(lower(%1), '(..)', "
                          "'\\1' || chr(1), 'g'), chr(1)) || string_to_array(regexp_replace(substr(lower(%1), 2), "
                          "'(..)', '\\1' || chr(1), 'g'), chr(1)))")
        .arg(column);
}

QString rowCountFunction(const CountedTable &t, const QString &schema)
{
    const QString table = QString::fromLatin1(t.table).toLower();
    const QString acct = QString::fromLatin1(t.acct).toLower();
    const QString counts = schema + QStringLiteral(".row_counts");
    auto apply = [&](const QString &rows) {
        return QStringLiteral("INSERT INTO %1 (tname, cacct, named, n) "
                              "SELECT '%2', cacct, named, sum(d) FROM (%3) AS x GROUP BY cacct, named "
                              "HAVING sum(d) <> 0;")
            .arg(counts, QLatin1String(t.name), rows);
    };
    auto rows = [&](const char *from, int d) {
        return QStringLiteral("SELECT %1::text AS cacct, (cname IS NOT NULL)::int AS named, %2 AS d FROM %3")
            .arg(acct)
            .arg(d)
            .arg(QLatin1String(from));
    };
    // It runs as the owner of row_counts, so that every user who may change
    // the table keeps the counts; the one table it writes is named with its
    // schema, and its search path holds the server's own functions alone,
    // so that a caller's path cannot put others in their place.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %6.row_counts_%1() RETURNS trigger LANGUAGE plpgsql "
                          "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$ "
                          "BEGIN "
                          "IF TG_OP = 'INSERT' THEN %2 "
                          "ELSIF TG_OP = 'DELETE' THEN %3 "
                          "ELSIF TG_OP = 'UPDATE' THEN %4 "
                          "ELSE DELETE FROM %7 WHERE tname = '%5'; "
                          "END IF; RETURN NULL; END $body$")
        .arg(table, apply(rows("new_rows", 1)), apply(rows("old_rows", -1)),
             apply(rows("old_rows", -1) + QStringLiteral(" UNION ALL ") + rows("new_rows", 1)), QLatin1String(t.name),
             schema, counts);
}

QString rowCountTrigger(const CountedTable &t, const char *kind)
{
    const QString table = QString::fromLatin1(t.table).toLower();
    const QString head = QStringLiteral("CREATE TRIGGER row_counts_%1_%2 AFTER ").arg(table, QLatin1String(kind));
    const QString body = QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION row_counts_%1()").arg(table);
    if (qstrcmp(kind, "ins") == 0)
        return head + QStringLiteral("INSERT ON %1 REFERENCING NEW TABLE AS new_rows").arg(table) + body;
    if (qstrcmp(kind, "del") == 0)
        return head + QStringLiteral("DELETE ON %1 REFERENCING OLD TABLE AS old_rows").arg(table) + body;
    if (qstrcmp(kind, "upd") == 0)
        return head +
               QStringLiteral("UPDATE ON %1 REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows").arg(table) + body;
    return head + QStringLiteral("TRUNCATE ON %1").arg(table) + body;
}

} // namespace

QString PostgresBackend::databaseLabel() const
{
    return Setting(SettingKey::DatabaseName).toString();
}

void PostgresBackend::configure(QSqlDatabase &db) const
{
    // The password comes from the client's own means (PGPASSWORD, ~/.pgpass).
    db.setHostName(Setting(SettingKey::DatabaseHost).toString());
    db.setPort(Setting(SettingKey::DatabasePort).toInt());
    db.setDatabaseName(Setting(SettingKey::DatabaseName).toString());
    db.setUserName(Setting(SettingKey::DatabaseUser).toString());
}

void PostgresBackend::tuneSearchConnection(QSqlDatabase &db) const
{
    // Short statements, planned for a first page, on this connection alone.
    // A walk reads the index that holds its order whole: a narrower one
    // with the rest sorted name by name would test names it cannot read
    // from the index.
    QSqlQuery(db).exec(
        QStringLiteral("SET jit = off; SET max_parallel_workers_per_gather = 0; SET enable_incremental_sort = off"));
    // The rows that the containment index finds are read from the table
    // with many pages asked of the disk at once, not one after another. On
    // its own: a server that cannot read ahead refuses it, and the rest
    // still holds.
    QSqlQuery(db).exec(QStringLiteral("SET effective_io_concurrency = 64"));
}

namespace {

// The channel on which the triggers of COMPANY and sales tell every
// connection that listens of a committed change.
const QString kChangeChannel = QStringLiteral("vantora_data_changed");
const char *const kChangeTables[] = {"company", "sales"};
// The connection's own settings: its notices are sent after its commits;
// the tables it changed since.
const QString kNotifyLater = QStringLiteral("vantora.notify_later");
const QString kChangedTables = QStringLiteral("vantora.changed_tables");

// Listens on the connection for the triggers' notices; the server sends them
// at the commit of the writing transaction, and the connection's socket
// brings them in the window's event loop. A notice of this connection's own
// changes is passed over.
class NotifyWatch final : public ChangeWatch
{
public:
    explicit NotifyWatch(QSqlDriver *driver) : m_driver(driver)
    {
        if (!m_driver->subscribeToNotification(kChangeChannel)) {
            m_driver.clear();
            return;
        }
        QObject::connect(m_driver, &QSqlDriver::notification, this,
                         [this](const QString &name, QSqlDriver::NotificationSource source, const QVariant &) {
                             if (name == kChangeChannel && source != QSqlDriver::SelfSource)
                                 emit changed();
                         });
    }
    ~NotifyWatch() override
    {
        if (m_driver && m_driver->isOpen())
            m_driver->unsubscribeFromNotification(kChangeChannel);
    }

private:
    QPointer<QSqlDriver> m_driver;
};

} // namespace

std::unique_ptr<ChangeWatch> PostgresBackend::watchChanges(QSqlDatabase &db) const
{
    if (!db.driver()->hasFeature(QSqlDriver::EventNotifications))
        return nullptr;
    return std::make_unique<NotifyWatch>(db.driver());
}

void PostgresBackend::addChangeNotices(QSqlDatabase &db) const
{
    QStringList names;
    for (const char *table : kChangeTables)
        names << QStringLiteral("'data_changed_%1'").arg(QLatin1String(table));
    if (ReadNumber(db, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgname IN (%1) "
                                      "AND tgrelid IN (to_regclass('company'), to_regclass('sales'))")
                           .arg(names.join(QLatin1String(", ")))) == qint64(std::size(kChangeTables)) &&
        ReadNumber(db, QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'data_changed' AND prosrc LIKE "
                                      "'%%1%'")
                           .arg(kNotifyLater)) > 0)
        return;
    // One notice a statement that writes, which the server sends at the
    // commit and folds with the others of the transaction. A notice queued
    // in the writing transaction holds the server's one notice lock from
    // its commit until the commit is on disk, so that all writers' commits
    // would wait for each other's flushes: a connection that asks for it
    // (the program's own) is only marked as having changed the table, and
    // sends the notice after the commit (afterCommit). Any other writer's
    // notices are sent at its commit, as before. A user who may not add
    // triggers leaves it to the next one.
    if (!db.transaction())
        return;
    QStringList steps{QStringLiteral("SET LOCAL client_min_messages = warning"),
                      QStringLiteral("CREATE OR REPLACE FUNCTION data_changed() RETURNS trigger LANGUAGE plpgsql "
                                     "SET search_path = pg_catalog, pg_temp AS $body$ BEGIN "
                                     "IF current_setting('%2', true) = 'on' THEN "
                                     "IF strpos(',' || coalesce(current_setting('%3', true), '') || ',', "
                                     "',' || TG_TABLE_NAME || ',') = 0 THEN "
                                     "PERFORM set_config('%3', concat_ws(',', nullif(current_setting('%3', true), "
                                     "''), TG_TABLE_NAME), false); END IF; "
                                     "ELSE PERFORM pg_notify('%1', TG_TABLE_NAME); END IF; "
                                     "RETURN NULL; END $body$")
                          .arg(kChangeChannel, kNotifyLater, kChangedTables)};
    for (const char *table : kChangeTables) {
        const QString t = QLatin1String(table);
        steps << QStringLiteral("DROP TRIGGER IF EXISTS data_changed_%1 ON %1").arg(t)
              << QStringLiteral("CREATE TRIGGER data_changed_%1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                                "FOR EACH STATEMENT EXECUTE FUNCTION data_changed()")
                     .arg(t);
    }
    for (const QString &step : std::as_const(steps))
        if (!RunStatement(db, step)) {
            db.rollback();
            return;
        }
    if (!db.commit())
        db.rollback();
}

void PostgresBackend::tune(QSqlDatabase &db) const
{
    // This connection's notices of its changes are sent after its commits.
    QSqlQuery(db).exec(QStringLiteral("SET %1 = on").arg(kNotifyLater));
}

void PostgresBackend::refreshStatistics(QSqlDatabase &db, const QStringList &tables) const
{
    // The server's background worker analyses a table only a while after
    // it grew; until then a look-up of a few hundred IDs is planned for the
    // table as it was (no figures of its columns: a scan of every row).
    // Outside any transaction; a refusal (a user who does not own the
    // table) leaves it to the worker.
    for (const QString &table : tables)
        QSqlQuery(db).exec(QStringLiteral("ANALYZE %1").arg(columnName(table)));
}

void PostgresBackend::afterCommit(QSqlDatabase &db) const
{
    // The tables the committed write changed, each told once, in a
    // transaction of its own that writes nothing to wait for; the marks are
    // cleared with it. Nothing is sent when no table was changed.
    QSqlQuery(db).exec(QStringLiteral("SELECT pg_notify('%1', t) FROM unnest(string_to_array(nullif("
                                      "current_setting('%2', true), ''), ',')) AS t; SELECT set_config('%2', '', "
                                      "false) WHERE current_setting('%2', true) <> ''")
                           .arg(kChangeChannel, kChangedTables));
}

void PostgresBackend::afterStatement(QSqlDatabase &db, const QString &sql) const
{
    // Only a write of a table whose trigger marks it changed has anything to
    // tell; a statement that names none of them (the activities, the
    // contacts, the log) writes none of them, and no trigger of another
    // table writes them. One round trip less for each such write.
    static const QRegularExpression named = [] {
        QStringList tables;
        for (const char *table : kChangeTables)
            tables << QLatin1String(table);
        return QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(tables.join(QLatin1Char('|'))),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    if (sql.contains(named))
        afterCommit(db);
}

std::shared_ptr<StatementStop> PostgresBackend::statementStop(QSqlDatabase &db) const
{
#ifdef VANTORA_PG_CANCEL
    const QVariant h = db.driver()->handle();
    if (pq().ok() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0))
        if (PGcancel *cancel = pq().getCancel(*static_cast<PGconn *const *>(h.constData())))
            return std::make_shared<PostgresStop>(cancel);
#endif
    return Backend::statementStop(db);
}

qint64 PostgresBackend::companyRowsAbout(QSqlDatabase &db) const
{
    qint64 rows = ReadNumber(db, QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE relname = 'company'"));
    if (rows <= 0)
        rows = ReadNumber(db, QStringLiteral("SELECT count(*) FROM company"));
    return std::max<qint64>(rows, 0);
}

void PostgresBackend::steerSearch(QSqlDatabase &db, std::optional<SearchPath> *steered, SearchPath path) const
{
    // The planner is told which index to walk; each connection keeps the
    // last choice. A walk reads an index in its order, never sorts what it
    // read: on a table not yet analysed the planner would guess a sort of a
    // few rows cheaper.
    if (*steered == path)
        return;
    QSqlQuery q(db);
    const bool set = q.exec(
        path == SearchPath::NameOrder
            ? QStringLiteral("SET enable_bitmapscan = off; SET enable_seqscan = off; SET enable_indexscan = on; "
                             "SET enable_sort = off")
            : QStringLiteral("SET enable_indexscan = off; SET enable_seqscan = off; SET enable_bitmapscan = on; "
                             "SET enable_sort = on"));
    // A statement stopped half way leaves the choice unknown.
    *steered = set ? std::optional<SearchPath>(path) : std::nullopt;
}

bool PostgresBackend::containmentFirstPage(QSqlDatabase &db, std::optional<SearchPath> *steered, const NameSearch &s,
                                           QList<QStringList> *rows, QString *error, const std::function<bool()> &stale,
                                           SearchPath *path) const
{
    // The trigram index cannot stop at a first few names, so the first names
    // in order are read first: a text that many of them contain is answered
    // by the walk of the ordered index. The walk tests each name in the
    // index itself (its lower-cased text is kept there), and the first names
    // end at a name, not at a count, so that the walk goes on after that
    // name without testing them again and without a seam between the two.
    *path = SearchPath::NameOrder;
    steerSearch(db, steered, SearchPath::NameOrder);
    // The name is read again once a minute: any name parts the walk in two
    // without a seam, and the share measured before it is about right while
    // the first names change little.
    struct ProbeEnd {
        QStringList name;    // empty: fewer names than the probe reads
        double visible = 0;  // the share of the table's pages that a walk need not read
        QElapsedTimer read;
    };
    thread_local QHash<QString, ProbeEnd> ends;
    ProbeEnd &probeEnd = ends[db.connectionName() + QLatin1Char('|') + db.hostName() + QLatin1Char('|') +
                              QString::number(db.port()) + QLatin1Char('|') + db.databaseName()];
    if (!probeEnd.read.isValid() || probeEnd.read.elapsed() > 60000 || probeEnd.name.isEmpty()) {
        QList<QStringList> last;
        if (!ReadTextRows(
                db, QStringLiteral("SELECT cname FROM company WHERE cname IS NOT NULL ORDER BY cname OFFSET ? LIMIT 1"),
                {SearchServerProbe - 1}, &last, error, stale))
            return true;
        probeEnd.name = last.value(0);
        // A name in the walk index is tested there only where its row's page
        // is known to be seen by every transaction (the server's vacuum marks
        // them); elsewhere its row is read from the table as well. A table
        // just written, before the server's worker has been through it, is
        // walked several times slower.
        QList<QStringList> pages;
        if (!ReadTextRows(db,
                          QStringLiteral("SELECT relallvisible, relpages FROM pg_class WHERE oid = "
                                         "to_regclass('company')"),
                          {}, &pages, error, stale))
            return true;
        const double all = pages.value(0).value(1).toDouble();
        probeEnd.visible = all > 0 ? std::clamp(pages.value(0).value(0).toDouble() / all, 0.0, 1.0) : 0.0;
        probeEnd.read.start();
    }
    const QStringList last = probeEnd.name;
    if (last.isEmpty()) {
        // Fewer names than that: the walk reads them all at once.
        ReadTextRows(db,
                     QStringLiteral("SELECT %1 FROM company WHERE %2 ORDER BY %3 LIMIT ?")
                         .arg(s.columns, s.where, nameSearchOrder()),
                     s.binds + QVariantList{s.count}, rows, error, stale);
        return true;
    }
    const QString end = last.first();
    QList<QStringList> first;
    if (!ReadTextRows(
            db,
            QStringLiteral("SELECT %1 FROM company WHERE cname <= ? AND %2 ORDER BY %3 LIMIT ?")
                .arg(s.columns, s.where, nameSearchOrder()),
            QVariantList{end} + s.binds + QVariantList{s.count}, &first, error, stale))
        return true;
    if (first.size() >= s.count) {
        *rows = first;
        return true;
    }
    // The index finds the d * N names that hold the text; each is read from
    // the table, tested, ordered and sent, about 4 us a name. The walk tests
    // 64 / d names in order for a first page, in the index itself, about
    // 0.2 us a name. The two meet at d * d * N = 64 * 0.2 / 4, about 3: the
    // index is asked below a share of sqrt(3/N). A name whose row must be
    // read as well costs the walk about 3.5 times that (measured at 100k:
    // 1.4 us a name against 0.4), so the walk's share of such names raises
    // the bound: up to sqrt(10.5/N) on a table not yet vacuumed.
    const double walkCost = 1.0 + 2.5 * (1.0 - probeEnd.visible);
    const double rowsAbout = static_cast<double>(std::max<qint64>(s.rows, 1));
    const double share = static_cast<double>(first.size()) / SearchServerProbe;
    const bool backslash = s.text.contains(QLatin1Char('\\'));
    const bool shortText = s.runs.isEmpty();
    // A text of one or two characters is found by the index of such parts
    // when it is one part, not cut by wildcards ("Q", "QU%", not "Q_U").
    const bool few = share * share * rowsAbout < 3.0 * walkCost &&
                     (!shortText || (s.literals.size() == 1 && !backslash && !s.text.contains(QChar(1))));
    // The companies of a search by person that an index finds: those whose
    // own name or contact person holds the text (`found`, read once from the
    // table), then the others that a contact of theirs holds it for, each
    // once; the whole text is tested on both.
    auto personRows = [&](const QString &found, const Binds &foundBinds, const QString &contactPattern,
                          bool lowerCased) {
        const QString contact = lowerCased ? containsTest(QStringLiteral("k.pname"))
                                           : QStringLiteral("k.pname ILIKE ?");
        ReadTextRows(db,
                     QStringLiteral("SELECT %1 FROM company WHERE (%2) AND %3 UNION ALL SELECT %1 FROM company WHERE "
                                    "ctid = ANY (ARRAY(SELECT c.ctid FROM contacts k JOIN company c ON c.id = k.id "
                                    "WHERE %4)) AND NOT coalesce(%2, false) AND %3 ORDER BY cname")
                         .arg(s.columns, found, s.where, contact),
                     foundBinds + s.binds + QVariantList{contactPattern} + foundBinds + s.binds, rows, error, stale);
    };
    if (few) {
        *path = SearchPath::Containment;
        steerSearch(db, steered, SearchPath::Containment);
        if (shortText) {
            // The names (and contact persons) that hold the text's part,
            // lower-cased as the test compares them, by the index of such
            // parts; the whole text is then tested. The contacts of other
            // companies are tested one by one.
            const QString part = QStringLiteral("ARRAY[left(replace(replace(lower(?), '%', ''), '_', ''), 2)]");
            if (s.persons) {
                const QString grams = QStringLiteral("%1 @> %3 OR %2 @> %3")
                                          .arg(gramsOf(QStringLiteral("cname")), gramsOf(QStringLiteral("pname")), part);
                personRows(grams, {s.text, s.text}, QLatin1Char('%') + s.text + QLatin1Char('%'), true);
                return true;
            }
            ReadTextRows(db,
                         QStringLiteral("SELECT %1 FROM company WHERE %2 @> %3 AND %4 ORDER BY cname")
                             .arg(s.columns, gramsOf(QStringLiteral("cname")), part, s.where),
                         QVariantList{s.text} + s.binds, rows, error, stale);
            return true;
        }
        // The index is asked for the longest word of the text alone: a
        // trigram across a blank is in most names, and each one the index
        // reads costs. The whole text is then tested on the rows.
        QString word;
        for (const QString &r : s.runs)
            for (const QString &w : r.split(QLatin1Char(' ')))
                if (w.size() > word.size())
                    word = w;
        const bool byWord = word.size() >= 3 && !backslash && word != s.text;
        const QString pattern = byWord ? QLatin1Char('%') + word + QLatin1Char('%')
                                       : QLatin1Char('%') + s.text + QLatin1Char('%');
        if (s.persons) {
            // The companies whose name or contact person holds the word, and
            // those of the contacts who do, each found by its trigram index;
            // the whole text is then tested.
            personRows(QStringLiteral("cname ILIKE ? OR pname ILIKE ?"), {pattern, pattern}, pattern, false);
            return true;
        }
        ReadTextRows(db,
                     QStringLiteral("SELECT %1 FROM company WHERE cname ILIKE ? AND %2 ORDER BY cname")
                         .arg(s.columns, s.where),
                     QVariantList{pattern} + s.binds, rows, error, stale);
        return true;
    }
    // Otherwise the walk goes on after the last of those names.
    if (stale && stale())
        return true;
    QList<QStringList> rest;
    if (!ReadTextRows(
            db,
            QStringLiteral("SELECT %1 FROM company WHERE cname > ? AND %2 ORDER BY %3 LIMIT ?")
                .arg(s.columns, s.where, nameSearchOrder()),
            QVariantList{end} + s.binds + QVariantList{s.count - first.size()}, &rest, error, stale))
        return true;
    *rows = first + rest;
    return true;
}

QString PostgresBackend::nameSearchOrder() const
{
    // The lower-cased name that follows it in the walk index (the same for
    // the same name) makes the walk read that index, even where an older
    // copy of the program has added the narrower one it used.
    return QStringLiteral("cname, %1").arg(foldedPrefix(QStringLiteral("cname")));
}

QString PostgresBackend::containsTest(const QString &column) const
{
    // ILIKE lower-cases the text and the pattern and compares them as LIKE
    // does: the same test, on the text the walk index keeps lower-cased.
    return QStringLiteral("%1 LIKE lower(?)").arg(foldOf(column.toLower()));
}

bool PostgresBackend::hasIndex(QSqlDatabase &db, const QString &name) const
{
    return FindsRow(db, QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?"), name.toLower());
}

bool PostgresBackend::hasContainmentIndex(QSqlDatabase &db) const
{
    return hasIndex(db, QStringLiteral("company_cname_trgm"));
}

bool PostgresBackend::hasPersonIndex(QSqlDatabase &db) const
{
    return hasIndex(db, QStringLiteral("company_pname_trgm")) && hasIndex(db, QStringLiteral("contacts_pname_trgm"));
}

void PostgresBackend::addPersonIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const
{
    if (ReadNumber(db, QStringLiteral("SELECT count(*) FROM pg_class WHERE oid = to_regclass('contacts')")) != 1)
        return;
    if (progress)
        progress(0, 0);
    RunOptional(db, [&] {
        return (FindsRow(db, QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = ?"),
                         QStringLiteral("pg_trgm")) ||
                RunStatement(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"))) &&
               (hasIndex(db, QStringLiteral("company_pname_trgm")) ||
                RunStatement(
                    db, QStringLiteral("CREATE INDEX company_pname_trgm ON company USING gin (pname gin_trgm_ops) %1").arg(kGinWrites))) &&
               (hasIndex(db, QStringLiteral("contacts_pname_trgm")) ||
                RunStatement(
                    db, QStringLiteral("CREATE INDEX contacts_pname_trgm ON contacts USING gin (pname gin_trgm_ops) %1").arg(kGinWrites)));
    });
}

bool PostgresBackend::hasWalkIndex(QSqlDatabase &db) const
{
    return hasIndex(db, QStringLiteral("company_cname_fold")) && hasShortTextIndex(db) &&
           ReadNumber(db, QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN (%1) AND relkind = 'i' AND "
                                         "NOT coalesce(reloptions @> ARRAY['fastupdate=off'], false)")
                              .arg(kSearchGinIndexes)) == 0;
}

bool PostgresBackend::hasShortTextIndex(QSqlDatabase &db) const
{
    return hasIndex(db, QStringLiteral("company_cname_grams")) && hasIndex(db, QStringLiteral("company_pname_grams"));
}

void PostgresBackend::addWalkIndex(QSqlDatabase &db) const
{
    // The walk of the names in order reads the columns the searches show,
    // and the lower-cased names and contact persons they test, from the
    // index itself, not from the table's rows; it takes the place of the
    // index that held the columns alone. The index of the parts of one and
    // two characters of each name and person finds the few that hold such
    // a text.
    if (!hasIndex(db, QStringLiteral("company_cname_fold")))
        RunOptional(db, [&] {
            return RunStatement(db, QStringLiteral("CREATE INDEX company_cname_fold ON company (cname, %1, %2) "
                                                   "INCLUDE (id, cacct, pname, ptel)")
                                        .arg(foldedPrefix(QStringLiteral("cname")),
                                             foldedPrefix(QStringLiteral("pname")))) &&
                   (!hasIndex(db, QStringLiteral("company_cname_search")) ||
                    RunStatement(db, QStringLiteral("DROP INDEX company_cname_search")));
        });
    // The search indexes of an older copy kept the names written since their
    // last vacuum in a list of their own, which every search read through
    // whole (up to 4 MB, 9 ms at 256 pages) and a save now and then merged
    // into the index: they now take each write as it comes.
    QList<QStringList> pending;
    QString unread;
    ReadTextRows(db,
                 QStringLiteral("SELECT quote_ident(relname) FROM pg_class WHERE relname IN (%1) AND relkind = 'i' "
                                "AND NOT coalesce(reloptions @> ARRAY['fastupdate=off'], false)")
                     .arg(kSearchGinIndexes),
                 {}, &pending, &unread);
    for (const QStringList &index : std::as_const(pending))
        RunOptional(db, [&] {
            return RunStatement(db, QStringLiteral("ALTER INDEX %1 SET (fastupdate = off)").arg(index.first())) &&
                   RunStatement(db, QStringLiteral("SELECT gin_clean_pending_list('%1'::regclass)").arg(index.first()));
        });
    for (const char *column : {"cname", "pname"}) {
        const QString name = QStringLiteral("company_%1_grams").arg(QLatin1String(column));
        if (!hasIndex(db, name))
            RunOptional(db, [&] {
                return RunStatement(db, QStringLiteral("CREATE INDEX %1 ON company USING gin (%2) %3")
                                            .arg(name, gramsOf(QLatin1String(column)), kGinWrites));
            });
    }
}

void PostgresBackend::addContainmentIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const
{
    if (progress)
        progress(0, 0);
    RunOptional(db, [&] {
        return RunStatement(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")) &&
               RunStatement(
                   db, QStringLiteral("CREATE INDEX company_cname_trgm ON company USING gin (cname gin_trgm_ops) %1").arg(kGinWrites));
    });
}

bool PostgresBackend::hasLineKey(QSqlDatabase &db) const
{
    return hasIndex(db, QStringLiteral("history_lines"));
}

bool PostgresBackend::addLineKey(QSqlDatabase &db, QString *error) const
{
    // The number is the server's own (the users who write lines need no
    // right to a sequence of theirs); the lines stored before are numbered
    // as the table holds them, which is the order they were shown in.
    for (const QString &step :
         {QStringLiteral("SET LOCAL client_min_messages = warning"),
          QStringLiteral("ALTER TABLE history ADD COLUMN IF NOT EXISTS hline bigint GENERATED BY DEFAULT AS IDENTITY"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS history_lines ON history (rid, htime, hline)"),
          QStringLiteral("DROP INDEX IF EXISTS history_rid")})
        if (!RunStatement(db, step, error))
            return false;
    return true;
}

bool PostgresBackend::rowCountSteps(QSqlDatabase &db, QStringList *steps, QString *error) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT quote_ident(current_schema())")) || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    const QString schema = q.value(0).toString();
    // The drops of what is not there are no news.
    *steps << QStringLiteral("SET LOCAL client_min_messages = warning");
    for (const CountedTable &t : RowCountedTables)
        for (const char *kind : kTriggers)
            *steps << QStringLiteral("DROP TRIGGER IF EXISTS row_counts_%1_%2 ON %1")
                          .arg(QString::fromLatin1(t.table).toLower(), QLatin1String(kind));
    *steps << QStringLiteral("DROP TABLE IF EXISTS ROW_COUNTS");
    *steps << QStringLiteral(
        "CREATE TABLE row_counts (tname text NOT NULL, cacct text, named integer NOT NULL, n bigint NOT NULL)");
    *steps << QStringLiteral("CREATE INDEX row_counts_key ON row_counts (tname, cacct)");
    // The triggers lock each table against writers until the end of the
    // transaction, so that the rows counted next are all the rows there are.
    for (const CountedTable &t : RowCountedTables) {
        *steps << rowCountFunction(t, schema);
        for (const char *kind : kTriggers)
            *steps << rowCountTrigger(t, kind);
    }
    return true;
}

bool PostgresBackend::mirrorTriggerSteps(QSqlDatabase &db, const QString &name, const QString &table,
                                         const QStringList &columns,
                                         const std::function<QString(const QString &)> &onInsert,
                                         const std::function<QString(const QString &)> &onDelete, QStringList *steps,
                                         QString *error) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT quote_ident(current_schema())")) || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    const QString schema = q.value(0).toString();
    const QString prefix = schema + QLatin1Char('.');
    const QString lname = name.toLower(), ltable = table.toLower();
    QStringList changed;
    for (const QString &c : columns)
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(c.toLower());
    *steps << QStringLiteral("SET LOCAL client_min_messages = warning");
    for (const char *kind : {"ai", "au", "ad"})
        *steps << QStringLiteral("DROP TRIGGER IF EXISTS %1_%2 ON %3").arg(lname, QLatin1String(kind), ltable);
    // As the kept row counts: run as the owner of the tables written, which
    // are named with their schema, on the server's own functions alone.
    *steps << QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2_sync() RETURNS trigger LANGUAGE plpgsql "
                             "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$ BEGIN "
                             "IF TG_OP <> 'INSERT' THEN %3 END IF; "
                             "IF TG_OP <> 'DELETE' THEN %4 END IF; "
                             "RETURN NULL; END $body$")
                  .arg(schema, lname, onDelete(prefix), onInsert(prefix));
    *steps << QStringLiteral("CREATE TRIGGER %1_ai AFTER INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1_sync()")
                  .arg(lname, ltable);
    *steps << QStringLiteral("CREATE TRIGGER %1_au AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION "
                             "%1_sync()")
                  .arg(lname, columns.join(QStringLiteral(", ")).toLower(), ltable,
                       changed.join(QStringLiteral(" OR ")));
    *steps << QStringLiteral("CREATE TRIGGER %1_ad AFTER DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1_sync()")
                  .arg(lname, ltable);
    return true;
}

bool PostgresBackend::pauseMirrorTriggers(QSqlDatabase &db, const QString &name, const QString &table,
                                          QStringList *paused) const
{
    // Disabled inside the writer's transaction, which holds the table against
    // other writers already (the lock this takes is that same one, so
    // readers go on); other connections see the triggers enabled throughout,
    // and a rollback enables them again. Only the table's owner may do it.
    paused->clear();
    QList<QStringList> rows;
    QString error;
    if (!ReadTextRows(db,
                      QStringLiteral("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal AND tgrelid = "
                                     "to_regclass(?) AND substr(tgname, 1, ?) = ? AND tgenabled = 'O' ORDER BY tgname"),
                      {table.toLower(), int(name.size()) + 1, name.toLower() + QLatin1Char('_')}, &rows, &error) ||
        rows.isEmpty())
        return false;
    QStringList names;
    for (const QStringList &row : rows)
        names << row.value(0);
    const bool disabled = RunOptional(db, [&] {
        for (const QString &trigger : names)
            if (!RunStatement(db, QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER \"%2\"").arg(table.toLower(), trigger)))
                return false;
        return true;
    });
    if (disabled)
        *paused = names;
    return disabled;
}

SqlStatus PostgresBackend::resumeMirrorTriggers(QSqlDatabase &db, const QString &table,
                                                const QStringList &paused) const
{
    QString error;
    for (const QString &trigger : paused)
        if (!RunStatement(db, QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER \"%2\"").arg(table.toLower(), trigger),
                          &error))
            return SqlStatus::failure(error);
    return {};
}

qint64 PostgresBackend::mirrorTriggerCount(QSqlDatabase &db, const QString &name, const QString &table) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgrelid = to_regclass(?) "
                             "AND substr(tgname, 1, ?) = ?"));
    q.addBindValue(table.toLower());
    q.addBindValue(int(name.size()) + 1);
    q.addBindValue(name.toLower() + QLatin1Char('_'));
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

bool PostgresBackend::hasRowCounts(QSqlDatabase &db) const
{
    return ReadNumber(db, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgname LIKE "
                                         "'row\\_counts\\_%' AND tgrelid IN (to_regclass('company'), "
                                         "to_regclass('sales')) AND to_regclass('row_counts') IS NOT NULL")) ==
           qint64(std::size(RowCountedTables) * std::size(kTriggers));
}

void PostgresBackend::foldRowCounts(QSqlDatabase &db) const
{
    // Only when there are more than a few lines: what the other programs'
    // triggers add meanwhile stays beside the sum. A user who may not change
    // row_counts leaves it to the next one.
    if (ReadNumber(db, QStringLiteral("SELECT count(*) FROM row_counts")) <= 64 || !db.transaction())
        return;
    if (RunStatement(db, QStringLiteral("WITH gone AS (DELETE FROM row_counts RETURNING tname, cacct, named, n) "
                                        "INSERT INTO row_counts (tname, cacct, named, n) SELECT tname, cacct, named, "
                                        "sum(n) FROM gone GROUP BY tname, cacct, named HAVING sum(n) <> 0")) &&
        db.commit())
        return;
    db.rollback();
}

bool PostgresBackend::readCatalogue(const QSqlDatabase &db, const QStringList &required,
                                    QHash<QString, QSet<QString>> *present, QSqlError *error) const
{
    Q_UNUSED(required);
    // The rows of information_schema's tables and columns, read from the
    // catalogue itself with the same conditions (the tables, views, foreign
    // and partitioned tables the user owns or holds a right on, and their
    // columns that the user may use): the views of information_schema take
    // about 30 ms to answer, the catalogue about 1 ms.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT c.relname, a.attname FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "AND (pg_has_role(c.relowner, 'USAGE') "
            "OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES')) "
            "WHERE c.relkind IN ('r', 'v', 'f', 'p') AND n.nspname = ANY (current_schemas(false)) "
            "AND (pg_has_role(c.relowner, 'USAGE') "
            "OR has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER') "
            "OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))"))) {
        *error = q.lastError();
        return false;
    }
    while (q.next()) {
        QSet<QString> &columns = (*present)[q.value(0).toString().toLower()];
        if (!q.value(1).isNull())
            columns.insert(q.value(1).toString().toLower());
    }
    return true;
}

SqlStatus PostgresBackend::writeBackup(const QString &target) const
{
    Q_UNUSED(target);
    return SqlStatus::failure(
        QCoreApplication::translate("PostgresBackend", "The database is kept on a database server; it is backed up with the server's own tools."));
}

QString PostgresBackend::objectTextOf(const QList<std::pair<QString, QString>> &members) const
{
    // A function takes at most 100 arguments: a long row joins objects of
    // fifty members each.
    constexpr int kPart = 50;
    QStringList parts;
    for (qsizetype first = 0; first < members.size(); first += kPart) {
        QStringList args;
        for (qsizetype i = first; i < std::min(members.size(), first + kPart); ++i)
            args << textLiteral(members.at(i).first) << members.at(i).second;
        parts << QStringLiteral("jsonb_build_object(%1)").arg(args.join(QStringLiteral(", ")));
    }
    if (parts.isEmpty())
        return QStringLiteral("'{}'");
    return QStringLiteral("(%1)::text").arg(parts.join(QStringLiteral(" || ")));
}

QString PostgresBackend::deleteIntoSql(const QList<NamedDelete> &deletes, const QString &insert) const
{
    // Each delete a part of the statement's WITH, which the server runs to
    // its end whether or not the insert reads it; every part sees the rows
    // as they were when the statement began.
    QStringList parts;
    for (const NamedDelete &d : deletes)
        parts << QStringLiteral("%1 AS (DELETE FROM %2 WHERE %3 RETURNING *)").arg(d.name, d.table, d.condition);
    return QStringLiteral("WITH %1 %2").arg(parts.join(QStringLiteral(", ")), insert);
}
