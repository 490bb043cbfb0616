/*
 * Runs the export, import and undo commands for company lists and returns the exit code: 0 for
 * success, 1 for a step that failed, 2 for wrong export arguments. Results go to stdout; errors
 * and the import's report go to stderr. An import is read, parsed, mapped to fields and checked,
 * and its report is printed, before WriteImport stores anything. It ends by printing the batch key
 * that RunUndoImportCommand takes to undo that import.
 */
#include "company/CompanyCsvCommands.h"

#include "base/csv/CompanyExport.h"
#include "company/CompanyImport.h"
#include "base/db/FunctionMod.h"
#include "base/history/ImportBatch.h"

#include <QFileInfo>
#include <QTextStream>
#include <QCoreApplication>

int RunExportCommand(const QString &list, const QString &csv, const QString &xlsx)
{
    // An xlsx name wins when both are given. The export call below picks the format by the same
    // test, so name and format agree.
    const QString fileName = xlsx.isEmpty() ? csv : xlsx;
    QTextStream out(stdout), err(stderr);
    // Both argument checks come before the database is opened, so a wrong call returns 2 without
    // touching it.
    const std::optional<CompanyList> which = CompanyListFromName(list);
    if (!which) {
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: --export takes companies, prospects, clients, sales or activities, not ") << list << "\n";
        return 2;
    }
    if (fileName.isEmpty()) {
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: --export needs --csv OUT or --xlsx OUT\n");
        return 2;
    }
    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    const ExportResult r =
        ExportListToFile(*which, fileName, {}, xlsx.isEmpty() ? ExportFormat::Csv : ExportFormat::Xlsx);
    if (!r.ok) {
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: the list was not exported: ") << r.error << "\n";
        return 1;
    }
    out << QCoreApplication::translate("CompanyCsvCommands", "%n rows written to %1", nullptr, int(r.rows)).arg(fileName)
        << "\n";
    return 0;
}

namespace {
// Prints what was listed and, when more were counted, how many more.
void listed(QTextStream &err, qsizetype shown, qsizetype counted, const QString &what)
{
    // With 50 shown of 120 counted this tells of 70 more; when all were shown it prints nothing.
    if (counted > shown)
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: and ") << (counted - shown) << QCoreApplication::translate("CompanyCsvCommands", " more ") << what << "\n";
}
} // namespace

