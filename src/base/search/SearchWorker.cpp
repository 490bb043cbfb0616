#include "base/search/SearchWorker.h"

#include "base/search/SearchIndex.h"
#include "base/db/Sql.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#ifdef VANTORA_SQLITE_INTERRUPT
#include <sqlite3.h>
#endif
#ifdef VANTORA_PG_CANCEL
#include <libpq-fe.h>
#endif

namespace {

const QString kConnection = QStringLiteral("SearchConnection");

// One request to the search thread: the first page of a search, or a later one.
struct Task {
    bool more = false;
    quint64 model = 0;
    quint64 ticket = 0;
    SearchQuery query;
    int offset = 0;
    int count = 0;
};

// The shared connection's settings, taken on the window's thread.
struct Connection {
    QString driver, database, host, user, password, options;
    int port = -1;
};

// The parts of a LIKE text between its wildcards "%" and "_".
QStringList literalRuns(const QString &text)
{
    QStringList runs;
    QString run;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            if (!run.isEmpty())
                runs << run;
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The runs of three characters or more: what the trigram index can look up.
QStringList indexedRuns(const QString &text)
{
    QStringList out;
    for (const QString &r : literalRuns(text))
        if (r.size() >= 3)
            out << r;
    return out;
}

// On the server, the planner is told which index to walk; each connection
// keeps the last choice.
enum class Mode { Unset, NameOrder, Containment };
struct ConnectionState {
    bool known = false;
    bool containment = false;
    Mode mode = Mode::Unset;
    int limit = SearchContainmentLimit; // the containment index's share, for the table's size
    qint64 rows = 0;                    // the table's size, about
    QElapsedTimer measured;
};

// The number of companies, about, from the database's own count.
qint64 tableRows(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    qint64 rows = -1;
    if (db.driverName() == QLatin1String("QPSQL")) {
        if (q.exec(QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE relname = 'company'")) && q.next())
            rows = q.value(0).toLongLong();
        if (rows <= 0 && q.exec(QStringLiteral("SELECT count(*) FROM company")) && q.next())
            rows = q.value(0).toLongLong();
    } else if (q.exec(QStringLiteral("SELECT max(rowid) FROM COMPANY")) && q.next()) {
        rows = q.value(0).toLongLong();
    }
    return std::max<qint64>(rows, 0);
}
thread_local QHash<QString, ConnectionState> t_connections;

void setMode(QSqlDatabase &db, ConnectionState &state, Mode mode)
{
    if (db.driverName() != QLatin1String("QPSQL") || mode == state.mode)
        return;
    QSqlQuery q(db);
    const bool set = q.exec(
        mode == Mode::NameOrder
            ? QStringLiteral("SET enable_bitmapscan = off; SET enable_seqscan = off; SET enable_indexscan = on")
            : QStringLiteral("SET enable_indexscan = off; SET enable_seqscan = off; SET enable_bitmapscan = on"));
    // A statement stopped half way leaves the choice unknown.
    state.mode = set ? mode : Mode::Unset;
}

bool readRows(QSqlDatabase &db, const QString &sql, const Binds &binds, QList<QStringList> *rows, QString *error,
              const std::function<bool()> &stale = {})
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
    while (q.next()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i).toString();
        rows->append(row);
    }
    return true;
}

class Worker
{
public:
    static Worker &instance()
    {
        static Worker *w = new Worker;
        return *w;
    }

    void add(quint64 id, SearchModel *model)
    {
        std::lock_guard lock(m_mutex);
        m_models.insert(id, model);
    }

    void remove(quint64 id)
    {
        std::lock_guard lock(m_mutex);
        m_models.remove(id);
        m_latest.remove(id);
        dropPending(id);
    }

    void post(const Task &task)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            const QSqlDatabase db = DbConnection();
            Connection c{db.driverName(), db.databaseName(),   db.hostName(), db.userName(),
                         db.password(),   db.connectOptions(), db.port()};
            m_stopping = false;
            m_thread = std::thread([this, c] { loop(c); });
            m_watch = std::thread([this] { watch(); });
            static bool registered = false;
            if (!registered) {
                registered = true;
                qAddPostRoutine(StopSearches);
            }
        }
        if (!task.more) {
            // A newer search of the same grid makes the pending ones stale,
            // and the one under way is stopped.
            dropPending(task.model);
            m_latest.insert(task.model, task.ticket);
            if (m_running && m_runningModel == task.model)
                interrupt();
        }
        m_tasks.push_back(task);
        m_wake.notify_one();
    }

