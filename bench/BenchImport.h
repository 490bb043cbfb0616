#pragma once
// What the CSV benchmarks share for the import: a file of new companies, its
// import through the Import Companies window, and the same statements run
// raw.
#include "BenchCommon.h"
#include "Controls.h"

#include "base/csv/Csv.h"
#include "base/db/Backend.h"
#include "company/frmImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>

// Writes a file of `rows` new companies, a third of them clients, with an
// address of two lines and a date that the import rewrites as M/D/YY.
inline void WriteImportFile(const QString &fileName, int rows)
{
    QFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(fileName));
    CsvWriter csv(&out);
    csv.writeRecord({QStringLiteral("Company Name"), QStringLiteral("Company Address"), QStringLiteral("Telephone"),
                     QStringLiteral("Contact Person"), QStringLiteral("Account Type"), QStringLiteral("Contract Price"),
                     QStringLiteral("Industry"), QStringLiteral("Date of Agreement")});
    for (int i = 0; i < rows; ++i)
        csv.writeRecord({QStringLiteral("imported company %1").arg(i), QStringLiteral("%1 new road\ncity").arg(i),
                         QStringLiteral("02-%1").arg(i), QStringLiteral("person %1").arg(i),
                         i % 3 == 0 ? QStringLiteral("client") : QStringLiteral("lead"), QString::number(i),
                         QStringLiteral("food"), QStringLiteral("2/11/2004")});
    csv.flush();
}

struct ImportFigures {
    double openMs = 0;   // the file read, its rows counted and the preview painted
    double importMs = 0; // from Import to the window's end
    double beforeMb = 0; // resident before the file was opened
    double peakMb = 0;   // the peak over that, from opening to the end
};

// Opens the file in a shown window and presses Import; the message
// responder answers every question with Yes.
inline ImportFigures ImportThroughWindow(const QString &fileName)
{
    ImportFigures f;
    auto *window = new frmImport();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    f.beforeMb = RssMb();
    ResetPeakRss();
    double start = ElapsedMs();
    window->OpenFile(fileName);
    window->repaint();
    QCoreApplication::processEvents();
    f.openMs = ElapsedMs() - start;
    start = ElapsedMs();
    Ctl<QPushButton>(window, "cmdImport")->click();
    QCoreApplication::processEvents();
    f.importMs = ElapsedMs() - start;
    f.peakMb = std::max(0.0, PeakRssMb() - f.beforeMb);
    return f;
}

// The inserts of the rows of WriteImportFile(rows) as the import stores
// them, raw: one prepared statement for the companies and one for the
// clients' sales rows, a row to a statement, in one committed transaction.
// Their IDs are made before the clock starts. Without keyTriggers the
// triggers that keep the duplicate keys stand aside (for the transaction,
// before the clock starts): the rows alone.
inline double RawImportStatements(int rows, bool keyTriggers = true)
{
    QStringList ids;
    ids.reserve(rows);
    for (int i = 0; i < rows; ++i)
        ids << QStringLiteral("09-%1").arg(i, 7, 10, QLatin1Char('0'));
    QSqlDatabase c = DbConnection();
    QStringList paused;
    if (!keyTriggers) {
        c.transaction();
        BackendOf(c).pauseMirrorTriggers(c, QStringLiteral("COMPANY_KEYS"), QStringLiteral("COMPANY"), &paused);
    }
    const double start = ElapsedMs();
    if (keyTriggers)
        c.transaction();
    QSqlQuery company(c), sale(c);
    company.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, "
                                   "PTEL, PMAIL, CIND, CTBU, CACCT, CCP, CPD, CSCN, LDATE) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sale.prepare(QStringLiteral("INSERT INTO sales (ID, CNAME, CTBU, CADD, PPOS, PNAME, LDATE, AMOUNT, TOS, SC) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString empty = QString::fromLatin1("");
    for (int i = 0; i < rows; ++i) {
        const QString &id = ids.at(i);
        const QString name = QStringLiteral("IMPORTED COMPANY %1").arg(i);
        const QString address = QStringLiteral("%1 NEW ROAD\nCITY").arg(i);
        const QString person = QStringLiteral("PERSON %1").arg(i);
        const bool client = i % 3 == 0;
        if (client) {
            for (const QString &v : {id, name, empty, address, empty, person, QStringLiteral("2/11/04"),
                                     QString::number(i), QStringLiteral("FOOD"), empty})
                sale.addBindValue(v);
            sale.exec();
        }
        for (const QString &v : {id, name, address, QStringLiteral("02-%1").arg(i), empty, empty, empty, person, empty,
                                 empty, empty, QStringLiteral("FOOD"), empty,
                                 client ? QStringLiteral("CLIENT") : QStringLiteral("LEAD"), QString::number(i), empty,
                                 empty, QStringLiteral("2/11/04")})
            company.addBindValue(v);
        company.exec();
    }
    BackendOf(c).resumeMirrorTriggers(c, QStringLiteral("COMPANY"), paused);
    c.commit();
    return ElapsedMs() - start;
}
