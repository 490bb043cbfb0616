/*
 * Turns a delimited text file into stored companies. ReadImportFile decodes the file,
 * ParseImportTable finds its header and counts its rows, and MatchHeaders pairs columns with
 * fields. CheckImport then reads the rows without writing and marks them as invalid, duplicate or
 * matching a stored company; WriteImport reads them again and stores them in one transaction. Both
 * passes skip the same blank rows through ImportRows and convert cells through StoredValues, so a
 * row index from the check names the same row in the write. Mappings, values and lengths all
 * follow the order of rules().
 */
#include "company/CompanyImport.h"

#include "base/app/FileSave.h"
#include "base/history/History.h"
#include "base/history/ImportBatch.h"
#include "base/db/Backend.h"
#include "base/db/FunctionMod.h"
#include "base/record/CompanyRecord.h"
#include "base/record/SameCompany.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <vector>
#include <QCoreApplication>

namespace {

// How one COMPANY column is recognised in a header and how its text is converted. The index of a
// rule in rules() is the field number used in mappings, value lists and changes.
struct FieldRule {
    const char *column;
    const char *caption;
    // Further names a header may give: the field's label on Company
    // Information and the names that other programs' files commonly use.
    QStringList labels;
    // Puts the value through UpperAsTyped; CTBU has it set too, but StoredValues handles that
    // column by its own rule first.
    bool upper;
    // Puts the value through PhoneText, which may leave it empty; ChangeText has its own wording
    // for that case.
    bool phone;
};

const QList<FieldRule> &rules()
{
    // The order decides who gets a heading that fits several fields: CMAIL stands before PMAIL, so
    // the first "Email" column goes to the company and the second to the contact person. Moving an
    // entry changes that choice and each field number with it.
    static const QList<FieldRule> r{
        {"CNAME",
         "Company Name",
         {QStringLiteral("Company Name:"), QStringLiteral("Company"), QStringLiteral("Name of Company"),
          QStringLiteral("Account Name"), QStringLiteral("Business Name"), QStringLiteral("Organization"),
          QStringLiteral("Organisation"), QStringLiteral("Organization Name"), QStringLiteral("Firm")},
         true,
         false},
        {"CADD",
         "Company Address",
         {QStringLiteral("Address"), QStringLiteral("Street Address"), QStringLiteral("Business Address"),
          QStringLiteral("Office Address"), QStringLiteral("Mailing Address"), QStringLiteral("Street")},
         true,
         false},
        {"CTEL",
         "Telephone",
         {QStringLiteral("Telephone No."), QStringLiteral("Telephone Number"), QStringLiteral("Phone"),
          QStringLiteral("Phone No."), QStringLiteral("Phone Number"), QStringLiteral("Tel."),
          QStringLiteral("Tel. No."), QStringLiteral("Business Phone"), QStringLiteral("Office Phone"),
          QStringLiteral("Company Phone"), QStringLiteral("Landline")},
         false,
         true},
        {"CFAX",
         "Fax Number",
         {QStringLiteral("Fax No."), QStringLiteral("Fax"), QStringLiteral("Facsimile"),
          QStringLiteral("Business Fax")},
         false,
         true},
        {"CWEB",
         "Website",
         {QStringLiteral("Web Site"), QStringLiteral("Web"), QStringLiteral("Web Page"), QStringLiteral("Homepage"),
          QStringLiteral("Home Page"), QStringLiteral("URL")},
         true,
         false},
        {"CMAIL",
         "E-mail Address",
         {QStringLiteral("E-Mail"), QStringLiteral("Email"), QStringLiteral("Mail"), QStringLiteral("Company E-mail"),
          QStringLiteral("Company E-mail Address"), QStringLiteral("Business E-mail")},
         true,
         false},
        {"PNAME",
         "Contact Person",
         {QStringLiteral("Name of Contact Person"), QStringLiteral("Contact"), QStringLiteral("Contact Name"),
          QStringLiteral("Contact Person Name"), QStringLiteral("Representative")},
         true,
         false},
        {"PPOS",
         "Company Position",
         {QStringLiteral("Position"), QStringLiteral("Job Title"), QStringLiteral("Title"),
          QStringLiteral("Designation"), QStringLiteral("Contact Position"), QStringLiteral("Contact Title")},
         true,
         false},
        {"PTEL",
         "Contact Number",
         {QStringLiteral("Contact No."), QStringLiteral("Contact Phone"), QStringLiteral("Contact Telephone"),
          QStringLiteral("Mobile"), QStringLiteral("Mobile No."), QStringLiteral("Mobile Number"),
          QStringLiteral("Mobile Phone"), QStringLiteral("Cell Phone"), QStringLiteral("Cellphone")},
         false,
         true},
        {"PMAIL",
         "E-mail Address",
         {QStringLiteral("E-Mail"), QStringLiteral("Email"), QStringLiteral("Contact E-mail"),
          QStringLiteral("Contact E-mail Address"), QStringLiteral("Contact Email Address")},
         true,
         false},
        {"CIND",
         "Type of Industry",
         {QStringLiteral("Industry"), QStringLiteral("Type of Company Service"), QStringLiteral("Sector"),
          QStringLiteral("Line of Business")},
         true,
         false},
        {"CTBU", "Type of Business Unit", {QStringLiteral("Business Unit"), QStringLiteral("Unit")}, true, false},
        {"CACCT",
         "Account Type",
         {QStringLiteral("Account Category"), QStringLiteral("Account Status"), QStringLiteral("Type"),
          QStringLiteral("Category"), QStringLiteral("Status")},
         true,
         false},
        {"CCP",
         "Contract Price",
         {QStringLiteral("Amount"), QStringLiteral("Price"), QStringLiteral("Contract Amount"),
          QStringLiteral("Contract Value"), QStringLiteral("Value")},
         true,
         false},
        {"CPD", "Project Duration", {QStringLiteral("Duration"), QStringLiteral("Contract Duration")}, true, false},
        {"CSCN",
         "Sales Consultant Notes",
         {QStringLiteral("Sale's Consultant Notes"), QStringLiteral("Notes"), QStringLiteral("Note"),
          QStringLiteral("Remarks"), QStringLiteral("Comments"), QStringLiteral("Comment")},
         true,
         false},
        {"LDATE",
         "Date of Agreement",
         {QStringLiteral("Date"), QStringLiteral("Agreement Date"), QStringLiteral("Contract Date"),
          QStringLiteral("Date Signed")},
         false,
         false},
    };
    return r;
}

// A name as headers are compared: its letters and digits only, in lower case.
QString normalized(const QString &name)
{
    // "Tel. No." becomes "telno", and "E-Mail" and "Email" both become "email". A heading without
    // letters or digits becomes empty, which is no key of fieldsByName(), so it matches nothing.
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// Every name a header may give, normalized, with the fields it may fill in
// the order of rules().
const QHash<QString, QList<int>> &fieldsByName()
{
    static const QHash<QString, QList<int>> names = [] {
        QHash<QString, QList<int>> out;
        const auto &r = rules();
        for (int f = 0; f < r.size(); ++f) {
            QStringList all{QLatin1String(r.at(f).caption), QLatin1String(r.at(f).column)};
            all += r.at(f).labels;
            for (const QString &name : all) {
                // Under "email" this collects the fields 5 (CMAIL) and 9 (PMAIL).
                QList<int> &fields = out[normalized(name)];
                // Several labels of one rule can normalize to the same key, as "E-Mail" and
                // "Email" do; the field is listed once per key.
                if (!fields.contains(f))
                    fields.append(f);
            }
        }
        return out;
    }();
    return names;
}

// The declared length of each COMPANY column that has one (a server
// database may declare them); 0 where the column takes any length.
QList<int> columnLengths()
{
    QList<int> lengths;
    // The table name is tried in capitals and then in lower case, because some servers fold
    // unquoted names to lower case and the driver may look for the exact spelling.
    QSqlRecord rec = DbConnection().record(QStringLiteral("COMPANY"));
    if (rec.isEmpty())
        rec = DbConnection().record(QStringLiteral("company"));
    for (const ImportField &f : ImportFields()) {
        const int i = rec.indexOf(f.column);
        // A column that the record lacks gives -1 and ends as 0, so it sets no limit; the list
        // keeps one entry per field either way, as CheckImport reads it by field number.
        const int len = i < 0 ? -1 : rec.field(i).length();
        // Text columns without a declared size report no length (or a huge one).
        lengths << (len > 0 && len < 1000000 ? len : 0);
    }
    return lengths;
}

// A value as a message quotes it: its first 200 characters.
QString quoted(const QString &value)
{
    constexpr qsizetype kMost = 200;
    // The ellipsis is added beyond the limit: a value of 201 characters is shown as 200 and the
    // sign, one of 200 is shown whole.
    return QLatin1Char('"') + (value.size() > kMost ? value.left(kMost) + QChar(0x2026) : value) + QLatin1Char('"');
}

} // namespace

const QList<ImportField> &ImportFields()
{
    // Built from rules() in its order, so that an index into this list is also an index into the
    // rules.
    static const QList<ImportField> fields = [] {
        QList<ImportField> out;
        for (const FieldRule &r : rules())
            out.append({QLatin1String(r.column), QLatin1String(r.caption)});
        return out;
    }();
    return fields;
}

int ImportFieldIndex(const QString &column)
{
    // The column must be spelled exactly as in rules(). The callers here use the result as an
    // index without testing for -1, which holds as long as the column names they pass stay in
    // rules().
    const auto &fields = ImportFields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).column == column)
            return i;
    return -1;
}

