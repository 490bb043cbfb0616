#pragma once
// Reading companies from a CSV file: the file's columns matched to the
// company fields, each row turned into the values a save from Company
// Information would store, the rows that cannot be stored and the duplicate
// names found before anything is written, then every row written in one
// transaction. Nothing here needs a window.
#include "base/csv/Csv.h"
#include "base/db/Sql.h"
#include "base/record/CompanyRecord.h"

#include <QList>
#include <QString>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

// The company fields that an import fills, in the order of the Prospects
// list (the company ID is always a new one).
struct ImportField {
    QString column;  // CNAME, CADD, ...
    QString caption; // "Company Name", ...
};
const QList<ImportField> &ImportFields();
// The index of a column (CNAME, ...) in ImportFields().
int ImportFieldIndex(const QString &column);

// The file as read: its whole text in UTF-8 (the one copy of it that is
// held), its delimiter, its header line and where the rows below the header
// begin. The rows are read from the text each time they are needed, so that
// nothing is held per row.
struct ImportTable {
    QByteArray data;
    char delimiter = ',';
    QString encoding = QStringLiteral("UTF-8"); // the character set the file was read in
    QStringList headers;
    qsizetype bodyStart = 0; // where the first row below the header starts
    int bodyLine = 1;        // its line
    qsizetype rowCount = 0;  // the rows below the header, blank ones left out
};

// Walks the rows of a table below its header, leaving out blank lines and
// rows of empty fields that spreadsheets leave.
class ImportRows
{
public:
    explicit ImportRows(const ImportTable &table);
    // From a row that position() gave (with its line).
    ImportRows(const ImportTable &table, qsizetype position, int line);
    bool next(CsvRecord *record, bool decode = true);
    // Where the row that next() gave last starts.
    qsizetype position() const { return m_start; }

private:
    CsvReader m_reader;
    qsizetype m_start = 0;
};

struct ImportFileStatus {
    QString error; // empty when the file was read
    // The fault lies in the character set: another choice may read it.
    bool encoding = false;
    QString likely; // the character set its bytes look like, if they tell
    explicit operator bool() const { return error.isEmpty(); }
};
// Reads a whole file in UTF-8, in the character set its byte order mark
// names, else in `encoding` (empty: UTF-8); the reason when it cannot.
ImportFileStatus ReadImportFile(const QString &fileName, const QString &encoding, CsvText *text);
// The header (its first line that is not blank) and the count of rows below
// it. A first heading that starts with a byte order mark, or with one read
// as ISO-8859-1 and saved again ("\u00EF\u00BB\u00BF"), is read without it.
ImportTable ParseImportTable(const QByteArray &data, char delimiter);

// For each field of ImportFields(), the file column that fills it, or -1.
// A header matches a field's caption, its label on Company Information, its
// column name or one of the common names of the field ("Email", "Phone
// No.", "Date", ...), without regard to case, blanks and punctuation; each
// header fills the first field it matches that no earlier header took. The
// time grows with the number of headers, once each.
QList<int> MatchHeaders(const QStringList &headers);
// The columns (indexes into headers) with a heading that no field takes.
QList<int> UnmatchedColumns(const QStringList &headers, const QList<int> &mapping);

// How a row finds the stored company it stands for: by none (every row is
// added), by the company's ID in a column of the file, or as the same
// company (findSameCompany: its normalised name, telephone or domain).
enum class ImportMatch { None, Id, SameCompany };
// What becomes of a row that matches a stored company: its mapped, non-empty
// fields are written over the company's; it is left out; it is added as a
// company of its own.
enum class ImportOnMatch { Update, Skip, Add };
// "id" and "update", ... as the command line names them; nullopt for a
// name it does not know.
std::optional<ImportMatch> ImportMatchOfName(const QString &name);
std::optional<ImportOnMatch> ImportOnMatchOfName(const QString &name);
// The file column headed "ID" or "Company ID" (case, blanks and punctuation
// aside), or -1.
int MatchIdColumn(const QStringList &headers);

struct ImportOptions {
    QList<int> mapping;                                // as MatchHeaders gives it
    QString defaultAccountType = DefaultAccountType(); // for rows that give none
    QStringList businessUnits = StoredBusinessUnitEntries(); // read once, not for each row
    ImportMatch match = ImportMatch::None;
    int idColumn = -1;                                 // the file's ID column, for ImportMatch::Id
    ImportOnMatch onMatch = ImportOnMatch::Update;     // for every matched row...
    QHash<int, ImportOnMatch> rowChoices;              // ...but those chosen apart, by row below the header
};

