// The safety net: deleted rows kept in the trash and restored, the history
// of every change, pruning on the program's clock.
#include "common/TestSupport.h"

#include "base/time/Clock.h"
#include "base/db/Backend.h"
#include "base/db/BackupCopy.h"
#include "base/db/FunctionMod.h"
#include "base/db/StatementCache.h"
#include "base/history/History.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "base/history/Trash.h"
#include "company/frmLead.h"
#include "core/RecordScreen.h"
#include "core/Screens.h"
#include "maintenance/frmHistory.h"
#include "maintenance/frmImports.h"
#include "maintenance/frmTrash.h"
#include "sales/frmSale.h"
#include "session/mdiMain.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <future>

namespace {

// The clock value and the text below must name the same second: tests set the clock to the first
// and compare the stored DTIME and HTIME columns with the second. Change one and the other must
// follow. The five seconds show that single digits are padded, as 05.
const QDateTime kMoment(QDate(2004, 2, 11), QTime(10, 0, 5));
const QString kMomentText = QStringLiteral("2004-02-11 10:00:05");

// ID and LDATE are left out on purpose, since AddFullRow writes both itself; naming either here
// would put the column into its INSERT twice.
const QStringList kCompanyColumns{"CNAME", "CADD", "CTEL", "CFAX", "CWEB", "CMAIL", "PNAME", "PPOS", "PTEL",
                                  "PMAIL", "CIND",  "CTBU", "CACCT", "CCP", "CPD",  "CSCN"};
const QStringList kSalesColumns{"CNAME", "CADD", "CTBU", "PNAME", "PPOS", "AMOUNT", "SC", "TOS"};

// A row with a value in every column but LDATE, which holds none.
void AddFullRow(TestEnv &env, const QString &table, const QString &id, const QString &name)
{
    // The table name is compared exactly, case included: COMPANY gets the sixteen company columns,
    // and any other name gets the eight sales columns, so the helper serves these two tables
    // alone.
    const QStringList &columns = table == QLatin1String("COMPANY") ? kCompanyColumns : kSalesColumns;
    QStringList marks;
    // The ID goes in first because the INSERT has its own question mark for it ahead of the joined
    // marks. For sales that makes nine values: the ID and eight columns, in the order of the list.
    QVariantList values{id};
    for (const QString &c : columns) {
        marks << QStringLiteral("?");
        // CACCT gets a real account type, which lets the same row appear in the prospects list as
        // well. The other columns get a text made from their own name, such as "cadd of ACME", so
        // two columns swapped by a restore would show in a comparison.
        if (c == QLatin1String("CNAME"))
            values << name;
        else if (c == QLatin1String("CACCT"))
            values << QStringLiteral("PROSPECT");
        else
            values << c.toLower() + QStringLiteral(" of ") + name;
    }
    env.exec(QStringLiteral("INSERT INTO %1 (ID, %2, LDATE) VALUES (?, %3, NULL)")
                 .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             values);
}

// Every column of the rows of an ID, as "column=value", a missing value as
// "column (none)".
QStringList RowsOf(TestEnv &env, const QString &table, const QString &id)
{
    QStringList out;
    // The query has no order of its own, so comparing the result as a list suits IDs that have one
    // row in the table. An ID without a row gives an empty list, which the tests use to show that
    // a row has left.
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table), {id})) {
        QStringList fields;
        // Names are put in capitals because a PostgreSQL server reports unquoted column names in
        // small letters and SQLite keeps the case they were made with. A null is written
        // differently from an empty text, "LDATE (none)" against "LDATE=", so a restore that turns
        // one into the other is caught.
        for (int i = 0; i < r.count(); ++i)
            fields << (r.isNull(i) ? r.fieldName(i).toUpper() + QStringLiteral(" (none)")
                                   : r.fieldName(i).toUpper() + QLatin1Char('=') + r.value(i).toString());
        // Sorting makes the text independent of the order of the table's columns.
        fields.sort();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

mdiMain *SignIn(TestEnv &env, const QString &name = QStringLiteral("ADMINISTRATOR"),
                const QString &password = QStringLiteral("admin"))
{
    // The cast gives null when the login yields no main window. Messages shown during the sign-in
    // are dropped, so a test's later check of the texts starts from an empty list.
    auto *main = qobject_cast<mdiMain *>(env.login(name, password));
    env.messages.clear();
    return main;
}

QTableView *Grid(QWidget *w)
{
    return w->findChild<QTableView *>(QStringLiteral("DG"));
}

// Reads what the grid would display, from the rows its model has loaded so far. For a model that
// fetches its rows in pages this is the loaded part and not the whole result.
QStringList Column(QWidget *w, int column)
{
    QStringList out;
    QAbstractItemModel *m = Grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Goes through the real menu action, so the test also covers the wiring from menu to window. The
// window is looked up after Settle and by its object name; callers check the result for null
// before they use it.
QWidget *OpenFromMenu(mdiMain *main, const char *action, const char *window)
{
    Ctl<QAction>(main, action)->trigger();
    Settle();
    return FindWindow(window);
}

frmTrash *OpenTrash(mdiMain *main)
{
    return qobject_cast<frmTrash *>(OpenFromMenu(main, "mnuTrash", "frmTrash"));
}

// Chooses the row of a grid whose column holds the text, in the first column.
void Choose(QWidget *w, int column, const QString &text)
{
    // When several rows hold the text, the first one is chosen. A text that is not there fails the
    // test at the next line, before the -1 could be used as a row.
    const int row = Column(w, column).indexOf(text);
    QVERIFY2(row >= 0, qPrintable(text));
    Grid(w)->setCurrentIndex(Grid(w)->model()->index(row, 0));
}

int Count(TestEnv &env, const QString &sql, const QVariantList &binds = {})
{
    return env.value(sql, binds).toInt();
}

// The child of the kill test: on the database of a folder, adds a company
// and moves it to the trash, over and over, each step its own transaction,
// and says which companies it has added.
int TrashLoop(const QString &folder)
{
    // QCoreApplication keeps a reference to argc and the argv pointers, so all three are locals
    // that live as long as the application object. The application has to exist before the
    // database is opened, since Qt loads its SQL drivers as plugins through it.
    int argc = 1;
    char name[] = "trasher";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The folder is set before the database is opened, which makes the child work on the database
    // of the test that started it and not on one of its own.
    SetAppFolder(folder);
    if (!OpenDatabase())
        return 1;
    Session().CurrentUser = QStringLiteral("TRASHER");
    const QString notes(2000, QLatin1Char('N'));
    // There is no end condition: the child runs until it is killed, or returns 1 at the first step
    // the database refuses. The IDs run K0, K1, K2 and so on, and start at K0 in each new child.
    for (int n = 0;; ++n) {
        const QString id = QStringLiteral("K%1").arg(n);
        {
            // The block ends this transaction before the one that moves the company begins. A kill
            // between the two leaves the company in COMPANY, which the parent accepts.
            Transaction tx;
            AddRow(QStringLiteral("COMPANY"),
                   {{"ID", id}, {"CNAME", QStringLiteral("KILLED %1").arg(n)}, {"CSCN", notes}, {"CACCT", "LEAD"}});
            if (!tx.commit())
                return 1;
        }
        // The line is printed after the commit, so a number the parent reads stands for a stored
        // company. The flush is needed because output to a pipe is buffered: without it the parent
        // would wait for its first line, and the kill would take the buffered lines along.
        std::printf("added %d\n", n);
        std::fflush(stdout);
        Transaction tx;
        if (!TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {id}) || !tx.commit())
            return 1;
    }
}

// A record screen of the main window, new: Company Information ("lead") or
// Company Sales Information ("sale").
RecordScreen *OpenNewRecord(const QString &screen)
{
    // Any text other than "lead" opens the sales screen, here and in FieldOf, so the two agree on
    // which screen a test row means.
    if (screen == QLatin1String("lead"))
        return frmLead::Show();
    return frmSale::Show();
}

// Presses the record screen's Save, Edit or Update, answering what it asks
// with OK (and No to the question of a saved client).
void Press(TestEnv &env, RecordScreen *record)
{
    // One button carries all three commands, and what a press does depends on the state of the
    // screen: it saves a new record, then unlocks a stored one, then stores the changes. The
    // answers are assigned and not added, so one left unused by an earlier press does not reach
    // the next question.
    env.answers = {MsgResult::Ok, MsgResult::No};
    Ctl<QPushButton>(record, "cmdSave")->click();
    Settle();
}

// A history line reduced to what the tests predict: place, values, user and source. The time, the
// record's ID and the save's key are left out, so lines can be compared without knowing the ID a
// screen gave out or the moment of the save.
struct Line {
    QString table, field, oldValue, newValue, user, source;
    bool operator==(const Line &o) const
    {
        return table == o.table && field == o.field && oldValue == o.oldValue && newValue == o.newValue &&
               user == o.user && source == o.source;
    }
};
// Skips the first "from" lines, which lets a test look at just the ones added since a known count.
// After a sale's first save has kept two lines, Lines(env, 2) holds those of the later saves.
QList<Line> Lines(TestEnv &env, int from = 0)
{
    QList<Line> out;
    const auto rows = env.rows(QStringLiteral("SELECT HTABLE, HFIELD, HOLD, HNEW, HUSER, HSOURCE FROM HISTORY"));
    for (int i = from; i < rows.size(); ++i) {
        const QSqlRecord &r = rows.at(i);
        out.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                    r.value(4).toString(), r.value(5).toString()});
    }
    return out;
}
// QCOMPARE finds this function by its name and argument type and uses it to print both sides when
// they differ. It must return memory from qstrdup, because QTest releases the text with delete[].
char *toString(const Line &l)
{
    return qstrdup(qPrintable(QStringLiteral("%1.%2 %3 -> %4 by %5 (%6)")
                                  .arg(l.table, l.field, l.oldValue, l.newValue, l.user, l.source)));
}