    void stop()
    {
        void *cancel = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
            m_tick.notify_all();
            // A statement under way is not waited for.
            if (m_running) {
#ifdef VANTORA_SQLITE_INTERRUPT
                if (m_sqlite)
                    sqlite3_interrupt(static_cast<sqlite3 *>(m_sqlite));
#endif
                cancel = m_cancel;
            }
        }
#ifdef VANTORA_PG_CANCEL
        if (cancel) {
            char reason[256];
            PQcancel(static_cast<PGcancel *>(cancel), reason, sizeof reason);
        }
#endif
        Q_UNUSED(cancel);
        if (m_thread.joinable())
            m_thread.join();
        if (m_watch.joinable())
            m_watch.join();
        std::lock_guard lock(m_mutex);
#ifdef VANTORA_PG_CANCEL
        if (m_cancel)
            PQfreeCancel(static_cast<PGcancel *>(m_cancel));
#endif
        m_cancel = nullptr;
        m_tasks.clear();
        m_stopping = false;
    }

private:
    void dropPending(quint64 id)
    {
        for (auto it = m_tasks.begin(); it != m_tasks.end();)
            it = it->model == id ? m_tasks.erase(it) : it + 1;
    }

    bool stale(const Task &t)
    {
        std::lock_guard lock(m_mutex);
        return m_latest.value(t.model) != t.ticket;
    }

    void send(const Task &t, const QList<QStringList> &rows, bool atEnd, SearchPath path, const QString &error)
    {
        std::lock_guard lock(m_mutex);
        if (m_latest.value(t.model) != t.ticket)
            return;
        SearchModel *model = m_models.value(t.model);
        if (!model)
            return;
        // A model destroyed before this arrives takes the call with it.
        QMetaObject::invokeMethod(
            model,
            [model, ticket = t.ticket, rows, first = !t.more, atEnd, path, error] {
                model->deliver(ticket, rows, first, atEnd, path, error);
            },
            Qt::QueuedConnection);
    }

    void loop(const Connection &c)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(c.driver, kConnection);
            db.setDatabaseName(c.database);
            db.setHostName(c.host);
            db.setUserName(c.user);
            db.setPassword(c.password);
            db.setConnectOptions(c.options);
            db.setPort(c.port);
            const bool open = db.open();
            const QString openError = open ? QString() : db.lastError().text();
            if (open)
                keepHandle(db);
            // On the server: short statements, planned for a first page, on
            // this connection alone.
            if (open && c.driver == QLatin1String("QPSQL"))
                QSqlQuery(db).exec(QStringLiteral("SET jit = off; SET max_parallel_workers_per_gather = 0"));
            for (;;) {
                Task t;
                {
                    std::unique_lock lock(m_mutex);
                    m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                    if (m_stopping)
                        break;
                    t = m_tasks.front();
                    m_tasks.pop_front();
                }
                if (stale(t))
                    continue;
                if (!open) {
                    send(t, {}, true, SearchPath::NameOrder, openError);
                    continue;
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_running = true;
                    m_runningModel = t.model;
                    m_runningTicket = t.ticket;
                }
                run(db, t);
                std::lock_guard lock(m_mutex);
                m_running = false;
            }
            {
                std::lock_guard lock(m_mutex);
                m_sqlite = nullptr;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }

    // The connection's own handle, to stop a statement from another thread.
    void keepHandle(QSqlDatabase &db)
    {
        const QVariant h = db.driver()->handle();
        std::lock_guard lock(m_mutex);
#ifdef VANTORA_SQLITE_INTERRUPT
        if (qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<void *const *>(h.constData());
#endif
#ifdef VANTORA_PG_CANCEL
        if (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0)
            m_cancel = PQgetCancel(*static_cast<PGconn *const *>(h.constData()));
#endif
        Q_UNUSED(h);
    }

    // A stop can reach the server while it is between two statements, where
    // it is lost: a stale statement is stopped again until it ends.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            m_tick.wait_for(lock, std::chrono::milliseconds(10));
            if (!m_running || m_latest.value(m_runningModel) == m_runningTicket)
                continue;
            ++m_interrupts;
#ifdef VANTORA_SQLITE_INTERRUPT
            if (m_sqlite)
                sqlite3_interrupt(static_cast<sqlite3 *>(m_sqlite));
#endif
#ifdef VANTORA_PG_CANCEL
            // The server's stop is a message on a connection of its own: it
            // is sent here, never on the window's thread, and without the
            // lock. The cancel object lives until this thread has ended.
            if (void *cancel = m_cancel) {
                lock.unlock();
                char reason[256];
                PQcancel(static_cast<PGcancel *>(cancel), reason, sizeof reason);
                lock.lock();
            }
#endif
        }
    }

    // Called with the lock held, while a stale statement runs: the watch
    // thread stops it at once.
    void interrupt()
    {
        m_tick.notify_all();
    }

    void run(QSqlDatabase &db, const Task &t)
    {
        QList<QStringList> rows;
        QString error;
        const int count = t.more ? t.count : SearchFirstPage;
        const auto interrupts = [this] {
            std::lock_guard lock(m_mutex);
            return m_interrupts;
        };
        // A stop meant for an earlier statement (the server takes it a
        // moment later, maybe after statements stopped before they ran) is
        // no failure of this one: it runs again.
        const quint64 start = interrupts();
        SearchPath path = RunSearchQuery(db, t.query, t.offset, count, &rows, &error, [this, &t] { return stale(t); });
        for (int again = 0; again < 3 && !error.isEmpty() && !stale(t) && interrupts() != m_interruptsBeforeLastRead;
             ++again) {
            rows.clear();
            error.clear();
            path = RunSearchQuery(db, t.query, t.offset, count, &rows, &error, [this, &t] { return stale(t); });
        }
        if (error.isEmpty())
            m_interruptsBeforeLastRead = start;
        if (!error.isEmpty())
            send(t, {}, true, path, error);
        else if (path == SearchPath::Containment)
            send(t, rows, true, path, QString());
        else
            send(t, rows, rows.size() < count, path, QString());
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_tick;
    std::deque<Task> m_tasks;
    QHash<quint64, SearchModel *> m_models;
    QHash<quint64, quint64> m_latest;
    bool m_stopping = false;
    std::thread m_thread;
    // The statement under way, and what stops it.
    bool m_running = false;
    quint64 m_runningModel = 0;
    quint64 m_runningTicket = 0;
    std::thread m_watch;
    quint64 m_interrupts = 0;
    // The stops sent before the last search that read its rows began (the
    // search thread's own).
    quint64 m_interruptsBeforeLastRead = 0;
    void *m_sqlite = nullptr;
    void *m_cancel = nullptr;
};

