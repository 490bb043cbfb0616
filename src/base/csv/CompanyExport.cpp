#include "base/csv/CompanyExport.h"

#include "base/csv/Csv.h"
#include "base/session/SessionContext.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList kCompanyCaptions{QStringLiteral("Company Name"),     QStringLiteral("Company Address"),
                                   QStringLiteral("Telephone"),        QStringLiteral("Fax Number"),
                                   QStringLiteral("Website"),          QStringLiteral("E-mail Address"),
                                   QStringLiteral("Contact Person"),   QStringLiteral("Company Position"),
                                   QStringLiteral("Contact Number"),   QStringLiteral("E-mail Address"),
                                   QStringLiteral("Type of Industry"), QStringLiteral("Type of Business Unit"),
                                   QStringLiteral("Account Type"),     QStringLiteral("Contract Price"),
                                   QStringLiteral("Project Duration"), QStringLiteral("Sales Consultant Notes"),
                                   QStringLiteral("Company ID"),       QStringLiteral("Date of Agreement")};

} // namespace

CompanyListDefinition ListDefinition(CompanyList list)
{
    switch (list) {
    case CompanyList::Companies:
        return {QStringLiteral("Lists of Company Information"),
                QStringLiteral("COMPANY INFO"),
                {QStringLiteral("Company Name"), QStringLiteral("Account Category")},
                {QStringLiteral("CNAME, CACCT"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME"), true}};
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
    case CompanyList::Clients:
        return {QStringLiteral("Clients"),
                QStringLiteral("CLIENTS"),
                {QStringLiteral("Company Name"), QStringLiteral("Company Address"), QStringLiteral("Contact Person"),
                 QStringLiteral("Company Position"), QStringLiteral("Type of Business Unit"),
                 QStringLiteral("Company ID"), QStringLiteral("Date of Agreement"), QStringLiteral("Amount"),
                 QStringLiteral("Sales Consultant"), QStringLiteral("Type of Company Service")},
                {QStringLiteral("CNAME, CADD, PNAME, PPOS, CTBU, ID, LDATE, AMOUNT, SC, TOS"),
                 QStringLiteral("sales"),
                 {},
                 {},
                 QStringLiteral("CNAME"),
                 true}};
    case CompanyList::Sales:
        return {QStringLiteral("Lists of Company Sales Information"),
                QStringLiteral("VIEW ALL COMPANY SALES INFO"),
                {QStringLiteral("Company Name"), QStringLiteral("Type of Business Unit"),
                 QStringLiteral("Date of Agreement"), QStringLiteral("Contract Price"),
                 QStringLiteral("Sales Consultant")},
                {QStringLiteral("CNAME, CTBU, LDATE, AMOUNT, SC"),
                 QStringLiteral("sales"),
                 {},
                 {},
                 QStringLiteral("CNAME"),
                 true}};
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
        if (!Session().seesEveryone()) {
            query.where = QStringLiteral("OWNER = ?");
            query.binds = {Session().CurrentUser};
        }
        return {QStringLiteral("Activities"),
                QStringLiteral("ACTIVITIES"),
                {QStringLiteral("Company Name"), QStringLiteral("Kind"), QStringLiteral("Subject"),
                 QStringLiteral("Contact"), QStringLiteral("Due"), QStringLiteral("Done"), QStringLiteral("Owner"),
                 QStringLiteral("Created By"), QStringLiteral("Created"), QStringLiteral("Notes"),
                 QStringLiteral("Company ID")},
                query};
    }
    }
    return {};
}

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

ExportResult ExportListToFile(CompanyList list, const QString &fileName, const ExportProgress &progress)
{
    ExportResult result;
    const CompanyListDefinition def = ListDefinition(list);
    if (!DbConnection().isOpen()) {
        result.error = QStringLiteral("The database is not open.");
        return result;
    }

    qint64 total = 0;
    {
        QSqlQuery count(DbConnection());
        count.prepare(ListCountSql(def.query));
        for (const QVariant &v : def.query.binds)
            count.addBindValue(v);
        if (count.exec() && count.next())
            total = count.value(0).toLongLong();
    }

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("The file %1 cannot be written: %2").arg(fileName, file.errorString());
        return result;
    }
    CsvWriter csv(&file);
    csv.writeByteOrderMark();
    csv.writeRecord(def.captions);

    // Rows are read one by one and written at once: nothing is kept.
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    if (!q.prepare(ListSelectSql(def.query))) {
        result.error = q.lastError().text();
        return result;
    }
    for (const QVariant &v : def.query.binds)
        q.addBindValue(v);
    if (!q.exec()) {
        result.error = q.lastError().text();
        return result;
    }
    const int columns = static_cast<int>(def.captions.size());
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            csv.writeField(q.value(c).toString());
        csv.endRecord();
        ++result.rows;
        if (!csv.ok())
            break;
        if (progress && result.rows % 2000 == 0 && !progress(result.rows, qMax(total, result.rows))) {
            result.cancelled = true;
            file.cancelWriting();
            return result;
        }
    }
    if (q.lastError().isValid()) {
        result.error = q.lastError().text();
        file.cancelWriting();
        return result;
    }
    if (!csv.flush() || !file.commit()) {
        result.error = QStringLiteral("The file %1 cannot be written: %2").arg(fileName, file.errorString());
        return result;
    }
    if (progress)
        progress(result.rows, result.rows);
    result.ok = true;
    return result;
}
