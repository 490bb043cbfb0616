#pragma once
// An import as a batch that can be undone: its key, file name, counts, user
// and time in IMPORTS, and a history line (source "IMPORT", the batch's key)
// for each row it stored. Everything is written in the import's transaction.
// Undoing a batch moves its companies to the trash.
#include "base/db/Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

class ImportBatch
{
public:
    // A batch with a new key; nothing is written yet.
    explicit ImportBatch(const QString &file);
    const QString &key() const { return m_key; }
    // For each row the import stores (in its transaction); the lines are
    // written many at a time, the last of them by finish().
    SqlStatus added(const QString &table, const QString &id);
    // For each field of a stored row that the import changes (in its
    // transaction): the line of the change, as a save keeps it.
    SqlStatus changed(const QString &table, const QString &id, const QString &field, const QString &before,
                      const QString &after);
    // Once every row is stored, before the import commits.
    SqlStatus finish(int imported, int skipped);

private:
    QString m_key, m_file, m_time;
    RowInserter m_lines;
};

struct ImportBatchRow {
    QString key, file, user, time, undone;
    int imported = 0, skipped = 0;
};
// Every batch, newest first.
SqlStatus ReadImportBatches(QList<ImportBatchRow> *batches);

// The companies of a batch still stored, and of them those changed since
// the import (a history line of another save, after it), by ID.
struct ImportCompanies {
    QStringList all, changed;
};
SqlStatus ReadImportCompanies(const QString &key, ImportCompanies *companies);

// Moves the batch's companies (with their sales rows) to the trash, and
// gives the stored companies it updated (with their sales rows) their values
// from before it, in one transaction, and marks the batch undone;
// keepChanged leaves the companies changed since the import as they are.
// *trashed, *kept and *restored receive the counts. A batch undone before,
// or unknown, is refused.
SqlStatus UndoImportBatch(const QString &key, bool keepChanged, int *trashed, int *kept, int *restored = nullptr);
