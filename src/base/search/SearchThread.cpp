#include "base/search/SearchThread.h"

#include "base/db/Sql.h"
#include "base/models/SearchModel.h"
#include "base/time/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kConnection = QStringLiteral("SearchConnection");

using Task = SearchTask;

SearchTestHooks &hooks()
{
    static SearchTestHooks h;
    return h;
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
        m_stopsDone.notify_all();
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
            m_stopsDone.notify_all();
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
            m_stopsDone.notify_all();
            // A statement under way is not waited for.
            if (m_running)
                slow = StopNowOrLater(m_stop);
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

    // Whether rows of a model's newest search are still to come.
    bool anyBusy()
    {
        std::lock_guard lock(m_mutex);
        for (SearchModel *m : std::as_const(m_models))
            if (m->busy())
                return true;
        return false;
    }

    // Rows still to come are given up (the thread was stopped).
    void stopWaiting()
    {
        std::lock_guard lock(m_mutex);
        for (SearchModel *m : std::as_const(m_models))
            m->stopWaiting();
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

    // Opens the thread's connection with the shared connection's settings;
    // the error when it cannot.
    QString open(QSqlDatabase &db)
    {
        if (!db.isValid())
            db = QSqlDatabase::cloneDatabase(DbConnectionName, kConnection);
        if (!db.open())
            return db.lastError().text();
        const Backend &backend = BackendOf(db);
        // What stops its statements from another thread.
        std::shared_ptr<StatementStop> stop = backend.statementStop(db);
        if (stop && hooks().wrapStop)
            stop = hooks().wrapStop(stop);
        {
            std::lock_guard lock(m_mutex);
            m_stop = stop;
        }
        backend.tuneSearchConnection(db);
        return {};
    }

    void loop()
    {
        {
            // A connection of its own, opened at the first search and again
            // after one that could not open it (a server that went away).
            QSqlDatabase db;
            for (;;) {
                Task t;
                {
                    std::unique_lock lock(m_mutex);
                    const auto woken = [this] { return m_stopping || !m_tasks.empty(); };
                    // A connection left idle is closed: on a server, each
                    // user would otherwise hold one more of the server's
                    // connections for the whole session.
                    if (CloseWhenIdle(lock, m_wake, SearchIdleClose, woken, db, m_stop))
                        continue;
                    m_wake.wait(lock, woken);
                    if (m_stopping)
                        break;
                    t = m_tasks.front();
                    m_tasks.pop_front();
                }
                if (stale(t))
                    continue;
                if (!db.isOpen()) {
                    if (const QString error = open(db); !error.isEmpty()) {
                        send(t, {}, true, SearchPath::NameOrder, error);
                        continue;
                    }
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
                m_stop.reset();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }

    // A stop can reach the server while it is between two statements, where
    // it is lost: a stale statement is stopped again until it ends. A stop
    // is under way from the moment it is sent until its call returns: while
    // it is, it may land on whatever statement the connection runs by then,
    // the newest one too (a server takes it a moment later); once it has
    // returned, the database has it, and it stops no statement sent after.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            m_tick.wait_for(lock, std::chrono::milliseconds(10));
            if (!m_running || m_latest.value(m_runningModel) == m_runningTicket)
                continue;
            if (!m_stop)
                continue;
            ++m_stopsSent;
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
            ++m_stopsLanded;
            m_stopsDone.notify_all();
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
        // A search read again in place reads as many rows as it showed.
        const int count = t.count > 0 ? t.count : SearchFirstPage;
        SearchPath path = SearchPath::NameOrder;
        for (int attempt = 0;; ++attempt) {
            quint64 sent = 0;
            bool underWay = false;
            {
                std::lock_guard lock(m_mutex);
                sent = m_stopsSent;
                underWay = m_stopsSent != m_stopsLanded;
            }
            rows.clear();
            error.clear();
            if (hooks().before)
                hooks().before(t, attempt);
            path = RunSearchQuery(db, t.query, t.offset, count, &rows, &error, [this, &t] { return stale(t); });
            if (hooks().after)
                hooks().after(t, attempt, &error);
            if (error.isEmpty() || !mayRunAgain(t, sent, underWay))
                break;
        }
        if (!error.isEmpty())
            send(t, {}, true, path, error);
        else if (path == SearchPath::Containment)
            send(t, rows, true, path, QString());
        else
            send(t, rows, rows.size() < count, path, QString());
    }

    // Whether a search that failed is run again: when a stop meant for an
    // earlier statement was under way while it ran, that stop may be what
    // ended it, however late it reached the database. It runs again once
    // every stop under way has landed; no stop is sent for a statement
    // that is not stale, so the next run meets none, and a failure of the
    // database itself is reported after one more run. A search made stale
    // meanwhile is not run again.
    bool mayRunAgain(const Task &t, quint64 sentBefore, bool underWayBefore)
    {
        std::unique_lock lock(m_mutex);
        if (!underWayBefore && m_stopsSent == sentBefore)
            return false;
        const auto over = [this, &t] { return m_stopping || m_latest.value(t.model) != t.ticket; };
        m_stopsDone.wait(lock, [this, &over] { return over() || m_stopsSent == m_stopsLanded; });
        return !over();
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
    // The stops sent for stale statements, and those whose call returned;
    // the two differ while a stop is under way.
    quint64 m_stopsSent = 0;
    quint64 m_stopsLanded = 0;
    std::condition_variable m_stopsDone;
    std::shared_ptr<StatementStop> m_stop;
};

} // namespace

void AddSearchModel(quint64 id, SearchModel *model)
{
    Worker::instance().add(id, model);
}

void RemoveSearchModel(quint64 id)
{
    Worker::instance().remove(id);
}

void PostSearch(const SearchTask &task)
{
    Worker::instance().post(task);
}

void WaitForSearches(int timeoutMs)
{
    ProcessEventsWhile([] { return Worker::instance().anyBusy(); }, timeoutMs);
}

void SetSearchTestHooks(const SearchTestHooks &h)
{
    hooks() = h;
}

void StopSearches()
{
    Worker::instance().stop();
    Worker::instance().stopWaiting();
}
