// The merge of duplicate companies: the values kept, the rows moved to the
// company kept, the others in the trash and given back by restores, a
// failure that changes nothing, and the choice by keyboard alone.
#include "common/TestSupport.h"

#include "base/history/Trash.h"
#include "base/record/CompanyMerge.h"
#include "base/session/SessionContext.h"
#include "company/CompanyScreens.h"
#include "company/frmDuplicates.h"
#include "company/frmMerge.h"

#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <QTest>

namespace {

const QString A = QStringLiteral("04-0000001"); // the oldest: kept
const QString B = QStringLiteral("05-0000002"); // a later year
const QString C = QStringLiteral("04-0000009");
const QString D = QStringLiteral("06-0000001"); // another firm

// Three records of one firm, each with its parts, and a fourth firm.
void AddFixture(TestEnv &env)
{
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, PTEL, PMAIL, "
                            "CIND, CTBU, CACCT, CCP, CPD, CSCN, LDATE) VALUES "
                            "(?, 'ACME INC', '1 MAIN ST', '', '', '', '', 'ANNA', 'BUYER', '', '', 'STEEL', 'BU1', "
                            "'LEAD', '', '', 'FIRST', ''),"
                            "(?, 'Acme, Inc.', '', '88123456', '', '', 'sales@acme.com', 'BEN', 'OWNER', '555', '', "
                            "'', '', 'PROSPECT', '', '', '', ''),"
                            "(?, 'ACME INCORPORATED', '', '', '', 'www.acme.com', '', '', '', '', '', '', '', "
                            "'CLIENT', '1000', '12 MONTHS', '', '1/2/04'),"
                            "(?, 'OTHER FIRM', '', '', '', '', '', '', '', '', '', '', '', 'LEAD', '', '', '', '')"),
             {A, B, C, D});
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, AMOUNT, SC) VALUES (?, 'ACME INCORPORATED', '1000', 'SAM'), "
                            "(?, 'Acme, Inc.', '50', 'SUE')"),
             {C, B});
    env.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME, PPOS, PTEL, PMAIL, PNOTES, ISPRIMARY) VALUES "
                            "('k1', ?, 'ANNA', 'BUYER', '', '', '', '1'), ('k2', ?, 'BEN', 'OWNER', '555', '', '', '1'), "
                            "('k3', ?, 'BOB', '', '', '', '', '0')"),
             {A, B, B});
    env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, KIND, SUBJECT, CREATED) VALUES "
                            "('a1', ?, 'CALL', 'FIRST CALL', '2025-01-01 10:00:00'), "
                            "('a2', ?, 'NOTE', 'PRICES', '2025-02-01 10:00:00')"),
             {B, C});
    // C's name was typed last; B was imported whole after A and C were stored.
    env.exec(QStringLiteral("INSERT INTO HISTORY (HTABLE, RID, HFIELD, HOLD, HNEW, HUSER, HTIME, HSOURCE, HSAVE) "
                            "VALUES ('COMPANY', ?, 'CNAME', 'ACME', 'ACME INCORPORATED', 'U', '2026-01-02 09:00:00', "
                            "'Company Information', 's1'), "
                            "('COMPANY', ?, '*', '', '', 'U', '2025-05-01 09:00:00', 'IMPORT', 's2')"),
             {C, B});
    env.exec(QStringLiteral("INSERT INTO NOT_DUPLICATES (NKIND, NKEY, NIDS, NUSER, NTIME) VALUES "
                            "('DKEY', 'acme.com', ?, 'U', '2025-01-01 00:00:00')"),
             {C + QLatin1Char(',') + D});
}

// Every row of the tables a merge touches, as sorted text.
QStringList Snapshot(TestEnv &env)
{
    QStringList out;
    for (const char *table : {"COMPANY", "sales", "CONTACTS", "ACTIVITIES", "HISTORY", "TRASH", "COMPANY_KEYS",
                              "NOT_DUPLICATES"}) {
        for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))) {
            QStringList cells{QLatin1String(table)};
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

QString Company(TestEnv &env, const QString &id)
{
    QStringList cells;
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT * FROM COMPANY WHERE ID = ?"), {id}))
        for (int i = 0; i < r.count(); ++i)
            cells << r.fieldName(i).toUpper() + QLatin1Char('=') + r.value(i).toString();
    return cells.join(QLatin1Char('|'));
}

QStringList Column(TestEnv &env, const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    for (const QSqlRecord &r : env.rows(sql, binds))
        out << r.value(0).toString();
    out.sort();
    return out;
}

int FieldRow(const QString &column)
{
    for (qsizetype i = 0; i < MergeFields().size(); ++i)
        if (MergeFields().at(i).column == column)
            return int(i);
    return -1;
}

} // namespace

class tst_merge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void mergeThenRestore();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void choiceByKeyboard();
};

