/*
 * Shows an ordered statement as a table that grows downwards. setQuery() keeps the statement and
 * its binds and reads the first page, and fetchMore() appends later pages through the same
 * readPage(). The offset of each page is the number of rows held, so m_rows must start empty and
 * be added to only at its end. m_atEnd tells the view when to stop asking.
 */
#include "base/models/PagedQueryModel.h"

#include <QSqlRecord>

PagedQueryModel::PagedQueryModel(QObject *parent) : QAbstractTableModel(parent) {}

SqlStatus PagedQueryModel::readPage(int count, QList<QVariantList> *rows, int *columns) const
{
    QList<QSqlRecord> records;
    // One statement for every page: the page's size and start are bound.
    if (SqlStatus s = ReadRows(m_sql + QStringLiteral(" LIMIT ? OFFSET ?"), m_binds + Binds{count, m_rows.size()},
                               &records);
        !s)
        return s;
    // With no rows, *columns keeps what the caller put there; setQuery() puts the number of
    // captions, so an empty list still has its headers.
    for (const QSqlRecord &r : records) {
        QVariantList row;
        row.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            row << r.value(i);
        *columns = static_cast<int>(r.count());
        rows->append(std::move(row));
    }
    return {};
}

SqlStatus PagedQueryModel::setQuery(const QString &sql, const Binds &binds, const QStringList &captions,
                                    const QHash<int, ScreenText> &shown)
{
    beginResetModel();
    m_sql = sql;
    m_binds = binds;
    m_captions = captions;
    m_shown = shown;
    m_rows.clear();
    m_columns = static_cast<int>(captions.size());
    QList<QVariantList> rows;
    const SqlStatus s = readPage(FirstPageRows, &rows, &m_columns);
    if (s) {
        m_rows = std::move(rows);
        // A short page proves the end. Exactly 64 rows do not: the next fetchMore() then reads
        // none and sets m_atEnd.
        m_atEnd = m_rows.size() < FirstPageRows;
    } else {
        m_atEnd = true;
    }
    endResetModel();
    return s;
}

void PagedQueryModel::clear()
{
    beginResetModel();
    m_rows.clear();
    // The statement stays set, so without this the view could fetch its rows again into the
    // emptied model.
    m_atEnd = true;
    endResetModel();
}

int PagedQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PagedQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant PagedQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
        return {};
    const QVariant value = m_rows.at(index.row()).value(index.column());
    if (role == Qt::DisplayRole)
        if (const auto shown = m_shown.constFind(index.column()); shown != m_shown.constEnd())
            return (*shown)(value.toString());
    return value;
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void PagedQueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    QList<QVariantList> rows;
    // Takes the count readPage() gives and is then dropped: m_columns changes only inside a model
    // reset.
    int columns = m_columns;
    // A page that cannot be read ends the rows here; the next statement set
    // starts over.
    if (!readPage(PageRows, &rows, &columns)) {
        m_atEnd = true;
        return;
    }
    m_atEnd = rows.size() < PageRows;
    if (rows.isEmpty())
        return;
    // The last row is inclusive: 64 rows held and 256 read announce rows 64 to 319.
    beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
}
