/*
 * Exports a company list from the database to a CSV file or a spreadsheet. ListDefinition() gives
 * the query and the captions, and ExportListToFile() sends each row through a RowSink that hides
 * the format. Both sinks end in one FileSave: CsvSink writes to it as a device, XlsxSink fills its
 * staging path. The order is file open, sink begin, rows, sink finish, file commit; any way out
 * before the commit drops the sink first and then cancels the file.
 */
#include "base/csv/CompanyExport.h"

#include "base/csv/Csv.h"
#include "base/session/SessionContext.h"

#include "base/app/FileSave.h"
#include "base/csv/Xlsx.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <QCoreApplication>

namespace {

// Captions for the 18 columns of the Prospects query, in the same order. QT_TRANSLATE_NOOP only
// marks the texts for translation, so the list itself holds the English ones. "E-mail Address"
// stands twice, for CMAIL and for PMAIL, so a caption cannot serve as a unique key.
const QStringList kCompanyCaptions{QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Name")),     QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Address")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Telephone")),        QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Fax Number")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Website")),          QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "E-mail Address")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Contact Person")),   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Position")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Contact Number")),   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "E-mail Address")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Type of Industry")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Type of Business Unit")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Account Type")),     QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Contract Price")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Project Duration")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Sales Consultant Notes")),
                                   QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company ID")),       QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Date of Agreement"))};

} // namespace

// Captions and selected columns are paired by position alone, and the export reads as many columns
// as there are captions. A column added to a query needs its caption at the same place, or the
// later values land under the wrong headings.
CompanyListDefinition ListDefinition(CompanyList list)
{
    switch (list) {
    case CompanyList::Companies:
        return {QStringLiteral("Lists of Company Information"),
                QStringLiteral("COMPANY INFO"),
                {QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Name")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Account Category"))},
                {QStringLiteral("CNAME, CACCT"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME"), true}};
    // The category is bound as a parameter; the export must bind the values in the order of the
    // question marks, for the count and for the rows alike.
    case CompanyList::Prospects:
        return {
            QStringLiteral("Prospects"),
            QStringLiteral("VIEW PROSPECTS"),
            kCompanyCaptions,
            {QStringLiteral("CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, PTEL, PMAIL, CIND, CTBU, CACCT, CCP, "
                            "CPD, CSCN, ID, LDATE"),
             QStringLiteral("COMPANY"),
             QStringLiteral("CACCT = ?"),
             {QStringLiteral("PROSPECT")},
             QStringLiteral("CNAME"),
             true}};
    // Clients and Sales both read the sales table. AMOUNT is captioned "Amount" here and "Contract
    // Price" there, whereas the Prospects take their "Contract Price" from CCP in COMPANY.
    case CompanyList::Clients:
        return {QStringLiteral("Clients"),
                QStringLiteral("CLIENTS"),
                {QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Name")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Address")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Contact Person")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Position")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Type of Business Unit")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company ID")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Date of Agreement")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Amount")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Sales Consultant")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Type of Company Service"))},
                {QStringLiteral("CNAME, CADD, PNAME, PPOS, CTBU, ID, LDATE, AMOUNT, SC, TOS"),
                 QStringLiteral("sales"),
                 {},
                 {},
                 QStringLiteral("CNAME"),
                 true}};
    case CompanyList::Sales:
        return {QStringLiteral("Lists of Company Sales Information"),
                QStringLiteral("VIEW ALL COMPANY SALES INFO"),
                {QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Name")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Type of Business Unit")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Date of Agreement")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Contract Price")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Sales Consultant"))},
                {QStringLiteral("CNAME, CTBU, LDATE, AMOUNT, SC"),
                 QStringLiteral("sales"),
                 {},
                 {},
                 QStringLiteral("CNAME"),
                 true}};
    // The company and contact names come from subqueries, so an activity without a matching
    // company or contact keeps its row and has an empty field there. A join could drop it.
    case CompanyList::Activities: {
        // In order of their due, those without one first; an encoder's
        // session exports the encoder's own.
        ListQuery query{QStringLiteral("(SELECT CNAME FROM COMPANY WHERE COMPANY.ID = ACTIVITIES.ID), KIND, SUBJECT, "
                                       "(SELECT PNAME FROM CONTACTS WHERE CONTACTS.CONTACTID = ACTIVITIES.CONTACTID), "
                                       "DUE, DONE, OWNER, CREATEDBY, CREATED, NOTES, ID"),
                        QStringLiteral("ACTIVITIES"),
                        {},
                        {},
                        QStringLiteral("DUE"),
                        false};
        // The condition and its value are set together, since a placeholder without a bound value
        // would make the query fail.
        if (!Session().seesEveryone()) {
            query.where = QStringLiteral("OWNER = ?");
            query.binds = {Session().CurrentUser};
        }
        return {QStringLiteral("Activities"),
                QStringLiteral("ACTIVITIES"),
                {QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company Name")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Kind")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Subject")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Contact")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Due")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Done")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Owner")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Created By")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Created")), QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Notes")),
                 QStringLiteral(QT_TRANSLATE_NOOP("CompanyExport", "Company ID"))},
                query};
    }
    }
    return {};
}

