#include "base/models/SearchModel.h"

#include "base/search/SearchThread.h"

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
    ++m_ticket;
    m_waitingFirst = true;
    m_waitingMore = false;
    PostSearch(SearchTask{false, m_id, m_ticket, query, 0, SearchFirstPage});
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
    PostSearch(SearchTask{true, m_id, m_ticket, m_query, static_cast<int>(m_rows.size()), SearchPage});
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
