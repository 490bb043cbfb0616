#include "common/TestSupport.h"

#include "core/Grid.h"

#include <QScrollBar>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

// The read-only grids of the lists and searches.
class tst_grid : public QObject
{
    Q_OBJECT
private slots:
    void firstRowsAtOnceAndEndInOneMove();
    void currentCell();
};

void tst_grid::firstRowsAtOnceAndEndInOneMove()
{
    TestEnv env;
    env.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO COMPANY (ID, CNAME) SELECT printf('04-%07d', i), printf('C%05d', i) FROM n"));
    QTableView grid;
    grid.resize(400, 300);
    QVERIFY(FillGrid(&grid, QStringLiteral("SELECT CNAME, ID FROM COMPANY ORDER BY CNAME"), {},
                     {QStringLiteral("Company Name"), QStringLiteral("ID")}));
    grid.show();
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Company Name"));
    // Only a first batch is read...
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

QTEST_MAIN(tst_grid)
#include "tst_grid.moc"
