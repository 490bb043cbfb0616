#include "common/TestSupport.h"

#include "base/csv/CompanyExport.h"
#include "base/db/Backend.h"
#include "base/db/DataChanges.h"
#include "base/db/FunctionMod.h"
#include "base/db/RowCounts.h"
#include "base/models/ListSample.h"
#include "base/models/SearchModel.h"
#include "base/search/SearchThread.h"
#include "company/frmLInfo.h"
#include "core/Grid.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace {
// A long list of companies: names shared by three rows each, a few without a
// name, leads and prospects mixed.
void addCompanies(int n)
{
    QSqlDatabase db = DbConnection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, ?, ?)"));
    for (int i = 0; i < n; ++i) {
        q.addBindValue(QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(i % 401 == 7 ? QVariant()
                                    : QVariant(QStringLiteral("C%1").arg((n - i) / 3, 5, 10, QLatin1Char('0'))));
        q.addBindValue(i % 5 == 0 ? QStringLiteral("LEAD") : QStringLiteral("PROSPECT"));
        if (!q.exec())
            qFatal("insert failed");
    }
    db.commit();
}

// The IDs of a list in the database's own order, ties by the row key.
QStringList expectedIds(TestEnv &env, const QString &where = QString(), const Binds &binds = {})
{
    QStringList ids;
    for (const QSqlRecord &r :
         env.rows(QStringLiteral("SELECT ID FROM COMPANY %1 ORDER BY CNAME, %2")
                      .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where, RowKeyColumn()),
                  binds))
        ids << r.value(0).toString();
    return ids;
}

// Drags a scroll bar's handle with the mouse from where it is to the far end.
void dragToEnd(QScrollBar *bar)
{
    const QRect handle = ScrollBarHandle(bar);
    QVERIFY(handle.isValid());
    const QPoint start = handle.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    const QPoint end(start.x(), bar->height() + 40);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(bar, start + (end - start) * step / 4);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
}

// Another running copy of the program: a connection of its own to the
// test's database, whose changes are committed as it makes them.
class OtherCopy
{
public:
    OtherCopy()
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(DbConnectionName, kName);
        if (!db.open())
            qFatal("the second connection did not open: %s", qPrintable(db.lastError().text()));
    }
    ~OtherCopy()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(QSqlDatabase::database(kName));
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QSqlDatabase db() const { return QSqlDatabase::database(kName); }

private:
    static inline const QString kName = QStringLiteral("OtherCopy");
};

// Whether the grid shows the row, whole or in part.
bool shows(QTableView *grid, int row)
{
    return grid->visualRect(grid->model()->index(row, 0)).intersects(grid->viewport()->rect());
}
} // namespace

// The read-only grids of the lists and searches.
class tst_grid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void firstRowsAtOnceAndEndInOneMove();
    void currentCell();
    void list_readsByPages();
    void list_dragAndCtrlEndReachTheLastRow();
    void list_longListWholeAfterFirstPaint();
    void list_deleteAndReloadInPlace();
    void list_pagesFromSampledKeys();
    void list_sampleConnectionClosedWhenIdle();
    void list_countsKeptInStep();
    void list_followsOtherCopies();
    void search_followsOtherCopies();
    void changes_toldAfterTheCommit();
    void file_logCopiedInOffTheSave();
    void paint_cellsShowTheirOwnRows();
};

