// The report writer: the five report definitions on a small database, the
// selection formulas run on it, the laid-out pages, the report window and the
// headless PDF. The formula parser is tested alone (reports/tst_ReportFormula).
#include "common/TestSupport.h"

#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "report/ReportDefinition.h"
#include "report/ReportFormula.h"
#include "report/ReportPrinter.h"
#include "report/ReportQuery.h"
#include "report/ReportRender.h"
#include "report/ReportWindow.h"
#include "base/app/Settings.h"
#include "base/db/Sql.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Fixed clock time for the tests whose output shows when it was printed. The page header gives it
// as "02/11/2004 02:30 PM": the hour 14 becomes 02 PM and the 15 seconds are dropped.
const QDateTime PrintedAt(QDate(2004, 2, 11), QTime(14, 30, 15));

// Address, price and date default to null strings, so a plain addCompany call leaves them without
// a value; the case "empty value as empty text" depends on that for CADD. The contact is built
// from the first five characters of the name, so "GAMMA BANK" gets "CONTACT OF GAMMA".
void addCompany(TestEnv &env, const QString &id, const QString &name, const QString &acct,
                const QString &address = QString(), const QString &price = QString(), const QString &date = QString())
{
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, CADD, CTBU, PNAME, PPOS, CCP, LDATE, CIND, CTEL) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, name, acct, address, QStringLiteral("(ITS) Information Technology Solutions"),
              QStringLiteral("CONTACT OF ") + name.left(5), QStringLiteral("MANAGER"), price, date,
              QStringLiteral("SOFTWARE"), QStringLiteral("02-555-0101")});
}

// The sale carries its own copy of the company name and needs no COMPANY row with the same ID,
// which lets the fixture add a sale without a company.
void addSale(TestEnv &env, const QString &id, const QString &name, const QString &amount)
{
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, CTBU, LDATE, AMOUNT, SC) VALUES (?, ?, ?, ?, ?, ?)"),
             {id, name, QStringLiteral("(BPO) Business Process Outsourcing"), QStringLiteral("2/11/04"), amount,
              QStringLiteral("ANNA REYES")});
}

// The %1 to %4 in the statement are column names passed through Col(), while the question marks
// are the values, bound in the order of the column list. Login is a time of day and the date is
// month-first text, so sorting the plain text would put January 2005 before February 2004.
void addLog(TestEnv &env, const QString &key, const QString &date, const QString &login, const QString &state,
            const QString &module = QStringLiteral("SYSTEM LOGS, COMPANY INFO"))
{
    env.exec(QStringLiteral("INSERT INTO log (%1, %2, Login, logout, %3, %4, module, State) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("Date")), Col(QStringLiteral("User")),
                      Col(QStringLiteral("Level"))),
             {key, date, login, QStringLiteral("17:00:00"), QStringLiteral("ADMINISTRATOR"),
              QStringLiteral("ADMINISTRATOR"), module, state});
}

// Leads, prospects and clients with their sales rows; a sales row whose
// company became a prospect and one without a company; live and deleted logs
// over three days of two years, one day with deleted rows only.
void addFixture(TestEnv &env)
{
    // The names are added out of alphabetical order, so a sorted result comes from the report and
    // not from the order of insertion. The last two hold apostrophes, one of them a whole SQL
    // condition, for the formulas that quote them. reportSelects counts these seven rows again
    // after each report.
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("BETA FOODS"), QStringLiteral("LEAD"));
    addCompany(env, QStringLiteral("04-0000002"), QStringLiteral("ALPHA SYSTEMS"), QStringLiteral("PROSPECT"));
    addCompany(env, QStringLiteral("04-0000003"), QStringLiteral("GAMMA BANK"), QStringLiteral("CLIENT"));
    addCompany(env, QStringLiteral("04-0000004"), QStringLiteral("DELTA MOTORS"), QStringLiteral("CLIENT"));
    addCompany(env, QStringLiteral("04-0000005"), QStringLiteral("EPSILON"), QStringLiteral("PROSPECT"));
    addCompany(env, QStringLiteral("04-0000006"), QStringLiteral("O'BRIEN FOODS"), QStringLiteral("LEAD"));
    addCompany(env, QStringLiteral("04-0000007"), QStringLiteral("X' OR '1'='1"), QStringLiteral("LEAD"));
    addSale(env, QStringLiteral("04-0000003"), QStringLiteral("GAMMA BANK"), QStringLiteral("1000"));
    addSale(env, QStringLiteral("04-0000004"), QStringLiteral("DELTA MOTORS"), QStringLiteral("2000"));
    // This sale belongs to a prospect, so it shows up without a formula but drops out once clients
    // are asked for. The next one has an ID that no company has, so the join leaves it out in both
    // cases.
    addSale(env, QStringLiteral("04-0000005"), QStringLiteral("EPSILON"), QStringLiteral("3000"));
    addSale(env, QStringLiteral("04-0000009"), QStringLiteral("ORPHAN"), QStringLiteral("4000"));
    // The keys are numbered by true date, but the rows go in out of that order. As text
    // "01/05/2005" comes before "02/10/2004", so the expected 100000001, 100000002, 100000005
    // proves that the year is compared first.
    addLog(env, QStringLiteral("100000005"), QStringLiteral("01/05/2005"), QStringLiteral("08:00:00"),
           QStringLiteral("1"));
    addLog(env, QStringLiteral("100000002"), QStringLiteral("02/11/2004"), QStringLiteral("09:00:00"),
           QStringLiteral("1"));
    addLog(env, QStringLiteral("100000003"), QStringLiteral("02/11/2004"), QStringLiteral("10:00:00"),
           QStringLiteral("0"));
    addLog(env, QStringLiteral("100000001"), QStringLiteral("02/10/2004"), QStringLiteral("11:00:00"),
           QStringLiteral("1"));
    addLog(env, QStringLiteral("100000004"), QStringLiteral("02/12/2004"), QStringLiteral("12:00:00"),
           QStringLiteral("0"));
}

// Every row of a report statement.
QList<QStringList> readRows(const ReportStatement &statement)
{
    SqlReportRows rows(ProgramReportEnvironment(), statement);
    QString error;
    QList<QStringList> out;
    // A seek that fails is only printed as a warning, because the function has no way to hand the
    // error to its caller; the test then judges by the rows alone.
    if (!rows.seek(0, &error))
        qWarning("%s", qPrintable(error));
    QStringList row;
    while (rows.next(&row))
        out << row;
    return out;
}

// Joins the first column with bars, so one string comparison checks the values, their number and
// their order together. A report without rows gives an empty string, which is what the cases
// expecting no rows compare with.
QString firstColumn(const ReportStatement &statement)
{
    QStringList out;
    for (const QStringList &row : readRows(statement))
        out << row.value(0);
    return out.join(QLatin1Char('|'));
}

// VANTORA_TEST_DIR must be a string literal, because it is joined with "/reference/" at compile
// time inside QStringLiteral.
QString referencePath(const QString &name)
{
    return QStringLiteral(VANTORA_TEST_DIR "/reference/") + name;
}

// Compares a rendered report with its reference file; with
// VANTORA_UPDATE_REFERENCES set, writes the file instead.
void compareWithReference(const QString &actual, const QString &name)
{
    QFile f(referencePath(name));
    // With the variable set the function returns before any comparison, so such a run passes
    // whatever the layout is. The rewritten files have to be compared with the old ones by eye
    // before they are kept.
    if (qEnvironmentVariableIsSet("VANTORA_UPDATE_REFERENCES")) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
        return;
    }
    // The check macros return from this helper only, not from the test that called it. The failure
    // is recorded all the same, but code after the call would still run, so the call is best kept
    // as the last step of a test.
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no reference file ") + f.fileName()));
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    // The lines that both texts have are compared before the number of lines, so a failure names
    // the first line that differs instead of just two counts. Lines are numbered from 1 in the
    // message, as editors show them.
    for (int i = 0; i < std::min(expected.size(), got.size()); ++i)
        QVERIFY2(got[i] == expected[i], qPrintable(QStringLiteral("%1 line %2:\n  got:      \"%3\"\n  expected: \"%4\"")
                                                       .arg(name)
                                                       .arg(i + 1)
                                                       .arg(got[i], expected[i])));
    QCOMPARE(got.size(), expected.size());
}

