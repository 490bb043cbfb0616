/*
 * Presents the result of a duplicates scan as a two-level tree, groups on top and their companies
 * below. No node objects exist: an index's internal ID alone tells the level and the group, so
 * index(), parent(), groupOf() and companyOf() must all use the same encoding. data() finds the
 * group through groupOf() and reads the flat arrays, going to the database only for a company's
 * name. Names are cached by group tag, and each change of the groups drops the entries it may have
 * made stale.
 */
#include "base/models/DuplicateGroupModel.h"

#include <utility>

namespace {
constexpr int kColumns = 3;
}

DuplicateGroupModel::DuplicateGroupModel(QObject *parent) : QAbstractItemModel(parent) {}

void DuplicateGroupModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void DuplicateGroupModel::setGroups(DuplicateGroups groups)
{
    beginResetModel();
    m_groups = std::move(groups);
    m_names.clear();
    endResetModel();
}

void DuplicateGroupModel::removeGroup(int group)
{
    if (group < 0 || group >= m_groups.size())
        return;
    beginRemoveRows(QModelIndex(), group, group);
    // The tag has to be read before removeAt(): afterwards this row number stands for the next
    // group.
    m_names.remove(m_groups.tag(group));
    m_groups.removeAt(group);
    endRemoveRows();
    // The companies of the later groups keep their group's row in their
    // index: the view's indexes of them move up with it.
    const QModelIndexList kept = persistentIndexList();
    // With group 2 removed, a company of group 5 goes from internal ID 6 to 5. The removed group's
    // own companies carry 3 and are not touched here, and group rows carry 0, so neither passes
    // the test.
    for (const QModelIndex &i : kept)
        if (i.internalId() > quintptr(group) + 1)
            changePersistentIndex(i, createIndex(i.row(), i.column(), i.internalId() - 1));
}

QStringList DuplicateGroupModel::names(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    // Keyed by tag and not by row, the kept names of the other groups still fit after
    // removeGroup() shifts the rows.
    const quint32 tag = m_groups.tag(group);
    if (auto it = m_names.constFind(tag); it != m_names.cend())
        return *it;
    QStringList read;
    // Names that cannot be read now are shown empty and asked for again.
    if (!ReadCompanyNames(DbConnection(), m_groups.ids(group), &read))
        return {};
    m_names.insert(tag, read);
    return read;
}

void DuplicateGroupModel::mergeCompanies(const QString &kept, const QStringList &away)
{
    beginResetModel();
    m_groups.mergeCompanies(kept, away);
    // Names are matched to IDs by position, so a list read before the merge could put a name
    // beside the wrong company.
    m_names.clear();
    endResetModel();
}

int DuplicateGroupModel::groupOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return index.internalId() == 0 ? index.row() : int(index.internalId() - 1);
}

int DuplicateGroupModel::companyOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return -1;
    return index.row();
}

QModelIndex DuplicateGroupModel::groupIndex(int group, int column) const
{
    return index(group, column);
}

QModelIndex DuplicateGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= kColumns)
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Only a group's row can be a parent; a company's row as parent gives no index, which ends the
    // tree at two levels.
    if (parent.internalId() != 0 || parent.row() >= m_groups.size() || row >= m_groups.companyCount(parent.row()))
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex DuplicateGroupModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The parent is in column 0, the one column for which rowCount() reports children.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int DuplicateGroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.internalId() != 0 || parent.column() != 0 || parent.row() >= m_groups.size())
        return 0;
    return m_groups.companyCount(parent.row());
}

int DuplicateGroupModel::columnCount(const QModelIndex &) const
{
    return kColumns;
}

bool DuplicateGroupModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant DuplicateGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const int group = groupOf(index);
    if (group < 0 || group >= m_groups.size())
        return {};
    if (index.internalId() == 0) {
        switch (index.column()) {
        case 0:
            return SameReasonText(m_groups.reason(group));
        case 1:
            return m_groups.key(group);
        default:
            return QString::number(m_groups.companyCount(group));
        }
    }
    if (index.row() >= m_groups.companyCount(group))
        return {};
    switch (index.column()) {
    case 0:
        return m_groups.id(group, index.row());
    case 1:
        // value() gives an empty text when the names could not be read, where at() would need the
        // row to exist.
        return names(group).value(index.row());
    default:
        return {};
    }
}

QVariant DuplicateGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section without a caption falls through to the base class, which shows its number.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractItemModel::headerData(section, orientation, role);
}
