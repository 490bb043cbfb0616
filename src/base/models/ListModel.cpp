#include "base/models/ListModel.h"

#include "base/time/ScreenDates.h"

#include "base/db/Backend.h"
#include "base/db/RowCounts.h"
#include "base/models/ListSample.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <QCoreApplication>

namespace {

QString joinConditions(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << QLatin1Char('(') + p + QLatin1Char(')');
    return kept.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kept.join(QLatin1String(" AND "));
}

bool serverNullsLast()
{
    // A server sorts rows without a value last, SQLite first.
    return SharedBackend().nullsSortLast();
}

} // namespace

ListModel::ListModel(QObject *parent) : QAbstractTableModel(parent) {}

ListModel::~ListModel()
{
    DropListSample(this);
}

void ListModel::forgetRows(bool keepPages)
{
    m_columns = 0;
    m_parts.clear();
    m_rows = 0;
    m_waiting = 0;
    ++m_generation;
    if (!keepPages) {
        m_pages.clear();
        m_used.clear();
    }
    m_bounds.clear();
    // A list loaded again (after a delete, a save or an import) samples its
    // keys afresh: the old ones may stand at other rows now.
    m_sample.clear();
    m_sampled = false;
    m_anchors.clear();
    DropListSample(this);
}

void ListModel::clear()
{
    beginResetModel();
    m_query = {};
    forgetRows();
    endResetModel();
}

SqlStatus ListModel::readShape(const ListQuery &query, int *columns, qint64 counts[2], QList<int> *dateColumns) const
{
    QSqlDatabase db = DbConnection();
    if (!db.isOpen())
        return SqlStatus::failure(QCoreApplication::translate("ListModel", "The database is not open."));
    auto failed = [](const QSqlQuery &q) {
        const QString text = q.lastError().text().trimmed();
        return SqlStatus::failure(
            text.isEmpty() ? QCoreApplication::translate("ListModel", "The database did not run the statement.")
                           : text);
    };
    // The columns, from a statement that reads no row.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(query.columns, query.table)) || !q.exec())
        return failed(q);
    *columns = q.record().count();
    // The dates of agreement are shown in the user's locale.
    if (dateColumns) {
        dateColumns->clear();
        for (int c = 0; c < *columns; ++c)
            if (q.record().fieldName(c).compare(QLatin1String("LDATE"), Qt::CaseInsensitive) == 0)
                dateColumns->append(c);
    }
    // The row count, and how many rows lack a value in the sort column: from
    // the counts the database keeps, else counted.
    counts[0] = counts[1] = 0;
    const bool kept = KeptListCounts(query, &counts[0], &counts[1]);
    for (int i = 0; i < 2 && !kept; ++i) {
        const QString where =
            joinConditions({query.where, i == 0 ? QString() : QStringLiteral("%1 IS NULL").arg(query.sortColumn)});
        if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(query.table, where)))
            return failed(q);
        for (const QVariant &v : query.binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return failed(q);
        counts[i] = q.value(0).toLongLong();
    }
    return {};
}

void ListModel::setParts(const qint64 counts[2])
{
    const Part named{true, 0, counts[0] - counts[1]};
    const Part unnamed{false, 0, counts[1]};
    m_parts = serverNullsLast() ? QList<Part>{named, unnamed} : QList<Part>{unnamed, named};
    m_parts[1].start = m_parts[0].count;
    m_bounds = QList<QMap<qint64, Bounds>>(2);
    m_anchors = QList<QList<QPair<qint64, QVariantList>>>(2);
}

void ListModel::changeRowsInPlace(qint64 before, qint64 rows)
{
    m_rows = before;
    if (rows < before) {
        beginRemoveRows({}, int(rows), int(before - 1));
        m_rows = rows;
        endRemoveRows();
    } else if (rows > before) {
        beginInsertRows({}, int(before), int(rows - 1));
        m_rows = rows;
        endInsertRows();
    }
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(int(m_rows) - 1, m_columns - 1));
}

