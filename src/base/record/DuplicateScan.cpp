/*
 * Finds the companies that share a name, telephone or domain key and holds them as compact groups.
 * ScanDuplicates runs one statement per reason, cuts the sorted rows into runs of one key, and
 * appends each run's key and IDs to the flat arrays of DuplicateGroups. A run that is too small or
 * repeats an earlier set of companies is taken off the end again. mergeCompanies rebuilds the same
 * arrays after a merge, and MarkNotDuplicates stores a group's ID list in the form the scan's
 * statement compares with.
 */
#include "base/record/DuplicateScan.h"

#include "base/db/Backend.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The order decides which reason is kept when two reasons give the same companies: the earlier
// one, so a name group wins over a telephone group.
constexpr SameReason kReasons[] = {SameReason::Name, SameReason::Telephone, SameReason::Domain};
constexpr qint64 kProgressEvery = 4096;

} // namespace

QString SameReasonText(SameReason reason)
{
    switch (reason) {
    case SameReason::Name:
        return QObject::tr("Same name");
    case SameReason::Telephone:
        return QObject::tr("Same telephone");
    case SameReason::Domain:
        return QObject::tr("Same domain");
    case SameReason::None:
        break;
    }
    return QString();
}

// m_ends keeps a leading 0, so text i runs from m_ends[i] to m_ends[i + 1] even for the first
// text.
void DuplicateGroups::clear()
{
    m_text.clear();
    m_ends = {0};
    m_groups.clear();
}

DuplicateGroup DuplicateGroups::at(qsizetype row) const
{
    return {reason(row), key(row), ids(row), {}};
}

QStringList DuplicateGroups::ids(qsizetype row) const
{
    QStringList out;
    for (int i = 0; i < companyCount(row); ++i)
        out << id(row, i);
    return out;
}

// Writes fresh arrays instead of editing in place, since a shorter or dropped text would shift all
// the offsets after it. Texts of groups that removeAt took out are left behind too, as only listed
// groups are copied.
void DuplicateGroups::mergeCompanies(const QString &kept, const QStringList &away)
{
    QByteArray text;
    QList<quint32> ends{0};
    QList<Group> groups;
    text.reserve(m_text.size());
    ends.reserve(m_ends.size());
    groups.reserve(m_groups.size());
    const QByteArray keptId = kept.toUtf8();
    QSet<QByteArray> merged;
    for (const QString &id : away)
        merged.insert(id.toUtf8());
    // The kept company counts as one of the merged, so that it is not written twice when it
    // already stands in the group.
    merged.insert(keptId);
    auto add = [&](QByteArrayView t) {
        text.append(t.data(), t.size());
        ends << quint32(text.size());
    };
    for (const Group &g : std::as_const(m_groups)) {
        // The index that the next text will get, which is the group's key; its IDs follow directly
        // after.
        const Group out{quint32(ends.size() - 1), 0, g.reason};
        add(QByteArrayView(m_text.constData() + m_ends[g.first], m_ends[g.first + 1] - m_ends[g.first]));
        bool keptIn = false;
        quint32 count = 0;
        for (quint32 i = 0; i < g.count; ++i) {
            const quint32 x = g.first + 1 + i;
            QByteArrayView id(m_text.constData() + m_ends[x], m_ends[x + 1] - m_ends[x]);
            // The first merged ID met is written as the kept one and later ones are skipped. With
            // 3 kept and 9 away, a group of 3, 5, 9 becomes 3, 5, while a group of 3, 9 shrinks to
            // one company and is dropped below.
            if (merged.contains(id.toByteArray())) {
                if (keptIn)
                    continue;
                keptIn = true;
                id = keptId;
            }
            add(id);
            ++count;
        }
        if (count > 1) {
            groups << Group{out.first, count, g.reason};
        } else {
            // Undoes the key and ID just added. They are the last texts, so cutting both arrays
            // back to the group's start is enough.
            ends.resize(out.first + 1);
            text.truncate(ends.last());
        }
    }
    m_text = std::move(text);
    m_ends = std::move(ends);
    m_groups = std::move(groups);
}

