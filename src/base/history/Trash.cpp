#include "base/history/Trash.h"

#include "base/time/Clock.h"
#include "base/history/History.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "base/db/Backend.h"
#include "base/db/StatementCache.h"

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

Fields rowFields(const QString &text)
{
    Fields fields;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        fields.append({it.key(), it.value().isNull() ? QVariant() : QVariant(it.value().toString())});
    return fields;
}

const QString kTrashColumns = QStringLiteral("TGROUP, TMAIN, TTABLE, RID, RNAME, TROW, DUSER, DTIME");

// The trash rows of the rows of a table that a condition finds, as the
// SELECT of an INSERT INTO TRASH: each row whole (every column and its value,
// as text, in TROW). Its values: the group, the table, the user, the time,
// then the condition's. With groupById each row's group is the bound group
// followed by the row's ID, so that the rows of many companies copied by one
// statement form a group for each company. The rows are read from `from`
// (rows of the table's columns; empty: the table itself), all of them when
// the condition is empty.
QString trashCopy(const QString &table, const QString &condition, bool main, bool groupById = false,
                  const QString &from = QString())
{
    const QSqlDatabase db = DbConnection();
    const QString cacheKey =
        QStringLiteral("trash copy|%1|%2|%3|%4|%5").arg(table, condition).arg(main).arg(groupById).arg(from);
    return StatementCache::madeText(db, cacheKey, [&] {
        // The table's name as the database keeps it (as a column's).
        const QSqlRecord columns = db.record(SharedBackend().columnName(table));
        if (columns.isEmpty())
            return QString();
        QList<std::pair<QString, QString>> members;
        QString name = QStringLiteral("''");
        for (int i = 0; i < columns.count(); ++i) {
            const QString column = QLatin1String("t.\"") + columns.fieldName(i) + QLatin1Char('"');
            members.append({columns.fieldName(i), QStringLiteral("CAST(%1 AS TEXT)").arg(column)});
            if (columns.fieldName(i).compare(QLatin1String("CNAME"), Qt::CaseInsensitive) == 0)
                name = QStringLiteral("COALESCE(CAST(%1 AS TEXT), '')").arg(column);
        }
        const QString id = QStringLiteral("t.") + Col(QStringLiteral("ID"));
        const QString group = groupById ? QStringLiteral("CAST(? AS TEXT) || CAST(%1 AS TEXT)").arg(id)
                                        : QStringLiteral("CAST(? AS TEXT)");
        return QStringLiteral("SELECT %1, '%2', CAST(? AS TEXT), %3, %4, %5, CAST(? AS TEXT), "
                              "CAST(? AS TEXT) FROM %6 t%7")
            .arg(group, main ? QStringLiteral("1") : QStringLiteral("0"), id, name,
                 SharedBackend().objectTextOf(members), from.isEmpty() ? table : from,
                 condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
    });
}

SqlStatus noColumns(const QString &table)
{
    return SqlStatus::failure(
        QCoreApplication::translate("Trash", "The columns of the table %1 cannot be read.").arg(table));
}

// Moves the first row that `where` finds and the rows of its parts into the
// trash by one statement, where the database runs deletes whose rows the
// rest of the statement reads: the row deleted as a plain delete deletes it,
// the parts' rows that hold its ID with it, and what they held inserted into
// the trash. *moved tells whether it could (else nothing ran); *there
// whether there was a row.
SqlStatus moveInOneStatement(const QString &table, const QString &where, const Binds &binds,
                             const QStringList &parts, const QString &key, const QString &user, const QString &time,
                             bool *moved, bool *there)
{
    *moved = *there = false;
    if (!SharedBackend().deletesInto())
        return {};
    const QString sql = StatementCache::madeText(
        DbConnection(), QStringLiteral("trash move|%1|%2|%3").arg(table, where, parts.join(QLatin1Char(','))), [&] {
            const QString gone = QStringLiteral("vantora_gone");
            QList<NamedDelete> deletes{{gone, table, FirstRowCondition(table, where)}};
            QStringList copies{trashCopy(table, QString(), true, false, gone)};
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QString name = QStringLiteral("vantora_part%1").arg(i);
                deletes.append({name, parts.at(i), QStringLiteral("ID IN (SELECT ID FROM %1)").arg(gone)});
                copies << trashCopy(parts.at(i), QString(), false, false, name);
            }
            // A table whose columns cannot be read: the steps below say so.
            if (copies.contains(QString()))
                return QString();
            return SharedBackend().deleteIntoSql(deletes, QStringLiteral("INSERT INTO TRASH (%1) %2")
                                                              .arg(kTrashColumns, copies.join(QStringLiteral(" UNION ALL "))));
        });
    if (sql.isEmpty())
        return {};
    Binds copyValues{key, table, user, time};
    for (const QString &part : parts)
        copyValues << key << part << user << time;
    *moved = true;
    int written = 0;
    if (SqlStatus s = Exec(sql, binds + copyValues, &written); !s)
        return s;
    // The row the user chose is one trash row: none, when it was not there.
    *there = written > 0;
    return {};
}

