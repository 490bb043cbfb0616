/*
 * Writes and reads the HISTORY table and keeps the current change scope, whose source and key mark
 * the lines written. AddTrackedRow and ChangeTrackedRow store a row and pass its changes to
 * addLines, which adds the user, the time and the innermost scope's marks. Each of the two needs
 * several statements, so the caller's transaction has to hold a row and its lines together. The
 * readers turn stored rows back into HistoryLine through lineOf, ordered by the line key, or by
 * time and then that key.
 */
#include "base/history/History.h"

#include "base/time/Clock.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "base/db/Backend.h"

#include <QRandomGenerator>
#include <QSqlRecord>

namespace {

// The innermost living scope, or null. It is not owned here, so scopes must end in the reverse
// order of their making.
ChangeScope *g_scope = nullptr;

// A missing value becomes an empty string that is not a null QString, since Qt binds a null one as
// NULL. Missing and empty thus also compare as equal in ChangeTrackedRow.
QString text(const QVariant &value)
{
    return value.isNull() ? QString::fromLatin1("") : value.toString();
}

struct Change {
    QString field, oldValue, newValue;
};

// The lines of one record's changes, in one statement.
SqlStatus addLines(const QString &table, const QVariant &id, const QList<Change> &changes)
{
    if (changes.isEmpty())
        return {};
    static const QStringList columns{QStringLiteral("HTABLE"), QStringLiteral("RID"),   QStringLiteral("HFIELD"),
                                     QStringLiteral("HOLD"),   QStringLiteral("HNEW"),  QStringLiteral("HUSER"),
                                     QStringLiteral("HTIME"),  QStringLiteral("HSOURCE"), QStringLiteral("HSAVE")};
    QStringList cols;
    for (const QString &c : columns)
        cols << Col(c);
    // One group of marks per line: two changes of nine columns take 18 values, which must follow
    // the order of the column list.
    const QString marks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    // Taken once, so that all lines of the call carry the same time.
    const QString user = Session().CurrentUser, time = StoredTimeText(Now());
    const QString source = g_scope ? g_scope->source() : QString(), key = g_scope ? g_scope->key() : QString();
    Binds values;
    for (const Change &c : changes)
        values << table << text(id) << c.field << c.oldValue << c.newValue << user << time << source << key;
    return Exec(QStringLiteral("INSERT INTO HISTORY (%1) VALUES %2")
                    .arg(cols.join(QStringLiteral(", ")), QStringList(changes.size(), marks).join(QLatin1Char(','))),
                values);
}

// A record's lines newest first, those of one time too; the index on RID,
// HTIME and the line's key holds this order, so that the newest lines are
// read first without the record's others.
QString newestFirst()
{
    return QStringLiteral("HTIME DESC, %1 DESC").arg(LineKeyColumn());
}

HistoryLine lineOf(const QSqlRecord &r)
{
    auto v = [&r](const char *name) { return text(r.value(QLatin1String(name))); };
    return {v("HTABLE"), v("RID"), v("HFIELD"), v("HOLD"), v("HNEW"), v("HUSER"), v("HTIME"), v("HSOURCE"),
            v("HSAVE")};
}

} // namespace

QString NewChangeKey()
{
    return Now().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-') +
           QString::number(QRandomGenerator::system()->generate64(), 36);
}

// The scope in force is saved by the initializer, before the body replaces it; the destructor puts
// it back.
ChangeScope::ChangeScope(const QString &source, const QString &key) : m_source(source), m_key(key), m_outer(g_scope)
{
    g_scope = this;
}

ChangeScope::~ChangeScope()
{
    g_scope = m_outer;
}

QString StoredTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

SqlStatus AddTrackedRow(const QString &table, const Fields &fields)
{
    if (SqlStatus s = AddRow(table, fields); !s)
        return s;
    // The fields must include the ID, or the line could not be found by its record. The column
    // name is matched in either case.
    QVariant id;
    for (const auto &[column, value] : fields)
        if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            id = value;
    return addLines(table, id, {{WholeRow, QString(), QString()}});
}