// The field that each test changes on each screen, and the column it fills.
struct ChangedField {
    const char *control;
    QString table, column;
};
// The table is spelled as the history lines spell it, "COMPANY" in capitals and "sales" in small
// letters. The tests compare it with HTABLE as text, so the case counts.
ChangedField FieldOf(const QString &screen)
{
    if (screen == QLatin1String("lead"))
        return {"txtCIND", QStringLiteral("COMPANY"), QStringLiteral("CIND")};
    return {"txtSC", QStringLiteral("sales"), QStringLiteral("SC")};
}

// A stored record made on its screen, with "FIRST" in the changed field,
// then updated to "SECOND" there; the screen is left showing it.
RecordScreen *SavedAndUpdated(TestEnv &env, const QString &screen, QString *id)
{
    // Takes three presses of the same button: the first stores the record, the second unlocks it,
    // the third stores the change. For the company screen the history then holds a whole-record
    // line and a line CIND from FIRST to SECOND.
    RecordScreen *record = OpenNewRecord(screen);
    const ChangedField f = FieldOf(screen);
    Ctl<QLineEdit>(record, "txtCNAME")->setText(QStringLiteral("ACME"));
    Ctl<QLineEdit>(record, f.control)->setText(QStringLiteral("FIRST"));
    Press(env, record);
    *id = Ctl<QLabel>(record, "lblID")->text();
    // The ID is read above, between the save and this press, because the label is filled with the
    // stored record's ID by the save.
    Press(env, record); // Edit
    Ctl<QLineEdit>(record, f.control)->setText(QStringLiteral("SECOND"));
    Press(env, record); // Update
    env.messages.clear();
    return record;
}

QStringList Names(TestEnv &env, const QString &table)
{
    QStringList out;
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT CNAME FROM %1 ORDER BY CNAME").arg(table)))
        out << r.value(0).toString();
    return out;
}

} // namespace

// Each test builds a TestEnv of its own and fills it with the rows it needs, so no test leans on
// rows left by another. The slots that end in _data supply the rows for the test of the same name.
class tst_safety : public QObject
{
    Q_OBJECT
public:
    // The test program also runs as the child of the kill test.
    static void initMain()
    {
        // initMain runs before QTEST_MAIN creates its application object, which is why TrashLoop
        // can create one: a process may hold only one. The exit keeps the child from going on to
        // the tests, where it would start children of its own.
        if (qEnvironmentVariableIsSet("VANTORA_TEST_TRASH_LOOP"))
            std::exit(TrashLoop(qEnvironmentVariable("VANTORA_TEST_TRASH_LOOP")));
    }

private slots:
    // Rows added here are global to the class: Qt Test runs each test once for each of them,
    // combined with the test's own rows. This is how the same tests run on the different kinds of
    // database.
    void initTestCase_data() { AddBackendRows(); }
    void trash_deleteAndRestore_data();
    void trash_deleteAndRestore();
    void trash_restoreOverTakenId();
    void trash_filtersAndDeleteForGood();
    void trash_onlyAdministrators();
    void prune_onFixedClock_data();
    void prune_onFixedClock();
    void trash_killedDelete();
    void trash_companyWithItsParts();
    void trash_manyCompaniesAtOnce();
    void statements_preparedAgainOnANewConnection();
    void history_saveFromEachScreen_data();
    void history_saveFromEachScreen();
    void history_putBackAndReport();
    void history_sameTimeInWrittenOrder();
    void history_lineKeyGivenToOlderServer();
    void undo_lastSave_data();
    void undo_lastSave();
    void tables_addedToOlderDatabase();
    void history_saveWhileAnotherCopyWrites();
    void history_saveWaitsForAnotherCopysWrite_data();
    void history_saveWaitsForAnotherCopysWrite();
    void import_undoWithOneChanged_data();
    void import_undoWithOneChanged();
    void backup_holdsTrashAndHistory();
};

void tst_safety::trash_deleteAndRestore_data()
{
    // The first two rows reach the same COMPANY table through different lists and delete commands,
    // and the third does the same for sales. The kind is the wording the trash window shows for a
    // row of that table.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::newRow("companies") << "frmLInfo"
                               << "mnuListInfo"
                               << "mnuDelInfo"
                               << "COMPANY"
                               << "Company";
    QTest::newRow("prospects") << "frmProspects"
                               << "mnuProspects"
                               << "mnuDel"
                               << "COMPANY"
                               << "Company";
    QTest::newRow("sales") << "frmLSales"
                           << "mnuListSale"
                           << "mnuDelSales"
                           << "sales"
                           << "Sales record";
}

void tst_safety::trash_deleteAndRestore()
{
    QFETCH(QString, list);
    QFETCH(QString, menu);
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QString, kind);
    TestEnv env;
    SetClock(kMoment);
    // Both tables get the same two IDs. A delete that went to the wrong table, or matched more
    // than the chosen row, would change a count that is checked below.
    for (const char *t : {"COMPANY", "sales"}) {
        AddFullRow(env, QLatin1String(t), QStringLiteral("04-1"), QStringLiteral("ACME"));
        AddFullRow(env, QLatin1String(t), QStringLiteral("04-2"), QStringLiteral("BETA"));
    }
    // Taken before the delete, with all columns and the missing LDATE, and compared with the row
    // after the restore.
    const QStringList before = RowsOf(env, table, QStringLiteral("04-1"));
    mdiMain *main = SignIn(env);
    QWidget *w = OpenFromMenu(main, qPrintable(menu), qPrintable(list));
    QVERIFY(w);
    const QStringList listed = Column(w, 0);
    Choose(w, 0, QStringLiteral("ACME"));
    env.answers = {MsgResult::Yes};
    Ctl<QAction>(w, qPrintable(command))->trigger();
    Settle();

    // The delete answers as it always has; the row waits in the trash.
    QCOMPARE(env.texts(), QStringList{"Are you sure you want to delete ACME's Company Information?"});
    QVERIFY(!Column(w, 0).contains(QStringLiteral("ACME")));
    QCOMPARE(RowsOf(env, table, QStringLiteral("04-1")), QStringList());
    // One row goes from the list's own table and the other table keeps both. Deleting the company
    // 04-1 from its list therefore leaves the sales row 04-1 in place, unlike TrashCompanies,
    // which takes a company's sales row along.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY")), table == "COMPANY" ? 1 : 2);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM sales")), table == "sales" ? 1 : 2);
    const auto trashed = env.rows(QStringLiteral("SELECT DUSER, DTIME, TTABLE, RID, RNAME FROM TRASH"));
    QCOMPARE(trashed.size(), 1);
    QCOMPARE(trashed.first().value(0).toString(), QStringLiteral("ADMINISTRATOR"));
    QCOMPARE(trashed.first().value(1).toString(), kMomentText);
    QCOMPARE(trashed.first().value(2).toString(), table);
    Ctl<QAction>(w, "mnuClose")->trigger();
    Settle();

    frmTrash *trash = OpenTrash(main);
    QVERIFY(trash);
    // The main window is disabled while the trash is open and is expected to be enabled again once
    // it closes, as checked near the end of the test.
    QVERIFY(!main->isEnabled());
    // The newest entry stands at the front of the text, which is why the checks use startsWith:
    // opening the window puts "DELETED RECORDS" first, and the restore later puts "RESTORE" ahead
    // of it.
    QVERIFY(Session().AccessedModules.startsWith(QStringLiteral("DELETED RECORDS")));
    // The trash grid holds the user in column 1, the kind in 2, the name in 3 and the record's ID
    // in 4; the other trash tests read the same positions.
    QCOMPARE(Column(trash, 3), QStringList{"ACME"});
    QCOMPARE(Column(trash, 2), QStringList{kind});
    QCOMPARE(Column(trash, 4), QStringList{"04-1"});
    env.messages.clear();
    Choose(trash, 3, QStringLiteral("ACME"));
    QTest::mouseClick(Ctl<QPushButton>(trash, "cmdRestore"), Qt::LeftButton);
    QCOMPARE(env.texts(), QStringList{"ACME is restored."});
    QVERIFY(Session().AccessedModules.startsWith(QStringLiteral("RESTORE, DELETED RECORDS")));
    QCOMPARE(Column(trash, 3), QStringList());
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH")), 0);
    // Every column is back as it was, the missing date still missing.
    QCOMPARE(RowsOf(env, table, QStringLiteral("04-1")), before);
    // A single line shows two things: the restore is recorded as one whole row, and the delete
    // before it wrote no history line, since a delete is kept in the trash.
    const auto restored = env.rows(QStringLiteral("SELECT HTABLE, RID, HFIELD, HSOURCE, HUSER FROM HISTORY"));
    QCOMPARE(restored.size(), 1);
    QCOMPARE(restored.first().value(2).toString(), WholeRow);
    QCOMPARE(restored.first().value(3).toString(), ChangeSource::Restore);
    trash->close();
    Settle();
    QVERIFY(main->isEnabled());
    // The list is opened afresh and its names are compared in order, so the restored row must also
    // come back to its former place in the list.
    w = OpenFromMenu(main, qPrintable(menu), qPrintable(list));
    QCOMPARE(Column(w, 0), listed);
}