int RunImportCommand(const QString &fileName, bool skipDuplicates, const QString &encoding, const QString &match,
                     const QString &onMatch)
{
    QTextStream out(stdout), err(stderr);
    CsvText text;
    // The file is read before the database is opened, so a file that cannot be read ends the
    // command early. The hint about --encoding is added only when the status blames the character
    // set, and its example only when a likely one was found.
    if (const ImportFileStatus read = ReadImportFile(fileName, encoding, &text); !read) {
        err << "vantora: " << read.error;
        if (read.encoding)
            err << QCoreApplication::translate("CompanyCsvCommands", "; name its character set with --encoding NAME")
                << (read.likely.isEmpty() ? QString()
                                          : QCoreApplication::translate("CompanyCsvCommands", " (for example --encoding %1)").arg(read.likely));
        err << "\n";
        return 1;
    }
    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    const ImportTable table = ParseImportTable(text.utf8, CsvReader::sniffDelimiter(text.utf8));
    text.utf8.clear(); // the table holds the one copy
    ImportOptions options;
    options.mapping = MatchHeaders(table.headers);
    // A mapping entry is the column that feeds a field, negative when no header matched it. The
    // company name is the one field that must have a column; without it the import stops here.
    if (options.mapping.at(ImportFieldIndex(QStringLiteral("CNAME"))) < 0) {
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: no column of ") << fileName << QCoreApplication::translate("CompanyCsvCommands", " is headed \"Company Name\"; nothing was stored\n");
        return 1;
    }
    // Without a match name the options keep their defaults. An onMatch text that names no choice
    // counts as Update.
    if (!match.isEmpty()) {
        options.match = ImportMatchOfName(match).value_or(ImportMatch::None);
        options.onMatch = ImportOnMatchOfName(onMatch).value_or(ImportOnMatch::Update);
        options.idColumn = MatchIdColumn(table.headers);
        // Only matching by ID depends on this column, so its absence does not stop the other ways
        // of matching.
        if (options.match == ImportMatch::Id && options.idColumn < 0) {
            err << "vantora: no column of " << fileName << " is headed \"ID\" or \"Company ID\"; nothing was stored\n";
            return 1;
        }
    }
    ImportCheck check;
    // The report below and WriteImport both use this one check, so the options must not change
    // between here and the write.
    if (SqlStatus s = CheckImport(table, options, &check); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    // One row that cannot be stored stops the whole import. The list may hold fewer problems than
    // invalidCount, and listed() tells how many were left out.
    if (check.invalidCount > 0) {
        for (const ImportProblem &p : check.invalid)
            err << fileName << ":" << p.line << ": " << p.reason << "\n";
        listed(err, check.invalid.size(), check.invalidCount, QCoreApplication::translate("CompanyCsvCommands", "rows cannot be stored"));
        err << "vantora: " << check.invalidCount << QCoreApplication::translate("CompanyCsvCommands", " rows cannot be stored; nothing was stored\n");
        return 1;
    }
    // What is left out or changed is told before anything is stored.
    int shownColumns = 0;
    // The counter rises for every unmatched column, also past the limit, and qMin below turns it
    // back into the number printed. Were the limit 20, then 25 columns would leave it at 25, with
    // 20 printed and 5 told as more. Columns are counted from 1 in the message.
    for (int c : check.unmatchedColumns)
        if (shownColumns++ < kImportListed)
            err << fileName << QCoreApplication::translate("CompanyCsvCommands", ": column ") << (c + 1) << " \"" << table.headers.at(c)
                << QCoreApplication::translate("CompanyCsvCommands", "\" matches no field; it is not imported\n");
    listed(err, qMin<qsizetype>(shownColumns, kImportListed), check.unmatchedColumns.size(), QCoreApplication::translate("CompanyCsvCommands", "columns match no field"));
    for (const ImportChange &c : check.changes)
        err << fileName << ":" << c.line << ": " << ChangeText(c) << "\n";
    listed(err, check.changes.size(), check.changeCount, QCoreApplication::translate("CompanyCsvCommands", "values are changed"));
    // Here skipDuplicates only picks the word that is printed; the same flag goes to WriteImport
    // below, so both must get the same value.
    for (const ImportProblem &p : check.duplicates)
        err << fileName << ":" << p.line << ": " << p.name << ": " << p.reason
            << (skipDuplicates ? QCoreApplication::translate("CompanyCsvCommands", " (skipped)") : QCoreApplication::translate("CompanyCsvCommands", " (imported)")) << "\n";
    listed(err, check.duplicates.size(), check.duplicateCount, "duplicates");
    for (const ImportMatchRow &m : check.matches) {
        // The choice is asked for each row instead of being read from options.onMatch. Any answer
        // other than Update or Skip is reported as a company of its own.
        const ImportOnMatch choice = ImportRowChoice(options, check, m.row);
        const char *doing = choice == ImportOnMatch::Update ? " (updated)"
                            : choice == ImportOnMatch::Skip ? " (skipped)"
                                                            : " (added as a company of its own)";
        // All three texts go into a single arg() call, so a "%2" inside a stored value is not
        // taken for a place marker. Values are cut to 200 characters for the report only.
        QStringList changes;
        for (const ImportChange &c : m.changes)
            changes << QStringLiteral("%1 %2 -> %3")
                           .arg(ImportFields().at(c.field).caption, c.before.left(200), c.after.left(200));
        // An empty reason and a sameAsLine of 0 each leave out their part of the line.
        err << fileName << ":" << m.line << ": matches " << m.id << " " << m.stored
            << (m.reason.isEmpty() ? QString() : QStringLiteral(" by ") + m.reason)
            << (m.sameAsLine ? QStringLiteral(", as line %1 does").arg(m.sameAsLine) : QString()) << ": "
            << (changes.isEmpty() ? QStringLiteral("no change") : changes.join(QStringLiteral("; "))) << doing << "\n";
    }
    listed(err, check.matches.size(), check.matchedIds.size(), "rows match a stored company");
    // The stream buffers its text; without this flush the report could still be unprinted while
    // the rows are being stored.
    err.flush();
    // Only the file's name is passed on, without its folder.
    const ImportResult r = WriteImport(table, options, check, skipDuplicates, {}, QFileInfo(fileName).fileName());
    if (!r.ok) {
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: the file was not imported; nothing was stored: ") << r.error << "\n";
        return 1;
    }
    // Without matching the summary leaves out updated and unchanged rows and calls the skipped
    // ones duplicates.
    if (options.match == ImportMatch::None)
        out << check.rows << QCoreApplication::translate("CompanyCsvCommands", " rows read, ") << r.imported
            << QCoreApplication::translate("CompanyCsvCommands", " imported, ") << r.skipped
            << QCoreApplication::translate("CompanyCsvCommands", " duplicates skipped\n");
    else
        out << check.rows << " rows read, " << r.imported << " imported, " << r.updated << " updated, "
            << r.unchanged << " unchanged, " << r.skipped << " skipped\n";
    // The key is printed twice, the second time inside the command that undoes this import, ready
    // to be copied.
    out << QCoreApplication::translate("CompanyCsvCommands", "import ") << r.batch << QCoreApplication::translate("CompanyCsvCommands", " (vantora --undo-import ") << r.batch << QCoreApplication::translate("CompanyCsvCommands", " takes it out again)\n");
    return 0;
}

int RunUndoImportCommand(const QString &key)
{
    QTextStream out(stdout), err(stderr);
    if (SqlStatus s = OpenDatabase(); !s) {
        err << "vantora: " << s.error << "\n";
        return 1;
    }
    int trashed = 0, kept = 0, restored = 0;
    // The three counts are printed only when the undo succeeded.
    if (SqlStatus s = UndoImportBatch(key, true, &trashed, &kept, &restored); !s) {
        err << QCoreApplication::translate("CompanyCsvCommands", "vantora: the import was not undone; nothing was changed: ") << s.error << "\n";
        return 1;
    }
    out << trashed << QCoreApplication::translate("CompanyCsvCommands", " companies moved to the trash, ") << kept
        << QCoreApplication::translate("CompanyCsvCommands", " changed since the import kept");
    // An undo that put no updated company back ends its line after the kept count.
    if (restored > 0)
        out << ", " << restored
            << QCoreApplication::translate("CompanyCsvCommands", " updated by it put back as they were");
    out << "\n";
    return 0;
}
