// The four lists: all companies, prospects, clients and sales records, driven
// through their real menus with the main window signed in.
#include "common/TestSupport.h"

#include "company/frmClients.h"
#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "company/frmProspects.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "sales/frmLSales.h"
#include "sales/frmSale.h"
#include "session/mdiMain.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMainWindow>
#include <QTableView>
#include <QTest>

using FlagList = QStringList;

// Drives the four list windows through a signed-in main window and checks their grids, messages,
// database rows, reports and the way they hand over to the two record screens. A test builds a
// TestEnv, usually seeds company and sales rows, signs in, opens a list by its menu action, places
// the current cell and triggers one of the list's own actions. What ties the windows together is
// the session state: a flag per list says which one to bring back when a record screen closes, and
// AccessedModules gains a tag with each load, so tests count tags to detect reloads. The main
// window stays disabled while a list is open, and most tests check that on both sides of an
// action.
class tst_lists : public QObject
{
    Q_OBJECT
private slots:
    // Rows added in initTestCase_data are Qt Test's global data, so each test below runs once per
    // global row, multiplied by the rows of its own _data slot.
    void initTestCase_data() { AddBackendRows(); }
    void layout_captionsAndColumns_data();
    void layout_captionsAndColumns();
    void command_outsideFirstColumn_data();
    void command_outsideFirstColumn();
    void command_emptyGrid_data();
    void command_emptyGrid();
    void open_listedCompany_data();
    void open_listedCompany();
    void open_clientWithoutCompany();
    void open_byDoubleClickOrEnter_data();
    void open_byDoubleClickOrEnter();
    void delete_answers_data();
    void delete_answers();
    void delete_oneOfTwoSameName_data();
    void delete_oneOfTwoSameName();
    void delete_clientCompanyKeepsSalesRow();
    void close_enablesMainWindow_data();
    void close_enablesMainWindow();
    void print_request_data();
    void print_request();
    void reopen_order_data();
    void reopen_order();
    void reopen_secondListWins();
    void reopen_salesListAndClients();
    void reopen_failedSalesOpenKeepsFlag();
    void logOff_withRecordOpenReopensNothing();
};

namespace {
// The main window's command that opens each list, by the list's class name.
QAction *ListMenu(mdiMain *main, const QString &list)
{
    // Names not matched here fall through to the sales list, so a mistyped name triggers that
    // menu, and OpenList() then looks for a window under the mistyped name.
    if (list == QLatin1String("frmLInfo"))
        return Ctl<QAction>(main, "mnuListInfo");
    if (list == QLatin1String("frmProspects"))
        return Ctl<QAction>(main, "mnuProspects");
    if (list == QLatin1String("frmClients"))
        return Ctl<QAction>(main, "mnuClients");
    return Ctl<QAction>(main, "mnuListSale");
}

// Goes through the menu action rather than creating the window, so the main window's own opening
// steps run too. The result is null when no window of that name is found or it is not a
// QMainWindow, hence the QVERIFY in most callers before they touch the grid.
QMainWindow *OpenList(mdiMain *main, const QString &list)
{
    ListMenu(main, list)->trigger();
    Settle();
    return qobject_cast<QMainWindow *>(FindWindow(qPrintable(list)));
}

// The grid is looked up by its object name, so renaming DG in a list breaks the tests at run time
// and not at compile time. The callers use the result without a null check.
QTableView *Grid(QWidget *list)
{
    return list->findChild<QTableView *>(QStringLiteral("DG"));
}

// QVERIFY2 returns from this helper only: with an unknown action name the test is marked failed,
// but its caller carries on with the next line.
void Run(QWidget *list, const QString &command)
{
    QAction *action = list->findChild<QAction *>(command);
    QVERIFY2(action, qPrintable(command));
    action->trigger();
    Settle();
}

// The column is the model's, counted from 0 with hidden columns included. Column 0 is the company
// name, which the open and delete commands require as the current cell.
void SetCell(QWidget *list, int row, int column)
{
    QTableView *grid = Grid(list);
    grid->setCurrentIndex(grid->model()->index(row, column));
}

// The grid row whose first column holds the name, or -1.
int RowOf(QWidget *list, const QString &name)
{
    // Takes the first match in grid order, so it cannot tell two companies of one name apart;
    // delete_oneOfTwoSameName picks its row by number for that reason.
    QAbstractItemModel *model = Grid(list)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == name)
            return r;
    return -1;
}

// Keeps grid order and duplicates, so a comparison with {"TWIN", "TWIN"} also checks the number of
// rows. An empty grid gives an empty list.
QStringList GridNames(QWidget *list)
{
    QStringList names;
    QAbstractItemModel *model = Grid(list)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 0).data().toString();
    return names;
}

// The visible lists, in a fixed order.
QStringList OpenLists()
{
    QStringList open;
    // The result follows this array and not the order in which the windows were opened. Expected
    // values must be written the same way: frmLSales comes before frmClients even if Clients was
    // opened first.
    for (const char *name : {"frmLInfo", "frmLSales", "frmProspects", "frmClients"})
        if (FindWindow(name))
            open << QString::fromLatin1(name);
    return open;
}

// Each entry of SessionFlags() pairs a name with a pointer to a bool member of the session. The
// result has the order of that table, so an expected list with two flags must name them in table
// order to compare equal.
FlagList SetFlags()
{
    FlagList set;
    for (const auto &[name, flag] : SessionFlags())
        if (Session().*flag)
            set << name;
    return set;
}

