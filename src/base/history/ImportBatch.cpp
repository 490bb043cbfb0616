/*
 * Records what one file import stored, and can take it back as a whole. During the import, added
 * and changed pass history lines to a line writer; finish flushes it and adds the IMPORTS row by
 * which the batch is listed and found. An undo starts from the batch key alone: the history lines
 * with that key tell which rows were new, what the updated fields held before, and which records
 * another save has touched. New companies go to the trash, updated fields get their old values
 * back, and IUNDONE is set, which bars a second undo.
 */
#include "base/history/ImportBatch.h"

#include "base/history/History.h"
#include "base/history/Trash.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"

#include <QSet>
#include <QHash>
#include <algorithm>
#include <QSqlError>
#include <QSqlRecord>
#include <QCoreApplication>

// The key and the time are taken once, so the batch's lines and its IMPORTS row share them. The
// column list fixes the order in which added and changed pass their values.
ImportBatch::ImportBatch(const QString &file)
    : m_key(NewChangeKey()), m_file(file), m_time(StoredTimeText(Now())),
      m_lines(QStringLiteral("HISTORY"), {QStringLiteral("HTABLE"), QStringLiteral("RID"), QStringLiteral("HFIELD"),
                                          QStringLiteral("HOLD"), QStringLiteral("HNEW"), QStringLiteral("HUSER"),
                                          QStringLiteral("HTIME"), QStringLiteral("HSOURCE"), QStringLiteral("HSAVE")})
{
}

// The undo finds the companies and sales rows that the import created by this whole-row line.
SqlStatus ImportBatch::added(const QString &table, const QString &id)
{
    return m_lines.add({table, id, WholeRow, QString::fromLatin1(""), QString::fromLatin1(""), Session().CurrentUser,
                        m_time, ChangeSource::Import, m_key});
}

// `before` is the value an undo writes back, so it has to be what the row held before the import
// touched the field.
SqlStatus ImportBatch::changed(const QString &table, const QString &id, const QString &field, const QString &before,
                               const QString &after)
{
    return m_lines.add({table, id, field, before, after, Session().CurrentUser, m_time, ChangeSource::Import, m_key});
}

// To be called after the last added or changed, since the flush comes first here. Without the
// IMPORTS row, UndoImportBatch does not know the key and refuses it.
SqlStatus ImportBatch::finish(int imported, int skipped)
{
    if (SqlStatus s = m_lines.flush(); !s)
        return s;
    return AddRow(QStringLiteral("IMPORTS"), {{QStringLiteral("IKEY"), m_key},
                                              {QStringLiteral("IFILE"), m_file},
                                              {QStringLiteral("IROWS"), QString::number(imported)},
                                              {QStringLiteral("ISKIPPED"), QString::number(skipped)},
                                              {QStringLiteral("IUSER"), Session().CurrentUser},
                                              {QStringLiteral("ITIME"), m_time},
                                              {QStringLiteral("IUNDONE"), QString::fromLatin1("")}});
}

SqlStatus ReadImportBatches(QList<ImportBatchRow> *batches)
{
    QList<QSqlRecord> rows;
    // Imports of the same second are told apart by the row key, the newer one first.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT IKEY, IFILE, IUSER, ITIME, IUNDONE, IROWS, ISKIPPED FROM IMPORTS "
                                              "ORDER BY ITIME DESC, %1 DESC")
                                   .arg(RowKeyColumn()),
                               {}, &rows);
        !s)
        return s;
    for (const QSqlRecord &r : rows)
        batches->append({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                         r.value(4).toString(), r.value(5).toInt(), r.value(6).toInt()});
    return {};
}

