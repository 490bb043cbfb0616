#include "company/CompanyCsvCommands.h"

#include "base/csv/CompanyExport.h"
#include "company/CompanyImport.h"
#include "base/db/FunctionMod.h"

#include <QTextStream>

int RunExportCommand(const QString &list, const QString &csv, const QString &xlsx)
{
    const QString fileName = xlsx.isEmpty() ? csv : xlsx;
    QTextStream out(stdout), err(stderr);
    const std::optional<CompanyList> which = CompanyListFromName(list);
    if (!which) {
        err << "vantora: --export takes companies, prospects, clients, sales or activities, not " << list << "\n";
        return 2;
    }
    if (fileName.isEmpty()) {
        err << "vantora: --export needs --csv OUT or --xlsx OUT\n";
        return 2;
    }
    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    const ExportResult r =
        ExportListToFile(*which, fileName, {}, xlsx.isEmpty() ? ExportFormat::Csv : ExportFormat::Xlsx);
    if (!r.ok) {
        err << "vantora: the list was not exported: " << r.error << "\n";
        return 1;
    }
    out << r.rows << " rows written to " << fileName << "\n";
    return 0;
}

int RunImportCommand(const QString &fileName, bool skipDuplicates)
{
    QTextStream out(stdout), err(stderr);
    QByteArray data;
    QString error;
    if (!ReadImportFile(fileName, &data, &error)) {
        err << "vantora: " << error << "\n";
        return 1;
    }
    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    const ImportTable table = ParseImportTable(data, CsvReader::sniffDelimiter(data));
    ImportOptions options;
    options.mapping = MatchHeaders(table.headers);
    if (options.mapping.at(ImportFieldIndex(QStringLiteral("CNAME"))) < 0) {
        err << "vantora: no column of " << fileName << " is headed \"Company Name\"; nothing was stored\n";
        return 1;
    }
    ImportCheck check;
    if (SqlStatus s = CheckImport(table, options, &check); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    if (!check.invalid.isEmpty()) {
        for (const ImportProblem &p : check.invalid)
            err << fileName << ":" << p.line << ": " << p.reason << "\n";
        err << "vantora: " << check.invalid.size() << " rows cannot be stored; nothing was stored\n";
        return 1;
    }
    for (const ImportProblem &p : check.duplicates)
        err << fileName << ":" << p.line << ": " << p.name << ": " << p.reason
            << (skipDuplicates ? " (skipped)" : " (imported)") << "\n";
    const ImportResult r = WriteImport(check, skipDuplicates);
    if (!r.ok) {
        err << "vantora: the file was not imported; nothing was stored: " << r.error << "\n";
        return 1;
    }
    out << table.records.size() << " rows read, " << r.imported << " imported, " << r.skipped
        << " duplicates skipped\n";
    return 0;
}
