#include "base/models/ListSample.h"

#include "base/db/Backend.h"
#include "base/db/Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kConnection = QStringLiteral("ListSampleConnection");

struct Task {
    QObject *receiver = nullptr;
    quint64 ticket = 0;
    QList<SampleStatement> statements;
    std::function<void(const SampleKeys &)> done;
};

class Sampler
{
public:
    static Sampler &instance()
    {
        static Sampler *s = new Sampler;
        return *s;
    }

    quint64 post(QObject *receiver, const QList<SampleStatement> &statements,
                 std::function<void(const SampleKeys &)> done)
    {
        std::shared_ptr<StatementStop> slow;
        quint64 ticket = 0;
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable()) {
                m_stopping = false;
                m_thread = std::thread([this] { loop(); });
                static bool registered = false;
                if (!registered) {
                    registered = true;
                    qAddPostRoutine(StopListSamples);
                }
            }
            ticket = ++m_tickets;
            slow = dropLocked(receiver);
            m_latest.insert(receiver, ticket);
            m_tasks.push_back({receiver, ticket, statements, std::move(done)});
            m_wake.notify_one();
        }
        if (slow)
            slow->stop();
        return ticket;
    }

    void drop(QObject *receiver)
    {
        std::shared_ptr<StatementStop> slow;
        {
            std::lock_guard lock(m_mutex);
            slow = dropLocked(receiver);
            m_latest.remove(receiver);
        }
        if (slow)
            slow->stop();
    }

    bool pending()
    {
        std::lock_guard lock(m_mutex);
        return !m_latest.isEmpty();
    }

    void stop()
    {
        std::shared_ptr<StatementStop> slow;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
            if (m_running)
                slow = StopNowOrLater(m_stop);
        }
        if (slow)
            slow->stop();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        m_stop.reset();
        m_tasks.clear();
        m_latest.clear();
        m_stopping = false;
    }

private:
    // Drops the receiver's pending read; a read of it under way is stopped:
    // at once where the stop is immediate, else by the caller, without the
    // lock (the returned stop).
    std::shared_ptr<StatementStop> dropLocked(QObject *receiver)
    {
        for (auto it = m_tasks.begin(); it != m_tasks.end();)
            it = it->receiver == receiver ? m_tasks.erase(it) : it + 1;
        if (!m_running || m_runningReceiver != receiver)
            return {};
        return StopNowOrLater(m_stop);
    }

    bool current(const Task &t)
    {
        std::lock_guard lock(m_mutex);
        return !m_stopping && m_latest.value(t.receiver) == t.ticket;
    }

    // Hands the keys (none: the read failed) to the receiver's thread.
    void send(const Task &t, SampleKeys keys, bool ok)
    {
        std::lock_guard lock(m_mutex);
        if (m_latest.value(t.receiver) != t.ticket)
            return;
        // A receiver drops its read before it goes, under this lock: it is
        // still there. A call that arrives after it went goes with it.
        QMetaObject::invokeMethod(
            t.receiver,
            [this, receiver = t.receiver, ticket = t.ticket, keys = std::move(keys), ok, done = t.done] {
                {
                    std::lock_guard lock(m_mutex);
                    if (m_latest.value(receiver) != ticket)
                        return;
                    m_latest.remove(receiver);
                }
                if (ok)
                    done(keys);
            },
            Qt::QueuedConnection);
    }

    bool read(QSqlDatabase &db, const Task &t, SampleKeys *keys)
    {
        for (const SampleStatement &s : t.statements) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(s.sql))
                return false;
            for (const QVariant &v : s.binds)
                q.addBindValue(v);
            if (!current(t) || !q.exec())
                return false;
            const int columns = q.record().count();
            QList<QVariantList> rows;
            while (q.next()) {
                QVariantList row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row << q.value(c);
                rows << std::move(row);
                if ((rows.size() & 1023) == 0 && !current(t))
                    return false;
            }
            if (q.lastError().isValid())
                return false;
            *keys << std::move(rows);
        }
        return true;
    }

    void loop()
    {
        {
            QSqlDatabase db;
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
                if (!current(t))
                    continue;
                // A connection of its own with the shared connection's
                // settings, opened at the first read and again after a read
                // that failed (a server that went away).
                if (!db.isOpen()) {
                    if (!db.isValid())
                        db = QSqlDatabase::cloneDatabase(DbConnectionName, kConnection);
                    if (db.open()) {
                        const Backend &backend = BackendOf(db);
                        backend.tuneSearchConnection(db);
                        std::lock_guard lock(m_mutex);
                        m_stop = backend.statementStop(db);
                    }
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_running = true;
                    m_runningReceiver = t.receiver;
                }
                SampleKeys keys;
                const bool ok = db.isOpen() && read(db, t, &keys);
                {
                    std::lock_guard lock(m_mutex);
                    m_running = false;
                }
                if (!ok && db.isOpen() && current(t)) {
                    std::lock_guard lock(m_mutex);
                    if (m_stop)
                        m_stop->release();
                    m_stop.reset();
                    db.close();
                }
                send(t, std::move(keys), ok);
            }
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    m_stop->release();
            }
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    QHash<QObject *, quint64> m_latest;
    quint64 m_tickets = 0;
    bool m_stopping = false;
    std::thread m_thread;
    bool m_running = false;
    QObject *m_runningReceiver = nullptr;
    std::shared_ptr<StatementStop> m_stop;
};

} // namespace

quint64 PostListSample(QObject *receiver, const QList<SampleStatement> &statements,
                       std::function<void(const SampleKeys &)> done)
{
    return Sampler::instance().post(receiver, statements, std::move(done));
}

void DropListSample(QObject *receiver)
{
    Sampler::instance().drop(receiver);
}

bool WaitForListSamples(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    Sampler &s = Sampler::instance();
    while (s.pending() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        if (s.pending())
            QThread::usleep(200);
    }
    return !s.pending();
}

void StopListSamples()
{
    Sampler::instance().stop();
}