void tst_safety::trash_restoreOverTakenId()
{
    TestEnv env;
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-7"), QStringLiteral("ACME"));
    {
        // The block closes the transaction before the next row is inserted and before the window
        // opens, so both work on a committed delete.
        Transaction tx;
        QVERIFY(TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-7")}));
        QVERIFY(tx.commit());
    }
    // The ID is given to another company meanwhile.
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-7"), QStringLiteral("NEWCO"));
    mdiMain *main = SignIn(env);
    frmTrash *trash = OpenTrash(main);
    QVERIFY(trash);
    Choose(trash, 3, QStringLiteral("ACME"));
    Ctl<QPushButton>(trash, "cmdRestore")->click();
    QCOMPARE(env.messages.size(), 1);
    QVERIFY2(env.lastText().contains(QStringLiteral("04-7")) && env.lastText().contains(QStringLiteral("NEWCO")),
             qPrintable(env.lastText()));
    // A refusal has to be complete: one warning that names the ID and its present holder, the
    // holder's row untouched, and the deleted row still in the trash for another try.
    QCOMPARE(env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY")), 1);
    QCOMPARE(env.value(QStringLiteral("SELECT CNAME FROM COMPANY")).toString(), QStringLiteral("NEWCO"));
    QCOMPARE(Column(trash, 3), QStringList{"ACME"});
    // AddFullRow inserts by plain SQL and leaves no history, so any line found here would have
    // come from the refused restore.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM HISTORY")), 0);
}

void tst_safety::trash_filtersAndDeleteForGood()
{
    TestEnv env;
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    // The three deletes overlap by design: two share a name but differ in kind, and two share a
    // user but differ in kind as well. Each filter alone leaves two rows, and only a combination
    // narrows the grid to one.
    const QList<std::tuple<QString, QString, QString, QString>> deleted{
        {"COMPANY", "04-1", "ACME TRADING", "ADMINISTRATOR"},
        {"sales", "04-1", "ACME TRADING", "MARIA"},
        {"COMPANY", "04-2", "BETA FOODS", "MARIA"},
    };
    int minute = 0;
    for (const auto &[table, id, name, user] : deleted) {
        AddFullRow(env, table, id, name);
        // The clock moves on a minute for each delete, to 10:01:05, 10:02:05 and 10:03:05, so
        // "newest first" has one right answer. User and clock are set before the row is moved
        // because both are stored with it.
        SetClock(kMoment.addSecs(60 * ++minute));
        Session().CurrentUser = user;
        Transaction tx;
        QVERIFY(TrashFirstRow(table, QStringLiteral("ID = ?"), {id}));
        QVERIFY(tx.commit());
    }
    mdiMain *main = SignIn(env);
    frmTrash *trash = OpenTrash(main);
    QVERIFY(trash);
    // The newest delete first.
    QCOMPARE(Column(trash, 3), (QStringList{"BETA FOODS", "ACME TRADING", "ACME TRADING"}));
    QCOMPARE(Column(trash, 1), (QStringList{"MARIA", "MARIA", "ADMINISTRATOR"}));
    auto *user = Ctl<QComboBox>(trash, "cboUser");
    QCOMPARE(user->count(), 3);
    // The search is typed in small letters and finds "ACME TRADING", so case does not matter, and
    // the grid follows the typing without a button.
    QTest::keyClicks(Ctl<QLineEdit>(trash, "txtName"), QStringLiteral("acme"));
    QCOMPARE(Column(trash, 2), (QStringList{"Sales record", "Company"}));
    // The filters add up. With "acme" the kind Company leaves one row; with the name cleared it
    // leaves the two companies; with MARIA chosen as well, her sales record stays hidden and BETA
    // FOODS alone is left.
    Ctl<QComboBox>(trash, "cboKind")->setCurrentIndex(1);
    QCOMPARE(Column(trash, 2), QStringList{"Company"});
    Ctl<QLineEdit>(trash, "txtName")->clear();
    QCOMPARE(Column(trash, 3), (QStringList{"BETA FOODS", "ACME TRADING"}));
    user->setCurrentIndex(user->findText(QStringLiteral("MARIA")));
    QCOMPARE(Column(trash, 3), QStringList{"BETA FOODS"});

    // Delete for Good asks first; No keeps the record.
    Choose(trash, 3, QStringLiteral("BETA FOODS"));
    env.messages.clear();
    env.answers = {MsgResult::No};
    Ctl<QPushButton>(trash, "cmdPurge")->click();
    QCOMPARE(env.texts(), QStringList{"Delete BETA FOODS for good? It cannot be restored afterwards."});
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH")), 3);
    // The count falls from 3 to 2: the chosen row goes for good, and the two rows hidden by the
    // filters stay. The empty grid also leaves no current row, which the last check of this test
    // relies on.
    env.answers = {MsgResult::Yes};
    Ctl<QPushButton>(trash, "cmdPurge")->click();
    QCOMPARE(Column(trash, 3), QStringList());
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH")), 2);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY")), 0);
    // A command without a row says so.
    env.messages.clear();
    Ctl<QPushButton>(trash, "cmdRestore")->click();
    QCOMPARE(env.texts(), QStringList{"Please choose a deleted record."});
}

void tst_safety::trash_onlyAdministrators()
{
    TestEnv env;
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("pw"), QStringLiteral("SUPERVISOR"));
    mdiMain *main = SignIn(env, QStringLiteral("MARIA"), QStringLiteral("pw"));
    QVERIFY(main);
    QVERIFY(!Ctl<QAction>(main, "mnuTrash")->isVisible());
    // Both states are checked, since a disabled action does not answer a trigger or a shortcut,
    // while a hidden one is merely out of the menu. The visible backup command shows that MARIA is
    // signed in with rights of her own.
    QVERIFY(!Ctl<QAction>(main, "mnuTrash")->isEnabled());
    QVERIFY(Ctl<QAction>(main, "mnuBackup")->isVisible());
}

void tst_safety::prune_onFixedClock_data()
{
    QTest::addColumn<QString>("user");
    // An invalid QVariant stands for a setting that was not stored at all, which must mean that
    // history is kept without limit. It differs from a stored number of days.
    QTest::addColumn<QVariant>("historyDays");
    QTest::addColumn<QStringList>("trashLeft");
    QTest::addColumn<int>("historyLeft");
    const QStringList all{"OLD", "RECENT"};
    // The rows are 91 and 89 days old, one on each side of 90. The trash loses OLD with no setting
    // made, while the history loses a line only when its own setting says 90 days.
    QTest::newRow("administrator, history kept") << "ADMINISTRATOR" << QVariant() << QStringList{"RECENT"} << 2;
    QTest::newRow("administrator, history 90 days") << "ADMINISTRATOR" << QVariant(90) << QStringList{"RECENT"} << 1;
    // Thirty days would take both history lines if the pruning ran, so two lines left show that
    // the user's role decides and not the setting.
    QTest::newRow("encoder prunes nothing") << "MARIA" << QVariant(30) << all << 2;
}

void tst_safety::prune_onFixedClock()
{
    QFETCH(QString, user);
    QFETCH(QVariant, historyDays);
    QFETCH(QStringList, trashLeft);
    QFETCH(int, historyLeft);
    TestEnv env;
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    if (historyDays.isValid())
        SetSetting(SettingKey::HistoryKeepDays, historyDays);
    // Deleted and changed 91 days before the sign-in, and 89.
    const QDateTime signIn(QDate(2004, 6, 1), QTime(9, 0));
    // Each round leaves one history line, from the tracked add, and one trash row. With the
    // sign-in on 1 June the rounds run on 2 March and 4 March. The name doubles as the ID, so the
    // trash can be read back by name.
    for (const auto &[name, days] : {std::pair{"OLD", 91}, std::pair{"RECENT", 89}}) {
        SetClock(signIn.addDays(-days));
        const QString id = QLatin1String(name);
        // The scope gives the history lines written during its life their source. It is declared
        // before the transaction and so outlives it, since locals are destroyed in reverse order.
        ChangeScope scope(QStringLiteral("Company Information"));
        Transaction tx;
        QVERIFY(AddTrackedRow(QStringLiteral("COMPANY"), {{"ID", id}, {"CNAME", id}}));
        QVERIFY(TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {id}));
        QVERIFY(tx.commit());
    }
    // The clock goes to the day of the sign-in before SignIn is called, because the pruning runs
    // during the sign-in and measures ages from the clock at that moment.
    SetClock(signIn);
    QVERIFY(SignIn(env, user, user == "MARIA" ? QStringLiteral("pw") : QStringLiteral("admin")));
    QStringList left;
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT RNAME FROM TRASH ORDER BY RNAME")))
        left << r.value(0).toString();
    QCOMPARE(left, trashLeft);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM HISTORY")), historyLeft);
}

void tst_safety::trash_killedDelete()
{
    TestEnv env;
    CloseDatabase(); // the child writes; this copy looks afterwards
    // Counts the companies looked at over all rounds, so the test cannot pass by having checked
    // next to nothing.
    int checked = 0;
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        // The test program starts itself again. The variable added to its environment turns this
        // second run into the loop of TrashLoop, on the folder of this test's database.
        child.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VANTORA_TEST_TRASH_LOOP"), env.folder());
        child.setProcessEnvironment(e);
        child.start();
        // Waits up to 30 seconds for the first line of output. The delay after it therefore starts
        // from a stored company and not from the start of the process, whose length varies, and
        // each round has at least one company to check.
        QVERIFY(child.waitForReadyRead(30000));
        // Killed at a random point of its work, somewhere in the 20th to
        // the 300th millisecond after its first company.
        QTest::qWait(20 + int(QRandomGenerator::global()->bounded(280)));
        // kill() ends the process on the spot, without destructors or a commit, which is the state
        // the test is after. The output is read after the process has finished, so the lines still
        // in the pipe are counted too.
        child.kill();
        child.waitForFinished();
        QStringList added;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("added "))
                added << QStringLiteral("K%1").arg(QString::fromLatin1(line.mid(6)));
        QVERIFY(!added.isEmpty());
        QVERIFY(OpenDatabase());
        // Each company the child added is in COMPANY or in the trash, not
        // in both, and never in neither; the next round starts on new IDs.
        for (const QString &id : added) {
            // The sum must be exactly one. Zero would mean that the delete was stored without its
            // trash row, and two that the trash row was stored without the delete. The company
            // added last may be found on either side, depending on when the kill came.
            const int live = Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE ID = ?"), {id});
            const int kept = Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE RID = ?"), {id});
            QVERIFY2(live + kept == 1, qPrintable(QStringLiteral("%1: %2 live, %3 in the trash").arg(id).arg(live).arg(kept)));
            ++checked;
        }
        // The next child counts from K0 again, so rows left here would clash with its IDs or be
        // counted with its own.
        env.exec(QStringLiteral("DELETE FROM COMPANY"));
        env.exec(QStringLiteral("DELETE FROM TRASH"));
        CloseDatabase();
    }
    QVERIFY(checked > 6);
    // The database was open when the test began and is left open again.
    QVERIFY(OpenDatabase());
}