SqlStatus ListModel::setQuery(const ListQuery &query, const QStringList &captions)
{
    int columns = 0;
    qint64 counts[2] = {0, 0};
    QList<int> dateColumns;
    if (SqlStatus s = readShape(query, &columns, counts, &dateColumns); !s) {
        // A failure leaves the list empty.
        beginResetModel();
        m_dateColumns.clear();
        m_query = query;
        m_captions = captions;
        forgetRows();
        endResetModel();
        return s;
    }

    // The same columns under the same captions (a list loaded again): the
    // view keeps its columns and rows and is told of the rows gone or added
    // at the end, and that every row changed. A reset would make the view
    // set up a row section for each of the list's rows again.
    const bool sameColumns = m_columns > 0 && columns == m_columns && captions == m_captions;
    // Loaded again before its view knew all its rows: the view learns of
    // them first.
    if (sameColumns)
        showAllRows();
    if (!sameColumns)
        beginResetModel();
    m_query = query;
    m_captions = captions;
    const qint64 before = m_rows;
    forgetRows(sameColumns);
    m_columns = columns;
    m_dateColumns = dateColumns;
    setParts(counts);
    // A view counts rows in int.
    const qint64 rows = std::min<qint64>(counts[0], std::numeric_limits<int>::max());
    if (!sameColumns) {
        m_rows = rows > s_rowsShownFirst ? s_rowsShownFirst : rows;
        m_waiting = rows - m_rows;
        endResetModel();
    } else {
        changeRowsInPlace(before, rows);
    }
    sample();
    return {};
}

QList<int> ListModel::refresh(const QList<int> &follow)
{
    if (m_columns == 0 || m_query.table.isEmpty())
        return follow;
    showAllRows();
    int columns = 0;
    qint64 counts[2] = {0, 0};
    if (!readShape(m_query, &columns, counts) || columns != m_columns)
        return follow;
    // The keys of the rows followed, while the old rows are still there, in
    // the list's order: the first is counted from an end of its part, each
    // next one from the one before it, so that rows near each other (the
    // current row and the top of the view) cost one count and a short one.
    struct Followed {
        int index;
        qint64 row;
        int part = -1;
        QVariantList key;
    };
    QList<Followed> keys;
    for (int i = 0; i < follow.size(); ++i) {
        Followed f{i, follow[i], -1, {}};
        if (const QVariantList *values = row(follow[i]); values && values->size() == m_columns + 2) {
            f.part = follow[i] < m_parts[1].start ? 0 : 1;
            f.key = m_parts[f.part].named ? values->mid(m_columns, 2) : values->mid(m_columns + 1, 1);
        }
        keys << f;
    }
    std::sort(keys.begin(), keys.end(), [](const Followed &a, const Followed &b) { return a.row < b.row; });
    const QList<Part> oldParts = m_parts;

    const qint64 before = m_rows;
    forgetRows(true);
    m_columns = columns;
    setParts(counts);
    const qint64 rows = std::min<qint64>(counts[0], std::numeric_limits<int>::max());
    QList<int> placed = follow;
    const Followed *previous = nullptr;
    for (const Followed &f : keys) {
        if (f.part < 0) {
            placed[f.index] = int(std::clamp<qint64>(f.row, 0, std::max<qint64>(rows - 1, 0)));
            continue;
        }
        qint64 local = -1;
        if (previous && previous->part == f.part) {
            const qint64 between = rowsBetween(f.part, previous->key, f.key);
            if (const auto &anchors = m_anchors[f.part]; between >= 0 && !anchors.isEmpty())
                local = anchors.last().first + between;
        }
        if (local < 0) {
            const Part &old = oldParts[f.part];
            local = rowsBefore(f.part, f.key, f.row - old.start > old.count / 2);
        }
        if (local < 0) {
            placed[f.index] = int(std::clamp<qint64>(f.row, 0, std::max<qint64>(rows - 1, 0)));
            previous = nullptr;
            continue;
        }
        // The rows from the key on start at that row of the part.
        m_anchors[f.part] << qMakePair(local, f.key);
        previous = &f;
        // The row at the key, or the one after it in the list (the next
        // part's first); a row that went last gives the last row.
        placed[f.index] = int(std::clamp<qint64>(m_parts[f.part].start + local, 0, std::max<qint64>(rows - 1, 0)));
    }
    for (auto &anchors : m_anchors)
        std::sort(anchors.begin(), anchors.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    changeRowsInPlace(before, rows);
    sample();
    return placed;
}

qint64 ListModel::countRows(int part, const QStringList &conditions, const Binds &binds) const
{
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                       .arg(m_query.table, joinConditions(QStringList{m_query.where, partCondition(part)} + conditions))))
        return -1;
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

qint64 ListModel::rowsBefore(int part, const QVariantList &key, bool fromEnd) const
{
    Binds binds = m_query.binds;
    if (!fromEnd)
        return countRows(part, {keyCondition(part, false, false, &binds, key)}, binds);
    // Near the end of the part: the rows from the key on are fewer.
    const qint64 after = countRows(part, {keyCondition(part, true, true, &binds, key)}, binds);
    return after < 0 ? -1 : std::max<qint64>(m_parts[part].count - after, 0);
}

qint64 ListModel::rowsBetween(int part, const QVariantList &from, const QVariantList &to) const
{
    Binds binds = m_query.binds;
    const QString lower = keyCondition(part, true, true, &binds, from);
    const QString upper = keyCondition(part, false, false, &binds, to);
    return countRows(part, {lower, upper}, binds);
}

