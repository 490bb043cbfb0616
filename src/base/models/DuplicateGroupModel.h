#pragma once
// The groups of a duplicates scan for a tree view: a row per group (its
// reason, key and number of companies) that opens on its companies (ID and
// name). The texts are read from the scan's flat arrays as the view paints
// them, and a group's names from the database when the view first asks for
// one of them; nothing is made per row up front. Nothing here needs a
// window.
#include "base/record/DuplicateScan.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>

class DuplicateGroupModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit DuplicateGroupModel(QObject *parent = nullptr);

    // The column captions, in the caller's words.
    void setCaptions(const QStringList &captions);
    // Shows the groups of a scan in place of those shown.
    void setGroups(DuplicateGroups groups);
    const DuplicateGroups &groups() const { return m_groups; }
    // Takes a group out of the view.
    void removeGroup(int group);
    // Shows the groups as they are after a merge (DuplicateGroups::
    // mergeCompanies).
    void mergeCompanies(const QString &kept, const QStringList &away);
    // The names of a group's companies, in the order of its IDs (read once,
    // then kept while the group is shown; empty names when they cannot be
    // read).
    QStringList names(int group) const;

    // The group an index stands in (a group's row or one of its companies'),
    // or -1.
    int groupOf(const QModelIndex &index) const;
    // The company of a company's row within its group, or -1 on a group's
    // row.
    int companyOf(const QModelIndex &index) const;
    QModelIndex groupIndex(int group, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // A group's row has the internal ID 0; a company's row the group's row
    // plus one.
    DuplicateGroups m_groups;
    QStringList m_captions;
    // The names read, by the group's tag.
    mutable QHash<quint32, QStringList> m_names;
};