void tst_safety::trash_companyWithItsParts()
{
    TestEnv env;
    SetClock(kMoment);
    // The name holds an apostrophe, double quotes, an ampersand and letters outside Latin-1. These
    // are the characters that break when a row is put into SQL text or JSON without proper quoting
    // or encoding.
    const QString name = QStringLiteral("O'HARA & \"SÖHNE\" 株式会社");
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-1"), name);
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-2"), QStringLiteral("BETA"));
    // Each company gets two contacts, one of them without a name, and an activity with a line
    // break in its subject. That makes three parts, so the company moves to the trash as four
    // rows.
    for (const QString &id : {QStringLiteral("04-1"), QStringLiteral("04-2")}) {
        env.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME) VALUES (?, ?, ?)"), {"C" + id, id, "it's me"});
        env.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME) VALUES (?, ?, NULL)"), {"D" + id, id});
        env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, SUBJECT) VALUES (?, ?, ?)"), {"A" + id, id, "line\nbreak"});
    }
    // Like RowsOf, but ordered by the part's own key, because several contacts share the company's
    // ID and would otherwise have no fixed order. It reads the parts of 04-1 alone.
    auto rowsOf = [&env](const QString &table, const QString &key) {
        QStringList out;
        for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT * FROM %1 WHERE ID = ? ORDER BY %2").arg(table, key),
                                            {QStringLiteral("04-1")})) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << (r.isNull(i) ? QStringLiteral("<null>") : r.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList company = RowsOf(env, QStringLiteral("COMPANY"), QStringLiteral("04-1"));
    const QStringList contacts = rowsOf(QStringLiteral("CONTACTS"), QStringLiteral("CONTACTID"));
    const QStringList activities = rowsOf(QStringLiteral("ACTIVITIES"), QStringLiteral("ACTID"));
    QCOMPARE(contacts.size(), 2);

    // No one signs in here, so the user that the trash rows name has to be set by hand.
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    QString group;
    bool found = false;
    {
        Transaction tx;
        QVERIFY(tx.status());
        // The last two arguments are filled by the call: whether a row matched, and the key of the
        // group under which the company and its parts were stored. That key is what RestoreGroup
        // takes later.
        const SqlStatus trashed = TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-1")}, &found, &group);
        QVERIFY2(trashed, qPrintable(trashed.error));
        QVERIFY(tx.commit());
    }
    QVERIFY(found);
    // The company and its four rows left; the other company kept its own.
    QCOMPARE(RowsOf(env, QStringLiteral("COMPANY"), QStringLiteral("04-1")), QStringList());
    QCOMPARE(rowsOf(QStringLiteral("CONTACTS"), QStringLiteral("CONTACTID")), QStringList());
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM CONTACTS WHERE ID = '04-2'")), 2);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM ACTIVITIES WHERE ID = '04-2'")), 1);
    // The order puts the main row first, as '1' sorts above '0', and then the parts by table name.
    // The check of the name on the first row and the list of tables below depend on it.
    const auto trashed = env.rows(QStringLiteral("SELECT TGROUP, TMAIN, TTABLE, RID, RNAME, DUSER, DTIME FROM TRASH "
                                                 "ORDER BY TMAIN DESC, TTABLE"));
    QCOMPARE(trashed.size(), 4);
    QStringList tables;
    for (const QSqlRecord &r : trashed) {
        QCOMPARE(r.value(0).toString(), group);
        // A part is stored under the company's ID and not under its own key such as C04-1, so a
        // whole group can be found by the company.
        QCOMPARE(r.value(3).toString(), QStringLiteral("04-1"));
        QCOMPARE(r.value(5).toString(), QStringLiteral("ADMINISTRATOR"));
        QCOMPARE(r.value(6).toString(), kMomentText);
        tables << r.value(1).toString() + r.value(2).toString();
    }
    QCOMPARE(tables, (QStringList{"1COMPANY", "0ACTIVITIES", "0CONTACTS", "0CONTACTS"}));
    QCOMPARE(trashed.first().value(4).toString(), name);
    // A row stored by the program before (its columns in name order, each
    // value as text) reads as one of today's: restored whole alike.
    env.exec(QStringLiteral("INSERT INTO TRASH (TGROUP, TMAIN, TTABLE, RID, RNAME, TROW, DUSER, DTIME) VALUES "
                            "('OLDER', '1', 'COMPANY', '04-9', 'OLD ONE', ?, 'ADMINISTRATOR', ?)"),
             {QStringLiteral("{\"CNAME\":\"OLD ONE\",\"ID\":\"04-9\",\"LDATE\":null}"), kMomentText});
    // The stored text names three columns, CNAME, ID and LDATE, and the restore has to work from
    // those names and not from a position. The null in it must come back as a real null, which is
    // why the check uses IS NULL.
    QVERIFY(RestoreGroup(QStringLiteral("OLDER")));
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE ID = '04-9' AND CNAME = 'OLD ONE' AND "
                                       "LDATE IS NULL")),
             1);

    // The comparison with the rows taken before the delete covers the missing contact name, the
    // line break and the unusual letters. The empty trash at the end shows that a restored group
    // leaves nothing behind.
    QVERIFY(RestoreGroup(group));
    QCOMPARE(RowsOf(env, QStringLiteral("COMPANY"), QStringLiteral("04-1")), company);
    QCOMPARE(rowsOf(QStringLiteral("CONTACTS"), QStringLiteral("CONTACTID")), contacts);
    QCOMPARE(rowsOf(QStringLiteral("ACTIVITIES"), QStringLiteral("ACTID")), activities);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH")), 0);
}

// An import undone moves its companies many to a statement: each still a
// group of its own with its parts and its sales row, across the statements'
// boundaries, and each restored alone as a delete's group is.
void tst_safety::trash_manyCompaniesAtOnce()
{
    TestEnv env;
    SetClock(kMoment);
    // Every 400th company is a full one with a sales row: i = 0, 400, 800 and 1200, which are the
    // IDs 04-1, 04-401, 04-801 and 04-1201. The rest have an ID and a name alone, so full and
    // sparse rows are moved together.
    const int companies = 1203;
    QStringList ids;
    {
        // One transaction around all the inserts spares a commit for each of the more than two
        // thousand rows.
        Transaction tx;
        QVERIFY(tx.status());
        for (int i = 0; i < companies; ++i) {
            const QString id = QStringLiteral("04-%1").arg(i + 1);
            ids << id;
            if (i % 400 == 0) {
                AddFullRow(env, QStringLiteral("COMPANY"), id, QStringLiteral("FULL %1").arg(i));
                AddFullRow(env, QStringLiteral("sales"), id, QStringLiteral("FULL %1").arg(i));
            } else {
                env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES (?, ?)"), {id, QStringLiteral("C%1").arg(i)});
            }
            env.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME) VALUES (?, ?, ?)"), {"C" + id, id, "it's me"});
        }
        // A company that is not in the list of IDs, with a contact of its own. It accounts for the
        // single row expected in COMPANY and in CONTACTS after the move.
        AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("05-1"), QStringLiteral("OTHER"));
        env.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME) VALUES ('C05-1', '05-1', 'kept')"));
        QVERIFY(tx.commit());
    }
    const QString last = ids.last();
    // The company made at i = 800 is a full one, so its group has all three kinds of row to
    // compare after the restore.
    const QStringList company = RowsOf(env, QStringLiteral("COMPANY"), QStringLiteral("04-801"));
    const QStringList sale = RowsOf(env, QStringLiteral("sales"), QStringLiteral("04-801"));
    const QStringList contact = RowsOf(env, QStringLiteral("CONTACTS"), QStringLiteral("04-801"));
    QCOMPARE(sale.size(), 1);

    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    // Starts at -1 so that a count the call did not fill in cannot be taken for a result.
    int moved = -1;
    {
        Transaction tx;
        QVERIFY(tx.status());
        // An ID no longer stored is passed over.
        const SqlStatus s = TrashCompanies(ids + QStringList{QStringLiteral("04-99999")}, &moved);
        QVERIFY2(s, qPrintable(s.error));
        QVERIFY(tx.commit());
    }
    // The call got 1204 IDs and reports 1203: it counts the companies it moved and not the IDs it
    // was given, and an ID without a row is no error.
    QCOMPARE(moved, companies);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY")), 1);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM CONTACTS")), 1);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM sales")), 0);
    // A group for each company: its row, its contact, and its sales row
    // where it had one; every row of a group names the group's company.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(DISTINCT TGROUP) FROM TRASH")), companies);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE TMAIN = '1'")), companies);
    // One for each full company, the four at i = 0, 400, 800 and 1200.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE TTABLE = 'sales'")), 4);
    // The inner query lists the groups that break a rule: rows of more than one company, or a
    // number of main rows other than one. The result must be zero, which finds a part filed under
    // a neighbour's group even when the totals are right.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM (SELECT TGROUP FROM TRASH GROUP BY TGROUP HAVING "
                                       "COUNT(DISTINCT RID) <> 1 OR SUM(CASE WHEN TMAIN = '1' THEN 1 ELSE 0 END) <> 1) g")),
             0);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE DUSER <> 'ADMINISTRATOR' OR DTIME <> ?"),
                   {kMomentText}),
             0);
    // Gives the group of a company by its main row, or an empty text when the company is not in
    // the trash.
    auto groupOf = [&env](const QString &id) {
        const auto rows = env.rows(QStringLiteral("SELECT TGROUP FROM TRASH WHERE RID = ? AND TMAIN = '1'"), {id});
        return rows.isEmpty() ? QString() : rows.first().value(0).toString();
    };
    // Three rows: the company, its contact and its sales row. A company without a sale would have
    // two.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE TGROUP = ?"), {groupOf(QStringLiteral("04-801"))}), 3);

    QVERIFY(RestoreGroup(groupOf(QStringLiteral("04-801"))));
    QVERIFY(RestoreGroup(groupOf(last)));
    QCOMPARE(RowsOf(env, QStringLiteral("COMPANY"), QStringLiteral("04-801")), company);
    QCOMPARE(RowsOf(env, QStringLiteral("sales"), QStringLiteral("04-801")), sale);
    QCOMPARE(RowsOf(env, QStringLiteral("CONTACTS"), QStringLiteral("04-801")), contact);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE ID = ?"), {last}), 1);
    // The untouched 05-1 and the two restored companies. In the trash 1201 main rows are left, so
    // a restore takes its own group and no other.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM COMPANY")), 3);
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE TMAIN = '1'")), companies - 2);
}

