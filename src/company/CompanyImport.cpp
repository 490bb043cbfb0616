#include "company/CompanyImport.h"

#include "base/app/FileSave.h"
#include "base/db/FunctionMod.h"
#include "base/record/CompanyRecord.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

struct FieldRule {
    const char *column;
    const char *caption;
    QStringList labels; // further names a header may give
    bool upper;
    bool phone;
};

const QList<FieldRule> &rules()
{
    static const QList<FieldRule> r{
        {"CNAME", "Company Name", {QStringLiteral("Company Name:")}, true, false},
        {"CADD", "Company Address", {QStringLiteral("Address")}, true, false},
        {"CTEL", "Telephone", {QStringLiteral("Telephone No."), QStringLiteral("Phone")}, false, true},
        {"CFAX", "Fax Number", {QStringLiteral("Fax No."), QStringLiteral("Fax")}, false, true},
        {"CWEB", "Website", {}, true, false},
        {"CMAIL", "E-mail Address", {QStringLiteral("E-Mail")}, true, false},
        {"PNAME", "Contact Person", {QStringLiteral("Name of Contact Person")}, true, false},
        {"PPOS", "Company Position", {QStringLiteral("Position")}, true, false},
        {"PTEL", "Contact Number", {QStringLiteral("Contact No.")}, false, true},
        {"PMAIL", "E-mail Address", {QStringLiteral("E-Mail")}, true, false},
        {"CIND",
         "Type of Industry",
         {QStringLiteral("Industry"), QStringLiteral("Type of Company Service")},
         true,
         false},
        {"CTBU", "Type of Business Unit", {QStringLiteral("Business Unit")}, true, false},
        {"CACCT", "Account Type", {QStringLiteral("Account Category")}, true, false},
        {"CCP", "Contract Price", {QStringLiteral("Amount")}, true, false},
        {"CPD", "Project Duration", {}, true, false},
        {"CSCN",
         "Sales Consultant Notes",
         {QStringLiteral("Sale's Consultant Notes"), QStringLiteral("Notes")},
         true,
         false},
        {"LDATE", "Date of Agreement", {}, false, false},
    };
    return r;
}

QString normalized(QString name)
{
    name.remove(QRegularExpression(QStringLiteral("\\s")));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.toLower();
}

// The declared length of each COMPANY column that has one (a server
// database may declare them); 0 where the column takes any length.
QList<int> columnLengths()
{
    QList<int> lengths;
    QSqlRecord rec = DbConnection().record(QStringLiteral("COMPANY"));
    if (rec.isEmpty())
        rec = DbConnection().record(QStringLiteral("company"));
    for (const ImportField &f : ImportFields()) {
        const int i = rec.indexOf(f.column);
        const int len = i < 0 ? -1 : rec.field(i).length();
        // Text columns without a declared size report no length (or a huge one).
        lengths << (len > 0 && len < 1000000 ? len : 0);
    }
    return lengths;
}

} // namespace

const QList<ImportField> &ImportFields()
{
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
    const auto &fields = ImportFields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).column == column)
            return i;
    return -1;
}

bool ReadImportFile(const QString &fileName, QByteArray *data, QString *error)
{
    return ReadWholeFile(fileName, data, error);
}

ImportTable ParseImportTable(const QByteArray &data, char delimiter)
{
    ImportTable table;
    CsvReader reader(data, delimiter);
    CsvRecord record;
    bool header = true;
    while (reader.next(&record)) {
        bool blank = record.error.isEmpty();
        for (const QString &f : record.fields)
            blank = blank && f.isEmpty();
        // Blank lines, and rows of empty fields that spreadsheets leave, hold
        // no company.
        if (blank)
            continue;
        if (header) {
            table.headers = record.fields;
            header = false;
            continue;
        }
        table.records.append(record);
    }
    return table;
}