// Appends to both lists, so the caller passes an empty object. The companies in `changed` are also
// in `all`.
SqlStatus ReadImportCompanies(const QString &key, ImportCompanies *companies)
{
    QList<QSqlRecord> rows;
    // The batch's companies that are still stored.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT h.RID FROM HISTORY h WHERE h.HSAVE = ? AND h.HTABLE = 'COMPANY' "
                                              "AND h.HFIELD = ? AND EXISTS (SELECT 1 FROM COMPANY c WHERE c.ID = h.RID) "
                                              "ORDER BY h.RID"),
                               {key, WholeRow}, &rows);
        !s)
        return s;
    for (const QSqlRecord &r : rows)
        companies->all << r.value(0).toString();
    rows.clear();
    // Of them, those with a line of another change since.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT DISTINCT h.RID FROM HISTORY h WHERE h.HSAVE = ? AND "
                                              "h.HTABLE = 'COMPANY' AND h.HFIELD = ? AND EXISTS (SELECT 1 FROM HISTORY "
                                              "o WHERE o.RID = h.RID AND o.HSAVE <> h.HSAVE) ORDER BY h.RID"),
                               {key, WholeRow}, &rows);
        !s)
        return s;
    // The second query does not ask whether a company is still stored, so its IDs are held against
    // the first result.
    const QSet<QString> stored(companies->all.cbegin(), companies->all.cend());
    for (const QSqlRecord &r : rows)
        if (stored.contains(r.value(0).toString()))
            companies->changed << r.value(0).toString();
    return {};
}