// What one of the PDF tools prints for a file; its complaints in `errors`.
QString pdfTool(const QString &tool, const QStringList &args, QString *errors = nullptr)
{
    // The exit code is not looked at here. When the tool cannot start or takes more than 30
    // seconds, the result is empty and errors keeps its former value, so callers must check the
    // returned text as well as the complaints.
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000))
        return {};
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    // The option -layout keeps texts that stand side by side on a page on one line of output,
    // which the line by line comparison of two files needs, and the last "-" sends the text to
    // standard output. Any failure gives an empty string, so a later check for a text in it fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test finds the tests by their names: it runs the private slots as declared here, and a slot
// ending in _data fills the table for the slot of the same name without it. The class has no
// fields; what a test needs it builds in its own body, so a new test can go anywhere in the list.
class tst_reports : public QObject
{
    Q_OBJECT
private slots:
    // Data added in initTestCase_data is global to the class: Qt Test runs each test function once
    // for every row of it, combined with the rows of the function's own table. The tests that
    // begin with NO_DATABASE() use no TestEnv.
    void initTestCase_data() { AddBackendRows(); }
    void definitionErrors_data();
    void definitionErrors();
    void reportSelects_data();
    void reportSelects();
    void formulaTextIsNeverSql();
    void badRequestShowsMessage_data();
    void badRequestShowsMessage();
    void fileInAppFolderOverridesBuiltIn();
    void layout_data();
    void layout();
    void wrapByAdvancesAsMeasuredWhole();
    void reportWindow();
    void pdfPagesAsTheToolkitWrites();
    void headlessPdf();
    void reportWindowScrollsToTheLastOfManyPages();
    void pagesLaidAloneMatchTheWhole_data();
    void pagesLaidAloneMatchTheWhole();
    void spooledRowsReadTheSourceOnce();
    void pdfWithCharactersTheFontLacks();
    void pdfTextComesBackAsStored();
};

// Each row pairs a faulty definition with a part of the message expected for it. Where that part
// begins with a line number, the number is tested too, so adding a line to a text moves the
// number.
void tst_reports::definitionErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString column = QStringLiteral("Column: CNAME | Company Name | 30\n");
    QTest::newRow("no source") << column << "names no source";
    QTest::newRow("no column") << "Source: COMPANY\n"
                               << "has no column";
    QTest::newRow("bad source") << "Source: COMPANY, sales\n" + column << "line 1: the source is one table";
    QTest::newRow("bad width") << "Source: COMPANY\nColumn: CNAME | Name | wide\n"
                               << "line 2: the width \"wide\"";
    // A value that is no finite number is out of range like any other.
    for (const char *v : {"nan", "NaN", "inf", "-inf"}) {
        // These words are ones that number parsers often accept. A NaN compares false with both
        // ends of a range, so a check written as "below 1 or above 1000" would let it through.
        QTest::addRow("width %s", v) << QStringLiteral("Source: COMPANY\nColumn: CNAME | Name | %1\n").arg(v)
                                     << QStringLiteral("line 2: the width \"%1\" is not a number from 1 to 1000").arg(v);
        QTest::addRow("font size %s", v) << QStringLiteral("Source: COMPANY\n%1Font size: %2\n").arg(column, v)
                                         << "line 3: the font size is a number of points from 4 to 36";
    }
    QTest::newRow("bad option") << "Source: COMPANY\nColumn: CNAME | Name | 9 | justify\n"
                                << "line 2: unknown column option \"justify\"";
    QTest::newRow("bad orientation") << "# x\nSource: COMPANY\n" + column + "Orientation: sideways"
                                     << "line 4: the orientation";
    QTest::newRow("unknown key") << "Source: COMPANY\n" + column + "Colour: red"
                                 << "line 3: unknown key \"Colour\"";
    QTest::newRow("no key") << "Source: COMPANY\njust words\n"
                            << "line 2: expected \"Key: value\"";
}

void tst_reports::definitionErrors()
{
    NO_DATABASE();
    QFETCH(QString, text);
    QFETCH(QString, error);
    ReportDefinition def;
    QString why;
    // The parser has to refuse the text and also say why. Only a part of the message is compared,
    // so its other wording can change without touching the table.
    QVERIFY(!ParseReportDefinition(text, &def, &why));
    QVERIFY2(why.contains(error), qPrintable(why));
}