void tst_grid::firstRowsAtOnceAndEndInOneMove()
{
    TestEnv env;
    {
        QSqlDatabase db = DbConnection();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES (?, ?)"));
        for (int i = 1; i <= 3000; ++i) {
            q.addBindValue(QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')));
            QVERIFY(q.exec());
        }
        db.commit();
    }
    QTableView grid;
    grid.resize(400, 300);
    QVERIFY(FillGrid(&grid, QStringLiteral("SELECT CNAME, ID FROM COMPANY ORDER BY CNAME"), {},
                     {QStringLiteral("Company Name"), QStringLiteral("ID")}));
    grid.show();
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Company Name"));
    // Only a first batch is read (the server sends the whole result at
    // once)...
    if (!OnServer())
        QVERIFY(grid.model()->rowCount() < 3000);
    QVERIFY(grid.model()->rowCount() > 0);
    // ... and dragging the scroll bar to its end reads the rest.
    QScrollBar *bar = grid.verticalScrollBar();
    bar->setValue(bar->maximum());
    emit bar->sliderReleased();
    QCOMPARE(grid.model()->rowCount(), 3000);
    QCOMPARE(grid.model()->index(2999, 0).data().toString(), QStringLiteral("C03000"));
}

void tst_grid::currentCell()
{
    TestEnv env;
    QTableView grid;
    QVERIFY(FillGrid(&grid, QStringLiteral("SELECT CNAME, CACCT FROM COMPANY"), {}, {}));
    // An empty grid: no row to read, its current column the first.
    QCOMPARE(GridCurrentCell(&grid).state, GridCell::NoRow);
    QVERIFY(GridCurrentInFirstColumn(&grid));

    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-1', 'ACME', 'LEAD')"));
    QVERIFY(FillGrid(&grid, QStringLiteral("SELECT CNAME, CACCT FROM COMPANY"), {}, {}));
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QVERIFY(!GridCurrentInFirstColumn(&grid));
    // Refilled, the grid keeps the column the user was in.
    QVERIFY(FillGrid(&grid, QStringLiteral("SELECT CNAME, CACCT FROM COMPANY"), {}, {}));
    QVERIFY(!GridCurrentInFirstColumn(&grid));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    const CurrentCell cell = GridCurrentCell(&grid);
    QCOMPARE(cell.state, GridCell::Ok);
    QCOMPARE(cell.text, QStringLiteral("ACME"));

    // A statement that fails is returned, and the grid is left empty.
    QVERIFY(!FillGrid(&grid, QStringLiteral("SELECT nothing FROM nowhere"), {}, {}));
    QCOMPARE(GridCurrentCell(&grid).state, GridCell::NoRow);
}

void tst_grid::list_readsByPages()
{
    TestEnv env;
    addCompanies(3000);
    const QStringList expected = expectedIds(env, QStringLiteral("CACCT = ?"), {QStringLiteral("PROSPECT")});
    QTableView grid;
    QVERIFY(FillList(&grid,
                     {QStringLiteral("CNAME, ID"),
                      QStringLiteral("COMPANY"),
                      QStringLiteral("CACCT = ?"),
                      {QStringLiteral("PROSPECT")},
                      QStringLiteral("CNAME")},
                     {QStringLiteral("Company Name"), QStringLiteral("ID")}));
    auto *model = qobject_cast<ListModel *>(grid.model());
    QVERIFY(model);
    QCOMPARE(model->rowCount(), expected.size());
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Company Name"));
    QCOMPARE(model->columnCount(), 2);
    // Rows asked for in any order come in the list's order: the end, the
    // middle, back to the start, then every row; never more than a few
    // pages are held.
    const int n = int(expected.size());
    QList<int> order{n - 1, n / 2, n / 2 - 1, 0, n - ListModel::PageRows - 1, ListModel::PageRows};
    for (int r = 0; r < n; ++r)
        order << (r * 7919) % n;
    for (int r : order) {
        QCOMPARE(model->index(r, 1).data().toString(), expected.at(r));
        QVERIFY(model->rowsHeld() <= ListModel::PageRows * ListModel::PagesKept);
    }
    for (int r = n - 1; r >= 0; --r)
        QCOMPARE(model->index(r, 1).data().toString(), expected.at(r));
    // A name without a value shows as an empty cell.
    QVERIFY(model->index(OnServer() ? n - 1 : 0, 0).data().isNull());
}

void tst_grid::list_dragAndCtrlEndReachTheLastRow()
{
    TestEnv env;
    addCompanies(5000);
    const QStringList expected = expectedIds(env);
    QTableView grid;
    grid.resize(420, 300);
    QVERIFY(FillList(&grid, {QStringLiteral("ID, CNAME"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME")},
                     {QStringLiteral("ID"), QStringLiteral("Company Name")}));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int last = int(expected.size()) - 1;
    QCOMPARE(grid.model()->rowCount(), last + 1);
    QVERIFY(shows(&grid, 0) && !shows(&grid, last));

    // One drag of the handle to the end of the bar shows the last row.
    dragToEnd(grid.verticalScrollBar());
    QApplication::processEvents();
    QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    QVERIFY(shows(&grid, last));
    QCOMPARE(grid.indexAt(grid.visualRect(grid.model()->index(last, 0)).center()).data().toString(), expected.last());

    // A click there makes it the current row; Ctrl+Home and Ctrl+End move
    // the current cell to the first and the last row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(last, 0)).center());
    QCOMPARE(grid.currentIndex().row(), last);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid.currentIndex().row(), 0);
    QVERIFY(shows(&grid, 0));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.currentIndex().row(), last);
    QVERIFY(shows(&grid, last));
    QCOMPARE(grid.model()->index(last, 0).data().toString(), expected.last());
}

void tst_grid::list_longListWholeAfterFirstPaint()
{
    // A list longer than a view sets up at once shows its first rows first;
    // its view learns of the rest once it painted them, the current cell and
    // the row at the top where they were. Before then Ctrl+End still goes to
    // the last row, and a view that never paints learns of them after a
    // moment.
    TestEnv env;
    addCompanies(3000);
    const QStringList expected = expectedIds(env);
    const int last = int(expected.size()) - 1;
    const int shownFirst = ListModel::rowsShownFirst();
    ListModel::setRowsShownFirst(500);
    const auto restore = qScopeGuard([shownFirst] { ListModel::setRowsShownFirst(shownFirst); });
    const ListQuery query{QStringLiteral("ID, CNAME"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME")};
    const QStringList captions{QStringLiteral("ID"), QStringLiteral("Company Name")};

    {
        QTableView grid;
        grid.resize(420, 300);
        QVERIFY(FillList(&grid, query, captions));
        QVERIFY(qobject_cast<ListModel *>(grid.model())->rowsWaiting() > 0);
        grid.setCurrentIndex(grid.model()->index(3, 1));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTRY_COMPARE(grid.model()->rowCount(), last + 1);
        QCOMPARE(grid.currentIndex().row(), 3);
        QCOMPARE(grid.currentIndex().column(), 1);
        QCOMPARE(grid.rowAt(0), 0);
        QCOMPARE(grid.model()->index(3, 0).data().toString(), expected.at(3));
        dragToEnd(grid.verticalScrollBar());
        QApplication::processEvents();
        QVERIFY(shows(&grid, last));
        QCOMPARE(grid.model()->index(last, 0).data().toString(), expected.last());
    }
    {
        QTableView grid;
        QVERIFY(FillList(&grid, query, captions));
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid.model()->rowCount(), last + 1);
        QCOMPARE(grid.currentIndex().row(), last);
        QCOMPARE(grid.currentIndex().data().toString(), expected.last());
    }
    {
        QTableView grid;
        QVERIFY(FillList(&grid, query, captions));
        QTRY_COMPARE(grid.model()->rowCount(), last + 1);
        QCOMPARE(grid.currentIndex().row(), 0);
    }
}

void tst_grid::list_deleteAndReloadInPlace()
{
    // The list of all companies over a long table: the row chosen at the far
    // end, or one of three of the same name in the middle, is the row that
    // goes, and the list reloads in its window with the current cell on its
    // first row.
    TestEnv env;
    addCompanies(2000);
    frmLInfo *list = frmLInfo::Show();
    QTableView *grid = Ctl<QTableView>(list, "DG");
    QStringList expected = expectedIds(env);
    QCOMPARE(grid->model()->rowCount(), expected.size());
    // The last row with a name, and the middle one of three of a name.
    int lastNamed = int(expected.size()) - 1;
    while (grid->model()->index(lastNamed, 0).data().isNull())
        --lastNamed;
    int tied = int(expected.size()) / 2;
    while (grid->model()->index(tied - 1, 0).data() != grid->model()->index(tied, 0).data() ||
           grid->model()->index(tied + 1, 0).data() != grid->model()->index(tied, 0).data())
        ++tied;
    for (int row : {lastNamed, tied}) {
        grid->scrollTo(grid->model()->index(row, 0));
        grid->setCurrentIndex(grid->model()->index(row, 0));
        const QString name = grid->model()->index(row, 0).data().toString();
        QCOMPARE(grid->model()->index(row, 2).data().toString(), expected.at(row));
        env.answers = {MsgResult::Yes};
        Ctl<QAction>(list, "mnuDelInfo")->trigger();
        Settle();
        QCOMPARE(env.lastText(), QStringLiteral("Are you sure you want to delete %1's Company Information?").arg(name));
        QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE ID = ?"), {expected.at(row)}).toInt(), 0);
        expected.removeAt(row);
        QCOMPARE(expectedIds(env), expected);
        QCOMPARE(grid->model()->rowCount(), expected.size());
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->currentIndex().column(), 0);
        for (int r : {0, row - 1, std::min(row, int(expected.size()) - 1), int(expected.size()) - 1})
            QCOMPARE(grid->model()->index(r, 2).data().toString(), expected.at(r));
    }
    // Rows added elsewhere show when the list loads again.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000001', 'A FIRST', 'LEAD'), "
                            "('09-0000002', 'ZZ LAST', 'LEAD')"));
    list->Form_Load();
    expected = expectedIds(env);
    QCOMPARE(grid->model()->rowCount(), expected.size());
    for (int r = 0; r < expected.size(); r += 97)
        QCOMPARE(grid->model()->index(r, 2).data().toString(), expected.at(r));
    QCOMPARE(grid->model()->index(int(expected.size()) - 1, 2).data().toString(), expected.last());
    // Pages of the lists before the reloads count against the same bound.
    QVERIFY(qobject_cast<ListModel *>(grid->model())->rowsHeld() <= ListModel::PageRows * ListModel::PagesKept);
}

