#pragma once
// "Export to CSV..." and "Export to Excel..." of the four lists: asks for
// the file, writes the list with a progress dialog that can cancel, and
// reports the outcome. The trail gains "EXPORT" or "EXPORT EXCEL" and the
// list's tag.
#include "base/csv/CompanyExport.h"

class QProgressDialog;
class QWidget;

// The file name offered first: the list's name and today's date.
QString DefaultExportFileName(CompanyList list, ExportFormat format = ExportFormat::Csv);

void ExportList(QWidget *list, CompanyList which, ExportFormat format);

// The file a save dialog's answer names, with the suffix added when the
// answer has none and nothing is at it. The dialog asked before replacing
// only the name that was typed: when the added suffix lands on a file that
// exists, the user is asked here, and an empty name means No.
QString ConfirmedSaveName(const QString &chosen, const QString &suffix);

// How long an export or an import runs before its progress dialog shows, in
// milliseconds (tests show it at once).
int ProgressDialogDelay();
void SetProgressDialogDelay(int ms);

// Gives the progress dialog of an export or an import its form: the
// program's title, modal to its window, shown after ProgressDialogDelay and
// kept open until the task closes it.
void SetUpProgressDialog(QProgressDialog &progress, const QString &objectName);
