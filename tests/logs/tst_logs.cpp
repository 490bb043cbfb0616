/*
 * Drives the log browser and the log viewer through their own widgets and checks the grid, the
 * messages, the requested reports and the log table behind them. A test creates a TestEnv, inserts
 * rows with addLog(), opens the browser, clicks buttons, and then compares what column() reads
 * from the grid with what stateOf() reads from the table. The clock is fixed in init(), which
 * decides what counts as today. Deleting means changing State from '1' to '0', so the tests count
 * rows as well as reading their state.
 */
#include "common/TestSupport.h"

#include "base/time/Clock.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "logs/frmLog.h"
#include "logs/frmLogViewer.h"
#include "session/mdiMain.h"

#include <QTest>

namespace {

// Today for these tests. The time matters too: a session started by a login shows up in the log as
// 14:30:15.
const QDateTime kNow(QDate(2004, 3, 3), QTime(14, 30, 15));
// Three weeks before kNow, so its rows may be deleted, while those of today are refused.
const QDate kPast(2004, 2, 11);

// The table holds dates as text such as 02/11/2004, and rows are found by comparing that text, so
// inserts and lookups must share this one format.
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// Inserts one log row. The defaults make a live row of a finished session, with State '1' and a
// logout time; a test overrides just what it is about.
void addLog(TestEnv &env, const QString &key, const QDate &date, const QString &login, const QString &user,
            const QString &state = QStringLiteral("1"), const QString &logout = QStringLiteral("17:00:00"),
            const QString &module = QStringLiteral("CLIENTS"))
{
    // The level and the empty remark are written into the statement, so the bound values skip
    // them: key, date, login, logout, user, module, state.
    env.exec(QStringLiteral("INSERT INTO log (%1, %2, Login, logout, %3, %4, module, State, "
                            "REMARKS) VALUES (?, ?, ?, ?, ?, 'ADMINISTRATOR', ?, ?, '')")
                 .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("Date")), Col(QStringLiteral("User")),
                      Col(QStringLiteral("Level"))),
             {key, day(date), login, logout, user, module, state});
}

// The grid's column as texts, top to bottom.
QStringList column(QTableView *grid, int c)
{
    QStringList out;
    // Reads the displayed text through the model, so it checks what a user would see and not the
    // stored values.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// Looks a row up by key and day together, because the same key may occur on more than one day, as
// in deleteOne_pastDay().
QString stateOf(TestEnv &env, const QString &key, const QDate &date)
{
    return env
        .value(QStringLiteral("SELECT State FROM log WHERE %1 = ? AND %2 = ?")
                   .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("Date"))),
               {key, day(date)})
        .toString();
}

// Opens the browser without a session, on a picked day.
frmLog *openBrowser(const QDate &date)
{
    frmLog *w = OpenInstance<frmLog>();
    w->show();
    // The date is set through the widget, as a user would do it, and the grid then lists that
    // day's rows.
    Ctl<QDateEdit>(w, "dtpDate")->setDate(date);
    return w;
}

// Makes a cell current, since cmdView and cmdDelete depend on the current cell: they go on from
// column 0, the log key, and turn down column 5.
void selectCell(frmLog *w, int row, int column)
{
    QTableView *grid = Ctl<QTableView>(w, "DataGrid1");
    grid->setCurrentIndex(grid->model()->index(row, column));
}

} // namespace

class tst_logs : public QObject
{
    Q_OBJECT
private slots:
    // Data in initTestCase_data() is global to the class: Qt Test repeats every test function, and
    // each of its own rows, for each row added here.
    void initTestCase_data() { AddBackendRows(); }
    // Runs before each test and data row, thus before the TestEnv is made and before any login
    // takes its time from the clock.
    void init() { SetClock(kNow); }
    void browser_todayFromMenu();
    void deleteOne_pastDay();
    void deleteAll_pastDay();
    void delete_refusesToday_data();
    void delete_refusesToday();
    void commands_wrongColumnAndEmptyGrid();
    void print_commands_data();
    void print_commands();
    void viewer_showsRow();
    void viewer_missingKeyKeepsPlaceholders();
};

