/*
 * Holds the rows of one search and asks for more by posting tasks that carry the model's number
 * and a ticket; the answers come back through deliver(). search() and refresh() each take a new
 * ticket, while fetchMore() keeps the current one, so an answer to an earlier reading is told by
 * its ticket and dropped. The two waiting flags keep a page from being asked for while other rows
 * are still to come. A refresh replaces rows without a model reset, and one that comes during
 * another reading is put off until that has been delivered.
 */
#include "base/models/SearchModel.h"

#include "base/search/SearchThread.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<quint64> g_nextModel{1};

} // namespace

SearchModel::SearchModel(const QStringList &captions, QObject *parent)
    : QAbstractTableModel(parent), m_id(g_nextModel++), m_captions(captions)
{
    AddSearchModel(m_id, this);
}

SearchModel::~SearchModel()
{
    RemoveSearchModel(m_id);
}

void SearchModel::search(const SearchQuery &query)
{
    m_query = query;
    // A refresh under way or put off is given up, as the new search reads the data afresh.
    m_refreshing = m_refreshAgain = false;
    ++m_ticket;
    m_waitingFirst = true;
    // The answer to a page still pending will be dropped by its ticket, so its flag must be
    // cleared here or canFetchMore() would stay false.
    m_waitingMore = false;
    PostSearch(SearchTask{false, m_id, m_ticket, query, 0, SearchFirstPage});
}

void SearchModel::refresh(const QList<int> &follow)
{
    // m_waitingFirst is set by a refresh too; only a new search under way makes this one needless.
    if (m_waitingFirst && !m_refreshing)
        return;
    if (m_waitingMore || m_refreshing) {
        m_refreshAgain = true;
        m_follow = follow;
        return;
    }
    m_follow = follow;
    m_followRows.clear();
    // The contents are kept now, before new rows replace them. A row out of range gets an empty
    // list, which deliver() does not look for.
    for (int r : follow)
        m_followRows << (r >= 0 && r < m_rows.size() ? m_rows.at(r) : QStringList());
    m_refreshing = true;
    m_refreshAgain = false;
    ++m_ticket;
    m_waitingFirst = true;
    // At least a first page is asked for, so that a short or empty list can grow.
    PostSearch(SearchTask{false, m_id, m_ticket, m_query, 0, std::max(SearchFirstPage, int(m_rows.size()))});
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
    // The start is the number of rows held, which is why no page is asked for until the rows
    // pending are in.
    PostSearch(SearchTask{true, m_id, m_ticket, m_query, static_cast<int>(m_rows.size()), SearchPage});
}

void SearchModel::deliver(quint64 ticket, const QList<QStringList> &rows, bool first, bool atEnd, SearchPath path,
                          const QString &error)
{
    if (ticket != m_ticket)
        return;
    if (first && m_refreshing) {
        m_refreshing = false;
        m_waitingFirst = false;
        if (!error.isEmpty()) {
            // The rows shown stay; the next change tries again.
            emit refreshed(m_follow);
            return;
        }
        // Each row followed is found again by its contents, the nearest to
        // where it was; one that went gives its place to the row after it.
        QList<int> placed;
        for (int i = 0; i < m_follow.size(); ++i) {
            const int was = m_follow[i];
            int at = -1;
            // Looks outwards from the old place, below before above at each distance. With 12 new
            // rows, a row that was at 10 and is now at 8 is found after testing 10, 11, 9 and 8.
            // The loop ends once both sides have left the list.
            for (int d = 0; at < 0 && !m_followRows[i].isEmpty() && (was - d >= 0 || was + d < rows.size()); ++d) {
                if (was + d < rows.size() && was + d >= 0 && rows[was + d] == m_followRows[i])
                    at = was + d;
                else if (d > 0 && was - d >= 0 && was - d < rows.size() && rows[was - d] == m_followRows[i])
                    at = was - d;
            }
            // A row not found keeps its old number within the new list: 10 becomes 7 when 8 rows
            // are left, and 0 when none are.
            placed << (at >= 0 ? at : std::clamp(was, 0, std::max(int(rows.size()) - 1, 0)));
        }
        // The change in length is announced at the end of the list and the contents by
        // dataChanged(), which spares the view a reset. From 300 rows to 298, rows 298 and 299 are
        // announced as removed.
        const int before = int(m_rows.size());
        const int after = int(rows.size());
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            m_rows = rows;
            endRemoveRows();
        } else if (after > before) {
            beginInsertRows({}, before, after - 1);
            m_rows = rows;
            endInsertRows();
        }
        m_rows = rows;
        m_atEnd = atEnd;
        m_path = path;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
        emit refreshed(placed);
        // The next reading follows the rows from where they stand now, not from where they were
        // before this one.
        if (m_refreshAgain)
            refresh(placed);
        return;
    }
    if (first) {
        beginResetModel();
        // A failed search leaves an empty list that asks for no more pages.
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
    // An empty page must not reach beginInsertRows(), whose last row would come before its first.
    // A refresh put off during the page still has to start here.
    if (!error.isEmpty() || rows.isEmpty()) {
        if (m_refreshAgain)
            refresh(m_follow);
        return;
    }
    const int from = static_cast<int>(m_rows.size());
    beginInsertRows({}, from, from + static_cast<int>(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
    // A change came while these rows were read: the rows shown are read
    // again.
    if (m_refreshAgain)
        refresh(m_follow);
}
