// The CSV format: what the writer writes and the reader gives back, the
// reader's line numbers and errors, the delimiter it finds, and the
// character sets a file is read in.
#include "base/csv/Csv.h"
#include "common/AwkwardTexts.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

// Checks the CSV code in both directions, on buffers in memory. The round trip writes the awkward
// texts, looks for certain bytes in the result and reads every record back. The other tests run on
// rows of raw bytes, paired with the line numbers and errors the reader should report, the
// delimiter it should find, or the text or refusal ReadCsvText() should give. No test leaves
// anything behind for another, so their order does not matter.
class tst_Csv : public QObject
{
    Q_OBJECT
private slots:
    void format_roundTrip();
    void format_read_data();
    void format_read();
    void format_sniff_data();
    void format_sniff();
    void text_data();
    void text();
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
    // The comma in front belongs to the empty second field of that record, which is written as
    // nothing at all.
    QVERIFY(data.contains(",'-5,'@HOME"));
    QVERIFY(data.contains("\"SAYS \"\"HELLO\"\", THEN LEAVES\""));
    // Quoted where a spreadsheet's default separators would split the field.
    QVERIFY(data.contains("\r\n\"TAB\tSEMI;COLON\",\"A;B\",\"02 555\t0101\",\"X\tY;Z\"\r\n"));

    CsvReader reader(data);
    CsvRecord rec;
    for (const QStringList &expected : AwkwardTexts()) {
        QVERIFY(reader.next(&rec));
        QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
        QStringList back;
        // The protecting apostrophe is still in the field as read, so it is taken off here: '=1+2
        // becomes =1+2, while '=ALREADY QUOTED must come back with the apostrophe it had from the
        // start.
        for (const QString &f : rec.fields)
            back << CsvReader::unprotect(f);
        // A null text and an empty one compare equal, so the QString() among the awkward texts
        // matches an empty field.
        QCOMPARE(back, expected);
    }
    // The line end after the last record must not count as one more, empty record.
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
    // The mark is not part of the first field, and the comma at the end opens a last, empty one:
    // three fields in all.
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
    // next() also returns true for a broken record and leaves the reason in rec.error; it returns
    // false only when no record is left.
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
    // In these rows the header line holds only the delimiter to be found; other candidates, such
    // as the semicolon in A;B, come in the lines below it.
    QTest::newRow("comma") << QByteArray("Company Name,Account Type\nA;B,LEAD\n") << ',';
    QTest::newRow("semicolon") << QByteArray("Company Name;Address\nACME, INC;\"1, MAIN\"\nB;C\n") << ';';
    QTest::newRow("tab") << QByteArray("Company Name\tAddress\nA, B\tC\n") << '\t';
    QTest::newRow("bar") << QByteArray("Company Name|Address\nA|C\n") << '|';
    // With no delimiter to find, the answer is the comma.
    QTest::newRow("one column") << QByteArray("Company Name\nACME\n") << ',';
}

void tst_Csv::format_sniff()
{
    QFETCH(QByteArray, data);
    QFETCH(char, delimiter);
    QCOMPARE(CsvReader::sniffDelimiter(data), delimiter);
}

// The bytes of a literal, NUL bytes and all.
template <qsizetype N> QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the NUL that ends the literal, hence N - 1. The length has to be passed, since a
    // QByteArray made from the pointer alone would stop at the first NUL, after the "O" of
    // "O\0K\0".
    return QByteArray(literal, N - 1);
}

void tst_Csv::text_data()
{
    // The cases a whole import shows are in company/tst_csv; here the
    // character sets' own edges.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text"); // as read, or the refusal
    // An empty name here marks a row that must be refused; text() chooses its checks by it.
    QTest::addColumn<QString>("readAs");
    QTest::newRow("Windows-1252's own and unused bytes")
        << bytesOf("\x80\x8A\x9F\x81\xE9") << QStringLiteral("cp1252")
        << QStringLiteral("\u20AC\u0160\u0178\u0081\u00E9") << QStringLiteral("Windows-1252");
    QTest::newRow("a mark wins over the name") << bytesOf("\xFF\xFEO\0K\0") << QStringLiteral("Windows-1252")
                                               << QStringLiteral("OK") << QStringLiteral("UTF-16LE");
    // A character beyond the first 65,536 whose two halves fall into two of
    // the pieces the file is read in (4 MB each, after the mark).
    const QString split = QString((4 << 20) / 2 - 1, u'A') + QStringLiteral("\U0001F600 end");
    // The 2,097,151 letters fill 4,194,302 bytes, two short of a 4 MB piece. The first half of the
    // pair takes those two, and the second half opens the next piece.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The encoder writes no byte order mark unless told to, so the mark is put in front by hand.
    QTest::newRow("a pair across two pieces")
        << QByteArray("\xFF\xFE") + QByteArray(utf16.encode(split)) << QString() << split << QStringLiteral("UTF-16LE");
    // After the mark and a whole "O" a single byte is left, half of a UTF-16 unit.
    QTest::newRow("UTF-16 cut short") << bytesOf("\xFE\xFF\0O\0") << QString()
                                      << QStringLiteral("it holds bytes that are not UTF-16BE text") << QString();
    // The bytes 00 D8 are the unit D800, the first half of a pair, but "K" follows in place of the
    // second half.
    QTest::newRow("UTF-16 with a lone surrogate")
        << bytesOf("\xFF\xFEO\0\x00\xD8K\0") << QString() << QStringLiteral("it holds bytes that are not UTF-16LE text")
        << QString();
    // C3 starts a two-byte character, and "(" cannot be its second byte.
    QTest::newRow("UTF-8 broken on line 3")
        << bytesOf("a\nb\n\xC3(\n") << QString()
        << QStringLiteral("it is not UTF-8 text: line 3 holds bytes that are not UTF-8") << QString();
    QTest::newRow("UTF-32 without a mark") << bytesOf("O\0\0\0K\0\0\0") << QString()
                                           << QStringLiteral("it holds the NUL bytes of UTF-32LE text but no byte "
                                                             "order mark that says so")
                                           << QString();
    QTest::newRow("a NUL in UTF-8 text is kept for the row check")
        << bytesOf("Company Name\nA\0B\n") << QString() << QStringLiteral("Company Name\nA") + QChar(0) + "B\n"
        << QStringLiteral("UTF-8");
}

void tst_Csv::text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QString, readAs);
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    CsvText read;
    const CsvTextStatus status = ReadCsvText(&device, encoding, &read);
    if (readAs.isEmpty()) {
        // For a refused row the text column holds the message, compared in full.
        QCOMPARE(status.error, text);
        // The refusal must be marked as one about the encoding, and no half-read text may be left
        // in the result.
        QVERIFY(status.encoding);
        QVERIFY(read.utf8.isEmpty());
        return;
    }
    QVERIFY2(status, qPrintable(status.error));
    QCOMPARE(QString::fromUtf8(read.utf8), text);
    QCOMPARE(read.encoding, readAs);
}

QTEST_APPLESS_MAIN(tst_Csv)
#include "tst_Csv.moc"