void ListModel::sample()
{
    // A list of a few pages is read as fast from its ends.
    if (m_rows + m_waiting <= 4 * qint64(PageRows))
        return;
    // Each part's keys in the part's order, every SampleEvery-th row from its
    // first; the row's number comes from the same order as its pages'.
    QList<SampleStatement> statements;
    for (int part = 0; part < m_parts.size(); ++part) {
        const QString key = m_parts[part].named
                                ? QStringLiteral("%1 AS s, %2 AS k").arg(m_query.sortColumn, RowKeyColumn())
                                : QStringLiteral("%1 AS k").arg(RowKeyColumn());
        const QString sql =
            QStringLiteral("SELECT %1 FROM (SELECT %2, row_number() OVER (ORDER BY %3) AS n FROM %4%5) AS x "
                           "WHERE (n - 1) % %6 = 0 ORDER BY n")
                .arg(m_parts[part].named ? QStringLiteral("s, k") : QStringLiteral("k"), key, orderBy(part, false),
                     m_query.table, joinConditions({m_query.where, partCondition(part)}),
                     QString::number(SampleEvery));
        statements << SampleStatement{sql, m_query.binds};
    }
    const quint32 generation = m_generation;
    PostListSample(this, statements, [this, generation](const SampleKeys &keys) {
        if (generation != m_generation || keys.size() != m_parts.size())
            return;
        m_sample = keys;
        m_sampled = true;
    });
}

qint64 ListModel::sampledKeys() const
{
    qint64 n = 0;
    for (const QList<QVariantList> &keys : m_sample)
        n += keys.size();
    return n;
}

void ListModel::showAllRows()
{
    if (m_waiting <= 0)
        return;
    // A reset: a view sets up ten million rows in half the time it takes
    // to insert them. The pages read stay.
    beginResetModel();
    m_rows += m_waiting;
    m_waiting = 0;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return section < m_captions.size() ? QVariant(m_captions.at(section)) : QVariant(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariantList *values = row(index.row());
    if (!values || index.column() >= values->size())
        return {};
    if (role == Qt::DisplayRole && m_dateColumns.contains(index.column()))
        return ListDateText(values->at(index.column()).toString());
    return values->at(index.column());
}

int ListModel::rowsHeld() const
{
    int n = 0;
    for (const Page &p : m_pages)
        n += int(p.rows.size());
    return n;
}

const QVariantList *ListModel::row(qint64 r) const
{
    if (r < 0 || r >= m_rows)
        return nullptr;
    const int part = r < m_parts[1].start ? 0 : 1;
    const qint64 local = r - m_parts[part].start;
    const qint64 page = local / PageRows;
    const quint64 id = pageId(part, page);
    auto it = m_pages.find(id);
    if (it == m_pages.end()) {
        if (!loadPage(part, page))
            return nullptr;
        it = m_pages.find(id);
    } else if (m_used.last() != id) {
        m_used.removeOne(id);
        m_used.append(id);
    }
    const qint64 at = local - page * PageRows;
    return at < it->rows.size() ? &it->rows.at(at) : nullptr;
}

QString ListModel::partCondition(int part) const
{
    return QStringLiteral("%1 IS %2NULL").arg(m_query.sortColumn, m_parts[part].named ? "NOT " : "");
}

QString ListModel::orderBy(int part, bool descending) const
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    const QString key = RowKeyColumn() + dir;
    return m_parts[part].named ? m_query.sortColumn + dir + QStringLiteral(", ") + key : key;
}

// The rows after (or before) a sort key: the key is the sort column's value
// and the row key, or the row key alone in the part without values. The
// sort column's own bound comes first, so that its index finds the start.
QString ListModel::keyCondition(int part, bool after, bool inclusive, Binds *binds, const QVariantList &key) const
{
    const QString rowKey = RowKeyColumn();
    const QString beyond = after ? QStringLiteral(">") : QStringLiteral("<");
    const QString rowBeyond = inclusive ? beyond + QLatin1Char('=') : beyond;
    if (!m_parts[part].named) {
        *binds << key.at(0);
        return QStringLiteral("%1 %2 ?").arg(rowKey, rowBeyond);
    }
    *binds << key.at(0) << key.at(0) << key.at(1);
    return QStringLiteral("%1 %2= ? AND (%1 %2 ? OR %3 %4 ?)").arg(m_query.sortColumn, beyond, rowKey, rowBeyond);
}

