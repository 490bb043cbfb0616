// The CSV format: what the writer writes and the reader gives back, the
// reader's line numbers and errors, and the delimiter it finds.
#include "base/csv/Csv.h"
#include "common/AwkwardTexts.h"

#include <QBuffer>
#include <QTest>

class tst_Csv : public QObject
{
    Q_OBJECT
private slots:
    void format_roundTrip();
    void format_read_data();
    void format_read();
    void format_sniff_data();
    void format_sniff();
};

void tst_Csv::format_roundTrip()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter w(&buffer);
    w.writeByteOrderMark();
    for (const QStringList &r : AwkwardTexts())
        w.writeRecord(r);
    QVERIFY(w.flush());
    const QByteArray data = buffer.data();
    // A spreadsheet sees no formula: every such field starts with an apostrophe.
    QVERIFY(data.contains("'=1+2"));
    QVERIFY(data.contains(",'-5,'@HOME"));
    QVERIFY(data.contains("\"SAYS \"\"HELLO\"\", THEN LEAVES\""));

    CsvReader reader(data);
    CsvRecord rec;
    for (const QStringList &expected : AwkwardTexts()) {
        QVERIFY(reader.next(&rec));
        QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
        QStringList back;
        for (const QString &f : rec.fields)
            back << CsvReader::unprotect(f);
        QCOMPARE(back, expected);
    }
    QVERIFY(!reader.next(&rec));
}

void tst_Csv::format_read_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("lastFields");
    QTest::newRow("quoted line break counts lines") << QByteArray("a,\"b\r\nc\"\r\nd,e\r\n") << QList<int>{1, 3}
                                                    << QStringList{QString(), QString()} << QStringList{"d", "e"};
    QTest::newRow("bare CR and LF line ends") << QByteArray("a\rb\nc") << QList<int>{1, 2, 3}
                                              << QStringList{QString(), QString(), QString()} << QStringList{"c"};
    QTest::newRow("text after a closing quote")
        << QByteArray("a,b\n\"x\"y,z\nc,d\n") << QList<int>{1, 2, 3}
        << QStringList{QString(), "text follows a closing quote", QString()} << QStringList{"c", "d"};
    QTest::newRow("quote never closed") << QByteArray("a,b\n\"open,c\nd,e\n") << QList<int>{1, 2}
                                        << QStringList{QString(), "a quoted field is not closed"} << QStringList{};
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("a,b\nx\xff,y\nc,d") << QList<int>{1, 2, 3}
        << QStringList{QString(), "the line holds bytes that are not UTF-8 text", QString()} << QStringList{"c", "d"};
    QTest::newRow("byte order mark and empty fields")
        << QByteArray("\xEF\xBB\xBF,x,") << QList<int>{1} << QStringList{QString()} << QStringList{"", "x", ""};
}

void tst_Csv::format_read()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, lastFields);
    CsvReader reader(data);
    CsvRecord rec;
    QList<int> gotLines;
    QStringList gotErrors;
    QStringList last;
    while (reader.next(&rec)) {
        gotLines << rec.line;
        gotErrors << (rec.error.isEmpty() ? QString() : rec.error);
        last = rec.error.isEmpty() ? rec.fields : QStringList{};
    }
    QCOMPARE(gotLines, lines);
    QCOMPARE(gotErrors, errors);
    QCOMPARE(last, lastFields);
}

void tst_Csv::format_sniff_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<char>("delimiter");
    QTest::newRow("comma") << QByteArray("Company Name,Account Type\nA;B,LEAD\n") << ',';
    QTest::newRow("semicolon") << QByteArray("Company Name;Address\nACME, INC;\"1, MAIN\"\nB;C\n") << ';';
    QTest::newRow("tab") << QByteArray("Company Name\tAddress\nA, B\tC\n") << '\t';
    QTest::newRow("bar") << QByteArray("Company Name|Address\nA|C\n") << '|';
    QTest::newRow("one column") << QByteArray("Company Name\nACME\n") << ',';
}

void tst_Csv::format_sniff()
{
    QFETCH(QByteArray, data);
    QFETCH(char, delimiter);
    QCOMPARE(CsvReader::sniffDelimiter(data), delimiter);
}

QTEST_APPLESS_MAIN(tst_Csv)
#include "tst_Csv.moc"