void tst_grid::list_pagesFromSampledKeys()
{
    // Once a list's keys are sampled, a page anywhere is read from the
    // sampled key just before it, skipping fewer rows than the sample's
    // step, and its rows are those of the plain ordered statement at the
    // same places: ties of a name, the rows without one and the seams of
    // the pages included. After inserts, deletes and renames the list is
    // loaded again in place and sampled afresh.
    TestEnv env;
    addCompanies(4000);
    const ListQuery query{QStringLiteral("CNAME, ID"), QStringLiteral("COMPANY"), QStringLiteral("CACCT = ?"),
                          {QStringLiteral("PROSPECT")}, QStringLiteral("CNAME")};
    const QStringList captions{QStringLiteral("Company Name"), QStringLiteral("ID")};
    QTableView grid;
    QRandomGenerator random(27);
    const auto check = [&](bool seeks) {
        const QStringList expected = expectedIds(env, QStringLiteral("CACCT = ?"), {QStringLiteral("PROSPECT")});
        auto *model = qobject_cast<ListModel *>(grid.model());
        QCOMPARE(model->rowCount(), expected.size());
        const int n = int(expected.size());
        const int nulls = int(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CACCT = 'PROSPECT' AND "
                                                       "CNAME IS NULL"))
                                  .toInt());
        const int seam = OnServer() ? n - nulls : nulls;
        QList<int> rows{n - 1, 0, seam, seam - 1, n / 2, ListModel::SampleEvery, ListModel::SampleEvery - 1};
        for (int i = 0; i < 60; ++i)
            rows << int(random.bounded(n));
        for (int r : rows) {
            const int read = model->pagesRead();
            QCOMPARE(model->index(r, 1).data().toString(), expected.at(r));
            if (seeks && model->pagesRead() > read)
                QVERIFY2(model->lastRead().skipped < ListModel::SampleEvery, qPrintable(QString::number(r)));
        }
        for (int r = 0; r < n; ++r)
            QCOMPARE(model->index(r, 1).data().toString(), expected.at(r));
    };
    QVERIFY(FillList(&grid, query, captions));
    // Until the keys are there, pages are found as before.
    check(false);
    QVERIFY(WaitForListSamples());
    auto *model = qobject_cast<ListModel *>(grid.model());
    QVERIFY(model->sampled());
    QVERIFY(model->sampledKeys() >= model->rowCount() / ListModel::SampleEvery);
    check(true);

    env.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID > '04-0001000' AND ID < '04-0001400'"));
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000001', 'C00500', 'PROSPECT'), "
                            "('09-0000002', 'A FIRST', 'PROSPECT'), ('09-0000003', NULL, 'PROSPECT'), "
                            "('09-0000004', 'ZZ LAST', 'PROSPECT')"));
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'B MOVED' WHERE ID IN ('04-0002000', '04-0002001')"));
    QVERIFY(FillList(&grid, query, captions));
    QCOMPARE(grid.model(), model);
    QVERIFY(!model->sampled());
    check(false);
    QVERIFY(WaitForListSamples());
    QVERIFY(model->sampled());
    check(true);
}