// The one test here that logs in and opens the browser from the menu; the others use
// openBrowser(), which needs no session.
void tst_logs::browser_todayFromMenu()
{
    TestEnv env;
    // ANNA is inserted first but logged in later than BEN, so a grid in order of insertion would
    // fail the check below.
    addLog(env, QStringLiteral("000000002"), kNow.date(), QStringLiteral("10:15:00"), QStringLiteral("ANNA"));
    addLog(env, QStringLiteral("000000001"), kNow.date(), QStringLiteral("09:05:07"), QStringLiteral("BEN"));
    // A deleted row of today and, after it, a live row of another day: neither may appear in
    // today's list.
    addLog(env, QStringLiteral("000000003"), kNow.date(), QStringLiteral("08:00:00"), QStringLiteral("GONE"),
           QStringLiteral("0"));
    addLog(env, QStringLiteral("000000004"), kPast, QStringLiteral("08:00:00"), QStringLiteral("OLD"));
    // Logging in adds a row of its own to the log, which is why the grid has three rows and not
    // two.
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    Ctl<QAction>(main, "mnuLog")->trigger();
    Settle();
    auto *w = FindScreen<frmLog>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Vantora User Logs"));
    QCOMPARE(Ctl<QDateEdit>(w, "dtpDate")->date(), kNow.date());
    // The main window is disabled while the browser is open and comes back when it closes, which
    // is checked at the end.
    QVERIFY(!main->isEnabled());

    QTableView *grid = Ctl<QTableView>(w, "DataGrid1");
    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        captions << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"LOG KEY", "DATE", "USERNAME", "LOGIN TIME", "LOGOUT TIME", "ACCESSED FILES"}));
    // Today's live rows in login order, the current session with no logout.
    QCOMPARE(column(grid, 2), (QStringList{"BEN", "ANNA", "ADMINISTRATOR"}));
    QCOMPARE(column(grid, 3), (QStringList{"09:05:07", "10:15:00", "14:30:15"}));
    QCOMPARE(column(grid, 0).last(), Session().LogKey);
    QCOMPARE(column(grid, 4).last(), QString());
    // The session's row already names the browser, so the trail was written before the grid read
    // its rows.
    QCOMPARE(column(grid, 5).last(), QStringLiteral("SYSTEM LOGS"));

    // The trail and the remark of the session's row.
    const auto row =
        env.rows(QStringLiteral("SELECT module, REMARKS FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                 {Session().LogKey});
    QCOMPARE(row.first().value(0).toString(), QStringLiteral("SYSTEM LOGS"));
    QCOMPARE(row.first().value(1).toString(), QStringLiteral("SYSTEM LOGS"));

    // Another day lists its own rows.
    Ctl<QDateEdit>(w, "dtpDate")->setDate(kPast);
    QCOMPARE(column(grid, 2), QStringList{"OLD"});

    Ctl<QPushButton>(w, "cmdClose")->click();
    Settle();
    QVERIFY(main->isEnabled());
    QVERIFY(!FindScreen<frmLog>());
    QVERIFY(env.messages.isEmpty());
}

// Deletes one of two rows of a day, first answering No and then letting the deletion go through.
void tst_logs::deleteOne_pastDay()
{
    TestEnv env;
    addLog(env, QStringLiteral("000000011"), kPast, QStringLiteral("08:00:00"), QStringLiteral("ANNA"));
    addLog(env, QStringLiteral("000000012"), kPast, QStringLiteral("09:00:00"), QStringLiteral("BEN"));
    // The same key on another day is another row.
    addLog(env, QStringLiteral("000000012"), kPast.addDays(1), QStringLiteral("09:00:00"), QStringLiteral("BEN"));
    frmLog *w = openBrowser(kPast);

    // No keeps the row.
    selectCell(w, 1, 0);
    // Queues the reply to the next question. The later click has no queued reply, and there the
    // question counts as confirmed.
    env.answers = {MsgResult::No};
    Ctl<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(env.texts(), QStringList{"Delete selected log?"});
    QCOMPARE(stateOf(env, "000000012", kPast), QStringLiteral("1"));

    // Empties the record of messages, so that the next comparison covers the second attempt alone.
    env.messages.clear();
    selectCell(w, 1, 0);
    Ctl<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(env.texts(), (QStringList{"Delete selected log?", "Selected system log deleted!"}));
    QCOMPARE(env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(env.messages.first().buttons, MsgButtons::YesNo);
    QCOMPARE(env.messages.first().title, QStringLiteral("Kelvo System"));
    QCOMPARE(env.messages.last().title, QStringLiteral("Kelvo System"));
    QCOMPARE(column(Ctl<QTableView>(w, "DataGrid1"), 0), QStringList{"000000011"});
    // Marked, never removed; nothing else touched.
    QCOMPARE(stateOf(env, "000000012", kPast), QStringLiteral("0"));
    QCOMPARE(stateOf(env, "000000011", kPast), QStringLiteral("1"));
    QCOMPARE(stateOf(env, "000000012", kPast.addDays(1)), QStringLiteral("1"));
    // All three inserted rows are still in the table: two of the picked day, one of them marked,
    // and the one of the day after.
    QCOMPARE(env.value("SELECT COUNT(*) FROM log").toInt(), 3);

    // The deleted-logs report selects the marked row.
    Ctl<QPushButton>(w, "cmdViewDel")->click();
    QCOMPARE(env.reports.size(), 1);
    // Compared character by character, including the space at the end.
    QCOMPARE(env.reports.last().SelectionFormula, QStringLiteral("{log.state} = '0' "));
    QCOMPARE(
        env.value(QStringLiteral("SELECT %1 FROM log WHERE State = '0'").arg(Col(QStringLiteral("Key")))).toString(),
        QStringLiteral("000000012"));
}

// Deletes a whole day and checks that the day before, and the number of rows in the table, stay as
// they were.
void tst_logs::deleteAll_pastDay()
{
    TestEnv env;
    addLog(env, QStringLiteral("000000021"), kPast, QStringLiteral("08:00:00"), QStringLiteral("ANNA"));
    addLog(env, QStringLiteral("000000022"), kPast, QStringLiteral("09:00:00"), QStringLiteral("BEN"));
    // Already deleted, so the grid shows two rows and not three. It must still be at '0'
    // afterwards.
    addLog(env, QStringLiteral("000000023"), kPast, QStringLiteral("10:00:00"), QStringLiteral("CARL"),
           QStringLiteral("0"));
    addLog(env, QStringLiteral("000000024"), kPast.addDays(-1), QStringLiteral("10:00:00"), QStringLiteral("DAN"));
    frmLog *w = openBrowser(kPast);
    QCOMPARE(Ctl<QTableView>(w, "DataGrid1")->model()->rowCount(), 2);

    env.answers = {MsgResult::No};
    Ctl<QPushButton>(w, "cmdDeleteA")->click();
    QCOMPARE(env.texts(), QStringList{"Delete system logs for the day?"});
    // The three live rows are the two of the picked day and the one of the day before; answering
    // No leaves them as they are.
    QCOMPARE(env.value("SELECT COUNT(*) FROM log WHERE State = '1'").toInt(), 3);

    env.messages.clear();
    Ctl<QPushButton>(w, "cmdDeleteA")->click();
    QCOMPARE(env.texts(), (QStringList{"Delete system logs for the day?", "System Logs deleted!"}));
    QCOMPARE(env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(env.messages.first().title, QStringLiteral("Kelvo System"));
    QCOMPARE(Ctl<QTableView>(w, "DataGrid1")->model()->rowCount(), 0);
    for (const char *key : {"000000021", "000000022", "000000023"})
        QCOMPARE(stateOf(env, key, kPast), QStringLiteral("0"));
    QCOMPARE(stateOf(env, "000000024", kPast.addDays(-1)), QStringLiteral("1"));
    QCOMPARE(env.value("SELECT COUNT(*) FROM log").toInt(), 4);
}

// Crosses both delete buttons with a filled and an empty grid. The empty grid shows which check
// comes first: the refusal must appear there too, and not "No record to view."
void tst_logs::delete_refusesToday_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("withRows");
    QTest::newRow("one, rows") << false << true;
    QTest::newRow("one, empty grid") << false << false;
    QTest::newRow("all, rows") << true << true;
    QTest::newRow("all, empty grid") << true << false;
}

void tst_logs::delete_refusesToday()
{
    QFETCH(bool, all);
    QFETCH(bool, withRows);
    TestEnv env;
    if (withRows)
        addLog(env, QStringLiteral("000000031"), kNow.date(), QStringLiteral("08:00:00"), QStringLiteral("ANNA"));
    // Opens the browser on the fixed clock's date, the day for which both buttons refuse. No cell
    // is picked, so the refusal may not depend on one.
    frmLog *w = openBrowser(kNow.date());
    QCOMPARE(Ctl<QTableView>(w, "DataGrid1")->model()->rowCount(), withRows ? 1 : 0);
    (all ? Ctl<QPushButton>(w, "cmdDeleteA") : Ctl<QPushButton>(w, "cmdDelete"))->click();
    // The question comes first, then the refusal.
    QCOMPARE(env.texts(), (QStringList{all ? "Delete system logs for the day?" : "Delete selected log?",
                                       "System Logs deletion for the day denied."}));
    QCOMPARE(env.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(env.messages.last().title, QStringLiteral("Kelvo System Security"));
    // Counts over the whole table, so a refusal that still marked some row would be noticed.
    QCOMPARE(env.value("SELECT COUNT(*) FROM log WHERE State = '0'").toInt(), 0);
    QCOMPARE(Ctl<QTableView>(w, "DataGrid1")->model()->rowCount(), withRows ? 1 : 0);
}

// Checks in which order the two commands test the column, ask the question and look for a row.
void tst_logs::commands_wrongColumnAndEmptyGrid()
{
    TestEnv env;
    addLog(env, QStringLiteral("000000041"), kPast, QStringLiteral("08:00:00"), QStringLiteral("ANNA"));
    frmLog *w = openBrowser(kPast);

    // The cursor in ACCESSED FILES: neither command goes on.
    selectCell(w, 0, 5);
    Ctl<QPushButton>(w, "cmdView")->click();
    Ctl<QPushButton>(w, "cmdDelete")->click();
    // The second click gives the same text without "Delete selected log?", so the column is
    // checked before the question is asked.
    QCOMPARE(env.texts(), (QStringList{"Please click on the Log Key.", "Please click on the Log Key."}));
    QCOMPARE(env.messages.first().icon, MsgIcon::Information);
    QCOMPARE(env.messages.first().title, QStringLiteral("Vantora"));
    QVERIFY(!FindScreen<frmLogViewer>());
    QCOMPARE(stateOf(env, "000000041", kPast), QStringLiteral("1"));

    // A day without rows: nothing to view or delete.
    env.messages.clear();
    selectCell(w, 0, 0);
    // Leads to 8 February 2004, which has no rows. The key column was picked before the change,
    // and the complaint about the column does not come up.
    Ctl<QDateEdit>(w, "dtpDate")->setDate(kPast.addDays(-3));
    Ctl<QPushButton>(w, "cmdView")->click();
    Ctl<QPushButton>(w, "cmdDelete")->click();
    // cmdView reports the empty day at once, while cmdDelete asks first and reports it after the
    // confirmation.
    QCOMPARE(env.texts(), (QStringList{"No record to view.", "Delete selected log?", "No record to view."}));
    QCOMPARE(env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(env.messages.first().title, QStringLiteral("Vantora"));
    QVERIFY(!FindScreen<frmLogViewer>());
    QCOMPARE(env.value("SELECT COUNT(*) FROM log WHERE State = '0'").toInt(), 0);
}

// One row for each print button. The spelling logS.rpt and the odd spaces in the formulas belong
// to the expected values, because both are compared exactly.
void tst_logs::print_commands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    // The day's report is narrowed to the date picked in the browser, in the same text form as
    // day() gives; the other two take rows of any day.
    QTest::newRow("day") << "cmdPrint"
                         << "System Logs for the day"
                         << "logs.rpt"
                         << "{log.date} = '02/11/2004'  and {log.state} = '1'";
    QTest::newRow("all") << "cmdPrintAll"
                         << "All System Logs"
                         << "logS.rpt"
                         << "{log.state} = '1' ";
    QTest::newRow("deleted") << "cmdViewDel"
                             << "Deleted System Logs"
                             << "logS.rpt"
                             << "{log.state} = '0' ";
}

// Clicks one button and inspects the request it makes; env.reports collects the requests, so the
// test can read them back.
void tst_logs::print_commands()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, file);
    QFETCH(QString, formula);
    TestEnv env;
    addLog(env, QStringLiteral("000000051"), kPast, QStringLiteral("08:00:00"), QStringLiteral("ANNA"));
    frmLog *w = openBrowser(kPast);
    // The button's name comes from the data row, so it must match the object name in the form.
    w->findChild<QPushButton *>(button)->click();
    QCOMPARE(env.reports.size(), 1);
    const ReportRequest &r = env.reports.first();
    QCOMPARE(r.WindowTitle, title);
    QCOMPARE(r.ReportFileName, AppFolder() + QStringLiteral("/") + file);
    QCOMPARE(r.SelectionFormula, formula);
    // Asks for fresh rows from the database instead of rows stored with the report.
    QVERIFY(r.DiscardSavedData);
    // Printing changes neither the grid nor the table.
    QCOMPARE(column(Ctl<QTableView>(w, "DataGrid1"), 0), QStringList{"000000051"});
    QCOMPARE(stateOf(env, "000000051", kPast), QStringLiteral("1"));
    QVERIFY(env.messages.isEmpty());
}

void tst_logs::viewer_showsRow()
{
    TestEnv env;
    QStringList tags;
    // Builds a trail of 60 entries, 1908 characters with the separators, so that a viewer or a
    // column that cuts long text would fail the comparison below.
    for (int i = 0; i < 60; ++i)
        tags << QStringLiteral("VIEW COMPANY CONTACT PERSON %1").arg(i);
    const QString trail = tags.join(QStringLiteral(", "));
    // The logout is passed as a null string, to stand for a session that has not ended.
    addLog(env, QStringLiteral("000000061"), kPast, QStringLiteral("08:00:00"), QStringLiteral("ANNA"),
           QStringLiteral("1"), QString(), trail);
    frmLog *w = openBrowser(kPast);
    selectCell(w, 0, 0);
    Ctl<QPushButton>(w, "cmdView")->click();
    Settle();
    auto *v = FindScreen<frmLogViewer>();
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("Kelvo System Log Viewer"));
    QCOMPARE(Ctl<QLabel>(v, "lblUser")->text(), QStringLiteral("ANNA"));
    QCOMPARE(Ctl<QLabel>(v, "lblDate")->text(), QStringLiteral("02/11/2004"));
    QCOMPARE(Ctl<QLabel>(v, "lblLogin")->text(), QStringLiteral("08:00:00"));
    // A session without logout keeps the placeholder.
    QCOMPARE(Ctl<QLabel>(v, "lblLogout")->text(), QStringLiteral("---------------"));
    QCOMPARE(Ctl<QPlainTextEdit>(v, "rtbLogs")->toPlainText(), trail);
    QVERIFY(Ctl<QPlainTextEdit>(v, "rtbLogs")->isReadOnly());
    // The viewer disables the browser below it, just as the browser disables the main window;
    // closing the viewer enables it again.
    QVERIFY(!w->isEnabled());

    Ctl<QPushButton>(v, "cmdClose")->click();
    Settle();
    QVERIFY(!FindScreen<frmLogViewer>());
    QVERIFY(w->isEnabled());
    QVERIFY(env.messages.isEmpty());
}