// Case does not matter, so "Sales" and "SALES" both match, but blanks are not trimmed: "sales "
// gives no list.
std::optional<CompanyList> CompanyListFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("companies"))
        return CompanyList::Companies;
    if (n == QLatin1String("prospects"))
        return CompanyList::Prospects;
    if (n == QLatin1String("clients"))
        return CompanyList::Clients;
    if (n == QLatin1String("sales"))
        return CompanyList::Sales;
    if (n == QLatin1String("activities"))
        return CompanyList::Activities;
    return std::nullopt;
}

namespace {

// Where the rows go: a CSV file or a spreadsheet, both through one FileSave.
class RowSink
{
public:
    // The export deletes its sink through this base class, so the destructor must be virtual for
    // the writers inside to be released.
    virtual ~RowSink() = default;
    // Called once, after the file is open and before the first row; it writes the captions. When a
    // step returns false and leaves error empty, the export takes the reason from the FileSave.
    virtual bool begin(FileSave &file, const CompanyListDefinition &def) = 0;
    virtual bool row(const QStringList &fields) = 0;
    // Everything written, before the file is committed.
    virtual bool finish() = 0;
    // Why a step failed, when the file's own reason says nothing.
    QString error;
};

// The CsvWriter works on the FileSave it was given, so the file has to outlive this sink. Failures
// leave error empty, because the cause lies with the file.
class CsvSink : public RowSink
{
public:
    bool begin(FileSave &file, const CompanyListDefinition &def) override
    {
        m_csv = std::make_unique<CsvWriter>(&file);
        // The mark has to be the first bytes of the file, ahead of the captions; it tells
        // spreadsheet programs that the text is UTF-8.
        m_csv->writeByteOrderMark();
        m_csv->writeRecord(def.captions);
        return m_csv->ok();
    }
    bool row(const QStringList &fields) override
    {
        for (const QString &f : fields)
            m_csv->writeField(f);
        m_csv->endRecord();
        return m_csv->ok();
    }
    // This only hands the remaining text to the FileSave, which may still buffer it; the disk is
    // reached at commit().
    bool finish() override { return m_csv->flush(); }

private:
    std::unique_ptr<CsvWriter> m_csv;
};

// The spreadsheet writer needs a path and bypasses the FileSave's own writes, so each failed step
// copies the writer's error before returning.
class XlsxSink : public RowSink
{
public:
    bool begin(FileSave &file, const CompanyListDefinition &def) override
    {
        const QString path = file.stagingPath();
        // The FileSave has already recorded why no staging file could be made, so error stays
        // empty and its reason is shown.
        if (path.isEmpty())
            return false;
        if (!m_xlsx.open(path, def.name, def.captions)) {
            error = m_xlsx.error();
            return false;
        }
        return true;
    }
    bool row(const QStringList &fields) override
    {
        if (m_xlsx.writeRow(fields))
            return true;
        error = m_xlsx.error();
        return false;
    }
    bool finish() override
    {
        if (m_xlsx.close())
            return true;
        error = m_xlsx.error();
        return false;
    }

private:
    XlsxWriter m_xlsx;
};

} // namespace

