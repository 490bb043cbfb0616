// What a list of arguments asks for: the commands, their values and
// companions, and the wrong command lines, read without acting on them.
#include "base/app/CommandLine.h"

#include <QTest>

// Each row gives the arguments after the program name, the action they should ask for and one text
// to check. parse() hands them to ParseCommandLine() and compares the action first, because the
// action decides what the text means: part of an error message, the values read or, when it is
// empty, nothing more to compare.
class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

// Lets a test data column store the enum and QFETCH take it out again, both by way of Qt's
// meta-types.
Q_DECLARE_METATYPE(CommandLine::Action)

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("detail"); // the error, or the values read joined by "|"
    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Gui << "-|||||";
    QTest::newRow("app folder") << QStringList{"--app-dir", "/srv/sales"} << A::Gui << "/srv/sales|||||";
    // An app folder given as empty text is kept apart from one not given: the first value is empty
    // here, but "-" in the row "nothing".
    QTest::newRow("empty app folder") << QStringList{"--app-dir="} << A::Gui << "|||||";
    QTest::newRow("create") << QStringList{"--create-database", "--admin-password-file", "-"} << A::CreateDatabase
                            << "-|-||||";
    QTest::newRow("create without password")
        << QStringList{"--create-database"} << A::Error << "--create-database needs --admin-password-file FILE";
    QTest::newRow("print") << QStringList{"--print-report", "clients.rpt", "--formula", "{a.b} = 'x'",
                                          "--title",        "T",           "--pdf",     "o.pdf"}
                           << A::PrintReport << "-||clients.rpt|T|{a.b} = 'x'|o.pdf";
    QTest::newRow("print without pdf") << QStringList{"--print-report", "clients.rpt"} << A::Error
                                       << "--print-report needs --pdf OUT";
    // The report has no --pdf, yet no error is expected: only the password file is read, and the
    // report's values stay empty.
    QTest::newRow("create wins over print")
        << QStringList{"--print-report", "x", "--create-database", "--admin-password-file", "f"} << A::CreateDatabase
        << "-|f||||";
    QTest::newRow("unknown option beside version")
        << QStringList{"-v", "--bogus-is-not-read"} << A::Error << "Unknown option 'bogus-is-not-read'";
    QTest::newRow("help") << QStringList{"--help"} << A::Help << "";
    QTest::newRow("version first") << QStringList{"--help", "--version"} << A::Version << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << A::Error << "Unknown option 'frobnicate'";
    QTest::newRow("missing value") << QStringList{"--app-dir"} << A::Error << "Missing value after '--app-dir'";
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, detail);
    const CommandLine c = ParseCommandLine(QStringList{QStringLiteral("vantora")} + args);
    QCOMPARE(c.action, action);
    if (action == CommandLine::Action::Error) {
        // A row needs to hold only a part of the message; the whole message is shown when the
        // check fails.
        QVERIFY2(c.error.contains(detail), qPrintable(c.error));
        QVERIFY(c.exitCode != 0);
    } else if (!detail.isEmpty()) {
        // The order must match the rows' texts: app folder, password file, report, title, formula,
        // PDF.
        const QStringList got{
            c.appDir ? *c.appDir : QStringLiteral("-"), c.adminPasswordFile, c.reportFile, c.title, c.formula, c.pdf};
        QCOMPARE(got.join(QLatin1Char('|')), detail);
    }
}

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
