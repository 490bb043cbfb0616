#pragma once
// Writing a list of companies or sales records to a CSV or spreadsheet file: every row of
// the list, in the list's order, with its captions as the header. The rows
// come straight from the list's own query, read one by one, so that memory
// stays flat however long the list. Nothing here needs a window.
#include "base/db/Sql.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

enum class CompanyList {
    Companies,  // Lists of Company Information
    Prospects,  // Prospects
    Clients,    // Clients
    Sales,      // Lists of Company Sales Information
    Activities, // the activities of every company (an encoder's own in a session)
};

// A list as its window shows it and as it is exported: one definition, so
// that the file always holds what the window lists.
struct CompanyListDefinition {
    QString name; // the list's caption, also the default file name
    QString tag;  // the list's tag in the activity trail
    QStringList captions;
    ListQuery query; // the columns of the captions, in the list's order
};

CompanyListDefinition ListDefinition(CompanyList list);
// The list that a command-line name gives: companies, prospects, clients,
// sales or activities.
std::optional<CompanyList> CompanyListFromName(const QString &name);

struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    qint64 rows = 0;
    QString error; // why it failed
};

// Called now and then with the rows written so far and the list's length;
// returning false cancels.
using ExportProgress = std::function<bool(qint64 written, qint64 total)>;

// The kinds of file a list is written to: CSV (base/Csv.h) or a spreadsheet
// whose every cell is text (base/Xlsx.h).
enum class ExportFormat { Csv, Xlsx };

// Writes the list to fileName as FileSave does (base/FileSave.h): a cancel or
// a failure leaves no file and an older file as it was; a device or a pipe is
// written into, a symbolic link written through. A failure names the
// system's reason.
ExportResult ExportListToFile(CompanyList list, const QString &fileName, const ExportProgress &progress = {},
                              ExportFormat format = ExportFormat::Csv);
