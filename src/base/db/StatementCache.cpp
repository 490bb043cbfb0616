#include "base/db/StatementCache.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>
#include <unordered_map>

namespace {

struct Entry {
    std::unique_ptr<QSqlQuery> query;
    quint64 used = 0; // the set's clock at its last lease
    bool lent = false;
};

// The driver's own handle of the open connection (its native connection),
// which a new opening replaces.
const void *openingOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && handle.metaType().sizeOf() == sizeof(void *)
               ? *static_cast<const void *const *>(handle.constData())
               : nullptr;
}

struct Set {
    QPointer<QSqlDriver> driver; // the driver the statements were prepared on
    const void *opening = nullptr; // and its native connection
    std::unordered_map<QString, Entry> entries;
    QHash<QString, QString> texts;
    quint64 clock = 0;
};

std::unordered_map<QString, Set> &sets()
{
    static std::unordered_map<QString, Set> all;
    return all;
}

// The set of db's connection, emptied when its driver is no longer the one
// its statements were prepared on (the connection was removed and added
// again), when it was opened again, or when it is closed.
Set &setOf(const QSqlDatabase &db)
{
    Set &set = sets()[db.connectionName()];
    const void *opening = openingOf(db);
    if (set.driver != db.driver() || set.opening != opening || !db.isOpen()) {
        // A statement still lent is left to its lease (it is never kept).
        for (auto &[sql, e] : set.entries)
            if (e.lent)
                (void)e.query.release();
        set.entries.clear();
        set.texts.clear();
        set.driver = db.driver();
        set.opening = opening;
    }
    return set;
}

void evictOne(Set &set)
{
    auto oldest = set.entries.end();
    for (auto it = set.entries.begin(); it != set.entries.end(); ++it)
        if (!it->second.lent && (oldest == set.entries.end() || it->second.used < oldest->second.used))
            oldest = it;
    if (oldest != set.entries.end())
        set.entries.erase(oldest);
}

} // namespace

void StatementCache::forget(const QString &connectionName)
{
    auto found = sets().find(connectionName);
    if (found == sets().end())
        return;
    // Lent statements stay with their leases, which drop them when they end.
    for (auto &[sql, e] : found->second.entries)
        if (e.lent)
            (void)e.query.release();
    sets().erase(found);
}

QString StatementCache::madeText(const QSqlDatabase &db, const QString &key, const std::function<QString()> &make)
{
    if (!db.isOpen())
        return make();
    Set &set = setOf(db);
    if (const auto found = set.texts.constFind(key); found != set.texts.constEnd())
        return *found;
    const QString text = make();
    if (!text.isEmpty())
        set.texts.insert(key, text);
    return text;
}

int StatementCache::size(const QString &connectionName)
{
    const auto found = sets().find(connectionName);
    return found == sets().end() ? 0 : static_cast<int>(found->second.entries.size());
}

StatementLease::StatementLease(const QSqlDatabase &db, const QString &sql) : m_db(db), m_sql(sql)
{
    if (m_db.isOpen()) {
        Set &set = setOf(m_db);
        auto it = set.entries.find(m_sql);
        if (it != set.entries.end() && !it->second.lent) {
            it->second.lent = true;
            it->second.used = ++set.clock;
            m_query = it->second.query.get();
            m_kept = true;
            return;
        }
        if (it == set.entries.end()) {
            auto query = std::make_unique<QSqlQuery>(m_db);
            query->setForwardOnly(true);
            if (!query->prepare(m_sql)) {
                m_error = query->lastError().text();
                return;
            }
            if (set.entries.size() >= StatementCache::Capacity)
                evictOne(set);
            Entry &e = set.entries[m_sql];
            e.query = std::move(query);
            e.lent = true;
            e.used = ++set.clock;
            m_query = e.query.get();
            m_kept = true;
            return;
        }
    }
    // Lent already (or the connection is not open): a query of its own.
    m_own = QSqlQuery(m_db);
    m_own.setForwardOnly(true);
    if (!m_own.prepare(m_sql)) {
        m_error = m_own.lastError().text();
        return;
    }
    m_query = &m_own;
}

StatementLease::~StatementLease()
{
    if (!m_kept)
        return;
    m_query->finish();
    auto set = sets().find(m_db.connectionName());
    if (set != sets().end()) {
        auto it = set->second.entries.find(m_sql);
        if (it != set->second.entries.end() && it->second.query.get() == m_query) {
            it->second.lent = false;
            return;
        }
    }
    // The set was emptied while the statement was lent: it is this lease's.
    delete m_query;
}