void tst_reports::reportSelects_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rows"); // the first column of each row, in order

    const QString firstColumnsAll =
        QStringLiteral("ALPHA SYSTEMS|BETA FOODS|DELTA MOTORS|EPSILON|GAMMA BANK|O'BRIEN FOODS|X' OR '1'='1");
    // An empty formula selects every row. The expected order is by company name, although BETA was
    // inserted before ALPHA.
    QTest::newRow("all companies") << "company.rpt" << QString() << firstColumnsAll;
    QTest::newRow("prospects") << "prospects.rpt"
                               << "{company.cacct} = 'PROSPECT'"
                               << "ALPHA SYSTEMS|EPSILON";
    QTest::newRow("clients") << "clients.rpt"
                             << "{company.cacct} = 'CLIENT'"
                             << "DELTA MOTORS|GAMMA BANK";
    // A sales row counts only with a company that is a client.
    QTest::newRow("sales") << "sales.rpt"
                           << "{company.cacct} = 'CLIENT'"
                           << "DELTA MOTORS|GAMMA BANK";
    // Of the four sales rows three are expected: the one whose ID has no company is dropped by the
    // join even without a formula.
    QTest::newRow("sales, all") << "sales.rpt" << QString() << "DELTA MOTORS|EPSILON|GAMMA BANK";
    // Two rows have this date, 100000002 with state 1 and 100000003 with state 0, so both halves
    // of the formula are needed to get one row. The two blanks before "and" must make no
    // difference.
    QTest::newRow("logs of the day") << "logs.rpt"
                                     << "{log.date} = '02/11/2004'  and {log.state} = '1'"
                                     << "100000002";
    QTest::newRow("logs of a day without live rows") << "logs.rpt"
                                                     << "{log.date} = '02/12/2004'  and {log.state} = '1'" << QString();
    QTest::newRow("all logs, by date over the years") << "logS.rpt"
                                                      << "{log.state} = '1' "
                                                      << "100000001|100000002|100000005";
    QTest::newRow("deleted logs") << "logS.rpt"
                                  << "{log.state} = '0' "
                                  << "100000003|100000004";

    // The file name is in capitals here too, so the lookup of the report as well as that of its
    // fields must ignore case.
    QTest::newRow("field names in any case") << "COMPANY.RPT"
                                             << "{Company.CAcct} = 'CLIENT' OR {COMPANY.cname} = 'EPSILON'"
                                             << "DELTA MOTORS|EPSILON|GAMMA BANK";
    // "not" binds to the first comparison only. Clients and leads are then both excluded, which
    // leaves the two prospects; were it to cover the whole "and", the leads would come back as
    // well.
    QTest::newRow("not and <>") << "company.rpt"
                                << "not {company.cacct} = 'CLIENT' and {company.cacct} <> 'LEAD'"
                                << "ALPHA SYSTEMS|EPSILON";
    // ALPHA is a prospect too but has no sales row, so it cannot appear here. GAMMA comes in
    // through the sales table and EPSILON through the company table.
    QTest::newRow("both tables") << "sales.rpt"
                                 << "{sales.cname} = 'GAMMA BANK' or {company.cacct} = 'PROSPECT'"
                                 << "EPSILON|GAMMA BANK";
    // The fixture gives no address. In SQL a comparison with NULL is not true, not even against an
    // empty text, so the statement has to treat a missing value as empty for these two rows to be
    // found.
    QTest::newRow("empty value as empty text") << "company.rpt"
                                               << "{company.cadd} = '' and {company.cacct} = 'CLIENT'"
                                               << "DELTA MOTORS|GAMMA BANK";
    // A quote doubled inside the quotes stands for a single one in the value that is searched.
    QTest::newRow("apostrophe") << "company.rpt"
                                << "{company.cname} = 'O''BRIEN FOODS'"
                                << "O'BRIEN FOODS";
    // Text in double quotes may hold apostrophes as they are. Exactly the company with this odd
    // name must come back; if the text took part in the statement as SQL, its condition would be
    // true for all seven.
    QTest::newRow("SQL in the text") << "company.rpt"
                                     << "{company.cname} = \"X' OR '1'='1\""
                                     << "X' OR '1'='1";
    // Any formula the parser takes runs: chains are balanced in the
    // statement, "not" is carried to the comparisons, and the deepest
    // operand is read first.
    const QString client = QStringLiteral("{company.cacct} = 'CLIENT'");
    const QString clients = QStringLiteral("DELTA MOTORS|GAMMA BANK");
    // Puts the running number into the comparison and joins the copies with the operator: with "
    // or ", "x='%1'" and 3 the result is x='0' or x='1' or x='2'. No fixture company is named by a
    // number, so each "=" is false and each "<>" true.
    auto chain = [](const QString &op, const QString &cmp, int count) {
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts << cmp.arg(i);
        return parts.join(op);
    };
    {
        // 399 "or", the last one true.
        QString f = chain(QStringLiteral(" or "), QStringLiteral("{company.cname}='%1'"), 399) +
                    QStringLiteral(" or {company.cname}='EPSILON'");
        QTest::newRow("399 or") << "company.rpt" << f << "EPSILON";
        // As many "and" as fit, each true, a false one among them and not.
        QString all = chain(QStringLiteral(" and "), QStringLiteral("{company.cname}<>'%1'"), 600);
        // 600 comparisons make 16085 characters. The loop cuts at the last " and " until the text
        // fits, so it ends with a whole comparison and follows FormulaMaxLength if that is
        // changed.
        while (all.size() > FormulaMaxLength)
            all = all.left(all.lastIndexOf(QLatin1String(" and ")));
        QTest::newRow("longest chain of and") << "company.rpt" << all << firstColumnsAll;
        // Cutting at 9000 characters can split a comparison, so section() drops the last piece and
        // keeps whole ones. As each of these is true, the bracket comes down to "not a client",
        // and the outer "not" turns that into the clients.
        QTest::newRow("not over a long chain of and")
            << "company.rpt" << QStringLiteral("not (%1 and {company.cacct} <> 'CLIENT')").arg(all.left(9000).section(QLatin1String(" and "), 0, -2))
            << clients;
    }
    // An even number of "not" cancels out, so 64 of them must select the same rows as the bare
    // comparison.
    QTest::newRow("64 nots") << "company.rpt" << QStringLiteral("not ").repeated(64) + client << clients;
    {
        // 64 levels of parentheses, "or" and "and" by turns, the deeper
        // part first and last by turns.
        QString f = client;
        // The added operands change nothing in the result: a false one is joined by "or", a true
        // one by "and". The operator changes at every level and the side of the nested part every
        // two levels, so levels 0 and 1 have it last, levels 2 and 3 first. The outcome therefore
        // stays that of the innermost comparison.
        for (int level = 0; level < 64; ++level) {
            const bool orLevel = level % 2 == 0;
            const QString other = orLevel ? QStringLiteral("{company.cname} = 'N'") : QStringLiteral("{company.cname} <> 'N'");
            const QString op = orLevel ? QStringLiteral(" or ") : QStringLiteral(" and ");
            f = level % 4 < 2 ? QLatin1Char('(') + other + op + other + op + f + QLatin1Char(')')
                              : QLatin1Char('(') + f + op + other + QLatin1Char(')');
        }
        QTest::newRow("64 levels of or and and") << "company.rpt" << f << clients;
        // 32 levels of "not (", each around an "or" with a false operand.
        QString g = client;
        // Each level turns g into "not (false or g)", which is simply "not g". After 32 levels, an
        // even number, the meaning is the first one again.
        for (int level = 0; level < 32; ++level)
            g = QStringLiteral("not ({company.cname} = 'N' or %1)").arg(g);
        QTest::newRow("32 levels of not and parentheses") << "company.rpt" << g << clients;
    }
    {
        // A full tree of "and" and "or" by turns, 256 comparisons.
        std::function<QString(int)> tree = [&](int depth) -> QString {
            // The recursion ends in the same comparison everywhere, and "and" or "or" of two equal
            // values is that value, so the tree selects the clients whatever its depth. Depth 8
            // gives 2 to the power of 8, or 256, leaves in 8356 characters. The lambda calls
            // itself by name, which is why it is held in a std::function.
            if (depth == 0)
                return client;
            return QStringLiteral("(%1 %2 %3)").arg(tree(depth - 1), depth % 2 ? QStringLiteral("and") : QStringLiteral("or"), tree(depth - 1));
        };
        QTest::newRow("full tree of 256") << "company.rpt" << tree(8) << clients;
    }
    // The doubled quote keeps the rest inside the text, so this asks for a company with that long
    // name and finds none. That COMPANY still has its rows is checked at the end of reportSelects.
    QTest::newRow("SQL that would end the statement")
        << "company.rpt"
        << "{company.cname} = 'A''; DELETE FROM COMPANY; --'" << QString();
}

void tst_reports::reportSelects()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(QString, rows);
    FormulaTree tree;
    QString parsed;
    // The formula is parsed alone first, so that a mistake in a table row is reported with the
    // parser's own reason. An empty formula is not given to the parser, as it stands for no
    // selection.
    QVERIFY2(formula.isEmpty() || ParseFormula(formula, &tree, &parsed), qPrintable(parsed));
    TestEnv env;
    addFixture(env);
    ReportContent content;
    ReportStatement statement;
    QString error;
    QVERIFY2(PrepareReport(ProgramReportEnvironment(), QDir(AppFolder()).filePath(file), QStringLiteral("T"), formula,
                           &content, &statement, &error),
             qPrintable(error));
    QCOMPARE(firstColumn(statement), rows);
    // Running a report must leave the table as it was: the seven companies of the fixture are
    // still there, whatever text the formula held.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt(), 7);
}

// The quoted text reaches the statement only as a bound value.
void tst_reports::formulaTextIsNeverSql()
{
    // The sales report is used because its source has both tables, so one formula can name a field
    // of each.
    TestEnv env;
    ReportDefinition def;
    QString error;
    QVERIFY(
        LoadReportDefinition(FindReportFile(ProgramReportEnvironment(), QStringLiteral("sales.rpt")), &def, &error));
    ReportStatement st;
    QVERIFY2(BuildReportStatement(ProgramReportEnvironment(), def,
                                  QStringLiteral("{company.cacct} = 'CLIENT' or {sales.sc} <> 'X'' --'"), &st, &error),
             qPrintable(error));
    QVERIFY2(!st.sql.contains(QLatin1String("CLIENT")) && !st.sql.contains(QLatin1String("--")), qPrintable(st.sql));
    // The values are bound in the order in which the formula names them, without their outer
    // quotes and with the doubled quote made single. Two values also mean that the report itself
    // adds none of its own.
    QCOMPARE(st.binds, (QVariantList{QStringLiteral("CLIENT"), QStringLiteral("X' --")}));
}

