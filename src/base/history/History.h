#pragma once
// The history of every change to the records: a line per changed field, in
// the transaction of the change, with the old and the new value, the user,
// the time, the source (the screen, the import, a restore) and the key that
// the lines of one save share. A field that did not change keeps no line; a
// row stored whole (a new record, an imported or a restored one) keeps one
// line whose field is "*". A table's changes are kept by storing its rows
// through AddTrackedRow and ChangeTrackedRow instead of AddRow and
// ChangeFirstRow.
#include "base/db/Sql.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The field of the line of a row stored whole.
inline const QString WholeRow = QStringLiteral("*");

// The sources that are not a screen (a screen is named by its caption).
namespace ChangeSource {
inline const QString Import = QStringLiteral("IMPORT");
inline const QString Restore = QStringLiteral("RESTORE");
inline const QString PutBack = QStringLiteral("PUT BACK");
inline const QString UndoSave = QStringLiteral("UNDO LAST SAVE");
inline const QString UndoImport = QStringLiteral("UNDO IMPORT");
inline const QString Merge = QStringLiteral("MERGE");
} // namespace ChangeSource

// A key no other save has: the time and a random part.
QString NewChangeKey();

// The source and key of the changes made while it lives (scopes nest; the
// innermost holds). Without one, a change keeps a line with no source.
class ChangeScope
{
public:
    explicit ChangeScope(const QString &source, const QString &key = NewChangeKey());
    ~ChangeScope();
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;
    const QString &source() const { return m_source; }
    const QString &key() const { return m_key; }

private:
    QString m_source, m_key;
    ChangeScope *m_outer = nullptr;
};

// The time as a history line, a trash row and an import keep it:
// "yyyy-MM-dd HH:mm:ss", whose text order is the order of the times.
QString StoredTimeText(const QDateTime &time);

// AddRow, with the line of a row stored whole.
SqlStatus AddTrackedRow(const QString &table, const Fields &fields);
// ChangeFirstRow, with a line for each field whose value changes. A value
// that is missing and one that is empty are the same. Run it inside a
// transaction: the row is read and changed in it.
SqlStatus ChangeTrackedRow(const QString &table, const QString &where, const Binds &binds, const Fields &fields,
                           bool *found = nullptr);

struct HistoryLine {
    QString table, id, field, oldValue, newValue, user, time, source, key;
};
// The lines of one save of a record, in the order they were written.
SqlStatus ReadChangeLines(const QString &id, const QString &key, QList<HistoryLine> *lines);
// The newest line of one field of a record, or none.
SqlStatus ReadNewestLine(const QString &table, const QString &id, const QString &field, HistoryLine *line,
                         bool *found);

// The column that orders the lines in the order they were written.
QString LineKeyColumn();

// The history of a record's ID, newest first, the lines of one time too
// (by their key): the statement, whose one value is the ID. Its columns:
// HTIME, HUSER, HSOURCE, HTABLE, `field` (an expression of HFIELD), HOLD,
// HNEW.
QString RecordHistorySql(const QString &field = QStringLiteral("HFIELD"));

// Deletes the lines older than History/KeepDays days, when it is set.
SqlStatus PruneHistory();