ImportRows::ImportRows(const ImportTable &table)
    : m_reader(table.data, table.delimiter, table.bodyStart, table.bodyLine)
{
}

// Starts in the middle of the table, at the position and line noted for a row earlier; CheckImport
// uses this to read one name again without walking the file from its start.
ImportRows::ImportRows(const ImportTable &table, qsizetype position, int line)
    : m_reader(table.data, table.delimiter, position, line)
{
}

bool ImportRows::next(CsvRecord *record, bool decode)
{
    for (;;) {
        // Noted anew on each turn, so that after skipped blank rows it is the start of the record
        // that is returned and not of the first blank one.
        m_start = m_reader.position();
        if (!m_reader.next(record, decode))
            return false;
        // A record with a reading error counts as not blank even when its fields are empty, so the
        // error reaches the check and is reported. Skipped rows get no index: row numbers count
        // the returned records.
        bool blank = record->error.isEmpty();
        for (const QString &f : record->fields)
            blank = blank && f.isEmpty();
        // Blank lines, and rows of empty fields that spreadsheets leave, hold
        // no company.
        if (!blank)
            return true;
    }
}

ImportFileStatus ReadImportFile(const QString &fileName, const QString &encoding, CsvText *text)
{
    // On failure the error text is set, and for text that cannot be decoded also the encoding that
    // was tried and the likely one, as ReadCsvText reports them.
    ImportFileStatus status;
    auto cannot = [&fileName](const QString &why) {
        return QCoreApplication::translate("CompanyImport", "The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(fileName), why);
    };
    // Opened as the system opens it, so that every failure, at the opening
    // or in the reading (a folder, a disk that fails), names its cause.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        status.error = cannot(SystemErrorText(errno));
        return status;
    }
    QFile f;
    // Once open succeeds, the QFile owns the descriptor and closes it; when it fails, the
    // descriptor is still ours and has to be closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        status.error = cannot(f.errorString());
        return status;
    }
    const CsvTextStatus read = ReadCsvText(&f, encoding, text);
    if (!read) {
        status.error = cannot(read.error);
        status.encoding = read.encoding;
        status.likely = read.likely;
    }
    return status;
}

