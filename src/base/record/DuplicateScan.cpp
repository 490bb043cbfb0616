#include "base/record/DuplicateScan.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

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

SqlStatus ScanDuplicates(QSqlDatabase db, QList<DuplicateGroup> *groups,
                         const std::function<bool(qint64, qint64)> &progress, bool *cancelled)
{
    groups->clear();
    if (cancelled)
        *cancelled = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A group marked "not duplicates" is not shown again, whatever reason
    // brings the same companies together.
    QSet<QString> sets;
    if (!q.exec(QStringLiteral("SELECT NIDS FROM NOT_DUPLICATES")))
        return SqlStatus::failure(q.lastError().text());
    while (q.next())
        sets.insert(q.value(0).toString());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM COMPANY_KEYS")) || !q.next())
        return SqlStatus::failure(q.lastError().text());
    const qint64 total = q.value(0).toLongLong() * qint64(std::size(kReasons));
    qint64 done = 0;
    auto stop = [&] {
        if (cancelled)
            *cancelled = true;
        groups->clear();
        return SqlStatus();
    };
    // Each key's companies come in order of the key's index: a group is the
    // run of one key.
    for (const SameReason reason : kReasons) {
        const QString column = SameReasonColumn(reason);
        QSqlQuery keys(db);
        keys.setForwardOnly(true);
        if (!keys.exec(
                QStringLiteral("SELECT %1, ID FROM COMPANY_KEYS WHERE %1 IS NOT NULL ORDER BY %1, ID").arg(column)))
            return SqlStatus::failure(keys.lastError().text());
        QString key;
        QStringList ids;
        auto close = [&] {
            if (ids.size() > 1) {
                const QString set = ids.join(QLatin1Char(','));
                if (!sets.contains(set)) {
                    sets.insert(set);
                    groups->append({reason, key, ids, {}});
                }
            }
            ids.clear();
        };
        while (keys.next()) {
            const QString k = keys.value(0).toString();
            if (k != key) {
                close();
                key = k;
            }
            ids << keys.value(1).toString();
            if (++done % kProgressEvery == 0 && progress && !progress(done, total))
                return stop();
        }
        if (keys.lastError().isValid())
            return SqlStatus::failure(keys.lastError().text());
        close();
    }
    QSqlQuery name(db);
    name.setForwardOnly(true);
    if (!name.prepare(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?")))
        return SqlStatus::failure(name.lastError().text());
    QHash<QString, QString> names;
    for (DuplicateGroup &g : *groups) {
        for (const QString &id : g.ids) {
            auto it = names.find(id);
            if (it == names.end()) {
                name.addBindValue(id);
                if (!name.exec())
                    return SqlStatus::failure(name.lastError().text());
                it = names.insert(id, name.next() ? name.value(0).toString() : QString());
                name.finish();
            }
            g.names << *it;
        }
        if (++done % 256 == 0 && progress && !progress(total, total))
            return stop();
    }
    std::stable_sort(groups->begin(), groups->end(), [](const DuplicateGroup &a, const DuplicateGroup &b) {
        if (a.ids.size() != b.ids.size())
            return a.ids.size() > b.ids.size();
        if (a.reason != b.reason)
            return int(a.reason) < int(b.reason);
        return a.key < b.key;
    });
    return {};
}

SqlStatus MarkNotDuplicates(QSqlDatabase db, const DuplicateGroup &group, const QString &user, const QString &time)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO NOT_DUPLICATES (NKIND, NKEY, NIDS, NUSER, NTIME) VALUES (?, ?, ?, ?, ?)"));
    for (const QString &v : {SameReasonColumn(group.reason), group.key, group.ids.join(QLatin1Char(',')), user, time})
        q.addBindValue(v);
    if (!q.exec())
        return SqlStatus::failure(q.lastError().text());
    return {};
}