// Splits the trail and compares whole entries, so a tag that is merely part of a longer one is not
// counted. One load of a list adds one tag: a count of 1 means opened once, 2 means reloaded or
// reopened.
int TagCount(const QString &tag)
{
    return Session().AccessedModules.split(QStringLiteral(", ")).count(tag);
}

// These are the exact entries a list writes to the trail. As in ListMenu(), an unmatched name is
// treated as the sales list.
QString TagOf(const QString &list)
{
    if (list == QLatin1String("frmLInfo"))
        return QStringLiteral("COMPANY INFO");
    if (list == QLatin1String("frmProspects"))
        return QStringLiteral("VIEW PROSPECTS");
    if (list == QLatin1String("frmClients"))
        return QStringLiteral("CLIENTS");
    return QStringLiteral("VIEW ALL COMPANY SALES INFO");
}

// The account category decides where the company shows: a PROSPECT row appears in the prospects
// list, while a LEAD row appears among all companies but not among prospects. The columns not
// named here are left to the table's defaults.
void AddCompany(TestEnv &env, const QString &id, const QString &name, const QString &acct)
{
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CACCT) VALUES (?, ?, ?, ?)"),
             {id, name, QStringLiteral("1 MAIN STREET"), acct});
}

// Both the sales list and the clients list take their rows from this table, so a sales row is
// enough to appear in Clients whatever the company's category. Tests that run over all four lists
// therefore add a company and a sale under the same ID and name.
void AddSale(TestEnv &env, const QString &id, const QString &name)
{
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, CTBU, LDATE, AMOUNT, SC) VALUES (?, ?, ?, ?, ?, ?)"),
             {id, name, QStringLiteral("(SW) Software"), QStringLiteral("2/11/04"), QStringLiteral("1500"),
              QStringLiteral("ANA")});
}

// A table name cannot be a bound parameter in SQL, so it is put into the text; the callers pass
// fixed names only.
int Count(TestEnv &env, const QString &table)
{
    return env.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// The messages are cleared after the login so that a later count of 1 covers only what the test
// itself caused. The result is null if the login does not end in the main window.
mdiMain *SignIn(TestEnv &env)
{
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    env.messages.clear();
    return main;
}

// Clicks the screen's own Close button, so the step that brings back the flagged list runs as it
// does for a user. As in Run(), a failed QVERIFY leaves only this helper.
void CloseLead()
{
    frmLead *lead = ExistingInstance<frmLead>();
    QVERIFY(lead);
    Ctl<QPushButton>(lead, "cmdClose")->click();
    Settle();
}

// The counterpart of CloseLead() for the sales screen; closing either one consumes the same
// session flags.
void CloseSale()
{
    frmSale *sale = ExistingInstance<frmSale>();
    QVERIFY(sale);
    Ctl<QPushButton>(sale, "cmdClose")->click();
    Settle();
}
} // namespace

// The columns are the visible ones in model order. The models hold more than that: the sales row
// names five columns, 0 to 4, yet delete_oneOfTwoSameName reads the ID from column 5.
void tst_lists::layout_captionsAndColumns_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("companies") << "frmLInfo"
                               << "Lists of Company Information" << QStringList{"Company Name", "Account Category"};
    QTest::newRow("prospects")
        << "frmProspects"
        << "Prospects"
        << QStringList{"Company Name",   "Company Address",  "Telephone",        "Fax Number",
                       "Website",        "E-mail Address",   "Contact Person",   "Company Position",
                       "Contact Number", "E-mail Address",   "Type of Industry", "Type of Business Unit",
                       "Account Type",   "Contract Price",   "Project Duration", "Sales Consultant Notes",
                       "Company ID",     "Date of Agreement"};
    QTest::newRow("clients") << "frmClients"
                             << "Clients" << QStringList{"Company Name",          "Company Address",
                                                         "Contact Person",        "Company Position",
                                                         "Type of Business Unit", "Company ID",
                                                         "Date of Agreement",     "Amount",
                                                         "Sales Consultant",      "Type of Company Service"};
    QTest::newRow("sales") << "frmLSales"
                           << "Lists of Company Sales Information"
                           << QStringList{"Company Name", "Type of Business Unit", "Date of Agreement",
                                          "Contract Price", "Sales Consultant"};
}

// One company and one matching sale are enough to fill each of the four lists, so the same seeding
// and the same check of the first row serve every data row.
void tst_lists::layout_captionsAndColumns()
{
    QFETCH(QString, list);
    QFETCH(QString, caption);
    QFETCH(QStringList, columns);
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "PROSPECT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QTableView *grid = Grid(w);
    QStringList shown;
    // Walks the model's columns and skips those the view hides, so a column that becomes hidden,
    // visible or renamed fails the comparison, and so does a changed order in the model.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, columns);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("ACME"));
    // The list acts as if it were modal: the main window is disabled while the list itself stays
    // usable.
    QVERIFY(!main->isEnabled());
    QVERIFY(w->isEnabled());
    // Compares the whole trail and not just a count, so signing in must add nothing and opening
    // the list must add its tag exactly once.
    QCOMPARE(Session().AccessedModules, TagOf(list));
}

