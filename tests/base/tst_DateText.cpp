// The date of agreement as stored in LDATE: written as M/D/YY, and read back
// from what the program and older copies stored.
#include "base/time/DateText.h"

#include <QTest>

// Checks the stored date in both directions. readBack() turns a text into a date and writes a
// valid one again, which shows the single form that different spellings end in; written() starts
// from a date and checks only the text. The rows that hold no date expect an invalid QDate, not an
// error.
class tst_DateText : public QObject
{
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
    void written_data();
    void written();
};

void tst_DateText::readBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");      // invalid: no date
    QTest::addColumn<QString>("written"); // the date written again
    QTest::newRow("two-digit year") << "2/11/04" << QDate(2004, 2, 11) << "2/11/04";
    QTest::newRow("year 99 is this century") << "12/31/99" << QDate(2099, 12, 31) << "12/31/99";
    QTest::newRow("year 00") << "1/1/00" << QDate(2000, 1, 1) << "1/1/00";
    // A single digit is taken as a year of this century, 4 as 2004, and is written again with two
    // digits.
    QTest::newRow("one-digit year") << "2/11/4" << QDate(2004, 2, 11) << "2/11/04";
    // The century is kept on reading but lost on writing: 7/4/98 would be read back as 2098, by
    // the rule that makes 99 into 2099.
    QTest::newRow("four-digit year stands") << "7/4/1998" << QDate(1998, 7, 4) << "7/4/98";
    QTest::newRow("leading zeros and blanks") << " 02/09/2004 " << QDate(2004, 2, 9) << "2/9/04";
    QTest::newRow("empty") << "" << QDate() << "";
    QTest::newRow("a word") << "SOON" << QDate() << "";
    QTest::newRow("no such day") << "2/30/04" << QDate() << "";
    // The month comes first, so 13 is refused and not tried as a day.
    QTest::newRow("day first") << "13/1/04" << QDate() << "";
    QTest::newRow("two parts") << "2/11" << QDate() << "";
    QTest::newRow("four parts") << "2/11/04/1" << QDate() << "";
    QTest::newRow("negative year") << "2/11/-4" << QDate() << "";
    QTest::newRow("ISO is not stored") << "2004-02-11" << QDate() << "";
}

void tst_DateText::readBack()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, written);
    const QDate read = AgreementDateFromText(text);
    QCOMPARE(read, date);
    // Only a valid date is written again; for the others the empty text stands in, as in their
    // rows.
    QCOMPARE(read.isValid() ? AgreementDateText(read) : QString(), written);
}

void tst_DateText::written_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("one-digit month and day") << QDate(2004, 2, 1) << "2/1/04";
    QTest::newRow("two-digit month and day") << QDate(2010, 10, 25) << "10/25/10";
    QTest::newRow("last century") << QDate(1998, 7, 4) << "7/4/98";
    // The stored year has two digits, so the next century reads back as this one.
    QTest::newRow("next century") << QDate(2100, 1, 1) << "1/1/00";
}

void tst_DateText::written()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(AgreementDateText(date), text);
}

QTEST_APPLESS_MAIN(tst_DateText)
#include "tst_DateText.moc"