// The message column holds only the telling part of each message, as the rest may name paths that
// change from run to run.
void tst_reports::badRequestShowsMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << "company.rpt"
                                   << "{company.nosuch} = 'A'"
                                   << "has no field {company.nosuch}";
    // The table and field do exist in the database, but the source of this report is COMPANY
    // alone, so the field must be refused just like an unknown one.
    QTest::newRow("table not in the source") << "company.rpt"
                                             << "{sales.cname} = 'A'"
                                             << "has no field {sales.cname}";
    QTest::newRow("unparsable") << "clients.rpt"
                                << "{company.cacct} = 'CLIENT"
                                << "cannot be read";
    QTest::newRow("no such file") << "nosuch.rpt" << QString() << "nosuch.rpt was not found";
    // A long formula is quoted by its first 200 characters and its length.
    const QString longFormula = QStringLiteral("{company.cacct} = 'CLIENT' or ").repeated(300) + QStringLiteral("{");
    // The repeated part has 30 characters, so 300 of them and the last brace make 9001. The brace
    // is never closed, which makes the formula unreadable, while its length stays below the limit
    // of 10000.
    QTest::newRow("long formula") << "clients.rpt" << longFormula
                                  << QStringLiteral("The selection formula \"%1...\" (9001 characters) cannot be read.")
                                         .arg(longFormula.left(200));
}

void tst_reports::badRequestShowsMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(QString, message);
    TestEnv env;
    addFixture(env);
    // With an empty hook the request goes all the way through the report code; reportWindow uses
    // the same call and gets a real window. Here that makes it meaningful that no window is found
    // at the end.
    SetReportHook({});
    ReportPrinter printer;
    printer.WindowTitle = QStringLiteral("Company Clients");
    // The folder and file are joined by a backslash on every platform, so the lookup has to take
    // it as a separator and still find the report.
    printer.ReportFileName = AppFolder() + QStringLiteral("\\") + file;
    printer.SelectionFormula = formula;
    printer.DiscardSavedData = true;
    // This call starts the report, so the title, file and formula must be set before it. Settle()
    // then lets pending events run before messages and windows are looked at.
    printer.setAction(1);
    Settle();
    QCOMPARE(env.messages.size(), 1);
    QVERIFY2(env.lastText().contains(message), qPrintable(env.lastText()));
    // The limit keeps the message box readable: a formula of 9001 characters must be quoted in
    // part, not in full.
    QVERIFY2(env.lastText().size() < 600, qPrintable(env.lastText()));
    QCOMPARE(env.messages.first().icon, MsgIcon::Exclamation);
    QVERIFY(!FindScreen<ReportWindow>());
}

void tst_reports::fileInAppFolderOverridesBuiltIn()
{
    TestEnv env;
    addFixture(env);
    // The name on disk differs in case from the "company.rpt" asked for below, so the folder must
    // be searched without regard to case even where the file system is strict about it.
    QFile f(QDir(env.folder()).filePath(QStringLiteral("Company.RPT")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Title: Our Companies\nSource: company\nSort: cname desc\nColumn: cname | Name | 20\n");
    // Closing writes out what the file object still holds in its buffer; without it PrepareReport
    // could read an empty file.
    f.close();
    ReportContent content;
    ReportStatement statement;
    QString error;
    // An empty title leaves the title to the definition, which shows whose definition was used.
    // The descending sort of this file shows in the rows as well: the name that is last in the
    // built-in order comes first.
    QVERIFY2(PrepareReport(ProgramReportEnvironment(), QStringLiteral("company.rpt"), QString(), QString(), &content,
                           &statement, &error),
             qPrintable(error));
    QCOMPARE(content.title, QStringLiteral("Our Companies"));
    QCOMPARE(readRows(statement).first().value(0), QStringLiteral("X' OR '1'='1"));
    // Once the file is gone the same request must give the built-in report again, so a definition
    // must not be remembered from one request to the next.
    QVERIFY(f.remove());
    QVERIFY(PrepareReport(ProgramReportEnvironment(), QStringLiteral("company.rpt"), QString(), QString(), &content,
                          &statement, &error));
    QCOMPARE(content.title, QStringLiteral("All Company"));
}

// The pages are small on purpose, so that the few rows of the fixture already run over several of
// them. Each case names its own reference file, and a changed size means a new reference.
void tst_reports::layout_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("reference");
    // Wrapped names and units, captions over two lines, a page break that
    // keeps rows whole, the count on the last page.
    QTest::newRow("companies over several pages") << "company.rpt" << QString() << 100 << 24 << "company.txt";
    // Right-aligned prices, centred dates, an address with line breaks.
    QTest::newRow("clients") << "clients.rpt"
                             << "{company.cacct} = 'CLIENT'" << 150 << 30 << "clients.txt";
    // A trail longer than a page goes on over the next page.
    QTest::newRow("logs with a long trail") << "logs.rpt"
                                            << "{log.state} = '1'" << 120 << 22 << "logs.txt";
    // This day has a deleted log only, so the selection is empty, and the page must still be laid
    // out with what a report without records shows.
    QTest::newRow("empty report") << "logs.rpt"
                                  << "{log.date} = '02/12/2004'  and {log.state} = '1'" << 120 << 16
                                  << "logs_empty.txt";
}

void tst_reports::layout()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, reference);
    TestEnv env;
    addFixture(env);
    // The long name has to wrap in its column, which makes this row higher than its neighbours.
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = ?, CTBU = ? WHERE ID = '04-0000002'"),
             {QStringLiteral("ALPHA SYSTEMS AND INFORMATION TECHNOLOGY CONSULTANTS INCORPORATED"),
              QStringLiteral("Other..")});
    env.exec(
        QStringLiteral("UPDATE COMPANY SET CADD = ?, CCP = '1,250,000.00', LDATE = '2/11/04' WHERE ID = '04-0000003'"),
        {QStringLiteral("12 AYALA AVENUE\nMAKATI CITY")});
    // The trail repeats two module names 60 times, 1558 characters with the separators. Wrapped in
    // its column that is more than a page of 22 lines can hold.
    QStringList trail;
    for (int i = 0; i < 60; ++i)
        trail << QStringLiteral("COMPANY INFO") << QStringLiteral("SALES LIST");
    env.exec(QStringLiteral("UPDATE log SET module = ? WHERE %1 = '100000002'").arg(Col(QStringLiteral("Key"))),
             {trail.join(QLatin1String(", "))});
    // Ten more leads bring the table to 17 companies, enough to fill more than one page of 24
    // lines. The IDs run from 04-0000010 to 04-0000019 and do not meet those of the fixture.
    for (int i = 10; i < 20; ++i)
        addCompany(env, QStringLiteral("04-00000%1").arg(i), QStringLiteral("ZETA %1 TRADING").arg(i),
                   QStringLiteral("LEAD"));
    // The clock is fixed before the report is prepared; the time of printing is part of the page
    // and would otherwise differ from the reference file on each run.
    SetClock(PrintedAt);
    ReportContent content;
    ReportStatement statement;
    QString error;
    QVERIFY2(PrepareReport(ProgramReportEnvironment(), file, QString(), formula, &content, &statement, &error),
             qPrintable(error));
    PageGeometry page;
    page.width = width;
    page.height = height;
    page.margin = 1;
    page.gap = 1;
    SqlReportRows rows(ProgramReportEnvironment(), statement);
    compareWithReference(ReportAsText(LayOutReport(content, rows, CharacterMetrics(), page)), reference);
}