bool ListModel::loadPage(int part, qint64 page) const
{
    const Part &p = m_parts[part];
    const qint64 first = page * PageRows;
    const qint64 end = std::min(p.count, first + PageRows);
    if (first >= end)
        return false;
    QMap<qint64, Bounds> &bounds = m_bounds[part];

    // The nearest place whose sort key is known: the start or the end of the
    // part, or a page read before; rows are read from there, skipping the
    // rows in between.
    bool descending = false, inclusive = false;
    const QVariantList *from = nullptr;
    qint64 skip = first;
    if (p.count - end < skip) {
        descending = true;
        skip = p.count - end;
    }
    if (auto known = bounds.find(page); known != bounds.end()) {
        // A page read before and let go: from its own first row.
        skip = 0;
        descending = false;
        inclusive = true;
        from = &known->first;
    }
    if (auto below = bounds.lowerBound(page); skip > 0 && below != bounds.begin()) {
        --below;
        if (const qint64 n = first - (below.key() + 1) * PageRows; n < skip) {
            descending = false;
            skip = n;
            from = &below->last;
        }
    }
    if (auto above = bounds.upperBound(page); skip > 0 && above != bounds.end()) {
        if (const qint64 n = above.key() * PageRows - end; n < skip) {
            descending = true;
            skip = n;
            from = &above->first;
        }
    }

    // The sampled key at or just before the page's first row.
    if (const QList<QVariantList> *keys = m_sampled && part < m_sample.size() ? &m_sample[part] : nullptr;
        skip > 0 && keys && !keys->isEmpty()) {
        const qint64 i = std::min<qint64>(first / SampleEvery, keys->size() - 1);
        if (const qint64 n = first - i * SampleEvery; n < skip) {
            descending = false;
            inclusive = true;
            skip = n;
            from = &keys->at(i);
        }
    }

    // A key whose row is known from a reading in place: from it on, or the
    // rows before it backwards; one inside the page reads the page in two.
    const QPair<qint64, QVariantList> *inside = nullptr;
    if (part < m_anchors.size())
        for (const auto &anchor : m_anchors[part]) {
            if (skip == 0)
                break;
            if (anchor.first <= first && first - anchor.first < skip) {
                descending = false;
                inclusive = true;
                skip = first - anchor.first;
                from = &anchor.second;
            } else if (anchor.first >= end && anchor.first - end < skip) {
                descending = true;
                inclusive = false;
                skip = anchor.first - end;
                from = &anchor.second;
            } else if (anchor.first > first && anchor.first < end) {
                inside = &anchor;
                skip = 0;
            }
        }

    Page read;
    bool ok = false;
    if (inside) {
        QList<QVariantList> head;
        ok = readRows(part, &inside->second, true, false, 0, inside->first - first, &head) &&
             readRows(part, &inside->second, false, true, 0, end - inside->first, &read.rows);
        std::reverse(head.begin(), head.end());
        read.rows = head + read.rows;
    } else {
        ok = readRows(part, from, descending, inclusive, skip, end - first, &read.rows);
        if (descending)
            std::reverse(read.rows.begin(), read.rows.end());
    }
    if (!ok)
        return false;
    ++m_pagesRead;
    // The sort keys of the first and the last row read; the part without
    // values is keyed by the row key alone.
    auto key = [&](const QVariantList &values) {
        return p.named ? values.mid(m_columns, 2) : values.mid(m_columns + 1, 1);
    };
    if (!read.rows.isEmpty())
        bounds.insert(page, Bounds{key(read.rows.first()), key(read.rows.last())});
    const quint64 id = pageId(part, page);
    m_pages.insert(id, std::move(read));
    m_used.append(id);
    while (m_used.size() > PagesKept)
        m_pages.remove(m_used.takeFirst());
    return true;
}

bool ListModel::readRows(int part, const QVariantList *from, bool descending, bool inclusive, qint64 skip,
                         qint64 limit, QList<QVariantList> *rows) const
{
    if (limit <= 0)
        return true;
    Binds binds = m_query.binds;
    QStringList conditions{m_query.where, partCondition(part)};
    if (from)
        conditions << keyCondition(part, !descending, inclusive, &binds, *from);
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4%5 ORDER BY %6 LIMIT %7 OFFSET %8")
                            .arg(m_query.columns, m_query.sortColumn, RowKeyColumn(), m_query.table,
                                 joinConditions(conditions), orderBy(part, descending))
                            .arg(limit)
                            .arg(skip);
    m_lastRead = {sql, binds, skip};
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    rows->reserve(rows->size() + limit);
    const int width = m_columns + 2;
    while (q.next()) {
        QVariantList values;
        values.reserve(width);
        for (int c = 0; c < width; ++c)
            values << q.value(c);
        *rows << std::move(values);
    }
    return true;
}