// The columns range from the one right beside the name to far ones such as 16, the prospects'
// Company ID, to show that the rule is "column 0 only". A double-click or Enter is not bound by
// it; see open_byDoubleClickOrEnter.
void tst_lists::command_outsideFirstColumn_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("column");
    QTest::newRow("companies open") << "frmLInfo"
                                    << "mnuInfo" << 1;
    QTest::newRow("companies delete") << "frmLInfo"
                                      << "mnuDelInfo" << 1;
    QTest::newRow("prospects open") << "frmProspects"
                                    << "mnuEditInfo" << 16;
    QTest::newRow("prospects delete") << "frmProspects"
                                      << "mnuDel" << 2;
    QTest::newRow("clients company") << "frmClients"
                                     << "mnuInfo" << 9;
    QTest::newRow("clients sales") << "frmClients"
                                   << "mnuSales" << 1;
    QTest::newRow("sales open") << "frmLSales"
                                << "mnuSales" << 4;
    QTest::newRow("sales delete") << "frmLSales"
                                  << "mnuDelSales" << 1;
}

void tst_lists::command_outsideFirstColumn()
{
    QFETCH(QString, list);
    QFETCH(QString, command);
    QFETCH(int, column);
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "PROSPECT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    SetCell(w, 0, column);
    // Taken after the list has opened, so it already holds the list's tag. If it is unchanged
    // after the command, the refused command did not reload the list.
    const QString trail = Session().AccessedModules;
    Run(w, command);
    QCOMPARE(env.messages.size(), 1);
    QCOMPARE(env.messages.at(0).text, QStringLiteral("Please select Company name!"));
    QCOMPARE(env.messages.at(0).icon, MsgIcon::Information);
    QCOMPARE(env.messages.at(0).buttons, MsgButtons::Ok);
    QCOMPARE(env.messages.at(0).title, QStringLiteral("Kelvo System"));
    QVERIFY(w->isVisible());
    QVERIFY(!main->isEnabled());
    // The refusal must come before the command has set its origin flag; a flag left behind would
    // reopen this list at the next closing of a record screen.
    QCOMPARE(SetFlags(), FlagList{});
    QCOMPARE(Session().AccessedModules, trail);
    QVERIFY(!FindScreen<frmLead>());
    QVERIFY(!FindScreen<frmSale>());
    QCOMPARE(Count(env, "COMPANY"), 1);
    QCOMPARE(Count(env, "sales"), 1);
}

// Two rows stand out. Deleting in Prospects has a message text of its own, and opening from the
// sales list leaves FromSalesList set although nothing opens; reopen_failedSalesOpenKeepsFlag
// follows what that flag does later.
void tst_lists::command_emptyGrid_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<FlagList>("flags");
    QTest::newRow("companies open") << "frmLInfo"
                                    << "mnuInfo"
                                    << "No Record Found!" << FlagList{};
    QTest::newRow("companies delete") << "frmLInfo"
                                      << "mnuDelInfo"
                                      << "No Record Found!" << FlagList{};
    QTest::newRow("prospects open") << "frmProspects"
                                    << "mnuEditInfo"
                                    << "No Record Found!" << FlagList{};
    QTest::newRow("prospects delete") << "frmProspects"
                                      << "mnuDel"
                                      << "No Record To Delete!" << FlagList{};
    QTest::newRow("clients company") << "frmClients"
                                     << "mnuInfo"
                                     << "No Record Found!" << FlagList{};
    QTest::newRow("clients sales") << "frmClients"
                                   << "mnuSales"
                                   << "No Record Found!" << FlagList{};
    QTest::newRow("sales open") << "frmLSales"
                                << "mnuSales"
                                << "No Record Found!" << FlagList{"FromSalesList"};
    QTest::newRow("sales delete") << "frmLSales"
                                  << "mnuDelSales"
                                  << "No Record Found!" << FlagList{};
}

void tst_lists::command_emptyGrid()
{
    QFETCH(QString, list);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(FlagList, flags);
    TestEnv env;
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    // No rows were seeded, so this also confirms that a new TestEnv starts with empty tables, on
    // which the absolute counts in the other tests depend.
    QCOMPARE(Grid(w)->model()->rowCount(), 0);
    Run(w, command);
    QCOMPARE(env.messages.size(), 1);
    QCOMPARE(env.messages.at(0).text, message);
    // The icon and the title both differ from those of the wrong-column message in
    // command_outsideFirstColumn, so the two cases cannot be mistaken for each other. On an empty
    // grid this message is the one that must win.
    QCOMPARE(env.messages.at(0).icon, MsgIcon::Exclamation);
    QCOMPARE(env.messages.at(0).buttons, MsgButtons::Ok);
    QCOMPARE(env.messages.at(0).title, QStringLiteral("Vantora"));
    QCOMPARE(SetFlags(), flags);
    QVERIFY(w->isVisible());
    QVERIFY(!main->isEnabled());
    QVERIFY(!FindScreen<frmLead>());
    QVERIFY(!FindScreen<frmSale>());
}