void tst_safety::statements_preparedAgainOnANewConnection()
{
    TestEnv env;
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-1"), QStringLiteral("ACME"));
    const QString sql = QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?");
    // Returns the error, a mark for "no row" or the name, all as text. A comparison that fails
    // then shows which of the three it was.
    auto name = [&sql] {
        QSqlRecord r;
        bool found = false;
        const SqlStatus s = ReadFirstRow(sql, {QStringLiteral("04-1")}, &r, &found);
        return !s ? s.error : found ? r.value(0).toString() : QStringLiteral("<none>");
    };
    // Gives the number of changed rows as text, or the error. A statement that ran without
    // matching its row gives "0" and fails the comparison with "1".
    auto rename = [](const QString &to) {
        int changed = 0;
        const SqlStatus s = Exec(QStringLiteral("UPDATE COMPANY SET CNAME = ? WHERE ID = ?"), {to, QStringLiteral("04-1")},
                                 &changed);
        return s ? QString::number(changed) : s.error;
    };
    QCOMPARE(name(), QStringLiteral("ACME"));
    QCOMPARE(rename(QStringLiteral("ACME 2")), QStringLiteral("1"));
    QCOMPARE(name(), QStringLiteral("ACME 2"));
    // The SELECT and the UPDATE above are two different texts and both must have been kept. The
    // check is "at least two", since other statements may have been kept on this connection before
    // them.
    QVERIFY(StatementCache::size(DbConnectionName) >= 2);

    // The same statement lent twice at once: the second is a query of its own.
    {
        // The leases are made from left to right: the first takes the kept query, and the second,
        // finding it lent, gets a query that is not kept. Both stay alive through the loop, where
        // each binds and reads by itself, so a shared query would show as a disturbed result.
        StatementLease first(DbConnection(), sql), second(DbConnection(), sql);
        QVERIFY(first && second);
        QVERIFY(first.kept());
        QVERIFY(!second.kept());
        for (StatementLease *q : {&first, &second}) {
            (*q)->bindValue(0, QStringLiteral("04-1"));
            QVERIFY((*q)->exec());
            QVERIFY((*q)->next());
            QCOMPARE((*q)->value(0).toString(), QStringLiteral("ACME 2"));
        }
    }

    // The database closed and opened again: nothing prepared before is kept.
    CloseDatabase();
    QCOMPARE(StatementCache::size(DbConnectionName), 0);
    // With the database closed the read fails with a message: it neither opens the database by
    // itself nor uses a query prepared on the old connection.
    QCOMPARE(name(), QStringLiteral("The database is not open."));
    QVERIFY(OpenDatabase());
    QCOMPARE(name(), QStringLiteral("ACME 2"));
    QCOMPARE(rename(QStringLiteral("ACME 3")), QStringLiteral("1"));

    // Many statements: the least recently used go, the set stays small.
    for (int i = 0; i < StatementCache::Capacity + 10; ++i)
        QVERIFY(Exec(QStringLiteral("SELECT %1 FROM COMPANY WHERE ID = ?").arg(i), {QStringLiteral("04-1")}));
    // Each pass used a different number in the text, so each was a statement of its own, ten more
    // than the set holds. The size must end at exactly the capacity, and the read after it works
    // although its statement may have been pushed out.
    QCOMPARE(StatementCache::size(DbConnectionName), StatementCache::Capacity);
    QCOMPARE(name(), QStringLiteral("ACME 3"));

    if (TestEnv::current() == TestEnv::Backend::Server) {
        // The server ends the shared connection: the next read runs on a new
        // connection with its statement prepared there, and so does the
        // change after it.
        QSqlRecord pid;
        bool found = false;
        // Asks the server for the process behind the shared connection itself, which is why it
        // goes through ReadFirstRow and not through a connection of the test's own.
        QVERIFY(ReadFirstRow(QStringLiteral("SELECT pg_backend_pid()"), {}, &pid, &found) && found);
        // A second connection gives the order, so it comes from outside the one it ends and can
        // report whether it worked.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(DbConnectionName, QStringLiteral("Terminator"));
        QVERIFY(other.open());
        {
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
        }
        other.close();
        // Qt keeps a connection in use as long as a query or a QSqlDatabase object refers to it.
        // The query is gone with its block and this handle is emptied, so the connection can be
        // removed by name.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("Terminator"));
        // The server answers as soon as the signal is sent, before the other process has ended, so
        // the test gives it a moment. Without the wait the next read might still run on the old
        // connection.
        QTest::qWait(200);
        QCOMPARE(name(), QStringLiteral("ACME 3"));
        QCOMPARE(rename(QStringLiteral("ACME 4")), QStringLiteral("1"));
        QCOMPARE(name(), QStringLiteral("ACME 4"));
    }
}

void tst_safety::history_saveFromEachScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    // The tables in the order their lines are written. A sale for a new client stores the sales
    // row and then the company, so it keeps two lines where the company screen keeps one.
    QTest::addColumn<QStringList>("made");
    QTest::newRow("Company Information") << "lead"
                                         << "Company Information" << QStringList{"COMPANY"};
    QTest::newRow("Company Sales Information") << "sale"
                                               << "Company Sales Information" << QStringList{"sales", "COMPANY"};
}

void tst_safety::history_saveFromEachScreen()
{
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(QStringList, made);
    TestEnv env;
    SetClock(kMoment);
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    RecordScreen *record = OpenNewRecord(screen);
    const ChangedField f = FieldOf(screen);
    Ctl<QLineEdit>(record, "txtCNAME")->setText(QStringLiteral("ACME"));
    Ctl<QLineEdit>(record, f.control)->setText(QStringLiteral("FIRST"));
    // A record that has not been stored has no history to show, so the button comes on only after
    // the save.
    QVERIFY(!Ctl<QPushButton>(record, "cmdHistory")->isEnabled());
    Press(env, record);
    // A new record: one line a row stored whole.
    QList<Line> expected;
    for (const QString &table : made)
        expected.append({table, WholeRow, "", "", "ADMINISTRATOR", title});
    QCOMPARE(Lines(env), expected);
    QCOMPARE(env.value(QStringLiteral("SELECT HTIME FROM HISTORY")).toString(), kMomentText);
    QCOMPARE(env.value(QStringLiteral("SELECT RID FROM HISTORY")).toString(),
             Ctl<QLabel>(record, "lblID")->text());
    QVERIFY(Ctl<QPushButton>(record, "cmdHistory")->isEnabled());

    // An update that changes nothing keeps no line.
    Press(env, record);
    // The press before this one unlocked the record, and the History button is off while it is
    // being edited.
    QVERIFY(!Ctl<QPushButton>(record, "cmdHistory")->isEnabled());
    Press(env, record);
    // The update stored nothing new, so the count stays at one for the company screen and two for
    // the sale.
    QCOMPARE(Lines(env).size(), made.size());

    // One changed field, one line.
    Press(env, record);
    Ctl<QLineEdit>(record, f.control)->setText(QStringLiteral("SECOND"));
    Press(env, record);
    QCOMPARE(Lines(env, int(made.size())), (QList<Line>{{f.table, f.column, "FIRST", "SECOND", "ADMINISTRATOR", title}}));
}