// Reads the old values, writes a line for each that differs, then updates the row. When no row
// matches, the result is a success with *found false. At least one field must be given, as the
// UPDATE needs something to set.
SqlStatus ChangeTrackedRow(const QString &table, const QString &where, const Binds &binds, const Fields &fields,
                           bool *found)
{
    if (found)
        *found = false;
    // The row's fields as they are, held against other writers until the
    // change is committed, and its address, so that the change finds the
    // same row. Only the fields changed are read.
    const QString rowKey = RowKeyColumn();
    QStringList read{QStringLiteral("%1 AS vantora_row").arg(rowKey), Col(QStringLiteral("ID"))};
    for (const auto &[column, value] : fields)
        read << Col(column);
    QSqlRecord row;
    bool there = false;
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1%4")
                                       .arg(read.join(QStringLiteral(", ")), table, where, LockRowClause()),
                                   binds, &row, &there);
        !s || !there)
        return s;
    QList<Change> changes;
    for (const auto &[column, value] : fields) {
        // Both sides are compared as text, so a stored number 12 and a new value "12" are no
        // change.
        const QString before = text(row.value(column));
        const QString after = text(value);
        if (before != after)
            changes.append({column, before, after});
    }
    if (SqlStatus s = addLines(table, row.value(QStringLiteral("ID")), changes); !s)
        return s;
    QStringList sets;
    Binds values;
    // Fields that keep their value are set too, so the update runs, and *found can be true, even
    // when no line was written.
    for (const auto &[column, value] : fields) {
        sets << Col(column) + QStringLiteral(" = ?");
        values << value;
    }
    values << row.value(QStringLiteral("vantora_row"));
    int affected = 0;
    if (SqlStatus s = Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(table, sets.join(QStringLiteral(", ")), rowKey),
                           values, &affected);
        !s)
        return s;
    if (found)
        *found = affected > 0;
    return {};
}

SqlStatus ReadChangeLines(const QString &id, const QString &key, QList<HistoryLine> *lines)
{
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(
            QStringLiteral("SELECT * FROM HISTORY WHERE RID = ? AND HSAVE = ? ORDER BY %1").arg(LineKeyColumn()),
            {id, key}, &rows);
        !s)
        return s;
    for (const QSqlRecord &r : rows)
        lines->append(lineOf(r));
    return {};
}

// Having no such line is a success: *found is false and *line stays as it was. Unlike in
// ChangeTrackedRow, `found` must not be null.
SqlStatus ReadNewestLine(const QString &table, const QString &id, const QString &field, HistoryLine *line,
                         bool *found)
{
    QSqlRecord r;
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM HISTORY WHERE RID = ? AND HTABLE = ? AND "
                                                  "HFIELD = ? ORDER BY %1 LIMIT 1")
                                       .arg(newestFirst()),
                                   {id, table, field}, &r, found);
        !s || !*found)
        return s;
    *line = lineOf(r);
    return {};
}

QString LineKeyColumn()
{
    return SharedBackend().lineKeyColumn();
}

// `field` becomes part of the statement's text, not a bound value, so it has to be a valid SQL
// expression.
QString RecordHistorySql(const QString &field)
{
    return QStringLiteral("SELECT HTIME, HUSER, HSOURCE, HTABLE, %1, HOLD, HNEW FROM HISTORY WHERE RID = ? ORDER BY %2")
        .arg(field, newestFirst());
}

SqlStatus PruneHistory()
{
    bool ok = false;
    const int days = Setting(SettingKey::HistoryKeepDays).toInt(&ok);
    // A setting that is not a number, or is negative, keeps the whole history. Zero does count: it
    // deletes every line from before the present second.
    if (!ok || days < 0)
        return {};
    // The times compare as text, which their fixed form allows. With 30 days, a run on 31 March at
    // noon deletes the lines from before 1 March at noon.
    return Exec(QStringLiteral("DELETE FROM HISTORY WHERE HTIME < ?"), {StoredTimeText(Now().addDays(-days))});
}