// Widths that add up from the characters' advances are wrapped from the
// advances, without measuring each candidate line: the lines are exactly
// those that measuring every candidate whole gives. The advances are
// fractions that do not add up exactly, so a sum taken in another order
// (or from another start) would break some line elsewhere.
void tst_reports::wrapByAdvancesAsMeasuredWhole()
{
    NO_DATABASE();
    // Widths for the test: each character gets 0.3 plus a tenth of a number from 0 to 12, so 'A'
    // (65 times 7 is 455, which 13 divides) is 0.3 wide and 'B' is 1.0. The width of a text is the
    // sum from left to right starting at zero, the same order in which a caller would add up the
    // advances.
    struct Added : ReportMetrics {
        static double advance(QChar c) { return 0.1 * ((c.unicode() * 7) % 13) + 0.3; }
        double width(const QString &text, bool) const override
        {
            double sum = 0;
            for (const QChar c : text)
                sum += advance(c);
            return sum;
        }
        double lineHeight() const override { return 1; }
        bool advances(const QString &text, bool, std::vector<double> *out) const override
        {
            out->clear();
            for (const QChar c : text)
                out->push_back(advance(c));
            return true;
        }
    } added;
    // Has the same widths but says that it has no advances, so WrapText must measure each
    // candidate line whole. Its result is the standard for the faster way.
    struct Whole : Added {
        bool advances(const QString &, bool, std::vector<double> *) const override { return false; }
    } whole;
    // The texts cover runs of blanks, a word longer than most widths, single letters, line breaks
    // with and without a carriage return, an empty text and one of blanks alone.
    const QStringList texts{QStringLiteral("ALPHA SYSTEMS AND INFORMATION TECHNOLOGY CONSULTANTS INCORPORATED"),
                            QStringLiteral("  two  spaces   and   more  "),
                            QStringLiteral("ASUPERCALIFRAGILISTICEXPIALIDOCIOUSWORD then short words"),
                            QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z"),
                            QStringLiteral("first paragraph here\nsecond\r\nthird one, longer than the rest"),
                            QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW iiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"), QString(),
                            QStringLiteral("   ")};
    int compared = 0;
    for (const QString &text : texts) {
        // Widths on the edge: those of every line that can be made of the
        // text's words and of every piece of a word, where a sum rounded
        // otherwise falls on the other side.
        QList<double> widths;
        const QStringList words = QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))
                                      .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Takes the width of each run of neighbouring words joined by one blank, and of each piece
        // of a single word. At exactly these widths a line just fits, so the smallest difference
        // in rounding would move a word or a letter.
        for (qsizetype i = 0; i < words.size(); ++i) {
            for (qsizetype j = i; j < words.size(); ++j)
                widths << whole.width(words.mid(i, j - i + 1).join(QLatin1Char(' ')), false);
            for (qsizetype a = 0; a < words[i].size(); ++a)
                for (qsizetype n = 1; a + n <= words[i].size(); ++n)
                    widths << whole.width(words[i].mid(a, n), false);
        }
        // A sweep of 172 more widths between the critical ones. It begins at 0.35, less than most
        // characters need, so lines too narrow for a single letter are wrapped too.
        for (double width = 0.35; width < 30; width += 0.173)
            widths << width;
        for (const double width : widths) {
            const QStringList expected = WrapText(text, width, whole);
            QCOMPARE(WrapText(text, width, added), expected);
            ++compared;
        }
    }
    // Guards against loops that compare nothing. The sweep alone gives 172 widths for each of the
    // 8 texts, or 1376 comparisons.
    QVERIFY(compared > 1000);
}

void tst_reports::reportWindow()
{
    TestEnv env;
    addFixture(env);
    SetReportHook({});
    SetClock(PrintedAt);
    ReportPrinter printer;
    printer.WindowTitle = QStringLiteral("Company Clients");
    printer.ReportFileName = AppFolder() + QStringLiteral("\\") + QStringLiteral("clients.rpt");
    printer.SelectionFormula = QStringLiteral("{company.cacct} = 'CLIENT'");
    printer.DiscardSavedData = true;
    printer.setAction(1);
    Settle();
    QVERIFY2(env.messages.isEmpty(), qPrintable(env.lastText()));
    auto *w = FindScreen<ReportWindow>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Company Clients"));
    QCOMPARE(Ctl<QLabel>(w, "lblPages")->text(), QStringLiteral("Page 1 of 1   2 records"));
    QCOMPARE(w->pageCount(), 1);

    // Print opens the print dialog; cancelling it prints nothing and keeps the window.
    bool dialogSeen = false;
    // The print dialog is modal, so click() below does not return until it is closed. The timer
    // therefore has to be started first; it fires inside the dialog's own event loop and cancels
    // it, and the flag proves that the active window really was a print dialog.
    QTimer::singleShot(200, [&] {
        if (auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            d->reject();
        }
    });
    Ctl<QPushButton>(w, "cmdPrint")->click();
    QVERIFY(dialogSeen);
    QVERIFY(env.messages.isEmpty());

    const QString pdf = QDir(env.folder()).filePath(QStringLiteral("clients.pdf"));
    // The PDF is written from the open window and must hold the same title, time, rows and counts
    // that the window shows.
    QVERIFY(w->SavePdf(pdf));
    const QString text = pdfText(pdf);
    for (const QString &part : {QStringLiteral("Company Clients"), QStringLiteral("Printed 02/11/2004 02:30 PM"),
                                QStringLiteral("GAMMA BANK"), QStringLiteral("DELTA MOTORS"),
                                QStringLiteral("Page 1 of 1"), QStringLiteral("2 records")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));

    // The folder does not exist, so the writer cannot open its file. The call must return false
    // and also tell the user, since the window has no other place to report it.
    QVERIFY(!w->SavePdf(QDir(env.folder()).filePath(QStringLiteral("no/such/folder/x.pdf"))));
    QVERIFY2(env.lastText().contains(QLatin1String("cannot be written")), qPrintable(env.lastText()));

    Ctl<QPushButton>(w, "cmdClose")->click();
    Settle();
    QVERIFY(!FindScreen<ReportWindow>());
}