std::atomic<quint64> g_nextModel{1};
QSet<SearchModel *> g_models; // on the window's thread

} // namespace

SearchModel::SearchModel(const QStringList &captions, QObject *parent)
    : QAbstractTableModel(parent), m_id(g_nextModel++), m_captions(captions)
{
    g_models.insert(this);
    Worker::instance().add(m_id, this);
}

SearchModel::~SearchModel()
{
    g_models.remove(this);
    Worker::instance().remove(m_id);
}

void SearchModel::search(const SearchQuery &query)
{
    m_query = query;
    ++m_ticket;
    m_waitingFirst = true;
    m_waitingMore = false;
    Worker::instance().post(Task{false, m_id, m_ticket, query, 0, SearchFirstPage});
}

bool SearchModel::busy() const
{
    return m_waitingFirst || m_waitingMore;
}

int SearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant SearchModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const QStringList &row = m_rows.at(index.row());
    return index.column() < row.size() ? row.at(index.column()) : QString();
}

QVariant SearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_captions.size() ? m_captions.at(section) : QVariant();
    return section + 1;
}

bool SearchModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_waitingFirst && !m_waitingMore && !m_atEnd;
}

void SearchModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_waitingMore = true;
    Worker::instance().post(Task{true, m_id, m_ticket, m_query, static_cast<int>(m_rows.size()), SearchPage});
}