void tst_grid::list_sampleConnectionClosedWhenIdle()
{
    // The connection that reads a list's keys is closed once it has been
    // idle for a while, so that on a server an open list holds none of its
    // connections; the next read opens it again.
    TestEnv env;
    addCompanies(1000);
    const ListQuery query{QStringLiteral("CNAME, ID"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME")};
    const QStringList captions{QStringLiteral("Company Name"), QStringLiteral("ID")};
    const auto connections = [&env] {
        return env.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"))
            .toInt();
    };
    const int before = OnServer() ? connections() : 0;
    QTableView grid;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(FillList(&grid, query, captions));
        QVERIFY(WaitForListSamples());
        auto *model = qobject_cast<ListModel *>(grid.model());
        QVERIFY(model->sampled());
        if (OnServer())
            QCOMPARE(connections(), before + 1);
        QTest::qWait(int(ListSampleIdleClose.count()) + 700);
        if (OnServer())
            QTRY_COMPARE_WITH_TIMEOUT(connections(), before, 5000);
    }
}

void tst_grid::list_followsOtherCopies()
{
    // Companies saved and deleted by another copy show in the open list
    // without a step of the user's: the row count with them, the current
    // cell on its row and column, the row at the top of the view at the top,
    // every row the database's in its order. A current row that goes gives
    // its place to the row after it, the last row's to the new last. This
    // copy's own changes are not told to it: its screens show them already.
    TestEnv env;
    addCompanies(3000);
    const ListQuery query{QStringLiteral("CNAME, ID"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME")};
    QTableView grid;
    grid.resize(420, 300);
    QVERIFY(FillList(&grid, query, {QStringLiteral("Company Name"), QStringLiteral("ID")}));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto *model = qobject_cast<ListModel *>(grid.model());
    QStringList expected = expectedIds(env);
    grid.scrollTo(model->index(1500, 0), QAbstractItemView::PositionAtTop);
    grid.setCurrentIndex(model->index(1503, 1));
    const int top = grid.rowAt(0);
    const QString topId = model->index(top, 1).data().toString();
    const QString currentId = grid.currentIndex().data().toString();
    QCOMPARE(currentId, expected.at(1503));

    OtherCopy other;
    other.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000001', 'A FIRST', 'LEAD'), "
                              "('09-0000002', 'B SECOND', 'LEAD'), ('09-0000003', NULL, 'LEAD'), "
                              "('09-0000004', 'ZZ LAST', 'LEAD')"));
    other.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = ?"), {expected.at(20)});
    const int n = int(expected.size()) + 3;
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), n, 10000);
    QCOMPARE(grid.currentIndex().data().toString(), currentId);
    QCOMPARE(grid.currentIndex().column(), 1);
    QCOMPARE(model->index(grid.rowAt(0), 1).data().toString(), topId);
    expected = expectedIds(env);
    QCOMPARE(grid.currentIndex().row(), expected.indexOf(currentId));
    for (int r = 0; r < n; ++r)
        QCOMPARE(model->index(r, 1).data().toString(), expected.at(r));

    // The current row deleted there: the row after it is current here.
    const int at = grid.currentIndex().row();
    grid.setCurrentIndex(model->index(at, 1));
    other.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = ?"), {currentId});
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), n - 1, 10000);
    QCOMPARE(grid.currentIndex().row(), at);
    QCOMPARE(grid.currentIndex().data().toString(), expected.at(at + 1));
    // And the last row: the new last row is current.
    grid.setCurrentIndex(model->index(n - 2, 1));
    other.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = ?"), {grid.currentIndex().data()});
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), n - 2, 10000);
    QCOMPARE(grid.currentIndex().row(), n - 3);

    QSignalSpy told(DataChanges::instance(), &DataChanges::changed);
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000005', 'A OWN', 'LEAD')"));
    QTest::qWait(700);
    QCOMPARE(told.count(), 0);
    QCOMPARE(model->rowCount(), n - 2);
}

