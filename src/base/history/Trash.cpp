#include "base/history/Trash.h"

#include "base/time/Clock.h"
#include "base/history/History.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>

namespace {

const QString kRowColumn = QStringLiteral("vantora_row");

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString::fromLatin1("") : value.toString();
}

// A row as its columns and their values; a missing value stays missing.
QString rowText(const QSqlRecord &row)
{
    QJsonObject object;
    for (int i = 0; i < row.count(); ++i) {
        const QString name = row.fieldName(i);
        if (name.compare(kRowColumn, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = row.value(i);
        object.insert(name, v.isNull() ? QJsonValue() : QJsonValue(v.toString()));
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

Fields rowFields(const QString &text)
{
    Fields fields;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        fields.append({it.key(), it.value().isNull() ? QVariant() : QVariant(it.value().toString())});
    return fields;
}

// Moves the rows read into the trash and deletes them by their address.
SqlStatus moveRows(const QString &table, const QList<QSqlRecord> &rows, const QString &group, bool main)
{
    for (const QSqlRecord &row : rows) {
        if (SqlStatus s = AddRow(QStringLiteral("TRASH"), {{QStringLiteral("TGROUP"), group},
                                                           {QStringLiteral("TMAIN"), main ? "1" : "0"},
                                                           {QStringLiteral("TTABLE"), table},
                                                           {QStringLiteral("RID"), row.value(QStringLiteral("ID"))},
                                                           {QStringLiteral("RNAME"), textOf(row.value(QStringLiteral("CNAME")))},
                                                           {QStringLiteral("TROW"), rowText(row)},
                                                           {QStringLiteral("DUSER"), Session().CurrentUser},
                                                           {QStringLiteral("DTIME"), StoredTimeText(Now())}});
            !s)
            return s;
        if (SqlStatus s = Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, RowKeyColumn()),
                               {row.value(kRowColumn)});
            !s)
            return s;
    }
    return {};
}

SqlStatus readRows(const QString &table, const QString &where, const Binds &binds, QList<QSqlRecord> *rows,
                   int limit)
{
    return ReadRows(QStringLiteral("SELECT %1 AS %2, * FROM %3 WHERE %4%5")
                        .arg(RowKeyColumn(), kRowColumn, table, where,
                             limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()),
                    binds, rows);
}

} // namespace

struct CompanyTrashMover::Statements {
    QSqlQuery add{DbConnection()};
    QHash<QString, QSqlQuery> read, remove;
    QString user = Session().CurrentUser, time = StoredTimeText(Now());

    SqlStatus failed(const QSqlQuery &q) { return SqlStatus::failure(q.lastError().text()); }
    // Every row of the table with that ID, to the trash under group.
    SqlStatus moveRows(const QString &table, const QString &id, const QString &group, bool main, bool *found)
    {
        if (!read.contains(table)) {
            QSqlQuery r(DbConnection()), d(DbConnection());
            r.setForwardOnly(true);
            if (!r.prepare(QStringLiteral("SELECT %1 AS %2, * FROM %3 WHERE ID = ?")
                               .arg(RowKeyColumn(), kRowColumn, table)))
                return failed(r);
            if (!d.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, RowKeyColumn())))
                return failed(d);
            read.insert(table, r);
            remove.insert(table, d);
        }
        QSqlQuery &r = read[table];
        r.addBindValue(id);
        if (!r.exec())
            return failed(r);
        QList<QSqlRecord> rows;
        while (r.next() && !(main && !rows.isEmpty()))
            rows << r.record();
        r.finish();
        if (found)
            *found = !rows.isEmpty();
        for (const QSqlRecord &row : rows) {
            for (const QVariant &v : {QVariant(group), QVariant(main ? "1" : "0"), QVariant(table), row.value(QStringLiteral("ID")),
                                      QVariant(textOf(row.value(QStringLiteral("CNAME")))), QVariant(rowText(row)),
                                      QVariant(user), QVariant(time)})
                add.addBindValue(v);
            if (!add.exec())
                return failed(add);
            QSqlQuery &d = remove[table];
            d.addBindValue(row.value(kRowColumn));
            if (!d.exec())
                return failed(d);
        }
        return {};
    }
};

