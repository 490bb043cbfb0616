#pragma once
// What the CSV benchmarks share for the import: a file of new companies, its
// import through the Import Companies window, and the same statements run
// raw.
#include "BenchCommon.h"
#include "Controls.h"

#include "base/csv/Csv.h"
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

// The statements of an import of `rows` companies, raw, rolled back: the
// name look-ups 200 at a time, and for each row the ID check and the
// inserts (a client's sales row too).
inline double RawImportStatements(int rows)
{
    const double start = ElapsedMs();
    QSqlDatabase c = DbConnection();
    c.transaction();
    QSqlQuery names(c), idCheck(c), company(c), sale(c);
    QStringList marks;
    for (int i = 0; i < 200; ++i)
        marks << QStringLiteral("?");
    names.prepare(QStringLiteral("SELECT DISTINCT CNAME FROM COMPANY WHERE CNAME IN (%1)").arg(marks.join(',')));
    for (int first = 0; first < rows; first += 200) {
        for (int i = 0; i < 200; ++i)
            names.addBindValue(QStringLiteral("RAW COMPANY %1").arg(first + i));
        names.exec();
        while (names.next()) {
        }
    }
    idCheck.prepare(QStringLiteral("SELECT ID FROM COMPANY WHERE ID = ?"));
    company.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, "
                                   "PTEL, PMAIL, CIND, CTBU, CACCT, CCP, CPD, CSCN, LDATE) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sale.prepare(QStringLiteral("INSERT INTO sales (ID, CNAME, CTBU, CADD, PPOS, PNAME, LDATE, AMOUNT, TOS) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows; ++i) {
        const QString id = QStringLiteral("09-%1").arg(i, 7, 10, QLatin1Char('0'));
        idCheck.addBindValue(id);
        idCheck.exec();
        idCheck.next();
        const QString name = QStringLiteral("RAW COMPANY %1").arg(i);
        if (i % 3 == 0) {
            for (const QString &v : {id, name, QString(), QString(), QString(), QString(), QStringLiteral("2/11/04"),
                                     QString::number(i), QStringLiteral("FOOD")})
                sale.addBindValue(v);
            sale.exec();
        }
        company.addBindValue(id);
        company.addBindValue(name);
        for (int col = 2; col < 18; ++col)
            company.addBindValue(QStringLiteral("X"));
        company.exec();
    }
    c.rollback();
    return ElapsedMs() - start;
}
