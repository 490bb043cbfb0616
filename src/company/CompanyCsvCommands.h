#pragma once
// The command-line forms of the CSV export and import, without a window.
#include <QString>

// vantora --export companies|prospects|clients|sales|activities --csv OUT
int RunExportCommand(const QString &list, const QString &fileName);
// vantora --import-companies FILE [--skip-duplicates]: all rows or none; a
// row that cannot be stored stops the import. Duplicate names are imported
// unless skipDuplicates.
int RunImportCommand(const QString &fileName, bool skipDuplicates);
