/*
 * Runs lists of SQL statements on a worker thread with a database connection of its own and hands
 * the rows back in the receiver's thread. A post queues a task under a new ticket. The worker
 * takes tasks in order, reads them and queues a call to the receiver, which needs that thread's
 * event loop to run. The ticket kept for a receiver decides at each stage whether a task still
 * counts, so a newer post or a drop makes older work void wherever it stands. One mutex guards the
 * state shared by the callers, the worker and a second thread that sends slow stops.
 */
#include "base/models/ListSample.h"

#include "base/db/Backend.h"
#include "base/db/Sql.h"
#include "base/time/Clock.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kConnection = QStringLiteral("ListSampleConnection");

// One read: its statements run in order, and the receiver is a bare pointer that has to be dropped
// before the object goes.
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
        // Never deleted, so no destructor runs at exit over a thread that is still joinable, which
        // would end the program.
        static Sampler *s = new Sampler;
        return *s;
    }

    quint64 post(QObject *receiver, const QList<SampleStatement> &statements,
                 std::function<void(const SampleKeys &)> done)
    {
        quint64 ticket = 0;
        {
            std::lock_guard lock(m_mutex);
            // True at the first post and again after stop() has joined the thread, so posting
            // starts both threads anew.
            if (!m_thread.joinable()) {
                m_stopping = false;
                m_thread = std::thread([this] { loop(); });
                m_stopper = std::thread([this] { stopper(); });
                // The threads can be started more than once, but the routine run at the
                // application's end is added once.
                static bool registered = false;
                if (!registered) {
                    registered = true;
                    qAddPostRoutine(StopListSamples);
                }
            }
            // Tickets start at 1, so the 0 that m_latest.value() gives for a receiver without an
            // entry matches no task.
            ticket = ++m_tickets;
            // The older tasks go before the new one is queued, or it would be dropped with them.
            sendLater(dropLocked(receiver));
            m_latest.insert(receiver, ticket);
            m_tasks.push_back({receiver, ticket, statements, std::move(done)});
            m_wake.notify_one();
        }
        return ticket;
    }

    void drop(QObject *receiver)
    {
        std::lock_guard lock(m_mutex);
        sendLater(dropLocked(receiver));
        m_latest.remove(receiver);
    }

    // An entry stays until its queued call has run in the receiver's thread, not just until the
    // rows are read.
    bool pending()
    {
        std::lock_guard lock(m_mutex);
        return !m_latest.isEmpty();
    }

    // Ends both threads and forgets the tasks and tickets; calls already queued then find no
    // ticket and do nothing. The joins are made without the lock, since both threads need it to
    // finish.
    void stop()
    {
        std::shared_ptr<StatementStop> slow;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
            m_stopWake.notify_all();
            // Without a stop, the join below would wait for the running statement to end by
            // itself.
            if (m_running)
                slow = StopNowOrLater(m_stop);
        }
        if (slow)
            slow->stop();
        if (m_thread.joinable())
            m_thread.join();
        if (m_stopper.joinable())
            m_stopper.join();
        std::lock_guard lock(m_mutex);
        m_slow.reset();
        m_stop.reset();
        m_tasks.clear();
        m_latest.clear();
        m_stopping = false;
    }