void tst_grid::search_followsOtherCopies()
{
    // A search's grid follows the other copies' changes too: the rows it
    // shows read again, its current row kept by its contents.
    TestEnv env;
    addCompanies(300);
    QTableView grid;
    grid.resize(420, 300);
    auto *model = new SearchModel({QStringLiteral("Company Name"), QStringLiteral("ID")}, &grid);
    SetGridModel(&grid, model);
    QObject::connect(model, &SearchModel::searched, &grid, [&grid] { SelectFirstRow(&grid); });
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    model->search(SearchQuery{SearchQuery::Kind::All, {}, QStringLiteral("CNAME, ID")});
    WaitForSearches();
    QCOMPARE(model->rowCount(), SearchFirstPage);
    grid.setCurrentIndex(model->index(10, 1));
    const QString currentId = grid.currentIndex().data().toString();

    OtherCopy other;
    other.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000001', 'A BEFORE', 'LEAD')"));
    QTRY_VERIFY_WITH_TIMEOUT(model->index(0, 0).data().toString() == QLatin1String("A BEFORE") ||
                                 model->index(1, 0).data().toString() == QLatin1String("A BEFORE"),
                             10000);
    QCOMPARE(grid.currentIndex().row(), 11);
    QCOMPARE(grid.currentIndex().data().toString(), currentId);
    QCOMPARE(model->rowCount(), SearchFirstPage);

    // Deleted there: the row that takes its place is current.
    const QString next = model->index(12, 1).data().toString();
    other.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = ?"), {currentId});
    QTRY_COMPARE_WITH_TIMEOUT(grid.currentIndex().data().toString(), next, 10000);
    QCOMPARE(grid.currentIndex().row(), 11);
}

