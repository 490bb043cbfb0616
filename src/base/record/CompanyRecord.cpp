/*
 * Turns typed or imported texts into the form a company record stores, and carries fields between
 * a company and its sales row. The text rules each take a text or a date and give back the stored
 * form. Both directions between the two rows walk the one table kSalesColumns, so an entry added
 * there takes effect both ways. The empty text and the null text are kept apart throughout, which
 * is why the empty one is spelled out as fromLatin1("").
 */
#include "base/record/CompanyRecord.h"

#include "base/time/DateText.h"
#include "base/db/FunctionMod.h"
#include "base/app/Settings.h"

#include <QRegularExpression>
#include <QCoreApplication>

namespace {

// A company column and the sales column it fills, in the order of the sales
// row; LDATE goes from the company to the sales row only.
struct SalesColumn {
    const char *company;
    const char *sales;
};
constexpr SalesColumn kSalesColumns[] = {
    {"CNAME", "CNAME"}, {"CTBU", "CTBU"},   {"CADD", "CADD"},  {"PPOS", "PPOS"},
    {"PNAME", "PNAME"}, {"LDATE", "LDATE"}, {"CCP", "AMOUNT"}, {"CIND", "TOS"},
};

// The first field of that name wins. The pointer leads into `fields`, so it must not outlive them;
// nullptr means the column is absent, which differs from a column holding a null value.
const QVariant *valueOf(const Fields &fields, const char *column)
{
    for (const auto &field : fields)
        if (field.first == QLatin1String(column))
            return &field.second;
    return nullptr;
}

// Each text is empty but not null, so that binding it stores '' and not NULL.
Fields emptyTexts(std::initializer_list<const char *> columns)
{
    Fields fields;
    for (const char *column : columns)
        fields.append({QString::fromLatin1(column), QString::fromLatin1("")});
    return fields;
}

} // namespace

// The order is relied on: DefaultAccountType takes entry 0 and ClientAccountType entry 2.
const QStringList &AccountTypes()
{
    static const QStringList types{QStringLiteral("LEAD"), QStringLiteral("PROSPECT"), QStringLiteral("CLIENT")};
    return types;
}

QString DefaultAccountType()
{
    return AccountTypes().at(0);
}

QString ClientAccountType()
{
    return AccountTypes().at(2);
}

bool IsAccountType(const QString &text)
{
    return AccountTypes().contains(text);
}

bool IsClient(const QString &accountType)
{
    return accountType == ClientAccountType();
}

QString UpperAsTyped(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        ushort code = c.unicode();
        c = QChar(UpperCaseKey(code));
    }
    return out;
}

bool PhoneTextWiped(const QString &text)
{
    // Whole texts are compared by character code, not by locale. An empty text sorts before "A"
    // and so is kept.
    return (text >= QLatin1String("A") && text <= QLatin1String("Z")) ||
           (text >= QLatin1String("a") && text <= QLatin1String("z"));
}

QString PhoneText(const QString &text)
{
    return PhoneTextWiped(text) ? QString::fromLatin1("") : text;
}

namespace {
// The entry for a unit of no list, stored as such in any language.
const char *const kOtherUnit = QT_TRANSLATE_NOOP("CompanyRecord", "Other..");
} // namespace

QStringList BusinessUnitEntries()
{
    return BusinessUnits() << QCoreApplication::translate("CompanyRecord", kOtherUnit);
}

QString BusinessUnitAsChosen(const QString &text)
{
    return BusinessUnitAsChosen(text, StoredBusinessUnitEntries());
}

QStringList StoredBusinessUnitEntries()
{
    return BusinessUnits() << QString::fromLatin1(kOtherUnit);
}

QString BusinessUnitAsChosen(const QString &text, const QStringList &entries)
{
    // So that the business-unit search finds it; the list shows "Other.." in
    // the user's language, the column keeps it as stored.
    const QString trimmed = text.trimmed();
    // Tested apart from the entries, as those hold the untranslated "Other.." and would miss the
    // user's wording.
    if (trimmed.compare(QCoreApplication::translate("CompanyRecord", kOtherUnit), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kOtherUnit);
    for (const QString &entry : entries)
        if (trimmed.compare(entry, Qt::CaseInsensitive) == 0)
            return entry;
    // The blanks are set aside for comparing only: a text that matches no entry keeps them.
    return UpperAsTyped(text);
}

QString StoredBusinessUnit(const QString &shown)
{
    return shown == QCoreApplication::translate("CompanyRecord", kOtherUnit) ? QString::fromLatin1(kOtherUnit) : shown;
}

QString StoredAgreementDate(const QDate &date)
{
    return date.isValid() ? AgreementDateText(date) : QString::fromLatin1("");
}

QString AgreementDateOfText(const QString &text)
{
    const QString t = text.trimmed();
    // Blank input gives an empty text, unreadable input a null one further down; a caller tells
    // them apart with isNull().
    if (t.isEmpty())
        return QString::fromLatin1("");
    static const QRegularExpression mdy(QStringLiteral("^\\d{1,2}/\\d{1,2}/(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate date;
    if (mdy.match(t).hasMatch())
        date = AgreementDateFromText(t);
    else if (const auto m = iso.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The patterns check the shape only. 2004-02-30 matches the ISO one, but QDate finds no such
    // day, so the result is null.
    if (!date.isValid())
        return QString();
    return AgreementDateText(date);
}

Fields SalesFieldsOfCompany(const Fields &company)
{
    Fields sales;
    for (const SalesColumn &c : kSalesColumns)
        if (const QVariant *value = valueOf(company, c.company))
            sales.append({QString::fromLatin1(c.sales), *value});
    return sales;
}

Fields NewSalesRowOnly()
{
    return emptyTexts({"SC"});
}

Fields CompanyFieldsOfSale(const Fields &sale)
{
    Fields company;
    // LDATE is passed over here, so the company's own date is not replaced by the sale's.
    for (const SalesColumn &c : kSalesColumns)
        if (const QVariant *value = valueOf(sale, c.sales); value && qstrcmp(c.company, "LDATE") != 0)
            company.append({QString::fromLatin1(c.company), *value});
    company.append({QStringLiteral("CACCT"), ClientAccountType()});
    return company;
}

Fields NewCompanyRowOnly()
{
    return emptyTexts({"CTEL", "CFAX", "CWEB", "CMAIL", "PTEL", "PMAIL", "CPD", "CSCN", "LDATE"});
}