void tst_merge::mergeThenRestore()
{
    TestEnv env;
    AddFixture(env);
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    const QString beforeB = Company(env, B), beforeC = Company(env, C);

    QList<MergeCompany> companies;
    QVERIFY(ReadMergeCompanies({B, C, A}, &companies));
    QStringList order;
    for (const MergeCompany &c : companies)
        order << c.id;
    // The earlier year first; within a year, neither has history: the lower ID.
    QCOMPARE(order, (QStringList{A, C, B}));
    // The newest value that is not empty: by the history's times (C's name,
    // B's row imported), else the newest company's.
    const QList<int> newest = NewestValues(companies);
    const QList<std::pair<const char *, int>> expected{
        {"CNAME", 1}, {"CADD", 0}, {"CTEL", 2}, {"CWEB", 1}, {"CMAIL", 2}, {"PNAME", 2},
        {"CIND", 0},  {"CACCT", 2}, {"CCP", 1}, {"LDATE", 1}, {"CSCN", 0}, {"CFAX", 0}};
    for (const auto &[column, company] : expected)
        QVERIFY2(newest.value(FieldRow(QLatin1String(column))) == company, column);

    QStringList values;
    for (int f = 0; f < int(newest.size()); ++f)
        values << companies.at(newest.at(f)).values.at(f);
    values[FieldRow(QStringLiteral("CACCT"))] = QStringLiteral("CLIENT");
    QVERIFY(MergeCompanies(companies, values));

    // One company is left of the three, with the values chosen.
    QCOMPARE(Column(env, QStringLiteral("SELECT ID FROM COMPANY")), (QStringList{A, D}));
    QCOMPARE(env.value(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?"), {A}).toString(),
             QStringLiteral("ACME INCORPORATED"));
    QCOMPARE(env.value(QStringLiteral("SELECT CTEL FROM COMPANY WHERE ID = ?"), {A}).toString(), QStringLiteral("88123456"));
    QCOMPARE(env.value(QStringLiteral("SELECT CADD FROM COMPANY WHERE ID = ?"), {A}).toString(), QStringLiteral("1 MAIN ST"));
    // Its parts: every sales record under its ID and name, the contacts and
    // activities of the others, BEN (the person chosen) the primary contact.
    QCOMPARE(Column(env, QStringLiteral("SELECT ID || ' ' || CNAME || ' ' || SC FROM sales")),
             (QStringList{A + " ACME INCORPORATED SAM", A + " ACME INCORPORATED SUE"}));
    QCOMPARE(Column(env, QStringLiteral("SELECT CONTACTID || ISPRIMARY FROM CONTACTS WHERE ID = ?"), {A}),
             (QStringList{"k10", "k21", "k30"}));
    QCOMPARE(Column(env, QStringLiteral("SELECT ACTID FROM ACTIVITIES WHERE ID = ?"), {A}), (QStringList{"a1", "a2"}));
    // A line "MERGE" for each field of the kept company that changed, and
    // the others' history under its ID.
    QCOMPARE(Column(env, QStringLiteral("SELECT HFIELD FROM HISTORY WHERE HTABLE = 'COMPANY' AND HSOURCE = 'MERGE'")),
             (QStringList{"CACCT", "CCP", "CMAIL", "CNAME", "CPD", "CTEL", "CWEB", "LDATE", "PNAME", "PPOS", "PTEL"}));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM HISTORY WHERE RID <> ?"), {A}).toInt(), 0);
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM HISTORY WHERE HTABLE = 'sales' AND HSOURCE = 'MERGE'"))
                 .toInt(),
             3);
    // The keys follow: the merged-away companies have none, the kept one its
    // new ones; the mark "not duplicates" of C holds for A too.
    QCOMPARE(Column(env, QStringLiteral("SELECT ID || ' ' || NKEY || ' ' || PKEY || ' ' || DKEY FROM COMPANY_KEYS "
                                        "WHERE ID <> ?"),
                    {D}),
             (QStringList{A + " ACME 88123456 acme.com"}));
    QCOMPARE(Column(env, QStringLiteral("SELECT NIDS FROM NOT_DUPLICATES")), (QStringList{A + ',' + D, C + ',' + D}));

    // The trash holds the two company rows alone; restores give them back.
    QCOMPARE(Column(env, QStringLiteral("SELECT TTABLE || ' ' || RID FROM TRASH")),
             (QStringList{"COMPANY " + C, "COMPANY " + B}));
    for (const QString &group : Column(env, QStringLiteral("SELECT TGROUP FROM TRASH")))
        QVERIFY(RestoreGroup(group));
    QCOMPARE(Company(env, B), beforeB);
    QCOMPARE(Company(env, C), beforeC);
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM TRASH")).toInt(), 0);
    QCOMPARE(Column(env, QStringLiteral("SELECT ID || ' ' || NKEY FROM COMPANY_KEYS WHERE ID IN (?, ?)"), {B, C}),
             (QStringList{C + " ACME", B + " ACME"}));
    // What moved stays with the kept company.
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM sales WHERE ID <> ?"), {A}).toInt(), 0);
}

