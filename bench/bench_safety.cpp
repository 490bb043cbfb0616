// The safety net over a large database. Arguments: the number of companies
// (default 100k) and of rows to import (default 100,000). Each figure
// stands beside the same SQL run raw on a second connection, as a ratio:
// - a company's update with its history lines, beside the same update
//   without them and the raw UPDATE;
// - a delete with its trash copy, beside a plain delete and the raw DELETE;
// - the History window of a company with 10,000 changes, shown and painted,
//   beside its first page read raw and a bare window of its size (and that
//   page read once before the database's figures know of the changes);
// - Undo Import of the imported companies, beside the import itself.
#include "BenchCommon.h"
#include "BenchData.h"
#include "Controls.h"

#include "base/csv/Csv.h"
#include "base/history/History.h"
#include "base/history/ImportBatch.h"
#include "base/history/Trash.h"
#include "base/models/PagedQueryModel.h"
#include "base/session/SessionContext.h"
#include "company/CompanyImport.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "maintenance/frmHistory.h"

#include <QApplication>
#include <QTableView>

#include <array>
#include <cstdlib>

namespace {

QStringList someIds(int count, int offset)
{
    QStringList ids;
    QSqlQuery q(DbConnection());
    q.exec(QStringLiteral("SELECT ID FROM COMPANY ORDER BY ID LIMIT %1 OFFSET %2").arg(count).arg(offset));
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

double timed(const std::function<void()> &step)
{
    const double t = ElapsedMs();
    step();
    return ElapsedMs() - t;
}

void check(const SqlStatus &s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error));
}