QList<int> MatchHeaders(const QStringList &headers)
{
    const auto &r = rules();
    QList<int> mapping(r.size(), -1);
    for (int h = 0; h < headers.size(); ++h) {
        const QString name = normalized(headers.at(h));
        if (name.isEmpty())
            continue;
        for (int f = 0; f < r.size(); ++f) {
            if (mapping.at(f) >= 0)
                continue;
            bool match =
                name == normalized(QLatin1String(r.at(f).caption)) || name == normalized(QLatin1String(r.at(f).column));
            for (const QString &label : r.at(f).labels)
                match = match || name == normalized(label);
            if (match) {
                mapping[f] = h;
                break;
            }
        }
    }
    return mapping;
}

QStringList StoredValues(const CsvRecord &record, const ImportOptions &options)
{
    const auto &r = rules();
    QStringList values;
    values.reserve(r.size());
    for (int f = 0; f < r.size(); ++f) {
        const int source = f < options.mapping.size() ? options.mapping.at(f) : -1;
        QString v = source >= 0 && source < record.fields.size() ? CsvReader::unprotect(record.fields.at(source))
                                                                 : QString::fromLatin1("");
        if (QLatin1String(r.at(f).column) == QLatin1String("CTBU"))
            v = BusinessUnitAsChosen(v);
        else if (r.at(f).upper)
            v = UpperAsTyped(v);
        if (r.at(f).phone)
            v = PhoneText(v);
        if (QLatin1String(r.at(f).column) == QLatin1String("CACCT") && v.isEmpty())
            v = options.defaultAccountType;
        if (QLatin1String(r.at(f).column) == QLatin1String("LDATE")) {
            const QString date = AgreementDateOfText(v);
            v = date.isNull() ? v : date;
        }
        values << v;
    }
    return values;
}

SqlStatus CheckImport(const ImportTable &table, const ImportOptions &options, ImportCheck *check)
{
    *check = ImportCheck{};
    const int name = ImportFieldIndex(QStringLiteral("CNAME"));
    const int acct = ImportFieldIndex(QStringLiteral("CACCT"));
    const int date = ImportFieldIndex(QStringLiteral("LDATE"));
    const QList<int> lengths = columnLengths();
    const auto &fields = ImportFields();
    const int dateSource = options.mapping.value(date, -1);

    for (const CsvRecord &record : table.records) {
        if (!record.error.isEmpty()) {
            check->invalid.append({record.line, QString(), record.error});
            continue;
        }
        const QStringList values = StoredValues(record, options);
        QString reason;
        if (values.at(name).isEmpty())
            reason = QStringLiteral("the company name is empty");
        else if (!IsAccountType(values.at(acct)))
            reason = QStringLiteral("the account type \"%1\" is not LEAD, PROSPECT or CLIENT").arg(values.at(acct));
        else if (dateSource >= 0 && dateSource < record.fields.size() &&
                 AgreementDateOfText(record.fields.at(dateSource)).isNull())
            reason = QStringLiteral("the date of agreement \"%1\" is not a date").arg(record.fields.at(dateSource));
        for (int f = 0; reason.isEmpty() && f < values.size(); ++f)
            if (lengths.at(f) > 0 && values.at(f).size() > lengths.at(f))
                reason = QStringLiteral("the %1 has %2 characters, more than the %3 its column holds")
                             .arg(fields.at(f).caption.toLower())
                             .arg(values.at(f).size())
                             .arg(lengths.at(f));
        if (!reason.isEmpty()) {
            check->invalid.append({record.line, values.at(name), reason});
            continue;
        }
        check->rows.append({record.line, values});
    }

    // Names already stored: looked up through the name's index, many at a time.
    QSet<QString> stored;
    constexpr int kChunk = 200;
    for (int start = 0; start < check->rows.size(); start += kChunk) {
        const int end = qMin(start + kChunk, static_cast<int>(check->rows.size()));
        QStringList marks;
        Binds binds;
        for (int i = start; i < end; ++i) {
            marks << QStringLiteral("?");
            binds << check->rows.at(i).values.at(name);
        }
        QList<QSqlRecord> found;
        if (SqlStatus s = ReadRows(QStringLiteral("SELECT DISTINCT CNAME FROM COMPANY WHERE CNAME IN (%1)")
                                       .arg(marks.join(QLatin1Char(','))),
                                   binds, &found);
            !s)
            return s;
        for (const QSqlRecord &rec : found)
            stored.insert(rec.value(0).toString());
    }
    QHash<QString, int> firstLine;
    for (int i = 0; i < check->rows.size(); ++i) {
        const ImportRow &row = check->rows.at(i);
        const QString &n = row.values.at(name);
        if (stored.contains(n)) {
            check->duplicates.append({row.line, n, QStringLiteral("a company of this name is already stored")});
            check->duplicateRows.insert(i);
        } else if (auto it = firstLine.constFind(n); it != firstLine.constEnd()) {
            check->duplicates.append({row.line, n, QStringLiteral("the name is also on line %1").arg(it.value())});
            check->duplicateRows.insert(i);
        } else {
            firstLine.insert(n, row.line);
        }
    }
    return {};
}