void tst_safety::history_putBackAndReport()
{
    TestEnv env;
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    QString id;
    // Leaves the record open on SECOND with two lines behind it: the whole record, and CIND from
    // FIRST to SECOND.
    RecordScreen *record = SavedAndUpdated(env, QStringLiteral("lead"), &id);
    QTest::mouseClick(Ctl<QPushButton>(record, "cmdHistory"), Qt::LeftButton);
    Settle();
    auto *history = qobject_cast<frmHistory *>(FindWindow("frmHistory"));
    QVERIFY(history);
    QVERIFY(!main->isEnabled());
    QCOMPARE(history->windowTitle(), QStringLiteral("History of ACME"));
    // Newest first: the update's line, then the new record's.
    QCOMPARE(Column(history, 4), (QStringList{"CIND", "(whole record)"}));
    // Column 4 of the history grid holds the field, 5 the old value and 6 the new one. A
    // whole-record line has no old value, so its cell is empty.
    QCOMPARE(Column(history, 5), (QStringList{"FIRST", ""}));

    Grid(history)->setCurrentIndex(Grid(history)->model()->index(0, 4));
    env.answers = {MsgResult::Yes};
    Ctl<QPushButton>(history, "cmdPutBack")->click();
    QCOMPARE(env.texts(),
             (QStringList{"Put back the old value of CIND, \"FIRST\"?", "The old value of CIND is put back."}));
    QCOMPARE(env.value(QStringLiteral("SELECT CIND FROM COMPANY WHERE ID = ?"), {id}).toString(),
             QStringLiteral("FIRST"));
    // The put-back is an edit with its own line, and the record shows it.
    QCOMPARE(Lines(env).last(), (Line{"COMPANY", "CIND", "SECOND", "FIRST", "ADMINISTRATOR", ChangeSource::PutBack}));
    // The put-back adds a line and removes none, so the history grows from two lines to three.
    QCOMPARE(Column(history, 4), (QStringList{"CIND", "CIND", "(whole record)"}));
    QCOMPARE(Ctl<QLineEdit>(record, "txtCIND")->text(), QStringLiteral("FIRST"));

    // A whole record's line has no old value to put back.
    env.messages.clear();
    Grid(history)->setCurrentIndex(Grid(history)->model()->index(2, 0));
    Ctl<QPushButton>(history, "cmdPutBack")->click();
    QCOMPARE(env.texts(), QStringList{"This line is a whole record stored; choose the line of one field."});

    // A long history is read from its newest lines a page at a time, the
    // older ones as the grid scrolls to them, in the same order.
    const int more = 300;
    // The added lines are dated before all the others, so they follow the three lines already
    // there. Line i has the old value i, which gives the order away: grid row 3 must show 299 and
    // row 302, the last, must show 0.
    for (int i = 0; i < more; ++i)
        env.exec(QStringLiteral("INSERT INTO HISTORY (HTABLE, RID, HFIELD, HOLD, HNEW, HUSER, HTIME, HSOURCE, HSAVE) "
                                "VALUES ('COMPANY', ?, 'CTEL', ?, ?, 'ADMINISTRATOR', '2000-01-01 00:00:00', 'OLD', ?)"),
                 {id, QString::number(i), QString::number(i + 1), QStringLiteral("k%1").arg(i)});
    // The lines were inserted behind the window's back by plain SQL, so it has to read them again.
    history->LoadGrid();
    QAbstractItemModel *lines = Grid(history)->model();
    // 303 lines are stored but fewer than 300 are loaded, which shows that the window did not read
    // the whole history at once.
    QVERIFY(lines->rowCount() < more);
    QCOMPARE(lines->index(2, 4).data().toString(), QStringLiteral("(whole record)"));
    QTest::keyClick(Grid(history), Qt::Key_End, Qt::ControlModifier);
    // Each Ctrl+End goes to the last row loaded so far, and the scrolling makes the model fetch
    // the next page. It is repeated until the model has nothing more to give.
    while (lines->canFetchMore({})) {
        QTest::keyClick(Grid(history), Qt::Key_End, Qt::ControlModifier);
        Settle();
    }
    QCOMPARE(lines->rowCount(), more + 3);
    // Lines of one time in the order they were written, newest first.
    for (int row = 3; row < more + 3; ++row)
        QCOMPARE(lines->index(row, 5).data().toString(), QString::number(more + 2 - row));
    // The last page may have been fetched after the final jump in the loop, so one more key press
    // is needed to reach the true last row, 302 when counted from zero.
    QTest::keyClick(Grid(history), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(Grid(history)->currentIndex().row(), more + 2);

    Ctl<QPushButton>(history, "cmdPrint")->click();
    QCOMPARE(env.reports.size(), 1);
    QVERIFY(env.reports.first().ReportFileName.endsWith(QStringLiteral("/history.rpt")));
    // The report is narrowed by the record's ID alone, so it prints the history of this record and
    // not the table.
    QCOMPARE(env.reports.first().SelectionFormula, QStringLiteral("{history.rid} = '%1'").arg(id));
    Ctl<QPushButton>(history, "cmdClose")->click();
    Settle();
    QVERIFY(main->isEnabled());

    // A history that cannot be read says so and shows no lines.
    env.exec(QStringLiteral("ALTER TABLE HISTORY RENAME TO HISTORY_GONE"));
    env.messages.clear();
    QTest::mouseClick(Ctl<QPushButton>(record, "cmdHistory"), Qt::LeftButton);
    Settle();
    history = qobject_cast<frmHistory *>(FindWindow("frmHistory"));
    QVERIFY(history);
    QVERIFY(!env.texts().isEmpty());
    // The beginning of the message is fixed and is all that is compared; what follows may depend
    // on the database's own wording. The window still opens, without lines, and can be closed as
    // usual.
    QVERIFY(env.texts().first().startsWith(QStringLiteral("The history cannot be read from the database.")));
    QCOMPARE(Grid(history)->model()->rowCount(), 0);
    Ctl<QPushButton>(history, "cmdClose")->click();
    Settle();
    env.exec(QStringLiteral("ALTER TABLE HISTORY_GONE RENAME TO HISTORY"));
}

// Saves of one record in one second (a fixed clock), each a transaction of
// its own; the lines they kept, newest first, as the History window lists
// them (the field's new values).
QStringList SavesInOneSecond(TestEnv &env, const QString &id, const QStringList &values)
{
    for (const QString &value : values) {
        ChangeScope scope(QStringLiteral("Company Information"));
        Transaction tx;
        // The three steps run in order and stop at the first failure. The text returned then
        // cannot match any expected list, so the caller's comparison fails and shows why.
        if (!tx.status() || !ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {id}, {{"CTEL", value}}) ||
            !tx.commit())
            return {QStringLiteral("<not saved>")};
    }
    // The window is a local object filled directly and not through the record screen, so nothing
    // closes it by its button. That is why the main window is enabled again by hand after it has
    // been filled.
    frmHistory window;
    window.displaydata(id, QStringLiteral("ACME"), {});
    SetMainWindowEnabled(true);
    env.messages.clear();
    return Column(&window, 6);
}

// Lines of one second come newest first in the order they were written,
// even when a line has been changed since (a merge moves a record's lines
// to the company kept, which on a server gives each a new place), in the
// window, in the newest line that Undo Last Save names, and in a save's
// lines.
void tst_safety::history_sameTimeInWrittenOrder()
{
    TestEnv env;
    // With the clock standing still all the lines get the same time, so time alone cannot put them
    // in order.
    SetClock(kMoment);
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CTEL) VALUES ('04-1', 'ACME', '0')"));
    QCOMPARE(SavesInOneSecond(env, QStringLiteral("04-1"), {"1", "2", "3"}), (QStringList{"3", "2", "1"}));
    // The values stay the same, but a PostgreSQL server writes a new version of each updated row,
    // often in another place. Moving '1' and '2', and then '1' once more, leaves an order of
    // storage unlike the order of writing, while the expected result stays 4, 3, 2, 1.
    env.exec(QStringLiteral("UPDATE HISTORY SET HUSER = HUSER WHERE HNEW IN ('1', '2')"));
    env.exec(QStringLiteral("UPDATE HISTORY SET HUSER = HUSER WHERE HNEW = '1'"));
    QCOMPARE(SavesInOneSecond(env, QStringLiteral("04-1"), {"4"}), (QStringList{"4", "3", "2", "1"}));
    HistoryLine newest;
    bool found = false;
    QVERIFY(ReadNewestLine(QStringLiteral("COMPANY"), QStringLiteral("04-1"), QStringLiteral("CTEL"), &newest, &found));
    QVERIFY(found);
    QCOMPARE(newest.newValue, QStringLiteral("4"));

    // The lines of one save, first to last, though the first was moved.
    {
        // The second argument is the key under which the lines of this save are kept, and
        // ReadChangeLines below finds them by it. One call that changes three columns writes three
        // lines, in the order the columns are given.
        ChangeScope scope(QStringLiteral("Company Information"), QStringLiteral("ONE SAVE"));
        Transaction tx;
        QVERIFY(ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-1")},
                                 {{"CNAME", "ACME 2"}, {"CTEL", "5"}, {"CFAX", "6"}}));
        QVERIFY(tx.commit());
    }
    env.exec(QStringLiteral("UPDATE HISTORY SET HUSER = HUSER WHERE HFIELD = 'CNAME'"));
    QList<HistoryLine> lines;
    QVERIFY(ReadChangeLines(QStringLiteral("04-1"), QStringLiteral("ONE SAVE"), &lines));
    QStringList fields;
    for (const HistoryLine &l : lines)
        fields << l.field;
    // Here the order is first to last, the reverse of the window. CNAME was touched after the save
    // and must still come first.
    QCOMPARE(fields, (QStringList{"CNAME", "CTEL", "CFAX"}));
}

// A server database whose history was made before its lines had a number
// of their own gets the number and its index when it is opened: the lines
// stored before keep their order, and the new ones follow them.
void tst_safety::history_lineKeyGivenToOlderServer()
{
    if (!OnServer())
        QSKIP("a file's history is ordered by its row IDs, as it has always been");
    TestEnv env;
    SetClock(kMoment);
    Session().CurrentUser = QStringLiteral("ADMINISTRATOR");
    // Turns the new table back into the older form: without the line number, and with the former
    // index. The index is dropped first, because PostgreSQL drops an index along with a column it
    // covers, and the separate DROP INDEX would then fail.
    env.exec(QStringLiteral("DROP INDEX history_lines"));
    env.exec(QStringLiteral("ALTER TABLE history DROP COLUMN hline"));
    env.exec(QStringLiteral("CREATE INDEX history_rid ON history (rid, htime)"));
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CTEL) VALUES ('04-1', 'ACME', '0')"));
    // The lines written by the program as it was, by the statements of
    // today's, which name no line number.
    {
        ChangeScope scope(QStringLiteral("Company Information"));
        for (const char *value : {"1", "2", "3"}) {
            Transaction tx;
            QVERIFY(ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-1")},
                                     {{"CTEL", QString::fromLatin1(value)}}));
            QVERIFY(tx.commit());
        }
    }
    // The change to the newer form happens while the database is opened, so it has to be closed
    // and opened again for the old table to be noticed.
    CloseDatabase();
    QVERIFY(OpenDatabase());
    // Names are given in small letters, the form in which the server's catalogue keeps unquoted
    // names.
    auto indexed = [&env](const char *index) {
        return Count(env, QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = ?"), {QString::fromLatin1(index)});
    };
    QCOMPARE(indexed("history_lines"), 1);
    QCOMPARE(indexed("history_rid"), 0);
    // The three lines written before the number existed must have received one too; a line without
    // a number would have no place in the order.
    QCOMPARE(Count(env, QStringLiteral("SELECT count(*) FROM history WHERE hline IS NULL")), 0);
    QCOMPARE(SavesInOneSecond(env, QStringLiteral("04-1"), {"4"}), (QStringList{"4", "3", "2", "1"}));
    // Opened once more, it stays as it is.
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QCOMPARE(indexed("history_lines"), 1);
    // Three old lines and the one saved since, each with a number of its own, so opening the
    // database again gave no number twice.
    QCOMPARE(Count(env, QStringLiteral("SELECT count(DISTINCT hline) FROM history")), 4);
}