void tst_grid::changes_toldAfterTheCommit()
{
    // Another copy of the program, its connection set up as the program's
    // is, tells what it committed (in a transaction, or a statement alone)
    // once its commit is done; what it rolled back is never told.
    TestEnv env;
    OtherCopy other;
    QSqlDatabase db = other.db();
    const Backend &backend = BackendOf(db);
    backend.tune(db);
    QSignalSpy told(DataChanges::instance(), &DataChanges::changed);

    QVERIFY(backend.beginTransaction(db).type() == QSqlError::NoError);
    other.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000001', 'A GONE', 'LEAD')"));
    QVERIFY(db.rollback());
    backend.afterCommit(db);
    QTest::qWait(700);
    QCOMPARE(told.count(), 0);

    QVERIFY(backend.beginTransaction(db).type() == QSqlError::NoError);
    other.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('09-0000002', 'A KEPT', 'LEAD')"));
    other.exec(QStringLiteral("INSERT INTO sales (ID, CNAME) VALUES ('09-0000002', 'A KEPT')"));
    QVERIFY(db.commit());
    // On the server the commit itself sends nothing: its notices would hold
    // every other writer's commit until this one is on disk.
    if (OnServer()) {
        QTest::qWait(500);
        QCOMPARE(told.count(), 0);
    }
    backend.afterCommit(db);
    QTRY_VERIFY_WITH_TIMEOUT(told.count() > 0, 1000);

    // On the server, told once: a write there that changes neither table,
    // and its after-commit step, tell nothing more (a file's change counter
    // moves with any table's change).
    if (OnServer()) {
        QTest::qWait(300);
        told.clear();
        other.exec(
            QStringLiteral("INSERT INTO HISTORY (HTABLE, RID, HFIELD) VALUES ('COMPANY', '09-0000002', 'CSCN')"));
        backend.afterCommit(db);
        QTest::qWait(700);
        QCOMPARE(told.count(), 0);
    }

    other.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = '09-0000002'"));
    backend.afterCommit(db);
    QTRY_VERIFY_WITH_TIMEOUT(told.count() > 0, 1000);
}

void tst_grid::file_logCopiedInOffTheSave()
{
    // On a database file, saves that fill the write-ahead log past its
    // checkpoint size have it copied into the file by a connection of the
    // program's own, off the save: the log is started again from its
    // beginning by a later save, so that it stops growing. When the database
    // is closed, the log is taken in and removed, as before, and every save
    // is there.
    if (OnServer())
        QSKIP("a server keeps its own log");
    TestEnv env;
    const QString file = DatabaseFilePath();
    const QString log = file + QStringLiteral("-wal");
    const QString text(4000, QLatin1Char('X'));
    const auto save = [&](int from, int count) {
        Transaction t;
        for (int i = from; i < from + count; ++i)
            QVERIFY(Exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CACCT) VALUES (?, ?, ?, 'LEAD')"),
                         {QStringLiteral("09-%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("LOG %1").arg(i), text})
                        .ok);
        QVERIFY(t.commit().ok);
    };
    for (int round = 0; round < 12; ++round)
        save(round * 100, 100);
    QTest::qWait(1500);
    const qint64 grown = QFileInfo(log).size();
    for (int round = 12; round < 24; ++round) {
        save(round * 100, 100);
        QTest::qWait(100);
    }
    // A log never copied would have doubled.
    QVERIFY2(QFileInfo(log).size() < grown * 3 / 2, qPrintable(QStringLiteral("%1 then %2").arg(grown).arg(QFileInfo(log).size())));
    CloseDatabase();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(log) || QFileInfo(log).size() == 0, 3000);
    QVERIFY(OpenDatabase().ok);
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY WHERE CNAME LIKE 'LOG %'")).toInt(), 2400);
}

