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
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The company fields that an import fills, in the order of the Prospects
// list (the company ID is always a new one).
struct ImportField {
    QString column;  // CNAME, CADD, ...
    QString caption; // "Company Name", ...
};
const QList<ImportField> &ImportFields();
// The index of a column (CNAME, ...) in ImportFields().
int ImportFieldIndex(const QString &column);

// The file: its header line and the records below it.
struct ImportTable {
    QStringList headers;
    QList<CsvRecord> records;
};
// Reads a whole file; false with the reason when it cannot be read.
bool ReadImportFile(const QString &fileName, QByteArray *data, QString *error);
ImportTable ParseImportTable(const QByteArray &data, char delimiter);

// For each field of ImportFields(), the file column that fills it, or -1.
// A header matches a field's caption, its label on Company Information or
// its column name, without regard to case and blanks; each header fills the
// first field it matches that no earlier header took.
QList<int> MatchHeaders(const QStringList &headers);

struct ImportOptions {
    QList<int> mapping;                                // as MatchHeaders gives it
    QString defaultAccountType = DefaultAccountType(); // for rows that give none
};

// A record's values as they would be stored, in the order of ImportFields():
// letters a to z upper-cased as typing does (the telephone, fax and contact
// numbers excepted), a number that begins with a letter wiped as on the
// screen, the account type defaulted, the date of agreement as "M/D/YY".
QStringList StoredValues(const CsvRecord &record, const ImportOptions &options);

struct ImportRow {
    int line = 0;
    QStringList values;
};
struct ImportProblem {
    int line = 0;
    QString name;
    QString reason;
};
struct ImportCheck {
    QList<ImportRow> rows;           // the rows that can be stored
    QList<ImportProblem> invalid;    // the rows that cannot
    QList<ImportProblem> duplicates; // the rows of `rows` whose name is stored or met before
    QSet<int> duplicateRows;         // their indexes in `rows`
};
// Checks every record of the table against the database.
SqlStatus CheckImport(const ImportTable &table, const ImportOptions &options, ImportCheck *check);

struct ImportResult {
    bool ok = false;
    bool cancelled = false;
    int imported = 0;
    int skipped = 0;
    QString error;
};
// Called now and then with the rows written so far; false cancels.
using ImportProgress = std::function<bool(int written, int total)>;
// Writes the checked rows (without the duplicates when skipDuplicates) in
// one transaction: every row or, after a cancel or a failure, none. Each
// company gets a new ID from GenerateCompanyID; a client also gets its sales
// row.
ImportResult WriteImport(const ImportCheck &check, bool skipDuplicates, const ImportProgress &progress = {});

// The remark that the session's log row gets after an import.
QString ImportRemarks(int imported);