private:
    // A stop that waits for the network is sent by a thread of its own, never
    // by the window's thread (called with the lock held).
    void sendLater(std::shared_ptr<StatementStop> stop)
    {
        if (!stop)
            return;
        m_slow = std::move(stop);
        m_stopWake.notify_one();
    }

    void stopper()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_stopWake.wait(lock, [this] { return m_stopping || m_slow; });
            if (m_stopping)
                return;
            const std::shared_ptr<StatementStop> stop = std::move(m_slow);
            m_slow.reset();
            // The lock is let go while the stop is sent, so that posts and drops need not wait for
            // the network; the local pointer keeps the object alive meanwhile.
            lock.unlock();
            stop->stop();
            lock.lock();
            ++m_stopsSent;
        }
    }

    // Drops the receiver's pending read; a read of it under way is stopped:
    // at once where the stop is immediate, else by the stop returned.
    std::shared_ptr<StatementStop> dropLocked(QObject *receiver)
    {
        for (auto it = m_tasks.begin(); it != m_tasks.end();)
            it = it->receiver == receiver ? m_tasks.erase(it) : it + 1;
        if (!m_running || m_runningReceiver != receiver)
            return {};
        return StopNowOrLater(m_stop);
    }

    quint64 stopsSent()
    {
        std::lock_guard lock(m_mutex);
        return m_stopsSent + (m_slow ? 1 : 0);
    }

    // Whether the task is still its receiver's newest and the sampler is not stopping.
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
                    // Asked again here, because a drop or a newer post may have come while the
                    // call was queued.
                    if (m_latest.value(receiver) != ticket)
                        return;
                    m_latest.remove(receiver);
                }
                // Run after the lock is released: the callback may post again, which takes the
                // same mutex. The entry is already removed, so that a new one is not lost.
                if (ok)
                    done(keys);
            },
            Qt::QueuedConnection);
    }

    // Adds one list of rows for each statement, in their order. On failure the lists of earlier
    // statements may remain in keys, so the caller clears it before another attempt.
    bool read(QSqlDatabase &db, const Task &t, SampleKeys *keys)
    {
        for (const SampleStatement &s : t.statements) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(s.sql))
                return false;
            for (const QVariant &v : s.binds)
                q.addBindValue(v);
            // A task dropped since the last check ends here, before its statement is sent.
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
                // Checked after rows 1024, 2048 and so on, as the check takes the lock.
                if ((rows.size() & 1023) == 0 && !current(t))
                    return false;
            }
            // next() returns false at the end and on an error alike; without this a read cut short
            // would pass for a whole one.
            if (q.lastError().isValid())
                return false;
            *keys << std::move(rows);
        }
        return true;
    }

    void loop()
    {
        {
            // Made and used in this thread alone, as Qt asks of a connection. The block around it
            // destroys the handle before removeDatabase() is called.
            QSqlDatabase db;
            for (;;) {
                Task t;
                {
                    std::unique_lock lock(m_mutex);
                    const auto woken = [this] { return m_stopping || !m_tasks.empty(); };
                    // A connection left idle is closed: on a server, each
                    // user's open lists would otherwise hold one more of
                    // the server's connections for as long as they are open.
                    if (CloseWhenIdle(lock, m_wake, ListSampleIdleClose, woken, db, m_stop))
                        continue;
                    m_wake.wait(lock, woken);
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
                    // The handle is cloned when there is none; one that was merely closed is
                    // opened again.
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
                    // A drop just before this sees no running read and sends no stop; the check of
                    // current() before each attempt catches it.
                    std::lock_guard lock(m_mutex);
                    m_running = true;
                    m_runningReceiver = t.receiver;
                }
                // A stop meant for a read dropped before may reach the server
                // during this one: a read failed so is run again.
                SampleKeys keys;
                bool ok = false;
                // If the connection did not open, no attempt is made and ok stays false.
                for (int attempt = 0; attempt < 3 && !ok && db.isOpen() && current(t); ++attempt) {
                    const quint64 stops = stopsSent();
                    keys.clear();
                    ok = read(db, t, &keys);
                    // A failure with no new stop counted is the read's own and ends the attempts:
                    // 4 before and 4 after gives up, 4 and then 5 tries again.
                    if (!ok && stops == stopsSent())
                        break;
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_running = false;
                }
                // A read that failed because it was dropped leaves the connection open for the
                // next task.
                if (!ok && db.isOpen() && current(t)) {
                    std::lock_guard lock(m_mutex);
                    // The stop was made for this connection, so it goes before the close, under
                    // the lock because other threads read m_stop.
                    if (m_stop)
                        m_stop->release();
                    m_stop.reset();
                    db.close();
                }
                // Sent after a failure too: the queued call removes the receiver's entry, without
                // which pending() would stay true.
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
    // The newest ticket of each receiver with a read not yet delivered or dropped.
    QHash<QObject *, quint64> m_latest;
    quint64 m_tickets = 0;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread m_stopper;
    std::condition_variable m_stopWake;
    std::shared_ptr<StatementStop> m_slow;
    quint64 m_stopsSent = 0;
    bool m_running = false;
    QObject *m_runningReceiver = nullptr;
    std::shared_ptr<StatementStop> m_stop;
};

} // namespace

// Replaces any earlier read of the same receiver. When the read fails, done is not called.
quint64 PostListSample(QObject *receiver, const QList<SampleStatement> &statements,
                       std::function<void(const SampleKeys &)> done)
{
    return Sampler::instance().post(receiver, statements, std::move(done));
}

// To be called before the receiver is destroyed, as the worker holds only its address.
void DropListSample(QObject *receiver)
{
    Sampler::instance().drop(receiver);
}

// Events have to be processed while waiting, since an entry is removed by a call queued to the
// receiver's thread.
bool WaitForListSamples(int timeoutMs)
{
    return ProcessEventsWhile([] { return Sampler::instance().pending(); }, timeoutMs);
}

void StopListSamples()
{
    Sampler::instance().stop();
}
