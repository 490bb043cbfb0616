// Live lists: Lists of Company Information open and painted, its current row
// in the middle of the list; another connection (another running copy)
// saves a company before that row, then deletes it. Timed from the other
// connection's commit to the list painted with the new row count and its
// current row kept, beside the statement itself run on that connection;
// medians of seven of each, the slowest beside them.
//
//   bench_live [COMPANIES]     default 100k
//
// With VANTORA_TEST_PG set, the same follows on that server.
#include "BenchCommon.h"
#include "BenchData.h"

#include "base/db/DataChanges.h"
#include "company/frmLInfo.h"
#include "core/KeyTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>

namespace {

void measure(const char *where)
{
    frmLInfo *list = frmLInfo::Show();
    auto *grid = list->findChild<QTableView *>(QStringLiteral("DG"));
    PaintCounter paints;
    grid->viewport()->installEventFilter(&paints);
    int before = paints.paints;
    WaitPainted(paints, before);
    QAbstractItemModel *model = grid->model();
    const int middle = model->rowCount() / 2;
    grid->scrollTo(model->index(middle, 0), QAbstractItemView::PositionAtTop);
    grid->setCurrentIndex(model->index(middle + 2, 0));
    before = paints.paints;
    WaitPainted(paints, before);
    const QString current = grid->currentIndex().data().toString();

    QSqlDatabase other = QSqlDatabase::cloneDatabase(DbConnectionName, QStringLiteral("BenchOtherCopy"));
    if (!other.open())
        qFatal("no second connection: %s", qPrintable(other.lastError().text()));
    QList<double> shown[2], raw[2];
    for (int i = 0; i < 7; ++i)
        for (int step = 0; step < 2; ++step) {
            const int rows = model->rowCount();
            const double t0 = ElapsedMs();
            QSqlQuery q(other);
            q.prepare(step == 0 ? QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, ?, 'LEAD')")
                                : QStringLiteral("DELETE FROM COMPANY WHERE ID = ?"));
            q.addBindValue(QStringLiteral("99-%1").arg(i, 7, 10, QLatin1Char('0')));
            if (step == 0)
                q.addBindValue(QStringLiteral("A LIVE %1").arg(i));
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
            const double committed = ElapsedMs();
            raw[step] << committed - t0;
            before = paints.paints;
            const int expected = rows + (step == 0 ? 1 : -1);
            const double limit = committed + 10000;
            while ((model->rowCount() != expected || paints.paints <= before) && ElapsedMs() < limit)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            shown[step] << ElapsedMs() - committed;
            if (grid->currentIndex().data().toString() != current)
                std::printf("  the current row moved: %s\n", qPrintable(grid->currentIndex().data().toString()));
        }
    auto slowest = [](const QList<double> &v) { return *std::max_element(v.begin(), v.end()); };
    for (int step = 0; step < 2; ++step)
        std::printf("%s, another copy %s a company: shown in the open list %.1f ms after its commit (slowest %.1f); "
                    "the statement %.1f ms, ratio %.1f\n",
                    where, step == 0 ? "saves" : "deletes", Median(shown[step]), slowest(shown[step]),
                    Median(raw[step]), Median(raw[step]) > 0 ? Median(shown[step]) / Median(raw[step]) : 0.0);
    std::printf("load: %s\n", qPrintable(MachineLoad()));
    std::fflush(stdout);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("BenchOtherCopy"));
    list->close();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallDesktopConventions();
    const int n = BenchSize(argc, argv, 100000);
    {
        BenchDatabase db;
        db.addCompanies(n);
        std::printf("%s companies\n", qPrintable(BenchSizeLabel(n)));
        measure("SQLite");
    }
    if (ServerConfigured()) {
        BenchDatabase db(true);
        db.addCompanies(n);
        measure("server");
    }
    return 0;
}