// Moves the first row that `where` finds into the trash as a new group, and
// the rows of the parts that hold its ID with it, all in the caller's
// transaction: by one statement where the database can, else each table's
// rows copied by one statement and deleted by another.
SqlStatus trashRows(const QString &table, const QString &where, const Binds &binds, const QStringList &parts,
                    bool *found, QString *group)
{
    if (found)
        *found = false;
    const QString key = NewChangeKey(), user = Session().CurrentUser, time = StoredTimeText(Now());
    bool moved = false, there = false;
    if (SqlStatus s = moveInOneStatement(table, where, binds, parts, key, user, time, &moved, &there); !s)
        return s;
    if (moved) {
        if (found)
            *found = there;
        if (group && there)
            *group = key;
        return {};
    }
    const QString rowKey = RowKeyColumn();
    QSqlRecord row;
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT %1 AS %2, %3 FROM %4 WHERE %5 LIMIT 1%6")
                                       .arg(rowKey, kRowColumn, Col(QStringLiteral("ID")), table, where,
                                            LockRowClause()),
                                   binds, &row, &there);
        !s || !there)
        return s;
    const QVariant address = row.value(0), id = row.value(1);
    const QString copy = trashCopy(table, rowKey + QStringLiteral(" = ?"), true);
    if (copy.isEmpty())
        return noColumns(table);
    if (SqlStatus s = Exec(QStringLiteral("INSERT INTO TRASH (%1) %2").arg(kTrashColumns, copy),
                           {key, table, user, time, address});
        !s)
        return s;
    if (SqlStatus s = Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, rowKey), {address}); !s)
        return s;
    if (!id.isNull() && !parts.isEmpty()) {
        QStringList copies;
        Binds values;
        for (const QString &part : parts) {
            copies << trashCopy(part, QStringLiteral("ID = ?"), false);
            if (copies.last().isEmpty())
                return noColumns(part);
            values << key << part << user << time << id;
        }
        if (SqlStatus s = Exec(QStringLiteral("INSERT INTO TRASH (%1) %2")
                                   .arg(kTrashColumns, copies.join(QStringLiteral(" UNION ALL "))),
                               values);
            !s)
            return s;
        for (const QString &part : parts)
            if (SqlStatus s = Exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(part), {id}); !s)
                return s;
    }
    if (found)
        *found = true;
    if (group)
        *group = key;
    return {};
}

// Moves the stored ones of a few companies to the trash, each a group of its
// own: the company rows copied by one statement, the rows of their parts by
// another, then each table's rows deleted by one statement.
SqlStatus trashCompanyChunk(const QStringList &ids, const QString &key, const QString &user, const QString &time,
                            int *moved)
{
    const QStringList parts = CompanyPartTables() + QStringList{QStringLiteral("sales")};
    auto idIn = [](qsizetype count) {
        return QStringLiteral("ID IN (%1)").arg(QStringList(count, QStringLiteral("?")).join(QLatin1Char(',')));
    };
    const Binds idBinds(ids.cbegin(), ids.cend());
    // The companies still stored, locked where the database locks rows, so
    // that the copies and the deletes see the same rows.
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT ID FROM COMPANY WHERE %1%2").arg(idIn(ids.size()), LockRowClause()),
                               idBinds, &rows);
        !s)
        return s;
    if (rows.isEmpty())
        return {};
    Binds storedBinds;
    for (const QSqlRecord &r : rows)
        storedBinds << r.value(0);
    const QString condition = idIn(storedBinds.size());
    const QString groupPrefix = key + QLatin1Char('-');
    const QString copy = trashCopy(QStringLiteral("COMPANY"), condition, true, true);
    if (copy.isEmpty())
        return noColumns(QStringLiteral("COMPANY"));
    if (SqlStatus s = Exec(QStringLiteral("INSERT INTO TRASH (%1) %2").arg(kTrashColumns, copy),
                           Binds{groupPrefix, QStringLiteral("COMPANY"), user, time} + storedBinds);
        !s)
        return s;
    QStringList copies;
    Binds values;
    for (const QString &part : parts) {
        copies << trashCopy(part, condition, false, true);
        if (copies.last().isEmpty())
            return noColumns(part);
        values << groupPrefix << part << user << time;
        values += storedBinds;
    }
    if (SqlStatus s = Exec(QStringLiteral("INSERT INTO TRASH (%1) %2")
                               .arg(kTrashColumns, copies.join(QStringLiteral(" UNION ALL "))),
                           values);
        !s)
        return s;
    for (const QString &table : QStringList{QStringLiteral("COMPANY")} + parts)
        if (SqlStatus s = Exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, condition), storedBinds); !s)
            return s;
    *moved += static_cast<int>(rows.size());
    return {};
}

} // namespace

SqlStatus TrashCompanies(const QStringList &ids, int *moved)
{
    *moved = 0;
    // A few hundred IDs to a statement: the binds of the parts' copy stay
    // well under what either database takes.
    constexpr qsizetype kChunk = 500;
    const QString key = NewChangeKey(), user = Session().CurrentUser, time = StoredTimeText(Now());
    for (qsizetype first = 0; first < ids.size(); first += kChunk)
        if (SqlStatus s = trashCompanyChunk(ids.mid(first, kChunk), key, user, time, moved); !s)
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
    const bool company = table.compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0;
    return trashRows(table, where, binds, company ? CompanyPartTables() : QStringList(), found, group);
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