ImportTable ParseImportTable(const QByteArray &data, char delimiter)
{
    // The bytes are kept in the table because every later pass, the check, the reading of single
    // rows and the write, parses them again instead of holding the records in memory.
    ImportTable table;
    table.data = data;
    table.delimiter = delimiter;
    CsvReader reader(data, delimiter);
    CsvRecord record;
    // The header: the first line that is not blank.
    for (;;) {
        // A file of blank lines alone ends here, with no headers and a row count of zero.
        if (!reader.next(&record))
            return table;
        bool blank = record.error.isEmpty();
        for (const QString &f : record.fields)
            blank = blank && f.isEmpty();
        if (!blank)
            break;
    }
    table.headers = record.fields;
    if (!table.headers.isEmpty()) {
        // A byte order mark inside the first heading, as itself or as the
        // three characters it reads as in ISO-8859-1 when a file was read so
        // and saved again.
        static const QString misread = QStringLiteral("\u00EF\u00BB\u00BF");
        QString &first = table.headers.first();
        // Repeats until neither form is left, since a file saved several times can carry several
        // marks. Left in place, the misread form would add a letter to the normalized heading, and
        // the first column would match no field.
        for (bool again = true; again;) {
            again = false;
            if (first.startsWith(QChar(0xFEFF))) {
                first.remove(0, 1);
                again = true;
            } else if (first.startsWith(misread)) {
                first.remove(0, misread.size());
                again = true;
            }
        }
    }
    // Both must be set before the ImportRows below is made, as it starts from them.
    table.bodyStart = reader.position();
    table.bodyLine = reader.line();
    ImportRows rows(table);
    // Counting needs no decoded text. Rows with errors are counted too, so the count is what the
    // check will walk through and not what can be stored.
    while (rows.next(&record, false))
        ++table.rowCount;
    return table;
}

QList<int> MatchHeaders(const QStringList &headers)
{
    // Each heading fills at most one field and each field keeps its first heading. With the
    // headings "Email", "E-mail" and "Mail", the first fills CMAIL, the second finds that taken
    // and fills PMAIL, and the third, which only CMAIL knows, stays unmatched.
    const auto &names = fieldsByName();
    // Indexed by field and holding the column of the file; -1 stands for a field that the file
    // does not give.
    QList<int> mapping(rules().size(), -1);
    for (int h = 0; h < headers.size(); ++h) {
        const auto it = names.constFind(normalized(headers.at(h)));
        if (it == names.constEnd())
            continue;
        for (int f : it.value())
            if (mapping.at(f) < 0) {
                mapping[f] = h;
                break;
            }
    }
    return mapping;
}

QList<int> UnmatchedColumns(const QStringList &headers, const QList<int> &mapping)
{
    // A mapping may name a column beyond the headers; such an entry is passed over, as it takes no
    // heading.
    QList<bool> taken(headers.size(), false);
    for (int source : mapping)
        if (source >= 0 && source < headers.size())
            taken[source] = true;
    QList<int> out;
    // A column with a blank heading is not reported, since there is no name to show for it.
    for (int h = 0; h < headers.size(); ++h)
        if (!taken.at(h) && !headers.at(h).trimmed().isEmpty())
            out << h;
    return out;
}

std::optional<ImportMatch> ImportMatchOfName(const QString &name)
{
    // The words are compared exactly, in lower case. Anything else gives nullopt, so that the
    // caller can tell an unknown word from "none", which is a choice of its own.
    if (name == QLatin1String("none"))
        return ImportMatch::None;
    if (name == QLatin1String("id"))
        return ImportMatch::Id;
    if (name == QLatin1String("same-company"))
        return ImportMatch::SameCompany;
    return std::nullopt;
}

std::optional<ImportOnMatch> ImportOnMatchOfName(const QString &name)
{
    // Exact words as in ImportMatchOfName; an unknown one gives nullopt and not a default action.
    if (name == QLatin1String("update"))
        return ImportOnMatch::Update;
    if (name == QLatin1String("skip"))
        return ImportOnMatch::Skip;
    if (name == QLatin1String("add"))
        return ImportOnMatch::Add;
    return std::nullopt;
}

int MatchIdColumn(const QStringList &headers)
{
    // "ID", "Company ID" and "company_id" all match, and the leftmost one wins. The ID is not
    // among rules(), so MatchHeaders does not map it and an update never writes it.
    for (int h = 0; h < headers.size(); ++h) {
        const QString n = normalized(headers.at(h));
        if (n == QLatin1String("id") || n == QLatin1String("companyid"))
            return h;
    }
    return -1;
}

Fields UpdateFields(const CsvRecord &record, const ImportOptions &options, const QStringList &values)
{
    // Only what the file really gives may overwrite a stored company. A blank cell leaves the
    // stored value alone, and so does a cell that the rules turn into nothing, such as a telephone
    // beginning with a letter. The default account type stays out as well, because its cell is
    // blank: a stored CLIENT is not reset by a file without account types.
    Fields out;
    const auto &fields = ImportFields();
    for (int f = 0; f < fields.size() && f < values.size(); ++f) {
        const int source = options.mapping.value(f, -1);
        if (source < 0 || source >= record.fields.size() || record.fields.at(source).trimmed().isEmpty() ||
            values.at(f).isEmpty())
            continue;
        out.append({fields.at(f).column, values.at(f)});
    }
    return out;
}

namespace {
// The ID a row names in the file's ID column, as stored IDs are written.
QString rowId(const CsvRecord &record, const ImportOptions &options)
{
    // Empty, meaning no match by ID, when another way of matching is chosen or when the row is too
    // short to reach the ID column.
    if (options.match != ImportMatch::Id || options.idColumn < 0 || options.idColumn >= record.fields.size())
        return QString();
    return CsvReader::unprotect(record.fields.at(options.idColumn)).trimmed();
}

// The stored rows of some IDs, by ID (the first row of each, in the order
// of the row key): their row key as "vantora_row" and every column.
SqlStatus readStored(const QStringList &ids, QHash<QString, QSqlRecord> *stored,
                     const QString &table = QStringLiteral("COMPANY"))
{
    // An empty list would build "IN ()", which many databases refuse. The callers hand over at
    // most 200 IDs at a time, which also bounds the number of bound values in the statement.
    if (ids.isEmpty())
        return {};
    QStringList marks;
    Binds binds;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        binds << id;
    }
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT %1 AS vantora_row, * FROM %3 WHERE ID IN (%2) ORDER BY %1")
                                   .arg(RowKeyColumn(), marks.join(QLatin1Char(',')), table),
                               binds, &rows);
        !s)
        return s;
    for (const QSqlRecord &r : rows) {
        // IDs that are not stored are simply missing from the result; the callers decide what that
        // means. The check treats such a row as a new company, the write stops the import.
        const QString id = r.value(QStringLiteral("ID")).toString();
        if (!stored->contains(id))
            stored->insert(id, r);
    }
    return {};
}