ImportResult WriteImport(const ImportCheck &check, bool skipDuplicates, const ImportProgress &progress)
{
    ImportResult result;
    const auto &fields = ImportFields();
    const int cacct = ImportFieldIndex(QStringLiteral("CACCT"));
    // A client gets its sales row, as a save from Company Information gives
    // it; the row's values are its company's columns.
    auto salesRow = [&fields](const QStringList &values) {
        Fields company;
        for (int f = 0; f < fields.size(); ++f)
            company.append({fields.at(f).column, values.value(f)});
        return SalesFieldsOfCompany(company) << NewSalesRowOnly();
    };

    Transaction transaction;
    if (!transaction.status()) {
        result.error = transaction.status().error;
        return result;
    }
    QStringList columns{QStringLiteral("ID")}, marks{QStringLiteral("?")};
    for (const ImportField &f : fields) {
        columns << f.column;
        marks << QStringLiteral("?");
    }
    QStringList salesColumns{QStringLiteral("ID")}, salesMarks{QStringLiteral("?")};
    for (const auto &field : salesRow({})) {
        salesColumns << field.first;
        salesMarks << QStringLiteral("?");
    }
    QSqlQuery company(DbConnection()), sale(DbConnection());
    if (!company.prepare(QStringLiteral("INSERT INTO COMPANY (%1) VALUES (%2)")
                             .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))) ||
        !sale.prepare(QStringLiteral("INSERT INTO sales (%1) VALUES (%2)")
                          .arg(salesColumns.join(QStringLiteral(", ")), salesMarks.join(QStringLiteral(", "))))) {
        result.error = company.lastError().isValid() ? company.lastError().text() : sale.lastError().text();
        return result;
    }

    const int total = static_cast<int>(check.rows.size() - (skipDuplicates ? check.duplicateRows.size() : 0));
    // Nothing counts as imported until the transaction is committed.
    int written = 0;
    for (int i = 0; i < check.rows.size(); ++i) {
        if (skipDuplicates && check.duplicateRows.contains(i)) {
            ++result.skipped;
            continue;
        }
        const QStringList &v = check.rows.at(i).values;
        QString id;
        if (SqlStatus s = GenerateCompanyID(&id); !s) {
            result.error = s.error;
            return result;
        }
        if (IsClient(v.at(cacct))) {
            sale.addBindValue(id);
            for (const auto &field : salesRow(v))
                sale.addBindValue(field.second);
            if (!sale.exec()) {
                result.error = sale.lastError().text();
                return result;
            }
        }
        company.addBindValue(id);
        for (const QString &value : v)
            company.addBindValue(value);
        if (!company.exec()) {
            result.error = company.lastError().text();
            return result;
        }
        ++written;
        if (progress && written % 500 == 0 && !progress(written, total)) {
            result.cancelled = true;
            return result;
        }
    }
    if (progress && !progress(written, total)) {
        result.cancelled = true;
        return result;
    }
    if (SqlStatus s = transaction.commit(); !s) {
        result.error = s.error;
        return result;
    }
    result.imported = written;
    result.ok = true;
    return result;
}

QString ImportRemarks(int imported)
{
    return QStringLiteral("IMPORT: %1 %2")
        .arg(imported)
        .arg(imported == 1 ? QStringLiteral("COMPANY") : QStringLiteral("COMPANIES"));
}