// The flag names the list that was left, and the command decides which record screen opens. That
// is why the two Clients rows share FromClients but differ in salesScreen.
void tst_lists::open_listedCompany_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("salesScreen");
    QTest::addColumn<QString>("flag");
    QTest::newRow("companies") << "frmLInfo"
                               << "mnuInfo" << false << "FromCompanyList";
    QTest::newRow("prospects") << "frmProspects"
                               << "mnuEditInfo" << false << "FromProspects";
    QTest::newRow("clients company") << "frmClients"
                                     << "mnuInfo" << false << "FromClients";
    QTest::newRow("clients sales") << "frmClients"
                                   << "mnuSales" << true << "FromClients";
    QTest::newRow("sales") << "frmLSales"
                           << "mnuSales" << true << "FromSalesList";
}

void tst_lists::open_listedCompany()
{
    QFETCH(QString, list);
    QFETCH(QString, command);
    QFETCH(bool, salesScreen);
    QFETCH(QString, flag);
    TestEnv env;
    // A name with apostrophes, between two others.
    const QString name = QStringLiteral("O'HARA'S TRADING");
    // The wanted name sits between two others, so a command that took the first or last row would
    // load the wrong company. Its apostrophes would break a lookup that pasted the name unquoted
    // into SQL.
    for (const auto &[id, n] : QList<QPair<QString, QString>>{{"04-1", "ACME"}, {"04-2", name}, {"04-3", "ZETA"}}) {
        AddCompany(env, id, n, "PROSPECT");
        AddSale(env, id, n);
    }
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    SetCell(w, RowOf(w, name), 0);
    Run(w, command);

    QVERIFY(env.messages.isEmpty());
    // The handover in full: the list is gone, the main window is usable again, and exactly one
    // flag remembers where to return. The flag must last until the record screen closes.
    QVERIFY(!FindWindow(qPrintable(list)));
    QVERIFY(main->isEnabled());
    QCOMPARE(SetFlags(), FlagList{flag});
    if (salesScreen) {
        frmSale *sale = FindScreen<frmSale>();
        QVERIFY(sale);
        QCOMPARE(Ctl<QLineEdit>(sale, "txtCNAME")->text(), name);
        // "Edit" on the button shows that an existing record was loaded; a record screen opened
        // blank shows "Save", as close_enablesMainWindow checks.
        QCOMPARE(Ctl<QPushButton>(sale, "cmdSave")->text(), QStringLiteral("Edit"));
        QVERIFY(!FindScreen<frmLead>());
        CloseSale();
    } else {
        frmLead *lead = FindScreen<frmLead>();
        QVERIFY(lead);
        QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), name);
        QCOMPARE(Ctl<QPushButton>(lead, "cmdSave")->text(), QStringLiteral("Edit"));
        QVERIFY(!FindScreen<frmSale>());
        CloseLead();
    }

    // Closing the record screen brings the list back, freshly loaded.
    QMainWindow *again = qobject_cast<QMainWindow *>(FindWindow(qPrintable(list)));
    QVERIFY(again);
    // Bringing the list back uses up its flag. If the flag stayed set, the next closing of a
    // record screen would open the list once more.
    QCOMPARE(SetFlags(), FlagList{});
    QVERIFY(!main->isEnabled());
    QCOMPARE(Session().AccessedModules.section(QStringLiteral(", "), 0, 0), TagOf(list));
    // One tag comes from the first opening and one from the return, so the list was loaded again
    // and not just shown again.
    QCOMPARE(TagCount(TagOf(list)), 2);
    QCOMPARE(GridNames(again).size(), 3);
    QCOMPARE(OpenLists(), QStringList{list});
}

void tst_lists::open_byDoubleClickOrEnter_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("salesScreen");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("enter"); // else a double-click
    const QList<std::tuple<const char *, bool, const char *>> lists{{"frmLInfo", false, "FromCompanyList"},
                                                                    {"frmProspects", false, "FromProspects"},
                                                                    {"frmClients", false, "FromClients"},
                                                                    {"frmLSales", true, "FromSalesList"}};
    // Each list gives two rows, one per way of opening, so eight in all. The list name goes into
    // the row's name because row names should be unique for picking one on the command line.
    for (const auto &[list, sales, flag] : lists) {
        QTest::addRow("%s double-click", list) << list << sales << flag << false;
        QTest::addRow("%s Enter", list) << list << sales << flag << true;
    }
}

void tst_lists::open_byDoubleClickOrEnter()
{
    QFETCH(QString, list);
    QFETCH(bool, salesScreen);
    QFETCH(QString, flag);
    QFETCH(bool, enter);
    TestEnv env;
    for (const auto &[id, n] : QList<QPair<QString, QString>>{{"04-1", "ACME"}, {"04-2", "BETA"}, {"04-3", "ZETA"}}) {
        AddCompany(env, id, n, "PROSPECT");
        AddSale(env, id, n);
    }
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    QTableView *grid = Grid(w);
    // A cell outside the name column: the row's name is opened all the same.
    const QModelIndex cell = grid->model()->index(RowOf(w, QStringLiteral("BETA")), 1);
    if (enter) {
        // Keyboard focus only takes effect in an active window, so the key press has to wait for
        // activation or it may not reach the grid.
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_Return);
    } else {
        // As the mouse gives it: a click, then the second press.
        const QPoint at = grid->visualRect(cell).center();
        // visualRect() gives viewport coordinates, so the events go to the viewport; sent to the
        // grid itself they would be off by the headers.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    Settle();

    QVERIFY2(env.messages.isEmpty(), qPrintable(env.texts().join(QLatin1Char('|'))));
    QVERIFY(!FindWindow(qPrintable(list)));
    QCOMPARE(SetFlags(), FlagList{flag});
    // The two screens are different classes, so one branch is cast to QWidget to give the
    // conditional a common type. The other branch then converts by itself, and a null pointer
    // stays null for the check below.
    QWidget *record = salesScreen ? static_cast<QWidget *>(FindScreen<frmSale>()) : FindScreen<frmLead>();
    QVERIFY(record);
    QCOMPARE(Ctl<QLineEdit>(record, "txtCNAME")->text(), QStringLiteral("BETA"));
    QCOMPARE(Ctl<QPushButton>(record, "cmdSave")->text(), QStringLiteral("Edit"));
}