// What an update writes over a stored company: the fields whose value
// differs from the stored one.
Fields changedFields(const Fields &update, const QSqlRecord &stored)
{
    Fields out;
    for (const auto &[column, value] : update) {
        // Compared as text and with case, a NULL counting as empty, so a stored "Acme" is changed
        // by "ACME" but an equal value causes neither a write nor a history line.
        const QVariant now = stored.value(column);
        if ((now.isNull() ? QString() : now.toString()) != value.toString())
            out.append({column, value});
    }
    return out;
}
} // namespace

QStringList StoredValues(const CsvRecord &record, const ImportOptions &options)
{
    // Gives one value per rule, whatever the mapping or the length of the row, so the callers may
    // use at() with a field number. The check and the write both take their values from here; a
    // rule applied in only one of them would store something that was not checked.
    const auto &r = rules();
    QStringList values;
    values.reserve(r.size());
    for (int f = 0; f < r.size(); ++f) {
        const int source = f < options.mapping.size() ? options.mapping.at(f) : -1;
        QString v = source >= 0 && source < record.fields.size() ? CsvReader::unprotect(record.fields.at(source))
                                                                 : QString::fromLatin1("");
        // Tested ahead of the general capitals rule, because a business unit is matched against
        // the given list of units and has to keep the spelling found there.
        if (QLatin1String(r.at(f).column) == QLatin1String("CTBU"))
            v = BusinessUnitAsChosen(v, options.businessUnits);
        else if (r.at(f).upper)
            v = UpperAsTyped(v);
        if (r.at(f).phone)
            v = PhoneText(v);
        // Fills in for a missing column as well as for a blank cell. An unknown account type is
        // left as it is, so that CheckImport can refuse the row.
        if (QLatin1String(r.at(f).column) == QLatin1String("CACCT") && v.isEmpty())
            v = options.defaultAccountType;
        if (QLatin1String(r.at(f).column) == QLatin1String("LDATE")) {
            // Text that cannot be read as a date is kept and not emptied, so nothing is lost
            // silently; CheckImport refuses such a row.
            const QString date = AgreementDateOfText(v);
            v = date.isNull() ? v : date;
        }
        values << v;
    }
    return values;
}

QList<ImportChange> ChangedValues(const CsvRecord &record, const ImportOptions &options, const QStringList &values)
{
    QList<ImportChange> out;
    // Lists what a user would not expect. Capitals alone are no news, hence the comparison without
    // case: "Acme" stored as "ACME" is not listed, a date or telephone written in another form is.
    const int acct = ImportFieldIndex(QStringLiteral("CACCT"));
    for (int f = 0; f < values.size() && f < options.mapping.size(); ++f) {
        const int source = options.mapping.at(f);
        if (source < 0 || source >= record.fields.size())
            continue;
        const QString before = CsvReader::unprotect(record.fields.at(source));
        if (f == acct && before.isEmpty())
            continue; // the default account type, chosen in the window
        if (before.compare(values.at(f), Qt::CaseInsensitive) != 0)
            out.append({record.line, f, before, values.at(f)});
    }
    return out;
}

QString ChangeText(const ImportChange &change)
{
    // Expects a field number from ChangedValues or the check, within rules().
    const FieldRule &rule = rules().at(change.field);
    if (change.after.isEmpty() && rule.phone)
        return QCoreApplication::translate("CompanyImport", "%1 %2 is stored empty, as Company Information empties a number that begins with a "
                              "letter")
            .arg(QLatin1String(rule.caption), quoted(change.before));
    return QCoreApplication::translate("CompanyImport", "%1 %2 is stored as %3")
        .arg(QLatin1String(rule.caption), quoted(change.before), quoted(change.after));
}