// A record's values as they would be stored, in the order of ImportFields():
// letters a to z upper-cased as typing does (the telephone, fax and contact
// numbers excepted), a number that begins with a letter wiped as on the
// screen, the account type defaulted, the date of agreement as "M/D/YY".
QStringList StoredValues(const CsvRecord &record, const ImportOptions &options);

// A value that a rule blanks or changes beyond its letter case.
struct ImportChange {
    int line = 0;
    int field = 0; // in ImportFields()
    QString before, after;
};
// The values of a record (StoredValues gave them) that a rule blanked or
// changed beyond their letter case; a default account type is no change.
QList<ImportChange> ChangedValues(const CsvRecord &record, const ImportOptions &options, const QStringList &values);
// "Telephone \"ab-123\" is stored empty: ...", without the line.
QString ChangeText(const ImportChange &change);

// A row that matches a stored company, and what an update would change.
struct ImportMatchRow {
    int line = 0;
    int row = 0;     // below the header
    QString id;      // the stored company's
    QString stored;  // its name
    QString reason;  // for the same company: what matched ("the name ACME", ...)
    QList<ImportChange> changes; // field, the stored value (before), the row's (after)
    int sameAsLine = 0; // an earlier line of the file that matches the same company, or 0
};
// The fields an update of a stored company by a row writes: the mapped
// fields whose value in the row is not empty.
Fields UpdateFields(const CsvRecord &record, const ImportOptions &options, const QStringList &values);

struct ImportProblem {
    int line = 0;
    QString name;
    QString reason;
};
// Of each kind of problem and change, the first this many are listed; the
// rest are counted.
constexpr int kImportListed = 10000;
struct ImportCheck {
    qsizetype rows = 0;           // the rows read below the header
    qsizetype storable = 0;       // the rows that can be stored
    qsizetype invalidCount = 0;   // the rows that cannot
    qsizetype duplicateCount = 0; // the storable rows whose name is stored or met before
    qsizetype changeCount = 0;    // the values that a rule blanks or changes
    QList<ImportProblem> invalid; // the first kImportListed of each, by line
    QList<ImportProblem> duplicates;
    QList<ImportChange> changes;
    QList<int> unmatchedColumns; // as UnmatchedColumns gives them
    // By the row's index below the header: a row that cannot be stored, a
    // storable row that is a duplicate.
    QList<bool> invalidRows, duplicateRows;
    // The stored company each matched row stands for, by row; of them the
    // first kImportListed with what an update changes, by line.
    QHash<int, QString> matchedIds;
    QList<ImportMatchRow> matches;
    qsizetype changingCount = 0; // the matched rows whose update changes something
    // The matched rows whose company an earlier row of the file matches
    // already, by row: that row's line. Their choice starts as Skip, so that
    // a later row does not silently write over what the earlier one wrote.
    QHash<int, int> repeatedMatches;
    bool cancelled = false;
};
// Called now and then with the rows done so far; false cancels.
using ImportProgress = std::function<bool(int done, int total)>;
// Reads every row of the table and checks it against the database: what
// cannot be stored, the duplicate names, the values changed by a rule.
// Holds per row only its name's hash, its place in the file and three flags.
// A cancel (progress returned false) leaves check->cancelled set. A
// rowLimit of 0 or more checks only the first so many rows (a preview).
SqlStatus CheckImport(const ImportTable &table, const ImportOptions &options, ImportCheck *check,
                      const ImportProgress &progress = {}, int rowLimit = -1);

// What becomes of a matched row: the choice made for it, else Skip for a
// row whose company an earlier row matches, else the choice for every row.
ImportOnMatch ImportRowChoice(const ImportOptions &options, const ImportCheck &check, int row);

struct ImportResult {
    bool ok = false;
    bool cancelled = false;
    int imported = 0; // the companies added
    int updated = 0;  // the stored companies changed
    int unchanged = 0; // the rows that matched and would change nothing
    int skipped = 0;
    QString error;
    QString batch; // the key of the import's batch (base/history/ImportBatch.h)
};
// Reads the table again and writes the rows that the check found storable
// (without the duplicates when skipDuplicates; a matched row as its choice
// says, its update with a history line for each field it changes, under the
// batch's key) in one transaction: every row
// or, after a cancel or a failure, none. Each company gets a new ID from
// GenerateCompanyID's rule (CompanyIdSource, a look-up for a few hundred
// rows, none given twice, other copies' companies held until the commit);
// a client also gets its sales row. The import is a
// batch of its own, under the file's name, that can be undone.
ImportResult WriteImport(const ImportTable &table, const ImportOptions &options, const ImportCheck &check,
                         bool skipDuplicates, const ImportProgress &progress = {},
                         const QString &file = QString());

// The remark that the session's log row gets after an import.
QString ImportRemarks(int imported);
