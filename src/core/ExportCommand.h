#pragma once
// "Export to CSV..." of the four lists: asks for the file, writes the list
// with a progress dialog that can cancel, and reports the outcome.
#include "base/csv/CompanyExport.h"

class QProgressDialog;
class QWidget;

// The file name offered first: the list's name and today's date.
QString DefaultExportFileName(CompanyList list);

void ExportListToCsv(QWidget *list, CompanyList which);

// How long an export or an import runs before its progress dialog shows, in
// milliseconds (tests show it at once).
int ProgressDialogDelay();
void SetProgressDialogDelay(int ms);

// Gives the progress dialog of an export or an import its form: the
// program's title, modal to its window, shown after ProgressDialogDelay and
// kept open until the task closes it.
void SetUpProgressDialog(QProgressDialog &progress, const QString &objectName);