void tst_grid::list_countsKeptInStep()
{
    // A database made before the kept row counts gets them when it is
    // opened, with its rows unchanged; from then on every change, of one row
    // or of many, keeps them equal to the counted rows of each list.
    TestEnv env;
    const bool server = OnServer();
    QVERIFY(HasRowCounts(DbConnection()));
    const QStringList drop = server ? QStringList{"DROP FUNCTION row_counts_company() CASCADE",
                                                  "DROP FUNCTION row_counts_sales() CASCADE", "DROP TABLE row_counts"}
                                    : QStringList{"DROP TRIGGER ROW_COUNTS_COMPANY_AI",
                                                  "DROP TRIGGER ROW_COUNTS_COMPANY_AD",
                                                  "DROP TRIGGER ROW_COUNTS_COMPANY_AU",
                                                  "DROP TRIGGER ROW_COUNTS_SALES_AI",
                                                  "DROP TRIGGER ROW_COUNTS_SALES_AD",
                                                  "DROP TRIGGER ROW_COUNTS_SALES_AU",
                                                  "DROP TABLE ROW_COUNTS"};
    for (const QString &sql : drop)
        QVERIFY2(QSqlQuery(DbConnection()).exec(sql), qPrintable(sql));
    QVERIFY(!HasRowCounts(DbConnection()));
    addCompanies(700);
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('05-0000001', 'NO TYPE', NULL), "
                            "('05-0000002', NULL, NULL)"));
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME) SELECT ID, CNAME FROM COMPANY WHERE CACCT = 'LEAD'"));
    const auto everyRow = [&env] {
        QStringList out;
        for (const char *table : {"COMPANY", "sales"})
            for (const QSqlRecord &r :
                 env.rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), RowKeyColumn()))) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << (r.isNull(i) ? QStringLiteral("<null>") : r.value(i).toString());
                out << cells.join(QLatin1Char('|'));
            }
        return out;
    };
    const QStringList before = everyRow();
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QVERIFY(HasRowCounts(DbConnection()));
    QVERIFY(RowCountsKept());
    QCOMPARE(everyRow(), before);

    // Each list's length and its rows without a name, kept and counted.
    const auto compareCounts = [&env](const char *step) {
        QList<ListQuery> lists;
        for (CompanyList l : {CompanyList::Companies, CompanyList::Prospects, CompanyList::Clients})
            lists << ListDefinition(l).query;
        for (const char *acct : {"LEAD", "CLIENT", "GONE"})
            lists << ListQuery{QStringLiteral("CNAME"),     QStringLiteral("COMPANY"), QStringLiteral("CACCT = ?"),
                               {QString::fromLatin1(acct)}, QStringLiteral("CNAME"),   true};
        lists << ListQuery{QStringLiteral("CNAME"),         QStringLiteral("COMPANY"),
                           QStringLiteral("CACCT IS NULL"), {},
                           QStringLiteral("CNAME"),         true};
        for (const ListQuery &q : lists) {
            const QString where = q.where.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(q.where);
            qint64 rows = -1, unnamed = -1;
            QVERIFY2(KeptListCounts(q, &rows, &unnamed), step);
            QCOMPARE(rows, env.value(ListCountSql(q), q.binds).toLongLong());
            QCOMPARE(
                unnamed,
                env.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CNAME IS NULL%2").arg(q.table, where), q.binds)
                    .toLongLong());
        }
    };
    compareCounts("opened");
    const QStringList changes{
        "INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('06-0000001', 'NEW', 'LEAD')",
        "INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('06-0000002', NULL, 'GONE'), ('06-0000003', 'X', 'GONE')",
        "UPDATE COMPANY SET CACCT = 'CLIENT' WHERE CACCT = 'LEAD'",
        "UPDATE COMPANY SET CNAME = NULL WHERE ID LIKE '04-00001%'",
        "UPDATE COMPANY SET CNAME = 'NAMED AGAIN', CACCT = NULL WHERE CNAME IS NULL AND ID LIKE '04-000011%'",
        "UPDATE COMPANY SET CADD = 'UNCOUNTED' WHERE CACCT = 'PROSPECT'",
        "DELETE FROM COMPANY WHERE ID LIKE '04-00002%'",
        "DELETE FROM COMPANY WHERE CACCT = 'GONE'",
        "UPDATE sales SET CNAME = NULL WHERE ID LIKE '04-00003%'",
        "DELETE FROM sales WHERE ID LIKE '04-00004%'",
        server ? "TRUNCATE sales" : "DELETE FROM sales",
        "INSERT INTO sales (ID, CNAME) VALUES ('07-0000001', 'AFTER'), ('07-0000002', NULL)",
    };
    for (const QString &sql : changes) {
        QSqlQuery q(DbConnection());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        compareCounts(qPrintable(sql));
    }
    // A change undone leaves the counts as they were.
    QVERIFY(DbConnection().transaction());
    env.exec(QStringLiteral("DELETE FROM COMPANY WHERE CACCT = 'PROSPECT'"));
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME) VALUES ('07-0000003', 'UNDONE')"));
    QVERIFY(DbConnection().rollback());
    compareCounts("rolled back");
    // Many changes, one row each: the server sums the lines they added into
    // one a group when a list reads many, or else when it is opened again.
    for (const int changes : {600, 70}) {
        for (int i = 0; i < changes; ++i)
            env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, 'MANY', 'LEAD')"),
                     {QStringLiteral("08-%1-%2").arg(changes).arg(i)});
        compareCounts("many changes");
        if (changes == 70) {
            CloseDatabase();
            QVERIFY(OpenDatabase());
            compareCounts("opened again");
        }
        QVERIFY(env.value(QStringLiteral("SELECT COUNT(*) FROM ROW_COUNTS")).toInt() <= 12);
    }
    // The list shows as many rows as it has.
    QTableView grid;
    const CompanyListDefinition prospects = ListDefinition(CompanyList::Prospects);
    QVERIFY(FillList(&grid, prospects.query, prospects.captions));
    QCOMPARE(grid.model()->rowCount(),
             env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CACCT = 'PROSPECT'")).toInt());
}

