// The rules of a company record: the account types, what typing and the
// telephone rule leave of a text, the business unit as chosen, the stored
// date of agreement, and the rows a client's company and a sale give each
// other.
#include "base/app/Settings.h"
#include "base/db/FunctionMod.h"
#include "base/record/CompanyRecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_CompanyRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void accountTypes();
    void upperAsTyped_data();
    void upperAsTyped();
    void phoneText_data();
    void phoneText();
    void businessUnitAsChosen_data();
    void businessUnitAsChosen();
    void agreementDate_data();
    void agreementDate();
    void salesRowOfCompany();
    void companyRowOfSale();

private:
    QTemporaryDir m_dir;
};

namespace {

QStringList columns(const Fields &fields)
{
    QStringList out;
    for (const auto &field : fields)
        out << field.first;
    return out;
}

QString value(const Fields &fields, const QString &column)
{
    for (const auto &field : fields)
        if (field.first == column)
            return field.second.toString();
    return QStringLiteral("(none)");
}

// Every column of COMPANY but ID, and of sales but ID.
const QStringList kCompanyColumns{"CNAME", "CADD", "CTEL", "CFAX",  "CWEB", "CMAIL", "PNAME", "PPOS", "PTEL",
                                  "PMAIL", "CIND", "CTBU", "CACCT", "CCP",  "CPD",   "CSCN",  "LDATE"};
const QStringList kSalesColumns{"CNAME", "CTBU", "CADD", "PPOS", "PNAME", "LDATE", "AMOUNT", "TOS", "SC"};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

void tst_CompanyRecord::initTestCase()
{
    // The business units come from a settings file of the test's own; no
    // team-wide file is read.
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("none")).toLocal8Bit());
    SetAppFolder(m_dir.path());
}

void tst_CompanyRecord::accountTypes()
{
    QCOMPARE(AccountTypes(), (QStringList{"LEAD", "PROSPECT", "CLIENT"}));
    QCOMPARE(DefaultAccountType(), QStringLiteral("LEAD"));
    QCOMPARE(ClientAccountType(), QStringLiteral("CLIENT"));
    for (const QString &type : AccountTypes())
        QVERIFY(IsAccountType(type));
    // Stored texts are compared exactly, as the lists' selections do.
    for (const char *other : {"lead", "CUSTOMER", "", "CLIENT "})
        QVERIFY2(!IsAccountType(QLatin1String(other)), other);
    QVERIFY(IsClient(QStringLiteral("CLIENT")));
    for (const char *other : {"client", "PROSPECT", "", " CLIENT"})
        QVERIFY2(!IsClient(QLatin1String(other)), other);
}

void tst_CompanyRecord::upperAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // One key at a time, as the key filter changes it.
    QTest::newRow("a") << "a"
                       << "A";
    QTest::newRow("z") << "z"
                       << "Z";
    QTest::newRow("backquote") << "`"
                               << "`";
    QTest::newRow("brace") << "{"
                           << "{";
    QTest::newRow("A") << "A"
                       << "A";
    QTest::newRow("enter") << "\r"
                           << "\r";
    QTest::newRow("backspace") << "\b"
                               << "\b";
    // Texts: only a to z change.
    QTest::newRow("name") << "acme & co. 1"
                          << "ACME & CO. 1";
    QTest::newRow("letters beyond z stay") << QStringLiteral("año ärger ß") << QStringLiteral("AñO äRGER ß");
    QTest::newRow("line break") << "main st\nmakati"
                                << "MAIN ST\nMAKATI";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_CompanyRecord::upperAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(UpperAsTyped(typed), stored);
    if (typed.size() == 1) {
        ushort code = typed.at(0).unicode();
        QCOMPARE(int(UpperCaseKey(code)), int(stored.at(0).unicode()));
        QCOMPARE(int(code), int(stored.at(0).unicode()));
    }
}

void tst_CompanyRecord::phoneText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wiped");
    QTest::newRow("letter first") << "b" << true;
    QTest::newRow("word") << "Yes 123" << true;
    QTest::newRow("lower-case word") << "call 02" << true;
    QTest::newRow("Z alone") << "Z" << true;
    QTest::newRow("z alone") << "z" << true;
    // A text sorts after "Z" (or "z") once it goes on past it.
    QTest::newRow("Zed") << "Zed" << false;
    QTest::newRow("zed") << "zed" << false;
    QTest::newRow("digits then a letter") << "02b" << false;
    QTest::newRow("bracket") << "(02) 5x" << false;
    QTest::newRow("plus sign") << "+63 2" << false;
    QTest::newRow("blank first") << " loc" << false;
    QTest::newRow("between the cases") << "[12]" << false;
    QTest::newRow("letter beyond z") << QStringLiteral("é 12") << false;
    QTest::newRow("empty") << "" << false;
}

void tst_CompanyRecord::phoneText()
{
    QFETCH(QString, text);
    QFETCH(bool, wiped);
    QCOMPARE(PhoneTextWiped(text), wiped);
    const QString stored = PhoneText(text);
    QCOMPARE(stored, wiped ? QString() : text);
    QVERIFY(!stored.isNull()); // a wiped number is the empty text, never no value
}

void tst_CompanyRecord::businessUnitAsChosen_data()
{
    QTest::addColumn<QStringList>("units"); // empty: the defaults
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QStringList defaults;
    QTest::newRow("an entry in any case") << defaults << "(its) INFORMATION technology solutions"
                                          << "(ITS) Information Technology Solutions";
    QTest::newRow("blanks around an entry") << defaults << "  (BPO) Business Process Outsourcing "
                                            << "(BPO) Business Process Outsourcing";
    QTest::newRow("Other..") << defaults << "other.."
                             << "Other..";
    QTest::newRow("another unit, as typed") << defaults << " own unit"
                                            << " OWN UNIT";
    QTest::newRow("part of an entry") << defaults << "(its)"
                                      << "(ITS)";
    const QStringList own{"(A) Alpha", "(B) Beta", "(C) Gamma"};
    QTest::newRow("a configured unit") << own << "(c) gamma"
                                       << "(C) Gamma";
    QTest::newRow("a default no longer configured") << own << "(trn) training and consultancy"
                                                    << "(TRN) TRAINING AND CONSULTANCY";
}