// The PDF file holds the same pages, as text, as the toolkit's own PDF writer
// gives for them (what the program wrote before): every text at its place,
// over several pages, with names that wrap, that hold letters which the font
// joins ("fi", "ffl"), accented and other scripts' letters that the report's
// font has.
void tst_reports::pdfPagesAsTheToolkitWrites()
{
    TestEnv env;
    addFixture(env);
    const QStringList names{QStringLiteral("Office of fine fluffy waffles"), QStringLiteral("CAFÉ STRAßE MÜNCHEN"),
                            QStringLiteral("ΑΘΗΝΑ ΕΜΠΟΡΙΚΗ"), QStringLiteral("МОСКВА ТОРГ"),
                            QStringLiteral("ALPHA SYSTEMS AND INFORMATION TECHNOLOGY CONSULTANTS INCORPORATED")};
    // The running number makes each name different, so the sort by name leaves no ties and the
    // rows come in the same order each time they are read. Each of the five kinds of name appears
    // 24 times, spread over the pages.
    for (int i = 0; i < 120; ++i)
        addCompany(env, QStringLiteral("04-00%1").arg(1000 + i), names[i % names.size()] + QStringLiteral(" %1").arg(i),
                   QStringLiteral("LEAD"));
    SetClock(PrintedAt);
    ReportContent content;
    ReportStatement statement;
    QString error;
    QVERIFY2(PrepareReport(ProgramReportEnvironment(), QStringLiteral("company.rpt"), QString(), QString(), &content,
                           &statement, &error),
             qPrintable(error));
    // The same row source serves three passes one after the other: planning, the program's PDF and
    // the toolkit's PDF. Each of them reads the rows from the start again.
    SqlReportRows rows(ProgramReportEnvironment(), statement);
    ReportPlan plan;
    QVERIFY2(PlanReportPages(content, rows, &plan, &error), qPrintable(error));
    QVERIFY(plan.pageCount() >= 3);

    const QString ours = QDir(env.folder()).filePath(QStringLiteral("ours.pdf"));
    QVERIFY2(WriteReportPdf(content, rows, plan, ours, &error), qPrintable(error));
    const QString toolkit = QDir(env.folder()).filePath(QStringLiteral("toolkit.pdf"));
    {
        QPdfWriter writer(toolkit);
        // The resolution must be the unit of the plan, or each position would be scaled. The
        // layout has no margins because the plan's positions already include them.
        writer.setResolution(int(ReportUnitsPerInch));
        writer.setPageLayout(QPageLayout(ReportPageSize(content.definition), ReportOrientation(content.definition),
                                         QMarginsF(0, 0, 0, 0)));
        // The painter is declared after the writer and so is destroyed before it. Both are gone at
        // the end of this block, which completes the file before pdftotext reads it.
        QPainter p(&writer);
        QVERIFY(LayOutReportPages(
            content, rows, plan, 0, plan.pageCount() - 1,
            [&](int page, const LaidPage &laid) {
                // A new QPdfWriter begins with its first page open, so a new page is asked for
                // before each page except page 0; otherwise the file would start with a blank one.
                if (page > 0)
                    writer.newPage();
                PaintReportPage(p, content.definition, plan, laid);
            },
            &error));
    }
    // The pages' lines in order, each with its texts in order; the blanks
    // between them follow the fonts' widths as the files give them. The
    // toolkit's file gives the letters it joined as one ("ﬃ"), the program's
    // the letters themselves: the same text once compatibility forms are
    // taken apart.
    auto pages = [](const QString &text) {
        // pdftotext ends each page with a form feed, so splitting there gives one entry for a page
        // and an empty one after the last, in both files alike. Blanks are reduced to one and
        // empty lines dropped, because only the texts and their order are compared.
        QStringList out;
        for (const QString &page : text.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\f'))) {
            QStringList lines;
            for (const QString &line : page.split(QLatin1Char('\n')))
                if (const QString l = line.simplified(); !l.isEmpty())
                    lines << l;
            out << lines.join(QLatin1Char('\n'));
        }
        return out;
    };
    const QStringList got = pages(pdfText(ours));
    const QStringList expected = pages(pdfText(toolkit));
    // If pdftotext were missing, both lists would be equally empty and the comparison would pass,
    // so this makes sure that there is a text to compare.
    QVERIFY2(!expected.first().isEmpty(), "pdftotext gave no text");
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        const QStringList gotLines = got[i].split(QLatin1Char('\n'));
        const QStringList expectedLines = expected[i].split(QLatin1Char('\n'));
        for (int l = 0; l < std::min(gotLines.size(), expectedLines.size()); ++l)
            QVERIFY2(gotLines[l] == expectedLines[l], qPrintable(QStringLiteral("page %1 line %2:\n  got:      %3\n  "
                                                                              "expected: %4")
                                                                 .arg(i + 1)
                                                                 .arg(l + 1)
                                                                 .arg(gotLines[l], expectedLines[l])));
        QCOMPARE(gotLines.size(), expectedLines.size());
    }
    // Every name is found as typed, "fi" and all.
    const QString ourText = pdfText(ours);
    // Only the first 12 characters are looked for, because longer names wrap in their column. This
    // text is not normalized: "Office of fi" is found only if the file gives "ffi" and "fi" as
    // separate letters.
    for (const QString &name : names)
        QVERIFY2(ourText.contains(name.left(12)), qPrintable(name));
}

// The real program, as a script would run it.
void tst_reports::headlessPdf()
{
    if (OnServer())
        QSKIP("creates a database file in a folder of its own (on a server: install/tst_install)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Runs the program to its end in the temporary folder and returns its exit code, or -1 when it
    // crashed, so a crash cannot be taken for an ordinary refusal. The input channel is closed
    // after writing, because a program reading standard input waits for its end.
    auto run = [&](const QStringList &args, QString *err, const QByteArray &input = QByteArray()) {
        QProcess p;
        p.setProgram(QStringLiteral(VANTORA_EXE));
        p.setArguments(QStringList{QStringLiteral("--app-dir"), dir.path()} + args);
        p.start();
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString err;
    QCOMPARE(run({QStringLiteral("--create-database"), QStringLiteral("--admin-password-file"), QStringLiteral("-")},
                 &err, "admin\n"),
             0);

    const QStringList names{QStringLiteral("ACME TRADING"), QStringLiteral("O'BRIEN FOODS"),
                            QStringLiteral("PACIFIC SYSTEMS"), QStringLiteral("NORTH STAR BANK")};
    // The rows are added from the test process straight into the database that the program has
    // just created, through the same folder setting.
    SetAppFolder(dir.path());
    QVERIFY(OpenDatabase());
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(AddRow(QStringLiteral("COMPANY"), {{QStringLiteral("ID"), QStringLiteral("04-000000%1").arg(i)},
                                                   {QStringLiteral("CNAME"), names[i]},
                                                   {QStringLiteral("CACCT"), QStringLiteral("LEAD")}}));
    // The connection is closed and then removed before the program runs again, so the file is free
    // for it and the connection name is free for later tests in this process.
    CloseDatabase();
    QSqlDatabase::removeDatabase(DbConnectionName);

    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("out.pdf"));
    QCOMPARE(run({QStringLiteral("--print-report"), QStringLiteral("company.rpt"), QStringLiteral("--pdf"), pdf}, &err),
             0);
    const QString text = pdfText(pdf);
    QStringList expected{QStringLiteral("All Company"),      QStringLiteral("Company Name"),
                         QStringLiteral("Account Category"), QStringLiteral("Type of Business Unit"),
                         QStringLiteral("Contact Person"),   QStringLiteral("Telephone"),
                         QStringLiteral("4 records")};
    expected << names;
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));

    // The file of the first run is written over. That the other names are gone shows both that the
    // formula was applied and that nothing of the old file is left.
    QCOMPARE(run({QStringLiteral("--print-report"), QStringLiteral("COMPANY.rpt"), QStringLiteral("--title"),
                  QStringLiteral("Leads"), QStringLiteral("--formula"),
                  QStringLiteral("{company.cname} = 'ACME TRADING'"), QStringLiteral("--pdf"), pdf},
                 &err),
             0);
    const QString leads = pdfText(pdf);
    QVERIFY(leads.contains(QLatin1String("Leads")) && leads.contains(QLatin1String("ACME TRADING")));
    QVERIFY(!leads.contains(QLatin1String("PACIFIC")));

    // A formula that cannot be read must show in the exit code and in a reason on the error
    // output, as a script has no window to look at.
    QVERIFY(run({QStringLiteral("--print-report"), QStringLiteral("company.rpt"), QStringLiteral("--formula"),
                 QStringLiteral("{company.cname} = 'A"), QStringLiteral("--pdf"), pdf},
                &err) != 0);
    QVERIFY2(err.contains(QLatin1String("no closing quote")), qPrintable(err));
    // Formulas nested beyond any use are refused with exit code 1, not a crash.
    for (const QString &deep : {QString(20000, QLatin1Char('(')), QStringLiteral("not ").repeated(24000),
                                QString(1000, QLatin1Char('(')) + QStringLiteral("{company.cname} = 'A'")}) {
        // The first two texts, of 20000 and 96000 characters, are beyond the length limit; the
        // third is short enough but has 1000 levels. Code 1 is compared exactly, since run() gives
        // -1 for a crash.
        QCOMPARE(run({QStringLiteral("--print-report"), QStringLiteral("company.rpt"), QStringLiteral("--formula"),
                      deep, QStringLiteral("--pdf"), pdf},
                     &err),
                 1);
        QVERIFY2(err.contains(QLatin1String("at most 10000")) || err.contains(QLatin1String("more than 64 levels")),
                 qPrintable(err));
    }
    QVERIFY(run({QStringLiteral("--print-report"), QStringLiteral("nosuch.rpt"), QStringLiteral("--pdf"), pdf}, &err) !=
            0);
    QVERIFY2(err.contains(QLatin1String("nosuch.rpt was not found")), qPrintable(err));
}