void tst_lists::open_clientWithoutCompany()
{
    // A sales row whose company is gone: Company Information reports the
    // miss itself; the list closes and comes back when that screen closes.
    TestEnv env;
    // Only the sales row is added. Clients lists it all the same, because its rows come from the
    // sales table, while Company Information looks in COMPANY and finds nothing.
    AddSale(env, "04-1", "GONE INC");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, "frmClients");
    // No cell is set first: the command uses the cell that is current after loading. That must lie
    // in the name column, or the wrong-column message would appear in place of the expected one.
    Run(w, "mnuInfo");
    QCOMPARE(env.texts(), QStringList{"Record not found."});
    QVERIFY(!FindWindow("frmClients"));
    QVERIFY(FindScreen<frmLead>());
    // The flag is set although the lookup missed, and that is what lets CloseLead() bring Clients
    // back.
    QVERIFY(Session().FromClients);
    CloseLead();
    QVERIFY(FindWindow("frmClients"));
    QVERIFY(!Session().FromClients);
}

// The answers have three outcomes: Yes deletes and reloads, No only reloads, and Cancel leaves the
// grid as it was. The companies list asks with Yes and No alone, so it has no cancel row. The
// sales title has no full stop at its end, unlike the other two, and is compared exactly.
void tst_lists::delete_answers_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("reloaded");
    const auto yn = MsgButtons::YesNo;
    const auto ync = MsgButtons::YesNoCancel;
    QTest::newRow("companies yes") << "frmLInfo"
                                   << "mnuDelInfo"
                                   << "COMPANY" << yn << "Confirm Deletion." << MsgResult::Yes << true << true;
    QTest::newRow("companies no") << "frmLInfo"
                                  << "mnuDelInfo"
                                  << "COMPANY" << yn << "Confirm Deletion." << MsgResult::No << false << true;
    QTest::newRow("prospects yes") << "frmProspects"
                                   << "mnuDel"
                                   << "COMPANY" << ync << "Confirm Deletion." << MsgResult::Yes << true << true;
    QTest::newRow("prospects no") << "frmProspects"
                                  << "mnuDel"
                                  << "COMPANY" << ync << "Confirm Deletion." << MsgResult::No << false << true;
    QTest::newRow("prospects cancel") << "frmProspects"
                                      << "mnuDel"
                                      << "COMPANY" << ync << "Confirm Deletion." << MsgResult::Cancel << false << false;
    QTest::newRow("sales yes") << "frmLSales"
                               << "mnuDelSales"
                               << "sales" << ync << "Confirm Deletion" << MsgResult::Yes << true << true;
    QTest::newRow("sales no") << "frmLSales"
                              << "mnuDelSales"
                              << "sales" << ync << "Confirm Deletion" << MsgResult::No << false << true;
    QTest::newRow("sales cancel") << "frmLSales"
                                  << "mnuDelSales"
                                  << "sales" << ync << "Confirm Deletion" << MsgResult::Cancel << false << false;
}

void tst_lists::delete_answers()
{
    QFETCH(QString, list);
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(MsgButtons, buttons);
    QFETCH(QString, title);
    QFETCH(MsgResult, answer);
    QFETCH(bool, deleted);
    QFETCH(bool, reloaded);
    TestEnv env;
    const QString name = QStringLiteral("D'ARCY FOODS");
    AddCompany(env, "04-1", name, "PROSPECT");
    AddSale(env, "04-1", name);
    AddCompany(env, "04-2", "BETA", "PROSPECT");
    AddSale(env, "04-2", "BETA");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    SetCell(w, RowOf(w, name), 0);
    // A row added behind the list's back shows only when it reloads.
    AddCompany(env, "04-3", "LATE", "PROSPECT");
    AddSale(env, "04-3", "LATE");
    // Counted after LATE is added, so it is 3 for either table; after Yes the table must hold 2,
    // after No or Cancel still 3.
    const int before = Count(env, table);
    // The answer has to be in place before the command runs, because the question is asked and
    // answered inside Run().
    env.answers = {answer};
    Run(w, command);

    QCOMPARE(env.messages.size(), 1);
    QCOMPARE(env.messages.at(0).text, "Are you sure you want to delete " + name + "'s Company Information?");
    QCOMPARE(env.messages.at(0).icon, MsgIcon::Exclamation);
    QCOMPARE(env.messages.at(0).buttons, buttons);
    QCOMPARE(env.messages.at(0).title, title);
    QCOMPARE(Count(env, table), deleted ? before - 1 : before);
    // The total alone would also fit if the wrong row had gone, so the row is checked by name: 0
    // left after Yes, otherwise 1. The name is bound here because of its apostrophe.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CNAME = ?").arg(table), {name}).toInt(),
             deleted ? 0 : 1);
    // The other table is never touched.
    QCOMPARE(Count(env, table == "sales" ? "COMPANY" : "sales"), 3);
    // The reload is proved twice: the list's tag appears a second time, and LATE, inserted after
    // the list was filled, now shows in the grid. After Cancel neither happens.
    QCOMPARE(TagCount(TagOf(list)), reloaded ? 2 : 1);
    QCOMPARE(GridNames(w).contains("LATE"), reloaded);
    QCOMPARE(GridNames(w).contains(name), !deleted);
    QVERIFY(w->isVisible());
    QVERIFY(!main->isEnabled());
    QCOMPARE(SetFlags(), FlagList{});
}