CompanyTrashMover::CompanyTrashMover() : d(new Statements)
{
    d->add.prepare(QStringLiteral("INSERT INTO TRASH (TGROUP, TMAIN, TTABLE, RID, RNAME, TROW, DUSER, DTIME) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
}

CompanyTrashMover::~CompanyTrashMover()
{
    delete d;
}

SqlStatus CompanyTrashMover::move(const QString &id, bool *found)
{
    const QString group = NewChangeKey();
    if (SqlStatus s = d->moveRows(QStringLiteral("COMPANY"), id, group, true, found); !s || !*found)
        return s;
    for (const QString &part : CompanyPartTables() + QStringList{QStringLiteral("sales")})
        if (SqlStatus s = d->moveRows(part, id, group, false, nullptr); !s)
            return s;
    return {};
}

const QStringList &CompanyPartTables()
{
    static const QStringList tables{QStringLiteral("CONTACTS"), QStringLiteral("ACTIVITIES")};
    return tables;
}

SqlStatus TrashFirstRow(const QString &table, const QString &where, const Binds &binds, bool *found, QString *group)
{
    if (found)
        *found = false;
    QList<QSqlRecord> rows;
    if (SqlStatus s = readRows(table, where, binds, &rows, 1); !s || rows.isEmpty())
        return s;
    const QString key = NewChangeKey();
    if (SqlStatus s = moveRows(table, rows, key, true); !s)
        return s;
    const QVariant id = rows.first().value(QStringLiteral("ID"));
    if (table.compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0 && !id.isNull())
        for (const QString &part : CompanyPartTables()) {
            QList<QSqlRecord> partRows;
            if (SqlStatus s = readRows(part, QStringLiteral("ID = ?"), {id}, &partRows, -1); !s)
                return s;
            if (SqlStatus s = moveRows(part, partRows, key, false); !s)
                return s;
        }
    if (found)
        *found = true;
    if (group)
        *group = key;
    return {};
}

SqlStatus RestoreGroup(const QString &group)
{
    Transaction tx;
    if (!tx.status())
        return tx.status();
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT TMAIN, TTABLE, RID, TROW FROM TRASH WHERE TGROUP = ? "
                                              "ORDER BY TMAIN DESC, %1")
                                   .arg(RowKeyColumn()),
                               {group}, &rows);
        !s)
        return s;
    if (rows.isEmpty())
        return SqlStatus::failure(QCoreApplication::translate("Trash", "These rows are no longer in the trash."));
    ChangeScope scope(ChangeSource::Restore);
    for (const QSqlRecord &row : rows) {
        const QString table = row.value(QStringLiteral("TTABLE")).toString();
        const QVariant id = row.value(QStringLiteral("RID"));
        if (row.value(QStringLiteral("TMAIN")).toString() == QLatin1String("1") && !id.isNull()) {
            QSqlRecord holder;
            bool taken = false;
            if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT CNAME FROM %1 WHERE ID = ? LIMIT 1").arg(table),
                                           {id}, &holder, &taken);
                !s)
                return s;
            if (taken)
                return SqlStatus::failure(QCoreApplication::translate("Trash", "The ID %1 has been given to %2 meanwhile; the deleted "
                                                         "record cannot take it back.")
                                              .arg(id.toString(), textOf(holder.value(0))));
        }
        if (SqlStatus s = AddTrackedRow(table, rowFields(row.value(QStringLiteral("TROW")).toString())); !s)
            return s;
    }
    if (SqlStatus s = Exec(QStringLiteral("DELETE FROM TRASH WHERE TGROUP = ?"), {group}); !s)
        return s;
    return tx.commit();
}

SqlStatus DeleteGroupForGood(const QString &group)
{
    Transaction tx;
    if (!tx.status())
        return tx.status();
    if (SqlStatus s = Exec(QStringLiteral("DELETE FROM TRASH WHERE TGROUP = ?"), {group}); !s)
        return s;
    return tx.commit();
}

SqlStatus PruneTrash()
{
    bool ok = false;
    int days = Setting(SettingKey::TrashKeepDays).toInt(&ok);
    if (!ok || days < 0)
        days = 90;
    return Exec(QStringLiteral("DELETE FROM TRASH WHERE DTIME < ?"), {StoredTimeText(Now().addDays(-days))});
}

void PruneKeptRows()
{
    PruneTrash();
    PruneHistory();
}