// Asks the viewer for a key that isn't in the table and checks that it reports this and stays
// blank.
void tst_logs::viewer_missingKeyKeepsPlaceholders()
{
    TestEnv env;
    frmLog *w = openBrowser(kPast);
    // Opening the viewer is enough to disable the browser, even before show() is called.
    frmLogViewer *v = OpenInstance<frmLogViewer>();
    QVERIFY(!w->isEnabled());
    // displaydata() returns false for an unknown key, and the labels keep the texts they started
    // with.
    QVERIFY(!v->displaydata(QStringLiteral("999999999")));
    v->show();
    QCOMPARE(Ctl<QLabel>(v, "lblUser")->text(), QStringLiteral("-------------------"));
    QCOMPARE(Ctl<QLabel>(v, "lblDate")->text(), QStringLiteral("-------------"));
    QCOMPARE(Ctl<QLabel>(v, "lblLogin")->text(), QStringLiteral("-------------------"));
    QCOMPARE(Ctl<QLabel>(v, "lblLogout")->text(), QStringLiteral("---------------"));
    QCOMPARE(Ctl<QPlainTextEdit>(v, "rtbLogs")->toPlainText(), QString());
    // Closing the browser takes the viewer with it.
    w->close();
    // Gives the closing of both windows time to finish before the viewer is looked up again. From
    // here on v must not be used.
    Settle();
    QVERIFY(!FindScreen<frmLogViewer>());
}

// These tests build real widgets, so they need the full application object and, unlike the
// installation tests, a platform to draw on.
QTEST_MAIN(tst_logs)
#include "tst_logs.moc"