// Reports the outcome in the result: ok is set only after the commit, cancelled when the progress
// callback stops the export, and error holds the reason for a failure. An empty progress function
// is allowed.
ExportResult ExportListToFile(CompanyList list, const QString &fileName, const ExportProgress &progress,
                              ExportFormat format)
{
    ExportResult result;
    const CompanyListDefinition def = ListDefinition(list);
    if (!DbConnection().isOpen()) {
        result.error = QCoreApplication::translate("CompanyExport", "The database is not open.");
        return result;
    }

    // The count serves the progress display only. When it fails, total stays 0 and the export goes
    // on. The block ends the counting query before the rows are read.
    qint64 total = 0;
    {
        QSqlQuery count(DbConnection());
        count.prepare(ListCountSql(def.query));
        for (const QVariant &v : def.query.binds)
            count.addBindValue(v);
        if (count.exec() && count.next())
            total = count.value(0).toLongLong();
    }

    // The sink goes before the file: a spreadsheet left unfinished is
    // dropped before its temporary file is.
    FileSave file(fileName);
    std::unique_ptr<RowSink> sink;
    if (format == ExportFormat::Xlsx)
        sink = std::make_unique<XlsxSink>();
    else
        sink = std::make_unique<CsvSink>();
    auto cannotWrite = [&] {
        // The reason is read before the sink is reset, because the text belongs to the sink.
        const QString why = sink->error.isEmpty() ? file.errorString() : sink->error;
        result.error = QCoreApplication::translate("CompanyExport", "The file %1 cannot be written: %2").arg(fileName, why);
        sink.reset();
        file.cancel();
        return result;
    };
    // The file must be open first, as stagingPath() gives nothing before that.
    if (!file.open() || !sink->begin(file, def))
        return cannotWrite();

    // Rows are read one by one and written at once: nothing is kept.
    QSqlQuery q(DbConnection());
    // Going forward only lets the driver avoid caching rows already passed, which keeps memory low
    // on long lists.
    q.setForwardOnly(true);
    // For failures of the query, where the reason comes from the database and not from the file.
    // It is read before anything is torn down.
    auto failed = [&] {
        result.error = q.lastError().text();
        sink.reset();
        file.cancel();
        return result;
    };
    if (!q.prepare(ListSelectSql(def.query)))
        return failed();
    for (const QVariant &v : def.query.binds)
        q.addBindValue(v);
    if (!q.exec())
        return failed();
    const int columns = static_cast<int>(def.captions.size());
    QStringList fields;
    while (q.next()) {
        fields.clear();
        // A NULL in the database becomes an empty field.
        for (int c = 0; c < columns; ++c)
            fields << q.value(c).toString();
        if (!sink->row(fields))
            return cannotWrite();
        ++result.rows;
        // Progress is reported at each 2000th row, and false from the callback cancels. With 5000
        // rows it gets (2000, 5000) and (4000, 5000). The larger of the two numbers is passed
        // because total may be 0 or outdated: with 3999 counted and 4000 read it gets (4000,
        // 4000), so the share stays within the whole.
        if (progress && result.rows % 2000 == 0 && !progress(result.rows, qMax(total, result.rows))) {
            result.cancelled = true;
            sink.reset();
            file.cancel();
            return result;
        }
    }
    // next() returns false at the end of the rows and also when reading breaks off. Without this
    // check a list cut short would be committed as complete.
    if (q.lastError().isValid())
        return failed();
    // The sink has to finish first, since the commit renames whatever the file holds at that
    // moment. If finishing fails, the commit is not tried.
    if (!sink->finish() || !file.commit())
        return cannotWrite();
    // A last report with equal numbers brings the display to its end, also for lists shorter than
    // 2000 rows. Its answer is ignored, as the file is already in place and can no longer be
    // cancelled.
    if (progress)
        progress(result.rows, result.rows);
    result.ok = true;
    return result;
}