// idColumn is the model column holding the ID, counted from 0: 16 in Prospects is the seventeenth
// caption, Company ID. The sales row gives no accounts because AddSale() takes none. The companies
// row uses two different categories, since that list shows them side by side.
void tst_lists::delete_oneOfTwoSameName_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<int>("idColumn");
    QTest::newRow("companies") << "frmLInfo"
                               << "mnuDelInfo"
                               << "COMPANY" << QStringList{"LEAD", "CLIENT"} << 2;
    QTest::newRow("prospects") << "frmProspects"
                               << "mnuDel"
                               << "COMPANY" << QStringList{"PROSPECT", "PROSPECT"} << 16;
    QTest::newRow("sales") << "frmLSales"
                           << "mnuDelSales"
                           << "sales" << QStringList{} << 5;
}

void tst_lists::delete_oneOfTwoSameName()
{
    QFETCH(QString, list);
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QStringList, accounts);
    QFETCH(int, idColumn);
    TestEnv env;
    for (int i = 0; i < 2; ++i) {
        // Gives the IDs 04-1 and 04-2 under one name, so the ID is what tells the two rows apart
        // for certain.
        const QString id = QStringLiteral("04-%1").arg(i + 1);
        if (table == "sales")
            AddSale(env, id, "TWIN");
        else
            AddCompany(env, id, "TWIN", accounts.at(i));
    }
    // A lead of the same name stands beside the two prospects; the prospects
    // list never deletes it.
    if (list == "frmProspects")
        AddCompany(env, "04-9", "TWIN", "LEAD");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    QCOMPARE(GridNames(w), (QStringList{"TWIN", "TWIN"}));
    // The second row the grid shows is the one chosen.
    const QString chosen = Grid(w)->model()->index(1, idColumn).data().toString();
    SetCell(w, 1, 0);
    // No answer is queued, yet the row is expected to be gone, so the test relies on the answer
    // TestEnv gives by itself.
    Run(w, command);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CNAME = 'TWIN' AND ID = ?").arg(table), {chosen})
                 .toInt(),
             0);
    QCOMPARE(GridNames(w), QStringList{"TWIN"});
    // The grid must have lost the chosen row and kept its twin. Together with the count of 0
    // above, this fails both a deletion by name, which would remove the two, and one that hits the
    // other row.
    QVERIFY(Grid(w)->model()->index(0, idColumn).data().toString() != chosen);
    if (list == "frmProspects")
        QCOMPARE(env.value("SELECT COUNT(*) FROM COMPANY WHERE ID = '04-9'").toInt(), 1);
}

// Deleting a company does not cascade to its sales. Clients and the sales list go on showing ACME
// from the sales table alone, which is how a row like the one in open_clientWithoutCompany comes
// about.
void tst_lists::delete_clientCompanyKeepsSalesRow()
{
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "CLIENT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, "frmLInfo");
    Run(w, "mnuDelInfo");
    QCOMPARE(Count(env, "COMPANY"), 0);
    QCOMPARE(Count(env, "sales"), 1);
    QCOMPARE(GridNames(w), QStringList{});
    // Each list is closed before the next is opened, since an open list keeps the main window
    // disabled.
    w->close();
    Settle();
    QCOMPARE(GridNames(OpenList(main, "frmClients")), QStringList{"ACME"});
    FindWindow("frmClients")->close();
    Settle();
    QCOMPARE(GridNames(OpenList(main, "frmLSales")), QStringList{"ACME"});
}

void tst_lists::close_enablesMainWindow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("command"); // empty: the window's close box
    QTest::addColumn<QString>("shown");   // the record screen left open, if any
    // Three ways of closing for four lists give twelve rows, and the loop below adds two for each
    // of two lists: sixteen in all. The "new" commands belong here because they close the list as
    // well, but leave a blank record screen behind.
    for (const char *list : {"frmLInfo", "frmProspects", "frmClients", "frmLSales"}) {
        QTest::addRow("%s close box", list) << list << ""
                                            << "";
        QTest::addRow("%s Close", list) << list << "mnuClose"
                                        << "";
        QTest::addRow("%s Escape", list) << list << "Escape"
                                         << "";
    }
    for (const char *list : {"frmLInfo", "frmLSales"}) {
        QTest::addRow("%s new company", list) << list << "mnuNewInfo"
                                              << "frmLead";
        QTest::addRow("%s new sales", list) << list << "mnuNewSales"
                                            << "frmSale";
    }
}

