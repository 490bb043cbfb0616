// The selection formula's parser: the formulas the screens pass, the
// grammar, its errors and its limits of nesting and length.
#include "report/ReportFormula.h"

#include <QTest>

// Checks the parser by table: one method fills rows of formula, verdict and expected text, and the
// other runs once for each row. An accepted formula is parsed into a tree and written back as
// text, so the comparison shows how the parser grouped and normalised it. A refused formula must
// give an error containing the expected fragment. Qt Test pairs the two methods by the "_data"
// suffix, so they must be renamed together.
class tst_ReportFormula : public QObject
{
    Q_OBJECT
private slots:
    void formula_data();
    void formula();
};

void tst_ReportFormula::formula_data()
{
    // The columns must be declared before the first row, and each row streams its values in this
    // order and with these types.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("expected"); // the tree written back, or a part of the error

    // The formulas the printing screens pass, exactly as they build them.
    QTest::newRow("sales") << QString("{company.cacct} = '" + QStringLiteral("CLIENT") + "'") << true
                           << "{company.cacct} = 'CLIENT'";
    QTest::newRow("prospects") << QString("{company.cacct} = '" + QStringLiteral("PROSPECT") + "'") << true
                               << "{company.cacct} = 'PROSPECT'";
    // The doubled blank before "and" is accepted, and the text written back puts parentheses
    // around each "and" or "or" pair, even the outermost.
    QTest::newRow("logs of the day") << QString("{log.date} = '" + QStringLiteral("02/11/2004") +
                                                "'  and {log.state} = '" + QStringLiteral("1") + "'")
                                     << true << "({log.date} = '02/11/2004' and {log.state} = '1')";
    QTest::newRow("all logs") << QString("{log.state} = '" + QStringLiteral("1") + "' ") << true << "{log.state} = '1'";
    QTest::newRow("deleted logs") << QString("{log.state} = '" + QStringLiteral("0") + "' ") << true
                                  << "{log.state} = '0'";
    QTest::newRow("none") << QString() << true << QString();
    QTest::newRow("blanks") << "   " << true << QString();

    // Keywords match in either case and come back in lower case, while field names keep theirs.
    // "not" takes only the comparison after it, so the "and" stays outside the negation.
    QTest::newRow("keywords in capitals") << "{A.B} = 'x' AND NOT {a.c} <> 'y' Or {a.d}='z'" << true
                                          << "(({A.B} = 'x' and not {a.c} <> 'y') or {a.d} = 'z')";
    QTest::newRow("and binds closer than or")
        << "{a.b} = 'x' or {a.c} = 'y' and {a.d} = 'z'" << true << "({a.b} = 'x' or ({a.c} = 'y' and {a.d} = 'z'))";
    QTest::newRow("parentheses") << "({a.b} = 'x' or {a.c} = 'y') and not ({a.d} = 'z')" << true
                                 << "(({a.b} = 'x' or {a.c} = 'y') and not {a.d} = 'z')";
    // Either side may hold the text, and the order is kept. Blanks inside the braces are dropped.
    QTest::newRow("text first") << "'CLIENT' = { company . cacct }" << true << "'CLIENT' = {company.cacct}";
    QTest::newRow("doubled apostrophe") << "{a.b} = 'O''BRIEN'" << true << "{a.b} = 'O''BRIEN'";
    // A doubled quote stands for one quote inside the text. The value is O'BRIEN "X", written back
    // in single quotes, so now the apostrophe is the one doubled.
    QTest::newRow("double quotes") << "{a.b} = \"O'BRIEN \"\"X\"\"\"" << true << "{a.b} = 'O''BRIEN \"X\"'";
    QTest::newRow("empty text") << "{a.b} <> ''" << true << "{a.b} <> ''";

    QTest::newRow("open quote") << "{company.cacct} = 'CLIENT" << false << "no closing quote";
    QTest::newRow("open brace") << "{company.cacct = 'CLIENT'" << false << "no closing \"}\"";
    QTest::newRow("no table") << "{cacct} = 'CLIENT'" << false << "{table.column}";
    // Positions count from 1: the field fills 1 to 15, the first "=" is at 17 and the unwanted
    // second one at 18.
    QTest::newRow("double equals") << "{company.cacct} == 'CLIENT'" << false << "at position 18";
    QTest::newRow("no operator") << "{company.cacct} 'CLIENT'" << false << "Expected \"=\" or \"<>\"";
    QTest::newRow("dangling and") << "{company.cacct} = 'A' and" << false << "found the end of the formula";
    QTest::newRow("unclosed parenthesis") << "({company.cacct} = 'A'" << false << "Expected \")\"";
    // A complete comparison is not enough: whatever follows it must also be refused, as in
    // "statement after" below.
    QTest::newRow("extra parenthesis") << "{company.cacct} = 'A')" << false << "found \")\"";
    QTest::newRow("bare word") << "{company.cacct} = CLIENT" << false << "Unknown word \"CLIENT\"";
    QTest::newRow("other operator") << "{company.cacct} like 'A%'" << false << "Unknown word \"like\"";
    QTest::newRow("two texts") << "'A' = 'A'" << false << "compares two texts";
    QTest::newRow("statement after") << "{company.cacct} = 'A'; DROP TABLE COMPANY" << false << "Unexpected \";\"";
    QTest::newRow("greater than") << "{company.cacct} > 'A'" << false << "Unexpected \">\"";
    QTest::newRow("lone field") << "{company.cacct}" << false << "Expected \"=\" or \"<>\"";

    // Nesting and length are bounded, so no formula can exhaust the stack.
    const QString cmp = QStringLiteral("{a.b} = 'x'");
    auto nested = [&](int levels) {
        return QString(levels, QLatin1Char('(')) + cmp + QString(levels, QLatin1Char(')'));
    };
    // Redundant parentheses leave no trace in the tree, so 64 pairs come back as the bare
    // comparison.
    QTest::newRow("64 parentheses") << nested(64) << true << cmp;
    QTest::newRow("65 parentheses") << nested(65) << false << "nested more than 64 levels deep at position 65";
    QTest::newRow("64 nots") << QStringLiteral("not ").repeated(64) + cmp << true
                             << QStringLiteral("not ").repeated(64) + cmp;
    QTest::newRow("65 nots") << QStringLiteral("not ").repeated(65) + cmp << false << "nested more than 64 levels";
    // Parentheses and "not" share one count. Each "(not " adds two levels, so 32 of them reach 64
    // in 160 characters, and the next "(" at position 161 is one too deep.
    QTest::newRow("nots inside parentheses")
        << QStringLiteral("(not ").repeated(33) + cmp + QString(33, QLatin1Char(')')) << false
        << "nested more than 64 levels deep at position 161";
    // The longest formula: a chain of "or" as long as the limit allows.
    QString chain = cmp, chainText = cmp;
    // Each turn adds 15 characters to the first 11, so a limit of 10000 stops the chain at 9986.
    // The expected text gains a pair of parentheses around everything so far, because "or" groups
    // from the left.
    while (chain.size() + 4 + cmp.size() <= FormulaMaxLength) {
        chain += QStringLiteral(" or ") + cmp;
        chainText = QLatin1Char('(') + chainText + QStringLiteral(" or ") + cmp + QLatin1Char(')');
    }
    QTest::newRow("longest chain") << chain << true << chainText;
    // Trailing blanks count towards the length: they bring the chain to exactly one character over
    // the limit without changing its meaning.
    QTest::newRow("one character too long")
        << chain + QString(FormulaMaxLength + 1 - chain.size(), QLatin1Char(' ')) << false << "at most 10000";
    // Found by fuzzing the parser before it had a limit: 4,608 "(" overflowed its stack.
    QTest::newRow("4,608 parentheses") << QString(4608, QLatin1Char('(')) << false
                                       << "nested more than 64 levels deep at position 65.";
    // The length error must win over the nesting error this formula would also earn, so the length
    // is checked before parsing starts.
    QTest::newRow("20,000 parentheses") << QString(20000, QLatin1Char('(')) << false << "has 20000 characters";
}

void tst_ReportFormula::formula()
{
    QFETCH(QString, formula);
    QFETCH(bool, valid);
    QFETCH(QString, expected);
    FormulaTree tree;
    QString error;
    const bool ok = ParseFormula(formula, &tree, &error);
    // The parser's error is printed if the verdict differs. A failed check leaves the method, so
    // the tree is written back only after a successful parse.
    QVERIFY2(ok == valid, qPrintable(error));
    if (valid)
        QCOMPARE(FormulaText(tree), expected);
    else
        QVERIFY2(error.contains(expected), qPrintable(error));
}

QTEST_APPLESS_MAIN(tst_ReportFormula)
#include "tst_ReportFormula.moc"
