#include "base/history/ImportBatch.h"

#include "base/history/History.h"
#include "base/history/Trash.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QCoreApplication>

ImportBatch::ImportBatch(const QString &file)
    : m_key(NewChangeKey()), m_file(file), m_time(StoredTimeText(Now())), m_line(DbConnection())
{
}

SqlStatus ImportBatch::added(const QString &table, const QString &id)
{
    if (!m_prepared) {
        if (!m_line.prepare(QStringLiteral("INSERT INTO HISTORY (HTABLE, RID, HFIELD, HOLD, HNEW, HUSER, HTIME, "
                                           "HSOURCE, HSAVE) VALUES (?, ?, ?, '', '', ?, ?, ?, ?)")))
            return SqlStatus::failure(m_line.lastError().text());
        m_prepared = true;
    }
    for (const QVariant &v : {QVariant(table), QVariant(id), QVariant(WholeRow), QVariant(Session().CurrentUser),
                              QVariant(m_time), QVariant(ChangeSource::Import), QVariant(m_key)})
        m_line.addBindValue(v);
    if (!m_line.exec())
        return SqlStatus::failure(m_line.lastError().text());
    return {};
}

SqlStatus ImportBatch::finish(int imported, int skipped)
{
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
    const QSet<QString> stored(companies->all.cbegin(), companies->all.cend());
    for (const QSqlRecord &r : rows)
        if (stored.contains(r.value(0).toString()))
            companies->changed << r.value(0).toString();
    return {};
}

SqlStatus UndoImportBatch(const QString &key, bool keepChanged, int *trashed, int *kept)
{
    *trashed = *kept = 0;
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
    if (!batch.value(0).toString().isEmpty())
        return SqlStatus::failure(
            QCoreApplication::translate("ImportBatch", "The import %1 was undone already, on %2.").arg(key, batch.value(0).toString()));
    ImportCompanies companies;
    if (SqlStatus s = ReadImportCompanies(key, &companies); !s)
        return s;
    const QSet<QString> changed(companies.changed.cbegin(), companies.changed.cend());
    // Each company with the sales row an imported client got: one group, so
    // that a restore brings both back.
    CompanyTrashMover mover;
    for (const QString &id : companies.all) {
        if (keepChanged && changed.contains(id)) {
            ++*kept;
            continue;
        }
        bool found = false;
        if (SqlStatus s = mover.move(id, &found); !s)
            return s;
        *trashed += found ? 1 : 0;
    }
    if (SqlStatus s = Exec(QStringLiteral("UPDATE IMPORTS SET IUNDONE = ? WHERE IKEY = ?"),
                           {StoredTimeText(Now()), key});
        !s)
        return s;
    return tx.commit();
}