QString DuplicateScanSql(QSqlDatabase db, SameReason reason)
{
    // The keys two or more companies share, less those whose companies
    // (their IDs in order, as a mark keeps them) are marked; then each such
    // key's companies, in order of the key's index. The marks are compared
    // only with the shared keys' lists of IDs.
    const Backend &backend = BackendOf(db);
    // The inner NIDS IS NOT NULL matters: a single NULL in the list would keep NOT IN from ever
    // being true, and no group would come back. The final ORDER BY is what lets ScanDuplicates
    // take each run of equal keys as one group.
    return QStringLiteral(
               "SELECT k.%1, k.ID FROM COMPANY_KEYS k WHERE k.%1 IN (SELECT SKEY FROM (SELECT s.SKEY, (SELECT %2 "
               "FROM COMPANY_KEYS i WHERE i.%1 = s.SKEY) AS SIDS FROM (SELECT %1 AS SKEY FROM COMPANY_KEYS WHERE %1 IS "
               "NOT NULL GROUP BY %1 HAVING count(*) > 1) s%3) t WHERE SIDS NOT IN (SELECT NIDS FROM NOT_DUPLICATES "
               "WHERE NIDS IS NOT NULL)) ORDER BY k.%1, k.ID")
        .arg(SameReasonColumn(reason), backend.orderedListOf(QStringLiteral("i.ID")), backend.fenceClause());
}

SqlStatus ReadCompanyNames(QSqlDatabase db, const QStringList &ids, QStringList *names)
{
    names->clear();
    // Keeps the number of bound values in one statement small, however many IDs are asked for.
    constexpr qsizetype kChunk = 200;
    QHash<QString, QString> byId;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QStringList part = ids.mid(from, kChunk);
        QStringList marks(part.size(), QStringLiteral("?"));
        if (!q.prepare(QStringLiteral("SELECT ID, CNAME FROM COMPANY WHERE ID IN (%1)").arg(marks.join(QLatin1Char(',')))))
            return SqlStatus::failure(q.lastError().text());
        for (const QString &id : part)
            q.addBindValue(id);
        if (!q.exec())
            return SqlStatus::failure(q.lastError().text());
        while (q.next())
        {
            const QString id = q.value(0).toString();
            if (!byId.contains(id))
                byId.insert(id, q.value(1).toString());
        }
        if (q.lastError().isValid())
            return SqlStatus::failure(q.lastError().text());
    }
    // Walks `ids` again, since the database may return the rows in another order; an ID given
    // twice gets its name twice.
    for (const QString &id : ids)
        *names << byId.value(id);
    return {};
}