void run(bool server, int companies, int importRows, const QString &part)
{
    std::printf("\n===== %s =====\n", server ? "PostgreSQL server" : "SQLite");
    BenchDatabase db(server);
    db.addCompanies(companies);
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    QSqlDatabase raw = RawConnection();
    std::printf("%s companies, %s\n", qPrintable(BenchSizeLabel(companies)), server ? "PostgreSQL server" : "SQLite");

    const auto measured = [&part](const char *name) { return part.isEmpty() || part == QLatin1String(name); };
    // Updates: two fields of a company, one transaction each.
    constexpr int kRounds = 300;
    if (measured("save")) {
        const QStringList ids = someIds(kRounds * 3, 100);
        QList<double> with, without, plain, workWith, workWithout;
        for (int i = 0; i < kRounds; ++i) {
            const Fields fields{{"CTEL", QStringLiteral("02-%1").arg(i)}, {"CSCN", QStringLiteral("NOTE %1").arg(i)}};
            const std::function<void()> steps[3] = {
                [&] {
                    with << timed([&] {
                        const double t0 = ElapsedMs();
                        ChangeScope scope(QStringLiteral("Company Information"));
                        Transaction tx;
                        check(ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {ids.at(3 * i)},
                                               fields));
                        workWith << ElapsedMs() - t0;
                        check(tx.commit());
                    });
                },
                [&] {
                    without << timed([&] {
                        const double t0 = ElapsedMs();
                        Transaction tx;
                        check(ChangeFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {ids.at(3 * i + 1)},
                                             fields));
                        workWithout << ElapsedMs() - t0;
                        check(tx.commit());
                    });
                },
                [&] {
                    plain << timed([&] {
                        raw.transaction();
                        RunRaw(raw, QStringLiteral("UPDATE COMPANY SET CTEL = ?, CSCN = ? WHERE ID = ?"),
                               {fields.at(0).second, fields.at(1).second, ids.at(3 * i + 2)});
                        raw.commit();
                    });
                }};
            // Each round in another order, so that no kind always follows the
            // same one (a commit's flush can depend on the one before).
            for (int k = 0; k < 3; ++k)
                steps[(i + k) % 3]();
        }
        std::printf("save with history   %6.3f ms, without %6.3f ms (ratio %.2f), raw UPDATE %6.3f ms (ratio %.2f)\n",
                    Median(with), Median(without), Median(with) / Median(without), Median(plain),
                    Median(with) / Median(plain));
        std::printf("  before the commit %6.3f ms with history, %6.3f ms without\n", Median(workWith),
                    Median(workWithout));
    }

    // Deletes: a company each, one transaction each.
    if (measured("delete")) {
        const QStringList ids = someIds(kRounds * 3, 5000);
        QList<double> trash, plainDelete, plain, workWith, workWithout;
        for (int i = 0; i < kRounds; ++i) {
            const std::function<void()> steps[3] = {
                [&] {
                    trash << timed([&] {
                        const double t0 = ElapsedMs();
                        Transaction tx;
                        check(TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {ids.at(3 * i)}));
                        workWith << ElapsedMs() - t0;
                        check(tx.commit());
                    });
                },
                [&] {
                    plainDelete << timed([&] {
                        const double t0 = ElapsedMs();
                        Transaction tx;
                        check(DeleteFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {ids.at(3 * i + 1)}));
                        workWithout << ElapsedMs() - t0;
                        check(tx.commit());
                    });
                },
                [&] {
                    plain << timed([&] {
                        raw.transaction();
                        RunRaw(raw, QStringLiteral("DELETE FROM COMPANY WHERE ID = ?"), {ids.at(3 * i + 2)});
                        raw.commit();
                    });
                }};
            for (int k = 0; k < 3; ++k)
                steps[(i + k) % 3]();
        }
        std::printf("delete with trash   %6.3f ms, plain   %6.3f ms (ratio %.2f), raw DELETE %6.3f ms (ratio %.2f)\n",
                    Median(trash), Median(plainDelete), Median(trash) / Median(plainDelete), Median(plain),
                    Median(trash) / Median(plain));
        std::printf("  before the commit %6.3f ms with the trash copy, %6.3f ms without\n", Median(workWith),
                    Median(workWithout));
    }

    // The History window of a company with 10,000 changes.
    if (measured("history")) {
        const QString id = someIds(1, 20000).value(0);
        {
            ChangeScope scope(QStringLiteral("Company Information"));
            Transaction tx;
            for (int i = 0; i < 5000; ++i)
                check(ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {id},
                                       {{"CTEL", QStringLiteral("T%1").arg(i)}, {"CFAX", QStringLiteral("F%1").arg(i)}}));
            check(tx.commit());
        }
        const auto firstPageRaw = [&] {
            return timed([&] {
                QSqlQuery q(raw);
                q.prepare(RecordHistorySql() + QStringLiteral(" LIMIT %1").arg(PagedQueryModel::FirstPageRows));
                q.addBindValue(id);
                q.exec();
                for (int n = 0; n < PagedQueryModel::FirstPageRows && q.next(); ++n)
                    for (int c = 0; c < 7; ++c)
                        (void)q.value(c);
            });
        };
        // The 10,000 changes are written in a few seconds. A server's own
        // figures of the table follow them only when its background worker
        // analyses it (within a minute of so many changes, as an import of
        // many rows does at its end): the first page read before that, then
        // the figures brought up to date for the rest.
        const double beforeFigures = firstPageRaw();
        {
            QSqlDatabase shared = DbConnection();
            BackendOf(shared).refreshStatistics(shared, {QStringLiteral("HISTORY")});
        }
        QList<double> shown, plain, made, filled, bare;
        QSize size;
        for (int round = 0; round < 7; ++round) {
            PaintCounter paints;
            const double start = ElapsedMs();
            auto *w = new frmHistory();
            w->setAttribute(Qt::WA_DeleteOnClose);
            Ctl<QTableView>(w, "DG")->viewport()->installEventFilter(&paints);
            made << ElapsedMs() - start;
            w->displaydata(id, QStringLiteral("BENCH"), {});
            filled << ElapsedMs() - start;
            w->show();
            WaitPainted(paints, 0);
            shown << ElapsedMs() - start;
            size = w->size();
            w->close();
            QCoreApplication::processEvents();
            // A window of the same size with an empty grid: what showing any
            // window costs here.
            bare << timed([&] {
                PaintCounter barePaints;
                auto *b = new QWidget;
                b->setAttribute(Qt::WA_DeleteOnClose);
                auto *grid = new QTableView(b);
                grid->viewport()->installEventFilter(&barePaints);
                b->resize(size);
                grid->resize(size - QSize(20, 60));
                b->show();
                WaitPainted(barePaints, 0);
                b->close();
            });
            QCoreApplication::processEvents();
            plain << firstPageRaw();
        }
        std::printf("History window, 10,000 changes, painted %6.2f ms (made %.2f, filled %.2f); its first page raw "
                    "%6.2f ms (ratio %.2f)\n",
                    Median(shown), Median(made), Median(filled), Median(plain), Median(shown) / Median(plain));
        std::printf("  a bare window of its size shown and painted %6.2f ms\n", Median(bare));
        std::printf("  its first page raw right after the changes were written, before the database's figures of "
                    "them: %6.2f ms\n",
                    beforeFigures);
    }

    // An import, and its undo.
    if (measured("import")) {
        const QString file = db.dir.filePath(QStringLiteral("import.csv"));
        {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            CsvWriter csv(&out);
            csv.writeRecord({QStringLiteral("Company Name"), QStringLiteral("Company Address"),
                             QStringLiteral("Telephone"), QStringLiteral("Account Type"), QStringLiteral("Industry")});
            for (int i = 0; i < importRows; ++i)
                csv.writeRecord({QStringLiteral("imported company %1").arg(i), QStringLiteral("%1 new road").arg(i),
                                 QStringLiteral("02-%1").arg(i),
                                 i % 3 == 0 ? QStringLiteral("client") : QStringLiteral("lead"),
                                 QStringLiteral("food")});
            csv.flush();
        }
        CsvText text;
        if (const ImportFileStatus read = ReadImportFile(file, QString(), &text); !read)
            qFatal("%s", qPrintable(read.error));
        const ImportTable table = ParseImportTable(text.utf8, ',');
        ImportOptions options;
        options.mapping = MatchHeaders(table.headers);
        ImportCheck importCheck;
        check(CheckImport(table, options, &importCheck));
        ImportResult result;
        const double imported = timed([&] { result = WriteImport(table, options, importCheck, false, {}, QStringLiteral("import.csv")); });
        if (!result.ok)
            qFatal("%s", qPrintable(result.error));
        int trashed = 0, kept = 0;
        const double undone = timed([&] { check(UndoImportBatch(result.batch, true, &trashed, &kept)); });
        std::printf("import of %d rows %8.0f ms; Undo Import %8.0f ms (%d companies to the trash), ratio %.2f\n",
                    importRows, imported, undone, trashed, undone / imported);
    }
    std::printf("load: ");
    std::fflush(stdout);
    std::system("uptime");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallDesktopConventions();
    // bench_safety [COMPANIES] [ROWS] [--server]: with VANTORA_TEST_PG set the
    // same run follows on that server (--server: that run alone).
    QList<QByteArray> sizes;
    bool serverOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--server") == 0)
            serverOnly = true;
        else
            sizes << QByteArray(argv[i]);
    }
    std::array<char *, 2> first{argv[0], sizes.isEmpty() ? argv[0] : sizes[0].data()};
    const int companies = BenchSize(sizes.isEmpty() ? 1 : 2, first.data(), 100000);
    const int importRows = sizes.size() > 1 ? sizes[1].toInt() : 100000;
    // VANTORA_BENCH_PART=save, delete, history or import measures that alone.
    const QString part = qEnvironmentVariable("VANTORA_BENCH_PART");
    SetMessageResponder(
        [](const ShownMessage &m) { return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes; });
    if (!serverOnly)
        run(false, companies, importRows, part);
    if (ServerConfigured())
        run(true, companies, importRows, part);
    else if (serverOnly)
        std::printf("--server: VANTORA_TEST_PG names no server\n");
    return 0;
}