void tst_merge::failureChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("company deleted")
        << "CREATE TRIGGER f BEFORE DELETE ON COMPANY BEGIN SELECT RAISE(ABORT, 'refused here'); END";
    QTest::newRow("trash copy") << "CREATE TRIGGER f BEFORE INSERT ON TRASH BEGIN SELECT RAISE(ABORT, 'refused here'); END";
    QTest::newRow("activity moved")
        << "CREATE TRIGGER f BEFORE UPDATE ON ACTIVITIES BEGIN SELECT RAISE(ABORT, 'refused here'); END";
    QTest::newRow("last mark") << "CREATE TRIGGER f BEFORE INSERT ON NOT_DUPLICATES BEGIN SELECT RAISE(ABORT, "
                                  "'refused here'); END";
}

void tst_merge::failureChangesNothing()
{
    QFETCH(QString, trigger);
    TestEnv env;
    AddFixture(env);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    env.exec(trigger);
    const QStringList before = Snapshot(env);
    frmMerge *merge = frmMerge::Show({A, B, C});
    QVERIFY(merge);
    env.answers << MsgResult::Yes;
    env.messages.clear();
    Ctl<QPushButton>(merge, "cmdMerge")->click();
    QCOMPARE(env.messages.size(), 2);
    QCOMPARE(env.messages.last().title, QStringLiteral("Error Found!"));
    QVERIFY2(env.lastText().contains(QLatin1String("refused here")), qPrintable(env.lastText()));
    QCOMPARE(Snapshot(env), before);
    // The window stays as it was, to try again.
    QVERIFY(merge->isVisible());
    QVERIFY(!Session().AccessedModules.contains(QStringLiteral("MERGE")));
}

void tst_merge::choiceByKeyboard()
{
    TestEnv env;
    AddFixture(env);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    ShowDuplicates();
    Settle();
    auto *dups = FindScreen<frmDuplicates>();
    QVERIFY(dups);
    auto *tree = Ctl<QTreeWidget>(dups, "DG");
    QTest::keyClick(Ctl<QPushButton>(dups, "cmdScan"), Qt::Key_Space);
    Settle();
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("ACME"));
    // The first group, merged by keyboard: Merge... has its access key and
    // takes Space.
    auto *open = Ctl<QPushButton>(dups, "cmdMerge");
    QCOMPARE(open->text(), QStringLiteral("&Merge..."));
    QTest::keyClick(open, Qt::Key_Space);
    Settle();
    QPointer<frmMerge> merge = FindScreen<frmMerge>();
    QVERIFY2(merge, qPrintable(env.texts().join(QLatin1Char('\n'))));
    auto *grid = Ctl<QTableWidget>(merge, "DG");
    QApplication::setActiveWindow(merge);
    QVERIFY(QTest::qWaitForWindowActive(merge));
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), A + QStringLiteral(" (kept)"));
    const int account = FieldRow(QStringLiteral("CACCT")), name = FieldRow(QStringLiteral("CNAME"));
    QCOMPARE(merge->choices().at(account), 2);
    // Down to the account type, left to C's column, Space: CLIENT is chosen,
    // and so marked, alone in its row.
    QCOMPARE(grid->currentRow(), 0);
    for (int i = 0; i < account; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    while (grid->currentColumn() != 1)
        QTest::keyClick(grid, grid->currentColumn() > 1 ? Qt::Key_Left : Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(merge->choices().at(account), 1);
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem *cell = grid->item(account, c);
        QCOMPARE(cell->data(Qt::CheckStateRole).toInt(), c == 1 ? int(Qt::Checked) : int(Qt::Unchecked));
        QCOMPARE(cell->font().bold(), c == 1);
    }
    // Up to the name, Enter on A's own.
    for (int i = account; i > name; --i)
        QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(merge->choices().at(name), 0);
    // Tab leaves the grid for Merge; Space presses it, Yes merges.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(Ctl<QPushButton>(merge, "cmdMerge")->hasFocus());
    env.answers << MsgResult::Yes;
    QTest::keyClick(Ctl<QPushButton>(merge, "cmdMerge"), Qt::Key_Space);
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT CNAME || ' ' || CACCT FROM COMPANY WHERE ID = ?"), {A}).toString(),
             QStringLiteral("ACME INC CLIENT"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY")).toInt(), 2);
    // The window closes (and deletes itself).
    QVERIFY(!merge || !merge->isVisible());
    QVERIFY(Session().AccessedModules.contains(QStringLiteral("MERGE")));
    // Find Duplicates no longer shows the group merged.
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        QVERIFY(tree->topLevelItem(g)->text(1) != QLatin1String("ACME"));
}

QTEST_MAIN(tst_merge)
#include "tst_merge.moc"