void SearchModel::deliver(quint64 ticket, const QList<QStringList> &rows, bool first, bool atEnd, SearchPath path,
                          const QString &error)
{
    if (ticket != m_ticket)
        return;
    if (first) {
        beginResetModel();
        m_rows = error.isEmpty() ? rows : QList<QStringList>();
        m_atEnd = atEnd || !error.isEmpty();
        m_path = path;
        m_waitingFirst = false;
        m_waitingMore = false;
        endResetModel();
        emit searched(error.isEmpty(), error);
        return;
    }
    m_waitingMore = false;
    m_atEnd = atEnd || !error.isEmpty();
    if (!error.isEmpty() || rows.isEmpty())
        return;
    const int from = static_cast<int>(m_rows.size());
    beginInsertRows({}, from, from + static_cast<int>(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
}

SearchPath RunSearchQuery(QSqlDatabase db, const SearchQuery &s, int offset, int count, QList<QStringList> *rows,
                          QString *error, const std::function<bool()> &stale)
{
    ConnectionState &state = t_connections[db.connectionName() + QLatin1Char('|') + db.driverName() + QLatin1Char('|') +
                                           db.hostName() + QLatin1Char('|') + db.databaseName()];
    if (!state.known) {
        state.known = true;
        state.containment = HasContainmentIndex(db);
    }
    if (!state.measured.isValid() || state.measured.elapsed() > 60000) {
        // How many names found by the containment index are worth reading
        // and ordering: reading k of N names costs about k row reads; walking
        // the name index to a first page about SearchFirstPage * N / k index
        // steps, a few times cheaper each. The two meet near sqrt(2N).
        state.rows = tableRows(db);
        state.limit = std::clamp(static_cast<int>(std::sqrt(2.0 * static_cast<double>(state.rows))), SearchFirstPage,
                                 SearchContainmentLimit);
        state.measured.start();
    }
    const bool server = db.driverName() == QLatin1String("QPSQL");
    const QString like = server ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    QString where;
    Binds binds;
    switch (s.kind) {
    case SearchQuery::Kind::Name:
        where = server ? QStringLiteral("id <> ''") : QStringLiteral("+ID <> ''");
        if (!s.text.isEmpty()) {
            where += QStringLiteral(" AND CNAME %1 ?").arg(like);
            binds << QString(QLatin1Char('%') + s.text + QLatin1Char('%'));
        }
        break;
    case SearchQuery::Kind::Unit:
        where = QStringLiteral("CTBU = ?");
        binds << s.text;
        break;
    case SearchQuery::Kind::All:
        break;
    }
    const QString select = QStringLiteral("SELECT %1 FROM COMPANY").arg(s.columns);

    // A text of three characters or more that few names contain: the
    // containment index finds them, and they are ordered by name.
    const QStringList runs = indexedRuns(s.text);
    if (offset == 0 && s.kind == SearchQuery::Kind::Name && state.containment && !runs.isEmpty()) {
        if (server) {
            // The server's trigram index cannot stop at a first few names, so
            // the first names in order are read first: a text that many of
            // them contain is answered by the walk of the ordered index.
            setMode(db, state, Mode::NameOrder);
            QList<QStringList> first;
            if (!readRows(
                    db,
                    QStringLiteral("SELECT %1 FROM (SELECT id, %1 FROM company ORDER BY cname LIMIT ?) s WHERE %2 "
                                   "ORDER BY cname LIMIT ?")
                        .arg(s.columns, where),
                    QVariantList{SearchServerProbe} + binds + QVariantList{count}, &first, error, stale))
                return SearchPath::NameOrder;
            if (first.size() >= count) {
                *rows = first;
                return SearchPath::NameOrder;
            }
            // Reading the d*N names the trigram index finds costs about three
            // times as much a name as walking the 64/d names in order to a
            // first page: the index is asked below a share of sqrt(21/N).
            const double share = static_cast<double>(first.size()) / SearchServerProbe;
            if (share * share * static_cast<double>(std::max<qint64>(state.rows, 1)) < 21.0) {
                setMode(db, state, Mode::Containment);
                // The index is asked for the longest word of the text alone:
                // a trigram across a blank is in most names, and each one the
                // index reads costs. The whole text is then tested on the rows.
                QString word;
                for (const QString &r : runs)
                    for (const QString &w : r.split(QLatin1Char(' ')))
                        if (w.size() > word.size())
                            word = w;
                QString filtered = where;
                Binds wordBinds = binds;
                if (word.size() >= 3 && !s.text.contains(QLatin1Char('\\')) && word != s.text) {
                    filtered = QStringLiteral("id <> '' AND (cname || '') ILIKE ? AND cname ILIKE ?");
                    wordBinds << QString(QLatin1Char('%') + word + QLatin1Char('%'));
                }
                readRows(db, select + QStringLiteral(" WHERE ") + filtered + QStringLiteral(" ORDER BY CNAME"),
                         wordBinds, rows, error, stale);
                return SearchPath::Containment;
            }
            // Otherwise the walk goes on from the last name the probe read,
            // for the rest of the page, instead of testing those names again.
            // The ordered index gives names that tie in one order each time;
            // as between the pages of a search, a name stored or deleted
            // between the two statements may shift a row at the seam.
            if (stale && stale())
                return SearchPath::NameOrder;
            QList<QStringList> rest;
            if (!readRows(db,
                          QStringLiteral("SELECT %1 FROM (SELECT id, %1 FROM company ORDER BY cname OFFSET ?) s WHERE %2 "
                                         "ORDER BY cname LIMIT ?")
                              .arg(s.columns, where),
                          QVariantList{SearchServerProbe} + binds + QVariantList{count - first.size()}, &rest, error,
                          stale))
                return SearchPath::NameOrder;
            *rows = first + rest;
            return SearchPath::NameOrder;
        } else {
            QStringList phrases;
            for (QString r : runs)
                phrases << QLatin1Char('"') + r.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            const QString match = phrases.join(QStringLiteral(" AND "));
            QList<QStringList> found;
            if (!readRows(db, QStringLiteral("SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT ?").arg(SearchTableName),
                          {match, state.limit + 1}, &found, error, stale))
                return SearchPath::Containment;
            if (found.size() <= state.limit) {
                readRows(db,
                         select +
                             QStringLiteral(" WHERE rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?) AND ")
                                 .arg(SearchTableName) +
                             where + QStringLiteral(" ORDER BY +CNAME, rowid"),
                         QVariantList{match} + binds, rows, error, stale);
                return SearchPath::Containment;
            }
        }
        if (stale && stale())
            return SearchPath::NameOrder;
    }

    // Otherwise the ordered index is walked and a page is read.
    setMode(db, state, Mode::NameOrder);
    QString sql = select;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY CNAME LIMIT ? OFFSET ?");
    binds << count << offset;
    readRows(db, sql, binds, rows, error, stale);
    return SearchPath::NameOrder;
}

void WaitForSearches(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    auto anyBusy = [] {
        for (SearchModel *m : std::as_const(g_models))
            if (m->busy())
                return true;
        return false;
    };
    while (anyBusy() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        if (anyBusy())
            QThread::usleep(200);
    }
}

void StopSearches()
{
    Worker::instance().stop();
    for (SearchModel *m : std::as_const(g_models))
        m->stopWaiting();
}
