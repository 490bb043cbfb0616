// How fast the lists open and scroll over a large database: 100,000
// companies (a third of them clients with sales rows, a third prospects).
// For each list: the time from the menu command until the grid has painted
// its first rows, how many rows had been read by then, and the time to
// scroll to the last row, step by step as a user dragging the scroll bar to
// the end would, with the slowest single step.
#include "BenchData.h"

#include "company/frmClients.h"
#include "company/frmLInfo.h"
#include "company/frmProspects.h"
#include "sales/frmLSales.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {
template <class T> void Measure(const char *name)
{
    const double start = ElapsedMs();
    T *list = T::Show();
    QTableView *grid = list->template findChild<QTableView *>(QStringLiteral("DG"));
    grid->viewport()->repaint();
    const double shown = ElapsedMs();
    QAbstractItemModel *model = grid->model();
    const int readAtOpen = model->rowCount();

    int steps = 0;
    double slowest = 0;
    const double scrollStart = ElapsedMs();
    do {
        const double stepStart = ElapsedMs();
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
        slowest = std::max(slowest, ElapsedMs() - stepStart);
        ++steps;
    } while (model->canFetchMore(QModelIndex()));
    const double scrolled = ElapsedMs();

    std::printf("%-14s open until first rows painted: %7.1f ms (%d rows read)\n", name, shown - start, readAtOpen);
    std::printf("%-14s scroll to the end: %7.1f ms over %d steps, slowest step %.1f ms, %d rows\n", name,
                scrolled - scrollStart, steps, slowest, model->rowCount());
    list->close();
    QCoreApplication::processEvents();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchDatabase db;
    const double t0 = ElapsedMs();
    db.addCompanies(100000);
    std::printf("100,000 companies written in %.0f ms\n", ElapsedMs() - t0);

    Measure<frmLInfo>("companies");
    Measure<frmProspects>("prospects");
    Measure<frmClients>("clients");
    Measure<frmLSales>("sales");
    return 0;
}