// Reads the file once in order, then settles duplicates from small entries of hash and position,
// so that memory does not grow with the text of the rows. A negative rowLimit means all rows; with
// a limit, later rows get no entry in the row lists and WriteImport passes over them. A cancelled
// check returns success with the cancelled flag set, so callers must look at both.
SqlStatus CheckImport(const ImportTable &table, const ImportOptions &options, ImportCheck *check,
                      const ImportProgress &progress, int rowLimit)
{
    *check = ImportCheck{};
    const int name = ImportFieldIndex(QStringLiteral("CNAME"));
    const int acct = ImportFieldIndex(QStringLiteral("CACCT"));
    const int date = ImportFieldIndex(QStringLiteral("LDATE"));
    const int tel = ImportFieldIndex(QStringLiteral("CTEL"));
    const int mail = ImportFieldIndex(QStringLiteral("CMAIL"));
    const int web = ImportFieldIndex(QStringLiteral("CWEB"));
    const QList<int> lengths = columnLengths();
    const auto &fields = ImportFields();
    const int dateSource = options.mapping.value(date, -1);
    check->unmatchedColumns = UnmatchedColumns(table.headers, options.mapping);
    if (options.match == ImportMatch::Id)
        check->unmatchedColumns.removeAll(options.idColumn); // it finds the stored company

    // What the duplicate check needs of each storable row: the hash of its
    // name, where it lies in the file, and whether the name is stored.
    struct Entry {
        // Of a long file only these four numbers are kept per row; the name itself is read again
        // when two rows share a hash.
        size_t hash;
        qsizetype position;
        // The line is for messages and for ordering, the row is the index into the row lists. They
        // drift apart with the header and with blank lines, which have a line but no row.
        int line;
        int row;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(table.rowCount));
    QList<bool> stored;
    stored.reserve(table.rowCount);
    check->invalidRows.reserve(table.rowCount);
    check->duplicateRows.reserve(table.rowCount);

    // Names already stored: looked up through the name's index, many at a time.
    constexpr int kChunk = 200;
    // The row index and the converted name of rows whose lookup is still to come.
    QList<QPair<int, QString>> pending;
    auto lookUp = [&pending, &stored]() -> SqlStatus {
        if (pending.isEmpty())
            return {};
        QStringList marks;
        Binds binds;
        for (const auto &p : pending) {
            marks << QStringLiteral("?");
            binds << p.second;
        }
        QList<QSqlRecord> found;
        if (SqlStatus s = ReadRows(QStringLiteral("SELECT DISTINCT CNAME FROM COMPANY WHERE CNAME IN (%1)")
                                       .arg(marks.join(QLatin1Char(','))),
                                   binds, &found);
            !s)
            return s;
        // The found names are compared exactly once more: a database that ignores case may return
        // "Acme" for "ACME", and that does not count as the same name here.
        QSet<QString> names;
        for (const QSqlRecord &rec : found)
            names.insert(rec.value(0).toString());
        for (const auto &p : pending)
            if (names.contains(p.second))
                stored[p.first] = true;
        pending.clear();
        return {};
    };

    // The rows that name a company's ID: looked up many at a time.
    struct PendingMatch {
        // A row waiting for matchUp. The reason says what matched under the same-company rule and
        // is empty for a match by ID.
        int row, line;
        QString id, name;
        Fields update;
        QString reason;
    };
    QList<PendingMatch> pendingMatches;
    const int cname = name;
    // Kept outside matchUp, so that a second row for the same company is noticed even when the
    // first was handled in an earlier group.
    QHash<QString, int> firstMatch; // the first line that matches each stored company
    auto matchUp = [&pendingMatches, check, cname, &fields, &firstMatch]() -> SqlStatus {
        if (pendingMatches.isEmpty())
            return {};
        QStringList ids;
        for (const PendingMatch &p : pendingMatches)
            ids << p.id;
        QHash<QString, QSqlRecord> stored;
        if (SqlStatus s = readStored(ids, &stored); !s)
            return s;
        for (const PendingMatch &p : pendingMatches) {
            // An ID that is not stored makes no match: the row stays out of matchedIds, is
            // imported as a new company under a new ID, and takes part in the duplicate check.
            const auto it = stored.constFind(p.id);
            if (it == stored.constEnd())
                continue;
            check->matchedIds.insert(p.row, p.id);
            int sameAsLine = 0;
            if (const auto first = firstMatch.constFind(p.id); first != firstMatch.constEnd()) {
                sameAsLine = first.value();
                check->repeatedMatches.insert(p.row, sameAsLine);
            } else {
                firstMatch.insert(p.id, p.line);
            }
            // Measured against the company as it is stored now, not against what an earlier row of
            // the same file will write.
            const Fields changed = changedFields(p.update, it.value());
            if (!changed.isEmpty())
                ++check->changingCount;
            // Past the limit only the details are dropped; the match, the repetition and the count
            // above are already recorded, and WriteImport depends on those.
            if (check->matches.size() >= kImportListed)
                continue;
            ImportMatchRow m{p.line, p.row, p.id, it.value().value(fields.at(cname).column).toString(), p.reason, {},
                             sameAsLine};
            for (const auto &[column, value] : changed)
                m.changes.append({p.line, ImportFieldIndex(column), it.value().value(column).toString(),
                                  value.toString()});
            check->matches.append(m);
        }
        pendingMatches.clear();
        return {};
    };

    ImportRows rows(table);
    CsvRecord record;
    int row = -1;
    const int total = static_cast<int>(table.rowCount);
    // The limit is tested before reading: with a limit of 10 the loop ends once rows 0 to 9 are
    // done.
    while ((rowLimit < 0 || row + 1 < rowLimit) && rows.next(&record)) {
        ++row;
        // Asked at rows 0, 500, 1000 and so on; a false answer cancels.
        if (progress && row % 500 == 0 && !progress(row, total)) {
            check->cancelled = true;
            return {};
        }
        // The three lists grow together before any way out of the loop body, so that each row that
        // was read has its entry. The lookup later sets flags by row index and relies on it.
        check->invalidRows.append(false);
        check->duplicateRows.append(false);
        stored.append(false);
        // The first problem found is the one reported: reading errors, then the shape of the
        // record, then its values, then their lengths.
        QString reason = record.error;
        if (reason.isEmpty())
            reason = CsvRecordProblem(record, table.headers);
        // Stays empty for a record that cannot be read, which is why the report below takes the
        // name with value() and not at().
        QStringList values;
        if (reason.isEmpty()) {
            values = StoredValues(record, options);
            // The date is tested on the file's own cell further down, because the converted value
            // may still hold text that is no date.
            if (values.at(name).isEmpty())
                reason = QCoreApplication::translate("CompanyImport", "the company name is empty");
            else if (!IsAccountType(values.at(acct)))
                reason =
                    QCoreApplication::translate("CompanyImport", "the account type %1 is not LEAD, PROSPECT or CLIENT").arg(quoted(values.at(acct)));
            else if (dateSource >= 0 && dateSource < record.fields.size() &&
                     AgreementDateOfText(record.fields.at(dateSource)).isNull())
                reason =
                    QCoreApplication::translate("CompanyImport", "the date of agreement %1 is not a date").arg(quoted(record.fields.at(dateSource)));
        }
        // A length of 0 sets no limit. Where a column holds 50 characters, 50 pass and 51 refuse
        // the row; without this test the database might fail in the middle of the write.
        for (int f = 0; reason.isEmpty() && f < values.size(); ++f)
            if (lengths.at(f) > 0 && values.at(f).size() > lengths.at(f))
                reason = QCoreApplication::translate("CompanyImport", "the %1 has %2 characters, more than the %3 its column holds")
                             .arg(fields.at(f).caption.toLower())
                             .arg(values.at(f).size())
                             .arg(lengths.at(f));
        if (!reason.isEmpty()) {
            check->invalidRows[row] = true;
            // The count takes in all refused rows while the list stops at kImportListed, so a
            // message can give the full number beside a part of the rows.
            if (check->invalidCount++ < kImportListed)
                check->invalid.append({record.line, values.value(name), reason});
            // A refused row gets no entry, so it can neither be a duplicate nor be named as the
            // first line of one.
            continue;
        }
        ++check->storable;
        for (const ImportChange &c : ChangedValues(record, options, values))
            if (check->changeCount++ < kImportListed)
                check->changes.append(c);
        entries.push_back({qHash(values.at(name)), rows.position(), record.line, row});
        pending.append({row, values.at(name)});
        if (pending.size() == kChunk)
            if (SqlStatus s = lookUp(); !s)
                return s;
        // A row has one candidate at most: its ID column when matching by ID, or the company that
        // the same-company rule finds below.
        QString matchId = rowId(record, options), matchReason;
        if (options.match == ImportMatch::SameCompany) {
            SameCompany same;
            if (SqlStatus s = findSameCompany(DbConnection(), values.at(name), values.at(tel), values.at(mail),
                                              values.at(web), QString(), &same);
                !s)
                return s;
            if (same.found()) {
                matchId = same.id;
                // The key that matched is quoted, so that the user sees why a company with a
                // different name was found.
                matchReason = same.reason == SameReason::Name        ? QStringLiteral("the name %1").arg(same.key)
                              : same.reason == SameReason::Telephone ? QStringLiteral("the telephone %1").arg(same.key)
                                                                     : QStringLiteral("the domain %1").arg(same.key);
            }
        }
        if (!matchId.isEmpty()) {
            pendingMatches.append(
                {row, record.line, matchId, values.at(name), UpdateFields(record, options, values), matchReason});
            if (pendingMatches.size() == kChunk)
                if (SqlStatus s = matchUp(); !s)
                    return s;
        }
    }
    // The last groups are seldom full: of 450 storable rows, two groups of 200 went out in the
    // loop and 50 are looked up here. The duplicate step below needs the flags to be complete.
    if (SqlStatus s = lookUp(); !s)
        return s;
    if (SqlStatus s = matchUp(); !s)
        return s;
    std::sort(check->matches.begin(), check->matches.end(),
              [](const ImportMatchRow &a, const ImportMatchRow &b) { return a.line < b.line; });
    // The rows actually read, which is less than the table's count when a limit was given.
    check->rows = row + 1;

    // The name of a row, read again from the file.
    auto nameAt = [&](qsizetype position, int line) {
        // Converted like any other row, because the hashes were taken from converted names: "Acme"
        // and "ACME" in the file are one name.
        ImportRows again(table, position, line);
        CsvRecord rec;
        again.next(&rec);
        return StoredValues(rec, options).at(name);
    };
    // Rows of one name lie together once sorted by the name's hash, each
    // name's rows in the order of the file. Within a hash, the names are
    // read again, so that two names of one hash stay apart.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.hash != b.hash ? a.hash < b.hash : a.line < b.line; });
    struct Duplicate {
        int line;
        int row;
        qsizetype position;
        int firstLine; // 0: the name is stored
    };
    std::vector<Duplicate> duplicates;
    // A row that matches a stored company stands for it: it is no duplicate.
    std::erase_if(entries, [check](const Entry &e) { return check->matchedIds.contains(e.row); });
    // Each turn handles the stretch from i up to end, the rows that share one hash.
    for (size_t i = 0; i < entries.size();) {
        size_t end = i + 1;
        while (end < entries.size() && entries[end].hash == entries[i].hash)
            ++end;
        // A hash that occurs once cannot repeat within the file, so the flag from the lookup is
        // enough and the row is not read again.
        if (end - i == 1) {
            if (stored.at(entries[i].row))
                duplicates.push_back({entries[i].line, entries[i].row, entries[i].position, 0});
        } else {
            QHash<QString, int> firstLine;
            for (size_t k = i; k < end; ++k) {
                const Entry &e = entries[k];
                if (stored.at(e.row)) {
                    duplicates.push_back({e.line, e.row, e.position, 0});
                    continue;
                }
                const QString n = nameAt(e.position, e.line);
                if (auto it = firstLine.constFind(n); it != firstLine.constEnd())
                    duplicates.push_back({e.line, e.row, e.position, it.value()});
                else
                    firstLine.insert(n, e.line);
            }
        }
        i = end;
    }
    // Swapping with an empty vector gives the memory back now; clear() would keep the capacity
    // until the function ends.
    std::vector<Entry>().swap(entries);
    // The sort by hash scattered the rows, so the order of the file is restored before the first
    // ones are listed.
    std::sort(duplicates.begin(), duplicates.end(),
              [](const Duplicate &a, const Duplicate &b) { return a.line < b.line; });
    check->duplicateCount = static_cast<qsizetype>(duplicates.size());
    for (const Duplicate &d : duplicates) {
        // Set for each duplicate, listed or not, as WriteImport skips by this flag.
        check->duplicateRows[d.row] = true;
        if (check->duplicates.size() < kImportListed)
            check->duplicates.append({d.line, nameAt(d.position, d.line),
                                      d.firstLine ? QCoreApplication::translate("CompanyImport", "the name is also on line %1").arg(d.firstLine)
                                                  : QCoreApplication::translate("CompanyImport", "a company of this name is already stored")});
    }
    return {};
}