// With keepChanged, records that another save has touched stay as they are; without it they are
// undone as well. *kept counts companies the import added and ones it updated, while *restored,
// which may be null, counts the companies whose fields were put back. The commit is the last step,
// so an error on the way returns before it.
SqlStatus UndoImportBatch(const QString &key, bool keepChanged, int *trashed, int *kept, int *restored)
{
    *trashed = *kept = 0;
    int put = 0;
    if (restored)
        *restored = 0;
    Transaction tx;
    if (!tx.status())
        return tx.status();
    QSqlRecord batch;
    bool found = false;
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT IUNDONE FROM IMPORTS WHERE IKEY = ?"), {key}, &batch, &found);
        !s)
        return s;
    if (!found)
        return SqlStatus::failure(QCoreApplication::translate("ImportBatch", "There is no import %1.").arg(key));
    // IUNDONE is empty until an undo writes its time there.
    if (!batch.value(0).toString().isEmpty())
        return SqlStatus::failure(
            QCoreApplication::translate("ImportBatch", "The import %1 was undone already, on %2.").arg(key, batch.value(0).toString()));
    ImportCompanies companies;
    if (SqlStatus s = ReadImportCompanies(key, &companies); !s)
        return s;
    const QSet<QString> changed(companies.changed.cbegin(), companies.changed.cend());
    // Each company with the sales row an imported client got: one group, so
    // that a restore brings both back.
    QStringList taken;
    taken.reserve(companies.all.size());
    for (const QString &id : companies.all) {
        if (keepChanged && changed.contains(id))
            ++*kept;
        else
            taken << id;
    }
    if (SqlStatus s = TrashCompanies(taken, trashed); !s)
        return s;
    // The stored companies it updated: each field back to the value it had
    // before, the oldest line of the batch for it.
    QList<QSqlRecord> lines;
    // The sixth column tells whether another save wrote a line for the same ID at the same time or
    // later. Times are kept to the second, so a change within the second of the import counts as
    // made since. Whole-row lines are left out, as they hold no old value.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT h.HTABLE, h.RID, h.HFIELD, h.HOLD, h.HTIME, EXISTS (SELECT 1 FROM "
                                              "HISTORY o WHERE o.RID = h.RID AND o.HSAVE <> h.HSAVE AND o.HTIME >= "
                                              "h.HTIME) FROM HISTORY h WHERE h.HSAVE = ? AND h.HFIELD <> ? ORDER BY "
                                              "h.%1")
                                   .arg(LineKeyColumn()),
                               {key, WholeRow}, &lines);
        !s)
        return s;
    // One stored row to put back: its fields with their old values, and whether another save has
    // touched its record since.
    struct Put {
        QString table, id;
        Fields fields;
        bool changedSince = false;
    };
    QList<Put> puts;
    QHash<QString, qsizetype> putOf; // by table and ID
    for (const QSqlRecord &l : lines) {
        const QString table = l.value(0).toString(), id = l.value(1).toString(), field = l.value(2).toString();
        const QString at = table + QLatin1Char('\n') + id;
        auto it = putOf.find(at);
        if (it == putOf.end()) {
            // The hash keeps a place in the list, not a pointer, because appending may move the
            // elements.
            it = putOf.insert(at, puts.size());
            puts.append({table, id, {}, false});
        }
        Put &p = puts[it.value()];
        p.changedSince = p.changedSince || l.value(5).toBool();
        // The lines come oldest first and the first one of a field wins. If the batch changed a
        // field from A to B and then from B to C, its lines hold the old values A and B, and A is
        // put back.
        if (std::none_of(p.fields.cbegin(), p.fields.cend(), [&field](const auto &f) { return f.first == field; }))
            p.fields.append({field, l.value(3).toString()});
    }
    // A company changed since keeps its sales row as it is too.
    QSet<QString> keptIds;
    for (const Put &p : puts)
        if (keepChanged && p.changedSince)
            keptIds.insert(p.id);
    // From here on the fields put back get history lines with one new key and the undo as their
    // source. The scope has to live through the loop below, as ChangeTrackedRow takes both from
    // it.
    ChangeScope scope(ChangeSource::UndoImport);
    QSet<QString> putIds;
    for (const Put &p : puts) {
        if (keptIds.contains(p.id))
            continue;
        bool found = false;
        // A row that is no longer stored is no error: found stays false and the company is not
        // counted.
        if (SqlStatus s = ChangeTrackedRow(p.table, QStringLiteral("ID = ?"), {p.id}, p.fields, &found); !s)
            return s;
        // Only the company row counts, so a company whose sales row is put back too is counted
        // once.
        if (found && p.table == QLatin1String("COMPANY"))
            putIds.insert(p.id);
    }
    // The sales rows it gave stored companies that became clients: each to
    // the trash with the update undone, unless the company is kept as it is
    // or has more sales rows now (which of them the import's is, is not
    // known: they stay, as they are).
    QList<QSqlRecord> sales;
    // IDs whose company row came with the same batch are left out, as those companies were dealt
    // with above, either trashed or kept.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT DISTINCT h.RID FROM HISTORY h WHERE h.HSAVE = ? AND "
                                              "h.HTABLE = 'sales' AND h.HFIELD = ? AND NOT EXISTS (SELECT 1 FROM "
                                              "HISTORY c WHERE c.RID = h.RID AND c.HSAVE = h.HSAVE AND "
                                              "c.HTABLE = 'COMPANY' AND c.HFIELD = ?) ORDER BY h.RID"),
                               {key, WholeRow, WholeRow}, &sales);
        !s)
        return s;
    for (const QSqlRecord &r : sales) {
        const QString id = r.value(0).toString();
        if (keptIds.contains(id))
            continue;
        QSqlRecord count;
        bool there = false;
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT count(*) FROM sales WHERE ID = ?"), {id}, &count, &there);
            !s)
            return s;
        // This also passes over an ID with no sales row left.
        if (count.value(0).toInt() != 1)
            continue;
        if (SqlStatus s = TrashFirstRow(QStringLiteral("sales"), QStringLiteral("ID = ?"), {id}); !s)
            return s;
    }
    // Companies the import added and that were kept are in *kept already, so only the updated ones
    // are added here.
    for (const QString &id : keptIds)
        if (!changed.contains(id))
            ++*kept;
    put = static_cast<int>(putIds.size());
    if (restored)
        *restored = put;
    // The mark is set in the same transaction as the undo, so neither is stored without the other.
    if (SqlStatus s = Exec(QStringLiteral("UPDATE IMPORTS SET IUNDONE = ? WHERE IKEY = ?"),
                           {StoredTimeText(Now()), key});
        !s)
        return s;
    return tx.commit();
}