QTEST_MAIN(tst_grid)
#include "tst_grid.moc"

void tst_grid::paint_cellsShowTheirOwnRows()
{
    // Cells are drawn once and copied after that: a grid refilled in place
    // with other rows, another current cell and other names looks exactly as
    // a new grid showing those rows, and each cell has the background of its
    // row.
    TestEnv env;
    addCompanies(300);
    ListQuery query{QStringLiteral("CNAME, ID, CACCT"), QStringLiteral("COMPANY"), {}, {}, QStringLiteral("CNAME")};
    const QStringList captions{QStringLiteral("Company Name"), QStringLiteral("ID"), QStringLiteral("Type")};
    auto shown = [&](QTableView &grid, int row, int column) {
        grid.resize(420, 300);
        grid.setFocusPolicy(Qt::NoFocus); // backgrounds alone, no focus frame
        grid.setAlternatingRowColors(true);
        if (!FillList(&grid, query, captions))
            return QImage();
        grid.setCurrentIndex(grid.model()->index(row, column));
        grid.show();
        // The view lays itself out again (its scroll bars) once events run.
        QCoreApplication::processEvents();
        return grid.grab().toImage();
    };
    QTableView grid;
    const QImage before = shown(grid, 0, 0);
    QVERIFY(!before.isNull());
    QCOMPARE(grid.grab().toImage(), before);

    // The background of a plain row, an alternate row and the current cell.
    const QPalette &pal = grid.palette();
    auto inside = [&](int row, int column) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        // Right of the short names.
        return grid.grab(QRect(grid.viewport()->mapTo(&grid, QPoint(cell.right() - 4, cell.center().y())), QSize(1, 1)))
            .toImage()
            .pixelColor(0, 0);
    };
    const QPalette::ColorGroup group = grid.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    QCOMPARE(inside(0, 0), pal.color(group, QPalette::Highlight));
    QCOMPARE(inside(0, 1), pal.color(group, QPalette::Base));
    QCOMPARE(inside(1, 1), pal.color(group, QPalette::AlternateBase));

    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'X' || CNAME WHERE CACCT = 'LEAD'"));
    const QImage refilled = shown(grid, 2, 1);
    QVERIFY(refilled != before);
    QTableView fresh;
    QCOMPARE(refilled, shown(fresh, 2, 1));

    // Refilled with one row: nothing of the longer list stays below it.
    query.where = QStringLiteral("ID = ?");
    query.binds = {QStringLiteral("04-0000150")};
    const QImage one = shown(grid, 0, 0);
    QCOMPARE(grid.model()->rowCount(), 1);
    const QRect row = grid.visualRect(grid.model()->index(0, 0));
    const QPoint below = grid.viewport()->mapTo(&grid, QPoint(row.center().x(), row.bottom() + 10));
    QCOMPARE(one.pixelColor(below * one.devicePixelRatio()), pal.color(group, QPalette::Base));
    QTableView freshOne;
    QCOMPARE(one, shown(freshOne, 0, 0));
}