SqlStatus ScanDuplicates(QSqlDatabase db, DuplicateGroups *groups,
                         const std::function<bool(qint64, qint64)> &progress, bool *cancelled)
{
    groups->clear();
    if (cancelled)
        *cancelled = false;
    // Progress counts 1000 steps for each reason, 3000 in all, because the number of rows is not
    // known beforehand.
    constexpr qint64 kStep = 1000;
    const qint64 total = kStep * qint64(std::size(kReasons));
    // Stopping is no failure: the status is a success and the groups are empty, so a caller needs
    // `cancelled` to tell it from a scan that found nothing.
    auto stop = [&] {
        if (cancelled)
            *cancelled = true;
        groups->clear();
        return SqlStatus();
    };
    QByteArray &text = groups->m_text;
    QList<quint32> &ends = groups->m_ends;
    auto addText = [&](const QString &t) {
        text += t.toUtf8();
        ends << quint32(text.size());
    };
    auto sameIds = [&](const DuplicateGroups::Group &a, const DuplicateGroups::Group &b) {
        if (a.count != b.count)
            return false;
        for (quint32 i = 0; i < a.count; ++i) {
            const quint32 x = a.first + 1 + i, y = b.first + 1 + i;
            if (QByteArrayView(text.constData() + ends[x], ends[x + 1] - ends[x])
                != QByteArrayView(text.constData() + ends[y], ends[y + 1] - ends[y]))
                return false;
        }
        return true;
    };
    // Each ID's hash seeds the next, so the order of the IDs counts; the statement sorts them by
    // ID. Different sets may share a hash, which is why sameIds compares the texts as well.
    auto idsHash = [&](const DuplicateGroups::Group &g) {
        size_t h = g.count;
        for (quint32 i = 0; i < g.count; ++i) {
            const quint32 x = g.first + 1 + i;
            h = qHash(QByteArrayView(text.constData() + ends[x], ends[x + 1] - ends[x]), h);
        }
        return h;
    };
    // The groups by their companies, to leave out a later reason's group of
    // the same companies.
    QMultiHash<size_t, qsizetype> bySet;
    for (qsizetype r = 0; r < qsizetype(std::size(kReasons)); ++r) {
        const SameReason reason = kReasons[r];
        if (progress && !progress(r * kStep, total))
            return stop();
        const QString sql = DuplicateScanSql(db, reason);
        QSqlQuery keys(db);
        keys.setForwardOnly(true);
        if (!keys.exec(sql))
            return SqlStatus::failure(keys.lastError().text());
        // A group is the run of one key.
        QString key;
        DuplicateGroups::Group group;
        qint64 rows = 0;
        auto close = [&] {
            if (group.count > 1) {
                const size_t h = idsHash(group);
                bool seen = false;
                for (auto it = bySet.constFind(h); it != bySet.cend() && it.key() == h && !seen; ++it)
                    seen = sameIds(groups->m_groups.at(*it), group);
                if (!seen) {
                    // The size before the append is the index the group is about to get.
                    bySet.insert(h, groups->m_groups.size());
                    groups->m_groups.append(group);
                    return;
                }
            }
            // Not kept: its texts go.
            ends.resize(group.first + 1);
            text.truncate(ends.last());
        };
        while (keys.next()) {
            const QString k = keys.value(0).toString();
            // The count test opens a group on the very first row, when `key` is still null and
            // proves nothing.
            if (group.count == 0 || k != key) {
                if (group.count > 0)
                    close();
                key = k;
                group = {quint32(ends.size() - 1), 0, reason};
                addText(key);
            }
            addText(keys.value(1).toString());
            ++group.count;
            // Nears the end of the reason's share without reaching it: after 65536 rows it stands
            // at 1000 * 65536 / 131072 = 500 steps.
            if (++rows % kProgressEvery == 0 && progress
                && !progress(r * kStep + kStep * rows / (rows + 16 * kProgressEvery), total))
                return stop();
        }
        // next() returns false at the end and on an error alike, so the error has to be asked for.
        if (keys.lastError().isValid())
            return SqlStatus::failure(keys.lastError().text());
        if (group.count > 0)
            close();
    }
    if (progress && !progress(total, total))
        return stop();
    auto &list = groups->m_groups;
    auto keyOf = [&](const DuplicateGroups::Group &g) {
        return QByteArrayView(text.constData() + ends[g.first], ends[g.first + 1] - ends[g.first]);
    };
    // Only the small group records move; `first` still points at the same texts. The indexes in
    // bySet no longer fit after this, so the sort must come after the last reason.
    std::stable_sort(list.begin(), list.end(), [&](const DuplicateGroups::Group &a, const DuplicateGroups::Group &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.reason != b.reason)
            return int(a.reason) < int(b.reason);
        return keyOf(a) < keyOf(b);
    });
    return {};
}

SqlStatus MarkNotDuplicates(QSqlDatabase db, const DuplicateGroup &group, const QString &user, const QString &time)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO NOT_DUPLICATES (NKIND, NKEY, NIDS, NUSER, NTIME) VALUES (?, ?, ?, ?, ?)"));
    // The scan compares the joined IDs alone, so a mark hides this set of companies under any
    // reason, and a set that gains or loses a company shows again. The separator and order must
    // match those of orderedListOf.
    for (const QString &v : {SameReasonColumn(group.reason), group.key, group.ids.join(QLatin1Char(',')), user, time})
        q.addBindValue(v);
    if (!q.exec())
        return SqlStatus::failure(q.lastError().text());
    return {};
}
