#pragma once
// Find Duplicates: the whole database read into groups of companies that
// the rule of base/record/SameCompany takes for the same firm, and the marks
// of groups that a user found are not duplicates. Nothing here needs a
// window.
#include "base/db/Sql.h"
#include "base/record/SameCompany.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

struct DuplicateGroup {
    SameReason reason = SameReason::None;
    QString key;
    // The companies, by ID, and their names (read apart: ReadCompanyNames).
    QStringList ids;
    QStringList names;
};

// The groups a scan found, in the order shown (largest first), kept in a
// few flat arrays: a million companies give some hundred thousand groups,
// and each is made into a DuplicateGroup only when it is asked for. The
// companies' names are not among them: they are read for the groups a user
// opens (ReadCompanyNames), as reading them from the companies' rows for
// every group would take longer than the whole scan.
class DuplicateGroups
{
public:
    qsizetype size() const { return m_groups.size(); }
    bool isEmpty() const { return m_groups.isEmpty(); }
    void clear();

    // The group at `row`, but for its names.
    DuplicateGroup at(qsizetype row) const;
    SameReason reason(qsizetype row) const { return m_groups.at(row).reason; }
    QString key(qsizetype row) const { return text(m_groups.at(row).first); }
    // The number of companies in the group.
    int companyCount(qsizetype row) const { return int(m_groups.at(row).count); }
    // The group's companies, in order of their IDs.
    QString id(qsizetype row, int company) const { return text(m_groups.at(row).first + 1 + company); }
    QStringList ids(qsizetype row) const;
    // A number of the group's own, which stays as other groups are taken out.
    quint32 tag(qsizetype row) const { return m_groups.at(row).first; }
    // Takes the group at `row` out (the later ones move up).
    void removeAt(qsizetype row) { m_groups.removeAt(row); }
    // After a merge: the merged-away companies are the kept one now (once in
    // a group), and a group left with fewer than two companies goes. The
    // groups stay in their order; their tags change.
    void mergeCompanies(const QString &kept, const QStringList &away);

private:
    friend SqlStatus ScanDuplicates(QSqlDatabase, DuplicateGroups *, const std::function<bool(qint64, qint64)> &,
                                    bool *);
    struct Group {
        // The group's first text (its key; then each company's ID).
        quint32 first = 0;
        quint32 count = 0;
        SameReason reason = SameReason::None;
    };
    QString text(quint32 index) const
    {
        return QString::fromUtf8(m_text.constData() + m_ends.at(index), m_ends.at(index + 1) - m_ends.at(index));
    }
    // Every text in UTF-8, one after the other; text i ends at m_ends[i + 1].
    QByteArray m_text;
    QList<quint32> m_ends{0};
    QList<Group> m_groups;
};

// The groups of two or more companies that share a key, largest first
// (then by reason and key); a group of the same companies as one of an
// earlier reason is left out, and so is a group of the same companies as
// one marked "not duplicates". The database returns only the keys two or
// more companies share (and no mark names), in order of each key's index.
// progress(done, total) is called as each kind of key is read and every few
// thousand companies; when it returns false the scan stops and *cancelled is
// set.
SqlStatus ScanDuplicates(QSqlDatabase db, DuplicateGroups *groups,
                         const std::function<bool(qint64, qint64)> &progress = {}, bool *cancelled = nullptr);

// The statement that reads one reason's shared keys for the scan: each key
// two or more companies share and no mark names, with its companies' IDs, in
// order of the key and the ID.
QString DuplicateScanSql(QSqlDatabase db, SameReason reason);

// The names of the companies of some IDs, in their order (the first row of
// each; empty for an ID no company has).
SqlStatus ReadCompanyNames(QSqlDatabase db, const QStringList &ids, QStringList *names);

// Keeps a group's mark "not duplicates", by the user at the time given.
SqlStatus MarkNotDuplicates(QSqlDatabase db, const DuplicateGroup &group, const QString &user, const QString &time);

// The reason as the window names it: "Same name", "Same telephone", "Same
// domain".
QString SameReasonText(SameReason reason);