// More pages than a window could be high: the scroll bar still reaches the
// last one, at any zoom, and the pages there are laid out as they show.
void tst_reports::reportWindowScrollsToTheLastOfManyPages()
{
    TestEnv env;
    ReportContent content;
    content.title = QStringLiteral("Many Pages");
    ReportPlan plan;
    plan.page = PageGeometry{4960, 7016, 300, 72, 20};
    plan.lineHeight = 100;
    // The plan is made by hand with 20000 page starts and no rows, so nothing has to be read to
    // get a long report. With 7016 units to a page this is about 140 million, while Qt limits a
    // widget's height to 16777215 pixels.
    plan.starts = QList<ReportPageStart>(20000, ReportPageStart{});
    auto *w = new ReportWindow(content, std::make_unique<ReportRowList>(), plan);
    w->show();
    Settle();
    QCOMPARE(Ctl<QLabel>(w, "lblPages")->text(), QStringLiteral("Page 1 of 20000   This report has no records."));
    for (int zoom : {2, 5}) {
        Ctl<QComboBox>(w, "cboZoom")->setCurrentIndex(zoom);
        QScrollBar *bar = Ctl<QScrollArea>(w, "scrPages")->verticalScrollBar();
        bar->setValue(bar->maximum());
        // repaint() draws at once instead of waiting for the event loop, so the pages in view are
        // laid out before the label and the page are checked. Pages count from 0 here: page 19999
        // is the one labelled 20000.
        w->pages()->repaint();
        QCOMPARE(Ctl<QLabel>(w, "lblPages")->text(),
                 QStringLiteral("Page 20000 of 20000   This report has no records."));
        QVERIFY(w->page(19999));
    }
    w->close();
}

// The number of rows has to match what the test adds: 60 companies and 7 twins make 67, and 7 logs
// are made for the second case. The page heights are small so that each case gives at least four
// pages.
void tst_reports::pagesLaidAloneMatchTheWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    // Wrapped names of many lengths, some pages ending on a row that must
    // move whole to the next page.
    QTest::addRow("companies") << "company.rpt" << QString() << 67 << 24;
    // Trails longer than a page: rows that go on over the next pages.
    QTest::addRow("long trails") << "logs.rpt" << QStringLiteral("{log.state} = '1'") << 7 << 16;
}

// The first pass counts the pages that the second lays out, "Page N of M"
// is right on each of them, and a page laid out alone, from the rows read
// again at its start, is the same page as in the whole report.
void tst_reports::pagesLaidAloneMatchTheWhole()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(int, height);
    TestEnv env;
    SetClock(PrintedAt);
    QStringList trail;
    for (int i = 0; i < 70; ++i)
        trail << QStringLiteral("COMPANY INFO");
    // The names get 0, 6, 12 and up to 36 extra letters in turn, so row heights vary and page ends
    // fall differently. The first seven rounds also add a log, with trails from 10 to 70 entries.
    for (int i = 0; i < 60; ++i) {
        addCompany(
            env, QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("COMPANY %1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(QString(i % 7 * 6, QLatin1Char('X'))),
            QStringLiteral("LEAD"));
        if (i < 7)
            QVERIFY(AddRow(QStringLiteral("log"),
                           {{QStringLiteral("Key"), QStringLiteral("1000000%1").arg(i, 2, 10, QLatin1Char('0'))},
                            {QStringLiteral("Date"), QStringLiteral("02/11/2004")},
                            {QStringLiteral("Login"), QStringLiteral("09:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                            {QStringLiteral("User"), QStringLiteral("ADMINISTRATOR")},
                            {QStringLiteral("module"), trail.mid(0, 10 + i * 10).join(QLatin1String(", "))},
                            {QStringLiteral("State"), QStringLiteral("1")}}));
    }
    // Seven companies with the same name, which the sort by name cannot tell apart. Rows read
    // again for a single page must still come in the order of the first pass, or a row could be
    // lost or doubled between pages. For the logs the count is 7, so this loop adds nothing.
    for (int i = 60; i < rows; ++i)
        addCompany(env, QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("TWIN"),
                   QStringLiteral("CLIENT"));
    ReportContent content;
    ReportStatement statement;
    QString error;
    QVERIFY2(PrepareReport(ProgramReportEnvironment(), file, QString(), formula, &content, &statement, &error),
             qPrintable(error));
    PageGeometry page;
    page.width = 110;
    page.height = height;
    page.margin = 1;
    page.gap = 1;
    // The rows as the PDF command reads them: the statement once, then
    // again from their file.
    SqlReportRows statementRows(ProgramReportEnvironment(), statement);
    SpooledReportRows source(statementRows);
    ReportPlan plan;
    // The first pass runs through the rows and notes where each page starts, as a row and a line
    // within it; the checks below lay out pages from these starts.
    QVERIFY2(PlanReport(content, source, CharacterMetrics(), page, &plan, &error), qPrintable(error));
    QCOMPARE(plan.rows, qint64(rows));
    const LaidReport whole = LayOutReport(content, source, CharacterMetrics(), page);
    QCOMPARE(whole.pages.size(), plan.pageCount());
    QVERIFY(plan.pageCount() >= 4);
    bool rowOverPages = false;
    for (int p = 0; p < plan.pageCount(); ++p) {
        // A start with a line above 0 lies inside a row, so that page goes on with a row begun on
        // an earlier one.
        rowOverPages = rowOverPages || plan.starts.at(p).line > 0;
        LaidReport alone{page, 1, {}};
        QVERIFY2(LayOutPlannedPages(
                     content, source, CharacterMetrics(), plan, p, p,
                     [&](int n, const LaidPage &l) {
                         // Inside the lambda a failed check leaves only the lambda. The page is
                         // then not added, and the check for exactly one page after the call fails
                         // as well.
                         QCOMPARE(n, p);
                         alone.pages << l;
                     },
                     &error),
                 qPrintable(error));
        QCOMPARE(alone.pages.size(), 1);
        const QString text = ReportAsText(alone);
        // The page from the whole report is put into a report of its own with the same geometry,
        // so both go through the same conversion to text and differ only if the pages do.
        QCOMPARE(text, ReportAsText(LaidReport{page, 1, {whole.pages.at(p)}}));
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(plan.pageCount())), qPrintable(text));
        // The number of records belongs on the last page only, so each page is checked for having
        // it or for lacking it.
        QCOMPARE(text.contains(QStringLiteral("%1 records").arg(rows)), p == plan.pageCount() - 1);
    }
    // Only the long trails may be split over pages. For the companies no page may start inside a
    // row, as a row that does not fit moves whole to the next page.
    QCOMPARE(rowOverPages, file == QLatin1String("logs.rpt"));
}

namespace {
// Rows in memory that count how often they are read from the start, and can
// fail after a given row.
class CountedRows : public ReportRowList
{
public:
    using ReportRowList::ReportRowList;
    // Counts each read that starts over and remembers the row it starts from, so that failAt is a
    // position in the list and not a number of calls.
    bool seek(qint64 first, QString *error) override
    {
        ++seeks;
        read = first;
        return ReportRowList::seek(first, error);
    }
    bool next(QStringList *row) override
    {
        // The check comes before the read: with failAt at 600, rows 0 to 599 are given and the
        // next call fails. The default of -1 is met by no position, so such a source does not
        // fail.
        if (read == failAt) {
            m_error = QStringLiteral("disk I/O error");
            return false;
        }
        if (!ReportRowList::next(row))
            return false;
        ++read;
        ++rowsRead;
        return true;
    }
    QString error() const override { return m_error; }
    int seeks = 0;
    qint64 read = 0, rowsRead = 0, failAt = -1;
    QString m_error;
};
} // namespace

