#include "base/db/AddedTables.h"

#include "base/db/Backend.h"

#include <QSqlError>
#include <QSqlQuery>

const QList<AddedTable> &AddedTables()
{
    // Every column holds text, as in the five tables; times are
    // "yyyy-MM-dd HH:mm:ss", so that their text order is their order.
    static const QList<AddedTable> tables{
        // Deleted rows: each row as its columns and values (TROW), the
        // rows of one delete sharing TGROUP, the row the user chose marked
        // by TMAIN = '1'; RID and RNAME are its ID and company name.
        {QStringLiteral("TRASH"),
         {QStringLiteral("CREATE TABLE TRASH (TGROUP TEXT, TMAIN TEXT, TTABLE TEXT, RID TEXT, RNAME TEXT, "
                         "TROW TEXT, DUSER TEXT, DTIME TEXT)"),
          QStringLiteral("CREATE INDEX TRASH_TGROUP ON TRASH (TGROUP)"),
          QStringLiteral("CREATE INDEX TRASH_DTIME ON TRASH (DTIME)"),
          QStringLiteral("CREATE INDEX TRASH_RID ON TRASH (RID)")}},
        // A line per changed field: the table and ID of the record, the
        // field, its old and new value, who and when, the source of the
        // change and the key that the lines of one save or import share.
        // HFIELD '*' is a whole record stored (made, imported, restored).
        {QStringLiteral("HISTORY"),
         {QStringLiteral("CREATE TABLE HISTORY (HTABLE TEXT, RID TEXT, HFIELD TEXT, HOLD TEXT, HNEW TEXT, "
                         "HUSER TEXT, HTIME TEXT, HSOURCE TEXT, HSAVE TEXT)"),
          // One index, so that a save writes few pages more than it did
          // without its lines: a record's lines are found by its ID, and a
          // save's by the record's ID and the save's key; an import's and
          // the pruning read the whole table, rarely.
          QStringLiteral("CREATE INDEX HISTORY_RID ON HISTORY (RID, HTIME)")}},
        // The imports: key, file, counts, who and when; IUNDONE the time it
        // was undone, else empty.
        {QStringLiteral("IMPORTS"),
         {QStringLiteral("CREATE TABLE IMPORTS (IKEY TEXT, IFILE TEXT, IROWS TEXT, ISKIPPED TEXT, IUSER TEXT, "
                         "ITIME TEXT, IUNDONE TEXT)"),
          QStringLiteral("CREATE INDEX IMPORTS_IKEY ON IMPORTS (IKEY)"),
          QStringLiteral("CREATE INDEX IMPORTS_ITIME ON IMPORTS (ITIME)")}},
    };
    return tables;
}

SqlStatus AddMissingTables(QSqlDatabase db, bool inTransaction)
{
    QStringList present;
    for (const QString &t : db.tables())
        present << t.toLower();
    QList<const AddedTable *> missing;
    for (const AddedTable &t : AddedTables())
        if (!present.contains(t.name.toLower()))
            missing << &t;
    if (missing.isEmpty())
        return {};
    if (!inTransaction && !db.transaction())
        return SqlStatus::failure(db.lastError().text());
    for (const AddedTable *t : missing)
        for (const QString &statement : t->statements) {
            QSqlQuery q(db);
            if (!q.exec(BackendOf(db).schemaStatement(statement))) {
                const QString reason = q.lastError().text();
                if (!inTransaction)
                    db.rollback();
                return SqlStatus::failure(reason);
            }
        }
    if (!inTransaction && !db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(reason);
    }
    return {};
}