void tst_CompanyRecord::businessUnitAsChosen()
{
    QFETCH(QStringList, units);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFile::remove(SettingsFile());
    if (!units.isEmpty())
        SetSetting(SettingKey::BusinessUnits, units);
    QCOMPARE(BusinessUnitEntries(), BusinessUnits() << QStringLiteral("Other.."));
    if (!units.isEmpty())
        QCOMPARE(BusinessUnits(), units);
    QCOMPARE(BusinessUnitAsChosen(text), stored);
}

void tst_CompanyRecord::agreementDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("stored");
    QTest::newRow("as stored") << "2/11/04" << true << "2/11/04";
    QTest::newRow("four-digit year") << "02/11/2004" << true << "2/11/04";
    QTest::newRow("year 99 is this century") << "12/31/99" << true << "12/31/99";
    QTest::newRow("last century, written out") << "7/4/1998" << true << "7/4/98";
    QTest::newRow("blanks around") << " 2/11/04 " << true << "2/11/04";
    QTest::newRow("ISO") << "2004-02-11" << true << "2/11/04";
    QTest::newRow("ISO, short month and day") << "2004-2-1" << true << "2/1/04";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("blanks") << "   " << true << "";
    QTest::newRow("no such day") << "2/30/04" << false << "";
    QTest::newRow("day first") << "13/45/04" << false << "";
    QTest::newRow("one-digit year") << "2/11/4" << false << "";
    QTest::newRow("three-digit year") << "2/11/004" << false << "";
    QTest::newRow("year first with slashes") << "2004/02/11" << false << "";
    QTest::newRow("words") << "11 Feb 2004" << false << "";
}

void tst_CompanyRecord::agreementDate()
{
    QFETCH(QString, text);
    QFETCH(bool, date);
    QFETCH(QString, stored);
    const QString got = AgreementDateOfText(text);
    QCOMPARE(got.isNull(), !date);
    if (date)
        QCOMPARE(got, stored);

    // A record's own date: a picker's date, or the empty text for none.
    QCOMPARE(StoredAgreementDate(QDate(2004, 2, 11)), QStringLiteral("2/11/04"));
    QVERIFY(!StoredAgreementDate(QDate()).isNull());
    QCOMPARE(StoredAgreementDate(QDate()), QString());
}

void tst_CompanyRecord::salesRowOfCompany()
{
    Fields company;
    for (const QString &column : kCompanyColumns)
        company.append({column, column.toLower()});
    const Fields sales = SalesFieldsOfCompany(company);
    QCOMPARE(columns(sales), (QStringList{"CNAME", "CTBU", "CADD", "PPOS", "PNAME", "LDATE", "AMOUNT", "TOS"}));
    QCOMPARE(value(sales, "CNAME"), QStringLiteral("cname"));
    QCOMPARE(value(sales, "LDATE"), QStringLiteral("ldate"));
    QCOMPARE(value(sales, "AMOUNT"), QStringLiteral("ccp"));
    QCOMPARE(value(sales, "TOS"), QStringLiteral("cind"));

    // With the column only the sales screen fills, a new row has every column.
    const Fields only = NewSalesRowOnly();
    QCOMPARE(columns(only), QStringList{"SC"});
    QVERIFY(!only.first().second.isNull() && only.first().second.toString().isEmpty());
    QCOMPARE(sorted(columns(sales) + columns(only)), sorted(kSalesColumns));

    // A column the company fields lack is left out, not made empty.
    company.removeIf([](const auto &field) { return field.first == QLatin1String("LDATE"); });
    QCOMPARE(value(SalesFieldsOfCompany(company), "LDATE"), QStringLiteral("(none)"));
    QCOMPARE(SalesFieldsOfCompany({}), Fields{});
}

void tst_CompanyRecord::companyRowOfSale()
{
    Fields sale;
    for (const QString &column : kSalesColumns)
        sale.append({column, column.toLower()});
    const Fields company = CompanyFieldsOfSale(sale);
    // The date and the sales consultant stay with the sale; the company becomes a client.
    QCOMPARE(sorted(columns(company)), sorted({"CNAME", "CTBU", "CADD", "PPOS", "PNAME", "CCP", "CIND", "CACCT"}));
    QCOMPARE(value(company, "CCP"), QStringLiteral("amount"));
    QCOMPARE(value(company, "CIND"), QStringLiteral("tos"));
    QCOMPARE(value(company, "CACCT"), QStringLiteral("CLIENT"));

    // With the columns only Company Information fills, a new row has every column once.
    const Fields only = NewCompanyRowOnly();
    for (const auto &field : only)
        QVERIFY2(!field.second.isNull() && field.second.toString().isEmpty(), qPrintable(field.first));
    QCOMPARE(sorted(columns(company) + columns(only)), sorted(kCompanyColumns));

    // There and back: a client's sales row gives its company's columns again.
    Fields client;
    for (const QString &column : kCompanyColumns)
        client.append({column, column.toLower()});
    for (const auto &[column, v] : CompanyFieldsOfSale(SalesFieldsOfCompany(client)))
        if (column != QLatin1String("CACCT"))
            QCOMPARE(v.toString(), column.toLower());
}

QTEST_APPLESS_MAIN(tst_CompanyRecord)
#include "tst_CompanyRecord.moc"