void tst_lists::close_enablesMainWindow()
{
    QFETCH(QString, list);
    QFETCH(QString, command);
    QFETCH(QString, shown);
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "PROSPECT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    QVERIFY(!main->isEnabled());
    if (command.isEmpty()) {
        w->close();
        Settle();
    } else if (command == QLatin1String("Escape")) {
        // As with Enter in open_byDoubleClickOrEnter, the key press waits until the window is
        // active. It goes to the grid, so Escape must still close the window when the grid is the
        // one receiving keys.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(Grid(w), Qt::Key_Escape);
        Settle();
    } else {
        Run(w, command);
    }
    QVERIFY(!FindWindow(qPrintable(list)));
    QVERIFY(main->isEnabled());
    QVERIFY(env.messages.isEmpty());
    // This holds for the "new" commands too: they set no origin flag, and so closing the blank
    // record screen later brings no list back.
    QCOMPARE(SetFlags(), FlagList{});
    QCOMPARE(bool(FindScreen<frmLead>()), shown == "frmLead");
    QCOMPARE(bool(FindScreen<frmSale>()), shown == "frmSale");
    if (shown == "frmLead") {
        // "Save" marks a screen started blank, in contrast to the "Edit" of a loaded record.
        QCOMPARE(Ctl<QPushButton>(FindScreen<frmLead>(), "cmdSave")->text(), QStringLiteral("Save"));
        CloseLead();
    } else if (shown == "frmSale") {
        CloseSale();
    }
    // A record screen started empty brings no list back.
    QCOMPARE(OpenLists(), QStringList{});
    // The list opens again afresh.
    QVERIFY(OpenList(main, list));
    // One tag from the opening at the start and one from this opening. A list that had come back
    // in between would have added a third.
    QCOMPARE(TagCount(TagOf(list)), 2);
}

// An empty formula means the report is not narrowed, which suits the list of all companies. The
// other three filter on the account category; the sales report uses the same client filter as the
// clients report.
void tst_lists::print_request_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::newRow("companies") << "frmLInfo"
                               << "All Company"
                               << "company.rpt"
                               << "";
    QTest::newRow("prospects") << "frmProspects"
                               << "Company Prospects"
                               << "prospects.rpt"
                               << "{company.cacct} = 'PROSPECT'";
    QTest::newRow("clients") << "frmClients"
                             << "Company Clients"
                             << "clients.rpt"
                             << "{company.cacct} = 'CLIENT'";
    QTest::newRow("sales") << "frmLSales"
                           << "Company Sales Information Report"
                           << "sales.rpt"
                           << "{company.cacct} = 'CLIENT'";
}

void tst_lists::print_request()
{
    QFETCH(QString, list);
    QFETCH(QString, title);
    QFETCH(QString, file);
    QFETCH(QString, formula);
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "PROSPECT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, list);
    QVERIFY(w);
    // Whatever the current cell, the report selects its own rows.
    SetCell(w, 0, 1);
    Run(w, "mnuPrint");
    // TestEnv records the request, so the test compares what the list asked for: title, file and
    // selection. The content of a printed report is not checked.
    QCOMPARE(env.reports.size(), 1);
    QCOMPARE(env.reports.at(0).WindowTitle, title);
    QCOMPARE(env.reports.at(0).ReportFileName, AppFolder() + "/" + file);
    QCOMPARE(env.reports.at(0).SelectionFormula, formula);
    QVERIFY(env.reports.at(0).DiscardSavedData);
    QVERIFY(env.messages.isEmpty());
    QVERIFY(w->isVisible());
    QVERIFY(!main->isEnabled());
}

// The rows spell out the order in which flags are looked at: company list, sales list, prospects,
// clients. The company list and prospects end the search, while the sales list lets it go on. With
// FromSalesList, FromClients and FromProspects set, the sales list opens, then prospects opens and
// stops, and FromClients stays set for a later closing.
void tst_lists::reopen_order_data()
{
    QTest::addColumn<FlagList>("set");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<FlagList>("left");
    QTest::newRow("none") << FlagList{} << QStringList{} << FlagList{};
    QTest::newRow("company list alone") << FlagList{"FromCompanyList"} << QStringList{"frmLInfo"} << FlagList{};
    QTest::newRow("company list stops") << FlagList{"FromCompanyList", "FromSalesList", "FromProspects"}
                                        << QStringList{"frmLInfo"} << FlagList{"FromSalesList", "FromProspects"};
    QTest::newRow("sales list goes on") << FlagList{"FromSalesList", "FromClients"}
                                        << QStringList{"frmLSales", "frmClients"} << FlagList{};
    QTest::newRow("prospects stop") << FlagList{"FromSalesList", "FromClients", "FromProspects"}
                                    << QStringList{"frmLSales", "frmProspects"} << FlagList{"FromClients"};
    QTest::newRow("clients alone") << FlagList{"FromClients"} << QStringList{"frmClients"} << FlagList{};
}

void tst_lists::reopen_order()
{
    QFETCH(FlagList, set);
    QFETCH(QStringList, opened);
    QFETCH(FlagList, left);
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "PROSPECT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    // Writes each flag, true or false, so the starting state is exactly the row's set whatever
    // signing in left behind.
    for (const auto &[name, flag] : SessionFlags())
        Session().*flag = set.contains(name);
    // Called directly, without a record screen, so the order of the flags is tested apart from the
    // closing of any window.
    ReopenOriginScreen();
    Settle();
    QCOMPARE(OpenLists(), opened);
    QCOMPARE(SetFlags(), left);
    // With no flag set nothing opens and the main window stays enabled; a single reopened list is
    // enough to disable it.
    QCOMPARE(main->isEnabled(), opened.isEmpty());
    for (const QString &list : opened) {
        QCOMPARE(TagCount(TagOf(list)), 1);
        // ACME is entered as a PROSPECT but is expected in Clients too, because that list is
        // filled from the sales row.
        QCOMPARE(GridNames(FindWindow(qPrintable(list))), QStringList{"ACME"});
    }
}