void tst_safety::undo_lastSave_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("Company Information") << "lead";
    QTest::newRow("Company Sales Information") << "sale";
}

void tst_safety::undo_lastSave()
{
    QFETCH(QString, screen);
    TestEnv env;
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    QString id;
    RecordScreen *record = SavedAndUpdated(env, screen, &id);
    const ChangedField f = FieldOf(screen);
    // Reads the changed field straight from the table, so a check does not depend on what the
    // screen shows.
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(f.column, f.table);
    auto *undo = Ctl<QAction>(main, "mnuUndoSave");
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

    // By its shortcut, the fields locked: the update is undone.
    QTest::keyClick(Ctl<QPushButton>(record, "cmdSave"), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    QCOMPARE(env.texts(), QStringList{"The last save is undone."});
    QCOMPARE(env.value(read, {id}).toString(), QStringLiteral("FIRST"));
    QCOMPARE(Ctl<QLineEdit>(record, f.control)->text(), QStringLiteral("FIRST"));
    // The undo is recorded as a change of its own, with the two values swapped. The line of the
    // save it undid stays in the history.
    QCOMPARE(Lines(env).last(), (Line{f.table, f.column, "SECOND", "FIRST", "ADMINISTRATOR", ChangeSource::UndoSave}));
    env.messages.clear();
    undo->trigger();
    // Undo reaches back one save and no further: the save that first stored the record is still
    // there, but it is not offered.
    QCOMPARE(env.texts(), QStringList{"There is no save in this window to undo."});

    // Another user changes the field since the save: the undo is refused and
    // names the field and the user.
    Press(env, record);
    Ctl<QLineEdit>(record, f.control)->setText(QStringLiteral("THIRD"));
    Press(env, record);
    {
        // The change is made on a connection of its own, past the program, so the open screen
        // learns nothing of it. The block releases the query and the connection object before the
        // name is removed.
        QSqlDatabase second = QSqlDatabase::cloneDatabase(DbConnection(), QStringLiteral("Second"));
        QVERIFY(second.open());
        QSqlQuery q(second);
        QVERIFY(q.prepare(QStringLiteral("UPDATE %1 SET %2 = 'MARIA WAS HERE' WHERE ID = ?").arg(f.table, f.column)));
        q.addBindValue(id);
        QVERIFY(q.exec());
        // The history line has to be written by hand as well, since the refusal names MARIA and
        // only this line connects her with the field. Its far-off date makes it the newest one.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO HISTORY (HTABLE, RID, HFIELD, HOLD, HNEW, HUSER, HTIME, "
                                         "HSOURCE, HSAVE) VALUES (?, ?, ?, 'THIRD', 'MARIA WAS HERE', 'MARIA', "
                                         "'2099-01-01 00:00:00', 'Company Information', 'other')")));
        q.addBindValue(f.table);
        q.addBindValue(id);
        q.addBindValue(f.column);
        QVERIFY(q.exec());
        second.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Second"));
    // Counted after MARIA's line and before the undo, to show that a refused undo adds no line.
    const int lines = int(Lines(env).size());
    env.messages.clear();
    undo->trigger();
    QCOMPARE(env.texts(),
             QStringList{"The last save cannot be undone: " + f.column + " has been changed since by MARIA."});
    QCOMPARE(env.value(read, {id}).toString(), QStringLiteral("MARIA WAS HERE"));
    QCOMPARE(Lines(env).size(), lines);
}

void tst_safety::tables_addedToOlderDatabase()
{
    TestEnv env;
    for (const char *t : {"TRASH", "HISTORY", "IMPORTS"})
        env.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
    // Missing tables are made when the database is opened, so it is closed first and opened again
    // without them.
    CloseDatabase();
    QVERIFY(OpenDatabase());
    for (const char *t : {"TRASH", "HISTORY", "IMPORTS"})
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0);
    // An empty table with the right name would pass the counts above. Moving a real row shows that
    // the new TRASH table also has the columns a delete fills.
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-1"), QStringLiteral("ACME"));
    Transaction tx;
    QVERIFY(TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-1")}));
    QVERIFY(tx.commit());
}

// A save reads the row it changes, then writes it, in one transaction.
// Another copy that writes to the database in between waits for the save, or
// the save waits for it: neither is refused with "database is locked".
void tst_safety::history_saveWhileAnotherCopyWrites()
{
    TestEnv env;
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-1"), QStringLiteral("ACME"));
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-2"), QStringLiteral("BETA"));
    {
        ChangeScope scope(QStringLiteral("Company Information"));
        Transaction tx;
        QVERIFY(tx.status());
        QSqlRecord row;
        bool found = false;
        // The transaction starts as a reader on purpose. SQLite may refuse such a transaction at
        // once, without waiting, when it wants to write after another connection has written, and
        // this is the case the test guards.
        QVERIFY(ReadFirstRow(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = ?"), {QStringLiteral("04-1")}, &row,
                             &found));
        // The other copy, on a connection and a thread of its own.
        auto other = std::async(std::launch::async, [] {
            // Runs on the second thread. The errors are returned as text and checked by the main
            // thread.
            QString error;
            {
                // The connection is cloned by name, since a Qt connection may be used only in the
                // thread that made it, and the main thread's object must not be touched here. The
                // inner block ends the query and the handle before removeDatabase is called.
                QSqlDatabase second = QSqlDatabase::cloneDatabase(DbConnectionName, QStringLiteral("Second"));
                if (!second.open())
                    return second.lastError().text();
                QSqlQuery q(second);
                if (!q.exec(QStringLiteral("UPDATE COMPANY SET CSCN = 'OTHER COPY' WHERE ID = '04-2'")))
                    error = q.lastError().text();
                second.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("Second"));
            return error;
        });
        // Give the other copy time to write first, where it can.
        other.wait_for(std::chrono::milliseconds(500));
        bool changed = false;
        // The save changes 04-1 while the other copy changes 04-2. A server locks the two rows
        // separately, but an SQLite file has one writer at a time, so there one of the two has to
        // wait.
        const SqlStatus save = ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"),
                                                {QStringLiteral("04-1")}, {{QStringLiteral("CSCN"), "CALLED"}}, &changed);
        QVERIFY2(save, qPrintable(save.error));
        QVERIFY(changed);
        const SqlStatus committed = tx.commit();
        QVERIFY2(committed, qPrintable(committed.error));
        // The result is fetched after the commit. The other copy may be waiting for this
        // transaction to end, and asking for its result earlier would make each side wait for the
        // other.
        const QString otherError = other.get();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    }
    QCOMPARE(env.value(QStringLiteral("SELECT CSCN FROM COMPANY WHERE ID = ?"), {QStringLiteral("04-1")}).toString(),
             QStringLiteral("CALLED"));
    QCOMPARE(env.value(QStringLiteral("SELECT CSCN FROM COMPANY WHERE ID = ?"), {QStringLiteral("04-2")}).toString(),
             QStringLiteral("OTHER COPY"));
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM HISTORY WHERE RID = '04-1' AND HNEW = 'CALLED'")), 1);
}

void tst_safety::history_saveWaitsForAnotherCopysWrite_data()
{
    // How long the other copy holds its write, in ms; on a file, a hold past
    // the wait's limit (5 s) fails the save with "database is locked", and
    // only then.
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a moment") << 300 << true;
    // The hold lasts 600 ms longer than the limit, so the save gives up while the lock is still
    // held.
    QTest::newRow("past the limit") << 5600 << false;
}