void tst_reports::spooledRowsReadTheSourceOnce()
{
    NO_DATABASE();
    QList<QStringList> all;
    // The rows hold what a file format could damage: line feeds, letters outside ASCII, null texts
    // in every third row and texts of blanks alone.
    for (int i = 0; i < 1000; ++i)
        all << QStringList{QStringLiteral("NAME %1 ÄΩ\n€").arg(i), i % 3 ? QStringLiteral("x") : QString(), QString(i % 5, QLatin1Char(' '))};
    auto readFrom = [](ReportRows &rows, qint64 first) {
        QList<QStringList> got;
        QString error;
        if (!rows.seek(first, &error))
            return got;
        QStringList row;
        while (rows.next(&row))
            got << row;
        return got;
    };

    // The spool refers to the source that it is given, so the source has to be declared first and
    // outlive it.
    CountedRows source(all);
    SpooledReportRows spooled(source);
    QCOMPARE(readFrom(spooled, 0), all);
    QCOMPARE(source.rowsRead, qint64(1000));
    // Then from any row (the ones about a mark, the last, past the end), the
    // file and not the source; null texts stay null.
    for (const qint64 first : {0, 1, 255, 256, 257, 511, 512, 999, 1000, 1500}) {
        const QList<QStringList> got = readFrom(spooled, first);
        QCOMPARE(got, all.mid(std::min<qint64>(first, 1000)));
        // QString compares a null text equal to an empty one, so the list comparison cannot tell
        // them apart. Row 255 holds a null text and row 256 an "x", so both kinds are met.
        if (!got.isEmpty())
            QVERIFY(got.first().at(1).isNull() == all.at(first).at(1).isNull());
    }
    // One seek and 1000 rows in total: the ten reads after the first pass did not touch the
    // source.
    QCOMPARE(source.seeks, 1);
    QCOMPARE(source.rowsRead, qint64(1000));

    // A first pass that fails is not kept: the next reads come from the
    // source again, and its reason is told.
    CountedRows failing(all);
    failing.failAt = 600;
    SpooledReportRows broken(failing);
    // The rows before the failure are still handed out, so a caller must ask for error() after the
    // last row to tell a failure from the end.
    QCOMPARE(readFrom(broken, 0).size(), 600);
    QCOMPARE(broken.error(), QStringLiteral("disk I/O error"));
    failing.failAt = -1;
    failing.m_error.clear();
    // The source now works, and reading from row 10 needs a second seek of it, because the failed
    // pass left nothing that could be used. Each later row must be there, including those after
    // 600.
    QCOMPARE(readFrom(broken, 10), all.mid(10));
    QCOMPARE(failing.seeks, 2);
}

// Texts with characters the report's font lacks (here no font has them, one
// beyond the 16-bit range among them) are written on the drawing thread by
// their fall-back path; the rest of each text is kept.
void tst_reports::pdfWithCharactersTheFontLacks()
{
    NO_DATABASE();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ReportContent content;
    QString error;
    QVERIFY2(ParseReportDefinition(QStringLiteral("Source: COMPANY\nColumn: CNAME | Company Name | 30 | left | wrap\n"
                                                  "Column: CTEL | Telephone | 14\n"),
                                   &content.definition, &error),
             qPrintable(error));
    // No database is used, so PrepareReport is not called, and the title and time that belong to
    // the content are set by hand.
    content.title = QStringLiteral("Lacking");
    content.printed = PrintedAt;
    QList<QStringList> all;
    for (int i = 0; i < 200; ++i)
        all << QStringList{QStringLiteral("PLAIN NAME %1").arg(i), QStringLiteral("02-000-%1").arg(i, 4, 10, QLatin1Char('0'))};
    // One text near the start and one late in the list are changed, so the special path is taken
    // between runs of ordinary ones. The second character takes two 16-bit units in a QString and
    // must not be split.
    all[3][0] = QStringLiteral("TOKYO \u6771\u4eac TRADING");
    all[150][0] = QStringLiteral("SMILE ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" FOODS");
    ReportRowList rows(all);
    ReportPlan plan;
    QVERIFY2(PlanReportPages(content, rows, &plan, &error), qPrintable(error));
    QVERIFY(plan.pageCount() >= 3);
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("lacking.pdf"));
    QVERIFY2(WriteReportPdf(content, rows, plan, pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    // Only the words around the lacking characters are looked for, as what is drawn in their place
    // depends on the fonts. The last plain name and the count show that the rows after them were
    // written too.
    for (const QString &expected : {QStringLiteral("TOKYO"), QStringLiteral("TRADING"), QStringLiteral("FOODS"),
                                    QStringLiteral("PLAIN NAME 199"), QStringLiteral("200 records")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

// Every text comes back from the file as it was stored: the parentheses and
// backslashes of the file's own syntax, the letters of several scripts (whose
// glyphs' numbers, written as bytes, hit every byte the syntax escapes), and
// a title in any characters. The file is read without a complaint and its
// fonts are embedded.
void tst_reports::pdfTextComesBackAsStored()
{
    NO_DATABASE();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // These hold the signs and words of the PDF syntax itself: brackets that do not pair, single
    // and double backslashes, and the keywords that end a stream or an object.
    QStringList texts{QStringLiteral("ACME (ASIA) \\ HOLDINGS"), QStringLiteral("((( ))) \\\\ \\( \\) ) ("),
                      QStringLiteral("%PDF endstream endobj >> /Font"), QStringLiteral("Ωμέγα Ёлка Straße")};
    QString all;
    // Collects the printable letters of Latin, Greek and Cyrillic. Control characters and the
    // no-break space are left out, and so is the soft hyphen 0xAD, which may not be shown;
    // isPrint() also drops gaps such as the unassigned 0x3A2.
    for (char16_t c = 0x21; c < 0x450; ++c)
        if ((c < 0x7F || (c > 0xA0 && c < 0x180 && c != 0xAD) || (c > 0x390 && c < 0x3CA) || c >= 0x410) &&
            QChar(c).isPrint())
            all += QChar(c);
    // Sixteen characters to a row fit easily in the column of 60, so no text is cut and each comes
    // back on a line of its own; the last piece may be shorter.
    for (qsizetype i = 0; i < all.size(); i += 16)
        texts << all.mid(i, 16);
    ReportContent content;
    QString error;
    QVERIFY2(ParseReportDefinition(QStringLiteral("Source: COMPANY\nColumn: CNAME | Company Name | 60 | left\n"),
                                   &content.definition, &error),
             qPrintable(error));
    content.title = QStringLiteral("Stored (as typed) \\ Ωμέγα");
    content.printed = PrintedAt;
    QList<QStringList> rows;
    for (const QString &t : texts)
        rows << QStringList{t};
    ReportRowList source(rows);
    ReportPlan plan;
    QVERIFY2(PlanReportPages(content, source, &plan, &error), qPrintable(error));
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("stored.pdf"));
    QVERIFY2(WriteReportPdf(content, source, plan, pdf, &error), qPrintable(error));

    QString complaints;
    const QString text = pdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &complaints);
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines << line.trimmed();
    // The whole line must equal the text, not just contain it, so one character lost, doubled or
    // swapped is noticed.
    for (const QString &t : texts)
        QVERIFY2(lines.contains(t), qPrintable(QStringLiteral("not found: ") + t));
    const QString info = pdfTool(QStringLiteral("pdfinfo"), {pdf}, &complaints);
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    // The title has brackets and a backslash, which mean something else in a regular expression,
    // so it is escaped before the search.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title: +") + QRegularExpression::escape(content.title))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(plan.pageCount()))), qPrintable(info));
    // Both fonts, each a subset, embedded: nothing is left to the reader's
    // own fonts.
    const QString fonts = pdfTool(QStringLiteral("pdffonts"), {pdf}, &complaints);
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    // pdffonts prints two heading lines before the fonts, and mid(2) skips them.
    const QStringList fontLines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(fontLines.size(), 2);
    // The three "yes" are the columns for embedded, subset and with a map to Unicode. The last one
    // is what lets a reader turn glyph numbers back into letters.
    for (const QString &line : fontLines)
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Custom\\s+yes\\s+yes\\s+yes"))),
                 qPrintable(fonts));
}

// Makes the main function with the application object that the windows need. The .moc file must be
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(tst_reports)
#include "tst_reports.moc"
