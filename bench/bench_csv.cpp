// Companies in and out of CSV files over a large database. Arguments: the
// number of companies (default 1,000,000) and of rows to import (default
// 100,000). Each figure stands beside the same SQL run raw, as a ratio:
// - the export of Lists of Company Information and of Prospects through
//   their windows' "Export to CSV..." and "Export to Excel...", with the
//   growth of the peak memory;
// - the import of a file through the Import Companies window;
// - the duplicate-name check that a save runs.
#include "BenchData.h"
#include "core/KeyTable.h"
#include "Controls.h"

#include "company/CompanyDuplicates.h"
#include "company/CompanyImport.h"
#include "company/frmImport.h"
#include "company/frmLInfo.h"
#include "company/frmProspects.h"
#include "base/csv/Csv.h"
#include "core/Messages.h"
#include "base/db/Sql.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <cstdio>

namespace {

QString g_lastMessage;

// The resident and peak memory of the process, in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The list's own query, read to the end with nothing written.
double rawRead(const QString &sql, const Binds &binds, int columns)
{
    const double start = ElapsedMs();
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    q.exec();
    qint64 chars = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            chars += q.value(c).toString().size();
    const double took = ElapsedMs() - start;
    return chars >= 0 ? took : took + 1;
}

template <class T>
void measureExport(const char *name, const char *command, const QString &file, const QString &sql, const Binds &binds,
                   int columns)
{
    T *list = T::Show();
    list->template findChild<QTableView *>(QStringLiteral("DG"))->viewport()->repaint();
    QCoreApplication::processEvents();
    const double rssBefore = statusMb("VmRSS:");
    resetPeak();
    AnswerFileDialog(file);
    const double start = ElapsedMs();
    list->template findChild<QAction *>(QLatin1String(command))->trigger();
    const double took = ElapsedMs() - start;
    const double peak = statusMb("VmHWM:");
    const double raw = rawRead(sql, binds, columns);
    // The rows the export reports ("1,000,000 rows were written to ...").
    const qint64 rows = QString(g_lastMessage.section(QLatin1Char(' '), 0, 0)).remove(QLatin1Char(',')).toLongLong();
    std::printf("export %-10s %-5s %8lld rows: %8.0f ms, raw query %7.0f ms, ratio %.2f; peak memory +%.1f MB "
                "over %.0f MB; file %.0f MB\n",
                name, file.endsWith(QLatin1String(".xlsx")) ? "Excel" : "CSV", rows, took, raw,
                took / std::max(raw, 1.0), std::max(0.0, peak - rssBefore), rssBefore,
                QFile(file).size() / 1048576.0);
    list->close();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's own style and key conventions, as at its start.
    InstallDesktopConventions();
    const int companies = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const int importRows = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    SetMessageResponder(
        [](const ShownMessage &m) {
            g_lastMessage = m.text;
            return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
        });

    BenchDatabase db;
    double t0 = ElapsedMs();
    db.addCompanies(companies);
    std::printf("%d companies written in %.0f ms\n", companies, ElapsedMs() - t0);

    // Export, to CSV and to Excel.
    for (const auto &[command, suffix] : {std::pair{"mnuExport", "csv"}, std::pair{"mnuExportExcel", "xlsx"}}) {
        measureExport<frmLInfo>("companies", command,
                                db.dir.filePath(QStringLiteral("companies.%1").arg(QLatin1String(suffix))),
                                QStringLiteral("SELECT CNAME, CACCT FROM COMPANY ORDER BY CNAME"), {}, 2);
        measureExport<frmProspects>(
            "prospects", command, db.dir.filePath(QStringLiteral("prospects.%1").arg(QLatin1String(suffix))),
            QStringLiteral("SELECT CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, PTEL, PMAIL, CIND, CTBU, CACCT, "
                           "CCP, CPD, CSCN, ID, LDATE FROM COMPANY WHERE CACCT = ? ORDER BY CNAME"),
            {QStringLiteral("PROSPECT")}, 18);
    }

    // Import: a file of new companies, a third of them clients.
    const QString file = db.dir.filePath(QStringLiteral("import.csv"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        CsvWriter csv(&out);
        csv.writeRecord({QStringLiteral("Company Name"), QStringLiteral("Company Address"), QStringLiteral("Telephone"),
                         QStringLiteral("Contact Person"), QStringLiteral("Account Type"),
                         QStringLiteral("Contract Price"), QStringLiteral("Industry"),
                         QStringLiteral("Date of Agreement")});
        for (int i = 0; i < importRows; ++i)
            csv.writeRecord({QStringLiteral("imported company %1").arg(i), QStringLiteral("%1 new road\ncity").arg(i),
                             QStringLiteral("02-%1").arg(i), QStringLiteral("person %1").arg(i),
                             i % 3 == 0 ? QStringLiteral("client") : QStringLiteral("lead"), QString::number(i),
                             QStringLiteral("food"), QStringLiteral("2/11/2004")});
        csv.flush();
    }
    auto *window = new frmImport();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->OpenFile(file);
    window->repaint();
    QCoreApplication::processEvents();
    const double importStart = ElapsedMs();
    Ctl<QPushButton>(window, "cmdImport")->click();
    const double imported = ElapsedMs() - importStart;
    QSqlQuery count(DbConnection());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY"));
    count.next();

    // The same statements raw: the name lookups, and for each row the ID
    // check and the inserts, rolled back.
    const double rawStart = ElapsedMs();
    {
        QSqlDatabase c = DbConnection();
        c.transaction();
        QSqlQuery names(c), idCheck(c), company(c), sale(c);
        QStringList marks;
        for (int i = 0; i < 200; ++i)
            marks << QStringLiteral("?");
        names.prepare(QStringLiteral("SELECT DISTINCT CNAME FROM COMPANY WHERE CNAME IN (%1)").arg(marks.join(',')));
        for (int start = 0; start < importRows; start += 200) {
            for (int i = 0; i < 200; ++i)
                names.addBindValue(QStringLiteral("RAW COMPANY %1").arg(start + i));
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
        for (int i = 0; i < importRows; ++i) {
            const QString id = QStringLiteral("09-%1").arg(i, 7, 10, QLatin1Char('0'));
            idCheck.addBindValue(id);
            idCheck.exec();
            idCheck.next();
            const QString name = QStringLiteral("RAW COMPANY %1").arg(i);
            if (i % 3 == 0) {
                for (const QString &v : {id, name, QString(), QString(), QString(), QString(),
                                         QStringLiteral("2/11/04"), QString::number(i), QStringLiteral("FOOD")})
                    sale.addBindValue(v);
                sale.exec();
            }
            company.addBindValue(id);
            company.addBindValue(name);
            for (int c = 2; c < 18; ++c)
                company.addBindValue(QStringLiteral("X"));
            company.exec();
        }
        c.rollback();
    }
    const double raw = ElapsedMs() - rawStart;
    std::printf("import %d rows (a third clients): %8.0f ms, raw statements %7.0f ms, ratio %.2f; %lld companies "
                "stored now\n",
                importRows, imported, raw, imported / std::max(raw, 1.0), count.value(0).toLongLong());

    // The duplicate-name check at save: half the names stored, half new.
    constexpr int kLookups = 2000;
    double slowest = 0;
    const double checkStart = ElapsedMs();
    for (int i = 0; i < kLookups; ++i) {
        const int n = (i * 7919) % std::max(companies, 1);
        const QString name = i % 2 ? QStringLiteral("NO SUCH COMPANY %1").arg(i)
                                   : QStringLiteral("IMPORTED COMPANY %1").arg(n % std::max(importRows, 1));
        const double s = ElapsedMs();
        ConfirmCompanyName(name, QString());
        slowest = std::max(slowest, ElapsedMs() - s);
    }
    const double each = (ElapsedMs() - checkStart) / kLookups;
    QSqlQuery lookup(DbConnection());
    lookup.prepare(QStringLiteral("SELECT CNAME FROM COMPANY WHERE CNAME = ? LIMIT 1"));
    const double rawCheckStart = ElapsedMs();
    for (int i = 0; i < kLookups; ++i) {
        lookup.addBindValue(i % 2 ? QStringLiteral("NO SUCH COMPANY %1").arg(i)
                                  : QStringLiteral("IMPORTED COMPANY %1").arg(i % std::max(importRows, 1)));
        lookup.exec();
        lookup.next();
    }
    const double rawEach = (ElapsedMs() - rawCheckStart) / kLookups;
    std::printf("duplicate check at save over %lld companies: %.3f ms each (slowest %.3f ms), raw lookup %.3f ms, "
                "ratio %.2f\n",
                count.value(0).toLongLong(), each, slowest, rawEach, each / std::max(rawEach, 1e-6));
    return 0;
}
