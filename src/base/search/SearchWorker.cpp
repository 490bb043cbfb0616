#include "base/search/SearchWorker.h"

#include "base/db/Backend.h"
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

// What the plan knows of each search connection.
struct ConnectionState {
    bool known = false;
    bool containment = false;
    std::optional<SearchPath> steered;  // where its planner is steered
    int limit = SearchContainmentLimit; // the containment index's share, for the table's size
    qint64 rows = 0;                    // the table's size, about
    QElapsedTimer measured;
};
thread_local QHash<QString, ConnectionState> t_connections;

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
            // A server connection that went away is opened again first.
            DbConnection();
            m_stopping = false;
            m_thread = std::thread([this] { loop(); });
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
        std::shared_ptr<StatementStop> slow;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
            m_tick.notify_all();
            // A statement under way is not waited for.
            if (m_running && m_stop) {
                if (m_stop->immediate())
                    m_stop->stop();
                else
                    slow = m_stop;
            }
        }
        if (slow)
            slow->stop();
        if (m_thread.joinable())
            m_thread.join();
        if (m_watch.joinable())
            m_watch.join();
        std::lock_guard lock(m_mutex);
        m_stop.reset();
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

    void loop()
    {
        {
            // A connection of its own with the shared connection's settings.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(DbConnectionName, kConnection);
            const bool open = db.open();
            const QString openError = open ? QString() : db.lastError().text();
            if (open) {
                const Backend &backend = BackendOf(db);
                // What stops its statements from another thread.
                std::shared_ptr<StatementStop> stop = backend.statementStop(db);
                {
                    std::lock_guard lock(m_mutex);
                    m_stop = stop;
                }
                backend.tuneSearchConnection(db);
            }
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
                if (m_stop)
                    m_stop->release();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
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
            if (!m_stop)
                continue;
            // A stop that waits for the network is sent here, never on the
            // window's thread, and without the lock.
            if (m_stop->immediate()) {
                m_stop->stop();
            } else {
                const std::shared_ptr<StatementStop> stop = m_stop;
                lock.unlock();
                stop->stop();
                lock.lock();
            }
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
    std::shared_ptr<StatementStop> m_stop;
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
    const Backend &backend = BackendOf(db);
    ConnectionState &state = t_connections[db.connectionName() + QLatin1Char('|') + backend.name() +
                                           QLatin1Char('|') + db.hostName() + QLatin1Char('|') + db.databaseName()];
    if (!state.known) {
        state.known = true;
        state.containment = HasContainmentIndex(db);
    }
    if (!state.measured.isValid() || state.measured.elapsed() > 60000) {
        // How many names found by the containment index are worth reading
        // and ordering: reading k of N names costs about k row reads; walking
        // the name index to a first page about SearchFirstPage * N / k index
        // steps, a few times cheaper each. The two meet near sqrt(2N).
        state.rows = backend.companyRowsAbout(db);
        state.limit = std::clamp(static_cast<int>(std::sqrt(2.0 * static_cast<double>(state.rows))), SearchFirstPage,
                                 SearchContainmentLimit);
        state.measured.start();
    }
    QString where;
    Binds binds;
    switch (s.kind) {
    case SearchQuery::Kind::Name:
        where = backend.namedCompanyCondition();
        if (!s.text.isEmpty()) {
            where += QStringLiteral(" AND CNAME %1 ?").arg(backend.likeOperator());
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

    // A text of three characters or more that few names contain: the
    // containment index finds them, and they are ordered by name.
    const QStringList runs = indexedRuns(s.text);
    if (offset == 0 && s.kind == SearchQuery::Kind::Name && state.containment && !runs.isEmpty()) {
        const NameSearch search{s.columns, where, binds, s.text, runs, count, state.limit, state.rows};
        if (SearchPath path; backend.containmentFirstPage(db, &state.steered, search, rows, error, stale, &path))
            return path;
        if (stale && stale())
            return SearchPath::NameOrder;
    }

    // Otherwise the ordered index is walked and a page is read.
    backend.steerSearch(db, &state.steered, SearchPath::NameOrder);
    QString sql = QStringLiteral("SELECT %1 FROM COMPANY").arg(s.columns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY CNAME LIMIT ? OFFSET ?");
    binds << count << offset;
    ReadTextRows(db, sql, binds, rows, error, stale);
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
