// Companies in and out of CSV files over a large database. Arguments: the
// number of companies (default 1,000,000) and of rows to import (default
// 100,000). Each figure stands beside the same SQL run raw, as a ratio:
// - the export of Lists of Company Information and of Prospects through
//   their windows' "Export to CSV..." and "Export to Excel...", with the
//   growth of the peak memory;
// - the import of a file through the Import Companies window (bench_import
//   measures it at larger sizes, with its memory);
// - the duplicate-name check that a save runs.
#include "BenchData.h"
#include "BenchImport.h"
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
    const double rssBefore = ProcStatusMb("VmRSS:");
    ResetPeakRss();
    AnswerFileDialog(file);
    const double start = ElapsedMs();
    list->template findChild<QAction *>(QLatin1String(command))->trigger();
    const double took = ElapsedMs() - start;
    const double peak = ProcStatusMb("VmHWM:");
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
    WriteImportFile(file, importRows);
    const double imported = ImportThroughWindow(file).importMs;
    QSqlQuery count(DbConnection());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY"));
    count.next();
    const double raw = RawImportStatements(importRows);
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
        ConfirmSameCompany({name, QString(), QString(), QString(), QString()});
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