void tst_lists::reopen_secondListWins()
{
    // Company Information fed from Prospects, then, still open, from the
    // company list: its close brings back the company list only, and the
    // next close of a record screen brings back Prospects.
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "PROSPECT");
    AddCompany(env, "04-2", "BETA", "LEAD");
    mdiMain *main = SignIn(env);
    Run(OpenList(main, "frmProspects"), "mnuEditInfo");
    // Possible while the record screen is open, because leaving Prospects enabled the main window
    // again. The second list then feeds the same screen, whose name changes to BETA.
    QMainWindow *all = OpenList(main, "frmLInfo");
    SetCell(all, RowOf(all, "BETA"), 0);
    Run(all, "mnuInfo");
    QCOMPARE(Ctl<QLineEdit>(FindScreen<frmLead>(), "txtCNAME")->text(), QStringLiteral("BETA"));
    // The second handover adds its flag and does not replace the first, so two returns are now
    // pending.
    QCOMPARE(SetFlags(), (FlagList{"FromCompanyList", "FromProspects"}));
    CloseLead();
    QCOMPARE(OpenLists(), QStringList{"frmLInfo"});
    QCOMPARE(SetFlags(), FlagList{"FromProspects"});
    FindWindow("frmLInfo")->close();
    Settle();
    // Opened without a list, this screen sets no flag of its own, so the Prospects window that
    // comes back can only be due to the flag left from before.
    frmLead::Show();
    CloseLead();
    QCOMPARE(OpenLists(), QStringList{"frmProspects"});
    QCOMPARE(SetFlags(), FlagList{});
}

void tst_lists::reopen_salesListAndClients()
{
    // Company Sales Information from the sales list, then Company
    // Information from Clients: the first close brings back both lists, the
    // second nothing.
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "CLIENT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    Run(OpenList(main, "frmLSales"), "mnuSales");
    // Both record screens are now open, with FromSalesList and FromClients set, which is the
    // "sales list goes on" case of reopen_order_data.
    Run(OpenList(main, "frmClients"), "mnuInfo");
    QVERIFY(FindScreen<frmSale>());
    QVERIFY(FindScreen<frmLead>());
    // The flags are not tied to the screen that was opened: closing the sales screen also brings
    // back Clients, which had led to Company Information.
    CloseSale();
    QCOMPARE(OpenLists(), (QStringList{"frmLSales", "frmClients"}));
    QCOMPARE(SetFlags(), FlagList{});
    QVERIFY(!main->isEnabled());
    FindWindow("frmLSales")->close();
    FindWindow("frmClients")->close();
    Settle();
    // Checked once both lists are closed, since two of them were holding the main window disabled.
    QVERIFY(main->isEnabled());
    // The earlier closing used up both flags, so nothing is left for this screen to return to.
    CloseLead();
    QCOMPARE(OpenLists(), QStringList{});
}

void tst_lists::reopen_failedSalesOpenKeepsFlag()
{
    // No row to open: the sales list keeps its flag, so the next closing of
    // either record screen, however opened, brings the list back.
    TestEnv env;
    mdiMain *main = SignIn(env);
    QMainWindow *w = OpenList(main, "frmLSales");
    Run(w, "mnuSales");
    QCOMPARE(env.texts(), QStringList{"No Record Found!"});
    QCOMPARE(SetFlags(), FlagList{"FromSalesList"});
    // Closing the list by its close box does not clear the flag, and this is how it outlives the
    // window it names.
    w->close();
    Settle();
    QVERIFY(main->isEnabled());
    // Company Information is used here on purpose: the flag was set on the way to the sales
    // screen, yet the closing of this one uses it up just the same.
    frmLead::Show();
    CloseLead();
    QCOMPARE(OpenLists(), QStringList{"frmLSales"});
    QCOMPARE(SetFlags(), FlagList{});
}

void tst_lists::logOff_withRecordOpenReopensNothing()
{
    // A record screen fed by a list closes with the main window at log-off;
    // no list comes back over the login screen.
    TestEnv env;
    AddCompany(env, "04-1", "ACME", "CLIENT");
    AddSale(env, "04-1", "ACME");
    mdiMain *main = SignIn(env);
    Run(OpenList(main, "frmClients"), "mnuInfo");
    // Makes sure a return really is pending; without the flag, the check at the end would pass
    // even if log-off did reopen lists.
    QVERIFY(Session().FromClients);
    Ctl<QAction>(main, "mnuLogOff")->trigger();
    Settle();
    // The login screen must be up and the main window gone before the lists are checked, so that
    // the log-off has run its course by then.
    QVERIFY(FindWindow("frmProfile"));
    QVERIFY(!FindWindow("mdiMain"));
    QCOMPARE(OpenLists(), QStringList{});
}

QTEST_MAIN(tst_lists)
#include "tst_lists.moc"