ImportOnMatch ImportRowChoice(const ImportOptions &options, const ImportCheck &check, int row)
{
    // The user's choice for the single row wins, then the rule that a repeated match is skipped,
    // and last the general choice. Meant for rows that match a stored company; WriteImport asks it
    // for no others.
    if (const auto it = options.rowChoices.constFind(row); it != options.rowChoices.constEnd())
        return it.value();
    return check.repeatedMatches.contains(row) ? ImportOnMatch::Skip : options.onMatch;
}

namespace {
// How many rows an import stores or updates before the database's figures
// of the tables are brought up to date after it.
constexpr int kStatisticsRows = 1000;
} // namespace

// Stores the rows that the check let through, all or none: each return before the commit leaves
// the result without ok, and nothing is stored. The check has to come from the same table and
// options, because rows are paired with its marks by index alone. Rows are added or updated in
// groups, and the groups still open at the end are written out before the commit.
ImportResult WriteImport(const ImportTable &table, const ImportOptions &options, const ImportCheck &check,
                         bool skipDuplicates, const ImportProgress &progress,
                         const QString &file)
{
    ImportResult result;
    const auto &fields = ImportFields();
    const int cacct = ImportFieldIndex(QStringLiteral("CACCT"));
    // A client gets its sales row, as a save from Company Information gives
    // it; the row's values are its company's columns.
    auto salesRow = [&fields](const QStringList &values) {
        Fields company;
        // Missing values are taken as empty, so calling this with an empty list is allowed and
        // yields the names of the sales columns, as is done below.
        for (int f = 0; f < fields.size(); ++f)
            company.append({fields.at(f).column, values.value(f)});
        return SalesFieldsOfCompany(company) << NewSalesRowOnly();
    };

    Transaction transaction;
    if (!transaction.status()) {
        result.error = transaction.status().error;
        return result;
    }
    // Other copies' companies wait until the commit, so that an ID found
    // free stays free.
    if (SqlStatus s = HoldWrites(QStringLiteral("COMPANY")); !s) {
        result.error = s.error;
        return result;
    }
    ImportBatch batch(file);
    // The duplicate keys of the rows written here, many to a statement.
    CompanyKeysWriter keys;
    const int kname = ImportFieldIndex(QStringLiteral("CNAME")), ktel = ImportFieldIndex(QStringLiteral("CTEL")),
              kmail = ImportFieldIndex(QStringLiteral("CMAIL")), kweb = ImportFieldIndex(QStringLiteral("CWEB"));
    // The ID and then the fields in their order; the values bound for each new company follow the
    // same order, and changing one side alone would put values into wrong columns.
    QStringList columns{QStringLiteral("ID")};
    for (const ImportField &f : fields)
        columns << f.column;
    QStringList salesColumns{QStringLiteral("ID")};
    for (const auto &field : salesRow({}))
        salesColumns << field.first;
    RowInserter company(QStringLiteral("COMPANY"), columns), sale(QStringLiteral("sales"), salesColumns);

    // For 100 storable rows with 10 duplicates to skip this is 90. Updated rows are included
    // although the progress counts added ones only. The ID requests are sized by it too.
    const int total = static_cast<int>(check.storable - (skipDuplicates ? check.duplicateCount : 0));
    // Nothing counts as imported until the transaction is committed.
    int written = 0;
    CompanyIdSource idSource;
    QStringList ids;
    qsizetype nextId = 0;
    auto fail = [&result](const SqlStatus &s) {
        result.error = s.error;
        return result;
    };
    ImportRows rows(table);
    CsvRecord record;
    Binds binds;
    // The updates of stored companies, a few hundred at a time: their rows
    // read in one statement, each change written with its history lines
    // under the import's key, and a client's sales row kept in step as
    // Company Information keeps it. A group never holds one company twice,
    // so that each row reads what the rows before it wrote.
    struct PendingUpdate {
        QString id;
        Fields fields;
    };
    QList<PendingUpdate> updates;
    // Tells whether a company is already waiting in the group; it is filled and cleared together
    // with the list.
    QSet<QString> updateIds;
    constexpr qsizetype kUpdatesAGroup = 200;
    // The statements of the updates, prepared once for each set of columns.
    QHash<QString, std::shared_ptr<QSqlQuery>> updateStatements;
    // The statement text is the key of the prepared statements, so rows that change the same
    // columns of the same table share one. The row key picks a single row, even where several
    // carry the same ID.
    auto writeChange = [&](const QString &table, const QVariant &rowKey, const Fields &change) -> SqlStatus {
        QStringList sets;
        for (const auto &[column, value] : change)
            sets << Col(column) + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(table, sets.join(QStringLiteral(", ")), RowKeyColumn());
        std::shared_ptr<QSqlQuery> &q = updateStatements[sql];
        // A new entry of the hash is a null pointer, so a statement is prepared at its first use.
        if (!q) {
            q = std::make_shared<QSqlQuery>(DbConnection());
            if (!q->prepare(sql))
                return SqlStatus::failure(q->lastError().text());
        }
        // Bound by position: first the new values in the order of the SET list, then the row key
        // for the WHERE.
        for (const auto &[column, value] : change)
            q->addBindValue(value);
        q->addBindValue(rowKey);
        if (!q->exec())
            return SqlStatus::failure(q->lastError().text());
        // No row touched means that the row read a moment ago is gone; the failure ends the
        // import, so no history line is kept for a change that did not happen.
        if (q->numRowsAffected() == 0)
            return SqlStatus::failure(QStringLiteral("a row of %1 changed while the import wrote").arg(table));
        return {};
    };
    auto valueText = [](const QVariant &v) { return v.isNull() ? QString::fromLatin1("") : v.toString(); };
    auto writeUpdates = [&]() -> SqlStatus {
        if (updates.isEmpty())
            return {};
        // The sales rows added before are read with the others.
        if (SqlStatus s = sale.flush(); !s)
            return s;
        QStringList ids;
        for (const PendingUpdate &u : updates)
            ids << u.id;
        QHash<QString, QSqlRecord> stored;
        if (SqlStatus s = readStored(ids, &stored); !s)
            return s;
        struct SalesStep {
            QString id;
            Fields change; // the sales fields that follow the company's change
            QStringList after; // the company's values after it, by ImportFields()
        };
        QList<SalesStep> salesSteps;
        for (const PendingUpdate &u : updates) {
            const auto it = stored.constFind(u.id);
            if (it == stored.constEnd())
                return SqlStatus::failure(
                    QStringLiteral("the company %1 is no longer stored; it may have been deleted meanwhile").arg(u.id));
            const QSqlRecord &now = it.value();
            // Compared afresh, as the stored company may differ from the one the check saw, for
            // instance after an earlier group wrote to it. A row that changes nothing is counted
            // as unchanged.
            const Fields changed = changedFields(u.fields, now);
            if (changed.isEmpty()) {
                ++result.unchanged;
                continue;
            }
            // The history takes the old values from the record read before the write.
            for (const auto &[column, value] : changed)
                if (SqlStatus s = batch.changed(QStringLiteral("COMPANY"), u.id, column, valueText(now.value(column)),
                                                valueText(value));
                    !s)
                    return s;
            if (SqlStatus s = writeChange(QStringLiteral("COMPANY"), now.value(QStringLiteral("vantora_row")), changed);
                !s)
                return s;
            ++result.updated;
            // The company as it stands after the change, in field order. Its keys, the test for a
            // client and a new sales row need all fields, not only the changed ones.
            QStringList after;
            for (const ImportField &f : ImportFields()) {
                QVariant value = now.value(f.column);
                for (const auto &[column, v] : changed)
                    if (column == f.column)
                        value = v;
                after << valueText(value);
            }
            // The duplicate keys are made from name, telephone, e-mail and website, so a change to
            // other fields, such as the notes, leaves them as they are.
            if (std::any_of(changed.cbegin(), changed.cend(), [&](const auto &c) {
                    const int f = ImportFieldIndex(c.first);
                    return f == kname || f == ktel || f == kmail || f == kweb;
                }))
                keys.changed(u.id, after.at(kname), after.at(ktel), after.at(kmail), after.at(kweb));
            // Judged by the account type after the change, so a prospect that becomes a client is
            // included and a client that becomes something else is not; its sales row is left
            // alone.
            if (IsClient(after.at(cacct)))
                salesSteps.append({u.id, SalesFieldsOfCompany(changed), after});
        }
        updates.clear();
        updateIds.clear();
        if (salesSteps.isEmpty())
            return {};
        // The clients' sales rows, the first of each ID, in one statement.
        QStringList salesIds;
        for (const SalesStep &step : salesSteps)
            salesIds << step.id;
        QHash<QString, QSqlRecord> salesOf;
        if (SqlStatus s = readStored(salesIds, &salesOf, QStringLiteral("sales")); !s)
            return s;
        for (const SalesStep &step : salesSteps) {
            const auto it = salesOf.constFind(step.id);
            if (it != salesOf.constEnd()) {
                // None of the changed columns has a counterpart in sales. Going on would build an
                // UPDATE with an empty SET list.
                if (step.change.isEmpty())
                    continue;
                // Only the values that differ get a history line, though the statement below
                // writes all the fields of the step.
                for (const auto &[column, value] : step.change)
                    if (const QString before = valueText(it->value(column)); before != valueText(value))
                        if (SqlStatus s = batch.changed(QStringLiteral("sales"), step.id, column, before,
                                                        valueText(value));
                            !s)
                            return s;
                if (SqlStatus s = writeChange(QStringLiteral("sales"), it->value(QStringLiteral("vantora_row")),
                                              step.change);
                    !s)
                    return s;
                continue;
            }
            // A company that became a client gets its sales row; Undo Import
            // takes it out again.
            Binds values{step.id};
            // The values follow the ID in the order of salesColumns, as both come from salesRow.
            for (const auto &field : salesRow(step.after))
                values << field.second;
            if (SqlStatus s = sale.add(values); !s)
                return s;
            if (SqlStatus s = batch.added(QStringLiteral("sales"), step.id); !s)
                return s;
        }
        return {};
    };

    // The index moves with each record that ImportRows returns, refused ones included, just as the
    // row number does in CheckImport.
    for (int i = 0; rows.next(&record); ++i) {
        // Rows beyond the check's lists, as after a check with a row limit, count as unchecked and
        // are not stored.
        if (i >= check.invalidRows.size() || check.invalidRows.at(i))
            continue;
        const auto matched = check.matchedIds.constFind(i);
        // A row without a match is always an addition; the choice for matches does not touch it. A
        // matched row that the user chose to add is stored as a new company even when duplicates
        // are skipped.
        const ImportOnMatch choice =
            matched == check.matchedIds.constEnd() ? ImportOnMatch::Add : ImportRowChoice(options, check, i);
        if (choice == ImportOnMatch::Skip ||
            (matched == check.matchedIds.constEnd() && skipDuplicates && check.duplicateRows.at(i))) {
            ++result.skipped;
            continue;
        }
        const QStringList v = StoredValues(record, options);
        if (choice == ImportOnMatch::Update) {
            if (updateIds.contains(matched.value()) || updates.size() == kUpdatesAGroup)
                if (SqlStatus s = writeUpdates(); !s)
                    return fail(s);
            updates.append({matched.value(), UpdateFields(record, options, v)});
            updateIds.insert(matched.value());
            continue;
        }
        // IDs are taken in blocks: 600 new companies ask for 250, 250 and 100. The lower bound of
        // 1 keeps the request valid should the estimate be used up.
        if (nextId == ids.size()) {
            ids.clear();
            nextId = 0;
            if (SqlStatus s = idSource.take(std::clamp(total - written, 1, 250), &ids); !s)
                return fail(s);
        }
        const QString id = ids.at(nextId++);
        if (IsClient(v.at(cacct))) {
            binds.clear();
            binds << id;
            for (const auto &field : salesRow(v))
                binds << field.second;
            if (SqlStatus s = sale.add(binds); !s)
                return fail(s);
            if (SqlStatus s = batch.added(QStringLiteral("sales"), id); !s)
                return fail(s);
        }
        binds.clear();
        binds << id;
        for (const QString &value : v)
            binds << value;
        // The rows are collected by the inserter and may reach the database later; the flush after
        // the loop sends the rest.
        if (SqlStatus s = company.add(binds); !s)
            return fail(s);
        if (SqlStatus s = keys.added(id, v.at(kname), v.at(ktel), v.at(kmail), v.at(kweb)); !s)
            return fail(s);
        if (SqlStatus s = batch.added(QStringLiteral("COMPANY"), id); !s)
            return fail(s);
        ++written;
        // Cancelling here returns ahead of the commit, so the rows written so far do not stay.
        if (progress && written % 500 == 0 && !progress(written, total)) {
            result.cancelled = true;
            return result;
        }
    }
    // Has to come before the flush of the sales rows, because an update can turn a company into a
    // client and add such a row.
    if (SqlStatus s = writeUpdates(); !s)
        return fail(s);
    if (SqlStatus s = sale.flush(); !s)
        return fail(s);
    if (SqlStatus s = company.flush(); !s)
        return fail(s);
    if (SqlStatus s = keys.finish(); !s)
        return fail(s);
    // The last chance to cancel; after this the batch is closed and committed.
    if (progress && !progress(written, total)) {
        result.cancelled = true;
        return result;
    }
    // Added and updated companies count together in the batch; unchanged ones are in neither
    // number.
    if (SqlStatus s = batch.finish(written + result.updated, result.skipped); !s)
        return fail(s);
    // The one place where an import's rows become stored.
    if (SqlStatus s = transaction.commit(); !s)
        return fail(s);
    // A large import changes the tables faster than the database's own
    // figures of them follow: brought up to date now, so that the next
    // import's look-ups (the same file again, an update) use the indexes.
    if (written + result.updated >= kStatisticsRows) {
        QSqlDatabase db = DbConnection();
        SharedBackend().refreshStatistics(db, {QStringLiteral("COMPANY"), QStringLiteral("COMPANY_KEYS"),
                                               QStringLiteral("sales"), QStringLiteral("HISTORY")});
    }
    // The key for undoing and the count are handed out only now, so a failed or cancelled import
    // reports none.
    result.batch = batch.key();
    result.imported = written;
    result.ok = true;
    return result;
}

QString ImportRemarks(int imported)
{
    // Gives "IMPORT: 1 COMPANY" for one and "IMPORT: 0 COMPANIES" for none.
    return QStringLiteral("IMPORT: %1 %2")
        .arg(imported)
        .arg(imported == 1 ? QStringLiteral("COMPANY") : QStringLiteral("COMPANIES"));
}
