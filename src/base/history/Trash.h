#pragma once
// The trash: rows deleted from the lists, kept whole (every column and its
// value) with who deleted them and when, until they are restored, deleted
// for good, or pruned after Trash/KeepDays days. The rows of one delete form
// a group: the row the user chose, and for a company the rows of the tables
// that belong to it by its ID (CompanyPartTables). Every step runs in the
// caller's transaction, unless it says otherwise.
#include "base/db/Sql.h"

#include <QString>
#include <QStringList>

// The tables whose rows belong to a company by its ID and go to the trash
// and come back with it. A table is added by its name here.
const QStringList &CompanyPartTables();

// Moves the first row that `where` finds into the trash as a new group, and
// for a COMPANY row the rows of its parts; *found tells whether there was a
// row; *group receives the group's key.
SqlStatus TrashFirstRow(const QString &table, const QString &where, const Binds &binds, bool *found = nullptr,
                        QString *group = nullptr);

// Moves the stored ones of many companies to the trash in the caller's
// transaction (an import undone): each company a group of its own, with its
// parts and its sales row, many companies to a statement. *moved receives
// how many were stored.
SqlStatus TrashCompanies(const QStringList &ids, int *moved);

// Puts the rows of a group back as they were, with the same ID, and keeps a
// history line for each (source "RESTORE"), in a transaction of its own. A
// group whose ID another row of its table holds now is refused with a
// reason that names the ID and that row's company, and nothing changes.
SqlStatus RestoreGroup(const QString &group);
// Deletes the rows of a group for good, in a transaction of its own.
SqlStatus DeleteGroupForGood(const QString &group);

// Deletes for good the trash rows older than Trash/KeepDays days.
SqlStatus PruneTrash();
// What an administrator's sign-in prunes: the trash, and the history when
// History/KeepDays is set. A failure is skipped: the next sign-in tries again.
void PruneKeptRows();