void tst_safety::history_saveWaitsForAnotherCopysWrite()
{
    QFETCH(int, holdMs);
    QFETCH(bool, saved);
    if (!saved)
        SQLITE_ONLY("a server's writer waits for a row's lock as long as it is held");
    TestEnv env;
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-1"), QStringLiteral("ACME"));
    // Tells the main thread when the other copy has its write in hand. Without it the save might
    // get there first and would not have to wait at all.
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    // The other copy, on a connection and a thread of its own: it changes the
    // row the save will change and keeps its transaction open a while.
    auto other = std::async(std::launch::async, [&holding, holdMs] {
        QString error;
        {
            QSqlDatabase second = QSqlDatabase::cloneDatabase(DbConnectionName, QStringLiteral("Second"));
            if (second.open()) {
                const Backend &backend = BackendOf(second);
                QSqlError began = backend.beginTransaction(second);
                QSqlQuery q(second);
                if (began.type() != QSqlError::NoError)
                    error = began.text();
                else if (!q.exec(QStringLiteral("UPDATE COMPANY SET CSCN = 'OTHER COPY' WHERE ID = '04-1'")))
                    error = q.lastError().text();
                // Set whether the update worked or not, since the main thread waits for it without
                // a limit. Each path sets it just once, as a promise throws on a second value.
                holding.set_value();
                QThread::msleep(ulong(holdMs));
                if (error.isEmpty() && !second.commit())
                    error = second.lastError().text();
                second.close();
            } else {
                error = second.lastError().text();
                holding.set_value();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("Second"));
        return error;
    });
    // The timer starts only after this wait, so the measured time is the time the save spent and
    // not the start of the other thread.
    held.wait();
    QElapsedTimer waited;
    waited.start();
    SqlStatus save;
    {
        ChangeScope scope(QStringLiteral("Company Information"));
        Transaction tx;
        // The wait may already fail when the transaction begins, so its status counts as the first
        // result of the save. Each later step runs only if the one before it worked, and the first
        // error is the one kept.
        save = tx.status();
        bool changed = false;
        if (save)
            save = ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-1")},
                                    {{QStringLiteral("CSCN"), "CALLED"}}, &changed);
        if (save)
            save = tx.commit();
        // A save that succeeded must also report a change; for one that failed the flag means
        // nothing and is not looked at.
        QVERIFY(!save || changed);
    }
    // Taken before the other copy's result is fetched, because that call may wait for the rest of
    // its hold: with 5600 ms and a limit of 5 s, about 600 ms more. It also ensures that the reads
    // below come after the other copy's commit.
    const qint64 elapsed = waited.elapsed();
    const QString otherError = other.get();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));

    const int calledLines = Count(env, QStringLiteral("SELECT COUNT(*) FROM HISTORY WHERE RID = '04-1' AND "
                                                      "HFIELD = 'CSCN' AND HNEW = 'CALLED'"));
    const QString stored =
        env.value(QStringLiteral("SELECT CSCN FROM COMPANY WHERE ID = ?"), {QStringLiteral("04-1")}).toString();
    if (saved) {
        // The save waited for the other copy's commit and came after it:
        // both changes are kept, its history line from the other's value.
        QVERIFY2(save, qPrintable(save.error));
        QCOMPARE(stored, QStringLiteral("CALLED"));
        QCOMPARE(calledLines, 1);
        // The old value in the line is the other copy's and not the one the test stored at first.
        // So the save read the row after its wait, and its history matches what it replaced.
        QCOMPARE(env.value(QStringLiteral("SELECT HOLD FROM HISTORY WHERE RID = '04-1' AND HNEW = 'CALLED'")).toString(),
                 QStringLiteral("OTHER COPY"));
    } else {
        // Told only once the whole wait is over; nothing of it is stored.
        QVERIFY(!save);
        QVERIFY2(save.error.contains(QLatin1String("locked")), qPrintable(save.error));
        // Allows 100 ms below the 5 s limit for inexact timers. An error that came at once would
        // be far below it.
        QVERIFY2(elapsed >= 4900, qPrintable(QString::number(elapsed)));
        QCOMPARE(stored, QStringLiteral("OTHER COPY"));
        QCOMPARE(calledLines, 0);
    }
}

void tst_safety::import_undoWithOneChanged_data()
{
    QTest::addColumn<QString>("how");
    // The imported companies that must remain. The same list is checked against the sales table,
    // because BETA is the one import with a sales row.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("window, keep changed") << "keep" << QStringList{"BETA"};
    QTest::newRow("window, take changed") << "take" << QStringList{};
    QTest::newRow("command line") << "command" << QStringList{"BETA"};
}

void tst_safety::import_undoWithOneChanged()
{
    QFETCH(QString, how);
    QFETCH(QStringList, left);
    TestEnv env;
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    // A company stored before the import, which no form of the undo may take.
    AddFullRow(env, QStringLiteral("COMPANY"), QStringLiteral("04-9"), QStringLiteral("OLDER"));
    const QString in = env.dir.filePath(QStringLiteral("accounts.csv"));
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three companies, of which BETA alone is a client and so gets a sales row too. BETA is
        // also the one changed later, so keeping or taking it must carry its sales row along.
        f.write("Company Name,Account Type\nALPHA,LEAD\nBETA,CLIENT\nGAMMA,PROSPECT\n");
    }
    ProgramRun r = RunVantora({"--app-dir", env.folder(), "--import-companies", in});
    QCOMPARE(r.code, 0);
    // The second line of the output reads "import KEY (vantora --undo-import KEY ...", and its
    // second word is the key. The next check builds the whole line from that key again, so a wrong
    // cut would show.
    const QString key = r.out.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char(' '), 1, 1);
    QCOMPARE(r.out.section(QLatin1Char('\n'), 1, 1),
             QStringLiteral("import %1 (vantora --undo-import %1 takes it out again)").arg(key));
    // The batch, and a line for each row it stored.
    const auto batch = env.rows(QStringLiteral("SELECT IFILE, IROWS, ISKIPPED, IUNDONE FROM IMPORTS"));
    QCOMPARE(batch.size(), 1);
    QCOMPARE(batch.first().value(0).toString(), QStringLiteral("accounts.csv"));
    QCOMPARE(batch.first().value(1).toString(), QStringLiteral("3"));
    QCOMPARE(batch.first().value(2).toString(), QStringLiteral("0"));
    // Four lines for three imported rows: one for each company and one for BETA's sales row. They
    // all carry the import's key, which ties them to the batch.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM HISTORY WHERE HSAVE = ? AND HSOURCE = ? AND HFIELD = ?"),
                   {key, ChangeSource::Import, WholeRow}),
             4);

    // BETA is changed after the import.
    {
        // The change is made as MARIA without a sign-in, so the session's user is set by hand and
        // cleared again before the undo begins.
        Session().CurrentUser = QStringLiteral("MARIA");
        ChangeScope scope(QStringLiteral("Company Information"));
        Transaction tx;
        QVERIFY(ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("CNAME = ?"), {QStringLiteral("BETA")},
                                 {{"CTEL", QStringLiteral("02-999")}}));
        QVERIFY(tx.commit());
        Session().CurrentUser.clear();
    }

    if (how == QLatin1String("command")) {
        // The command line has no one to ask and keeps what was changed. A second run with the
        // same key moves nothing more, ends with code 1 and gives its reason on the error output.
        r = RunVantora({"--app-dir", env.folder(), "--undo-import", key});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("2 companies moved to the trash, 1 changed since the import kept"));
        r = RunVantora({"--app-dir", env.folder(), "--undo-import", key});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("undone already")), qPrintable(r.err));
    } else {
        mdiMain *main = SignIn(env);
        auto *w = qobject_cast<frmImports *>(OpenFromMenu(main, "mnuImports", "frmImports"));
        QVERIFY(w);
        QCOMPARE(Column(w, 1), QStringList{"accounts.csv"});
        Grid(w)->setCurrentIndex(Grid(w)->model()->index(0, 0));
        // The first answer is for the question about the changed company, where No keeps it and
        // Yes takes it. The second is for the message with the result.
        env.answers = {how == QLatin1String("keep") ? MsgResult::No : MsgResult::Yes, MsgResult::Ok};
        Ctl<QPushButton>(w, "cmdUndo")->click();
        QCOMPARE(env.messages.size(), 2);
        QCOMPARE(env.messages.first().text, QStringLiteral("1 of the 3 companies imported from accounts.csv have been "
                                                           "changed since:\n\nBETA\n\nTake them out too?\n\nYes "
                                                           "takes them out with the others, No keeps them."));
        QCOMPARE(env.messages.at(1).text, how == QLatin1String("keep")
                                              ? QStringLiteral("2 companies moved to the trash, 1 kept.")
                                              : QStringLiteral("3 companies moved to the trash, 0 kept."));
        // Column 5 is filled once the import has been undone. The batch stays in the list, and a
        // second undo of it is refused with a message.
        QVERIFY(!Column(w, 5).first().isEmpty());
        env.messages.clear();
        Ctl<QPushButton>(w, "cmdUndo")->click();
        QCOMPARE(env.texts(), QStringList{"This import was undone already."});
    }
    QStringList companies = left + QStringList{"OLDER"};
    // Names returns its list in order, so the expected one is sorted as well.
    companies.sort();
    QCOMPARE(Names(env, QStringLiteral("COMPANY")), companies);
    // A kept BETA keeps its sales row, and a taken BETA takes it along, so the sales table ends
    // with the same names as the list of what is left.
    QCOMPARE(Names(env, QStringLiteral("sales")), left);
    // What went is in the trash, and comes back from there.
    QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE TTABLE = 'COMPANY'")), 3 - int(left.size()));
}

void tst_safety::backup_holdsTrashAndHistory()
{
    SQLITE_ONLY("a server database is backed up with the server's own tools");
    TestEnv env;
    {
        // One transaction leaves a row in each table: the tracked add writes the history line, and
        // the delete the trash row. Since the delete writes no history, the copy must hold exactly
        // one of each.
        ChangeScope scope(QStringLiteral("Company Information"));
        Transaction tx;
        QVERIFY(AddTrackedRow(QStringLiteral("COMPANY"), {{"ID", "04-1"}, {"CNAME", "ACME"}}));
        QVERIFY(TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {QStringLiteral("04-1")}));
        QVERIFY(tx.commit());
    }
    const QString copy = env.dir.filePath(QStringLiteral("copy.mdb"));
    // The copy is made while the program's own connection to the database is open, and after the
    // commit, so both rows are due in it.
    QVERIFY(WriteBackupCopy(DatabaseFilePath(), copy));
    {
        // The copy is opened with a plain SQLite connection and not with OpenDatabase, which adds
        // missing tables and would hide that the copy lacks one.
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("BackupCheck"));
        b.setDatabaseName(copy);
        QVERIFY(b.open());
        QSqlQuery q(b);
        for (const char *t : {"TRASH", "HISTORY"}) {
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        // The query is finished before the connection closes, and both objects end with the block,
        // so the name can be removed afterwards.
        q.finish();
        b.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BackupCheck"));
}

// Creates the application and runs the class's slots, after initMain. The include below it is
// needed because a class with Q_OBJECT in a source file has its generated code compiled into that
// same file.
QTEST_MAIN(tst_safety)
#include "tst_safety.moc"
