#pragma once
// The command-line forms of the export (CSV or Excel) and the CSV import, without a window.
#include <QString>

// vantora --export companies|prospects|clients|sales|activities --csv OUT | --xlsx OUT
// (one of the two files; an empty name is not given).
int RunExportCommand(const QString &list, const QString &csv, const QString &xlsx);
// vantora --import-companies FILE [--skip-duplicates] [--encoding NAME]: all
// rows or none; a row that cannot be stored stops the import. Duplicate
// names are imported unless skipDuplicates. The columns that match no field
// and the values that a rule changes are listed before anything is stored.
int RunImportCommand(const QString &fileName, bool skipDuplicates, const QString &encoding = {},
                     const QString &match = {}, const QString &onMatch = {});
// vantora --undo-import KEY: the import's companies go to the trash, those
// changed since the import stay; prints the counts.
int RunUndoImportCommand(const QString &key);
