// The three company searches: what they list, View Details and reopening.
#include "common/TestSupport.h"

#include "company/frmLead.h"
#include "company/frmSBusiness.h"
#include "company/frmSCompany.h"
#include "company/frmSContact.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "session/mdiMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// 5 characters plus 145 give 150, which is as much as the search box takes. The name has only
// capitals, so typing it in lower case must show exactly this text again.
const QString kLong = QStringLiteral("LONG ") + QString(145, QLatin1Char('X'));

// The main window over a few companies, with one search opened from its menu.
struct SearchScreen {
    // Declared first so that the environment exists before the constructor body inserts rows and
    // opens the main window, and is destroyed after the other members.
    TestEnv env;
    mdiMain *main = nullptr;
    QString kind;
    // Set by open() and not refreshed when the search closes. After a close or a reopening, a test
    // has to take current() again before it uses grid(), box() or names().
    QWidget *screen = nullptr;

    // The rows go in before the search opens, because its first load has to find them. With
    // companies false the search starts on an empty grid.
    explicit SearchScreen(const QString &which, bool companies = true) : kind(which)
    {
        const QStringList units = BusinessUnits();
        if (companies) {
            // The rows are not in name order, so a list in order proves that the search sorts.
            // Each awkward name serves a case: an apostrophe, a percent sign, small letters, an
            // empty ID, 150 characters. "Other.." stands in the unit column for a company outside
            // the configured units.
            const QList<QStringList> rows{
                {"04-0000001", "ACME TRADING", "LEAD", units.at(0), "JUAN CRUZ"},
                {"04-0000002", "O'BRIEN FOODS", "PROSPECT", units.at(1), "ANA REYES"},
                {"04-0000003", "50% OFF STORE", "CLIENT", "Other..", "LEO TAN"},
                {"04-0000004", "abc lower", "LEAD", units.at(0), "MAY LIM"},
                {"04-0000005", "A1C MOTORS", "CLIENT", units.at(2), "BEN GO"},
                {"", "NO ID CORP", "LEAD", "Other..", "NOBODY"},
                {"04-0000006", kLong, "LEAD", units.at(1), "LONG PERSON"},
            };
            // The values are bound, not pasted into the statement, so the apostrophe and the
            // percent sign reach the table as they are.
            for (const QStringList &r : rows)
                env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, CTBU, PNAME, PTEL) VALUES (?, ?, ?, ?, "
                                        "?, '0917')"),
                         {r[0], r[1], r[2], r[3], r[4]});
        }
        main = new mdiMain;
        main->show();
        open();
    }
    // Opens the search the way a user does, through its menu action. A kind other than "company"
    // or "contact" means the business search, here and in the helpers below. Settle() has to come
    // before the lookup of the new screen.
    void open()
    {
        QAction *item = kind == QLatin1String("company")   ? Ctl<QAction>(main, "mnuCompany")
                        : kind == QLatin1String("contact") ? Ctl<QAction>(main, "mnuContact")
                                                           : Ctl<QAction>(main, "mnuIndustry");
        item->trigger();
        Settle();
        screen = current();
    }
    // Looks the screen up by its class each time instead of trusting the stored pointer. The tests
    // read a null result as "the search is closed".
    QWidget *current()
    {
        if (kind == QLatin1String("company"))
            return ExistingInstance<frmSCompany>();
        if (kind == QLatin1String("contact"))
            return ExistingInstance<frmSContact>();
        return ExistingInstance<frmSBusiness>();
    }
    // The session flag that View Details sets, so that closing the record screen brings this
    // search back. It is clear again after that return, and it stays clear when View Details only
    // shows a message.
    bool &flag()
    {
        SessionContext &s = Session();
        return kind == QLatin1String("company")   ? s.FromCompanySearch
               : kind == QLatin1String("contact") ? s.FromContactSearch
                                                  : s.FromBusinessSearch;
    }
    // The entry this search leaves in the session's list of accessed modules, one for each
    // opening.
    QString tag() const
    {
        return kind == QLatin1String("company")   ? QStringLiteral("VIEW ALL COMPANIES")
               : kind == QLatin1String("contact") ? QStringLiteral("VIEW COMPANY CONTACT PERSON")
                                                  : QStringLiteral("SEARCH BY TBU");
    }
    QTableView *grid() { return screen->findChild<QTableView *>(QStringLiteral("DG")); }
    // Null on the business search, which has a combo instead of a text box. The tests use that to
    // decide between typing a text and choosing an entry.
    QLineEdit *box() { return screen->findChild<QLineEdit *>(QStringLiteral("teXt4")); }
    QComboBox *units() { return screen->findChild<QComboBox *>(QStringLiteral("txtCTBU")); }
    void view() { screen->findChild<QPushButton *>(QStringLiteral("cmdView"))->click(); }
    // Reads the first column of the whole result. The model may hold only a first batch, and
    // rowCount() counts just the rows fetched so far, so the loop fetches until nothing is left.
    QStringList names()
    {
        QAbstractItemModel *m = grid()->model();
        Settle();
        while (m->canFetchMore({})) {
            m->fetchMore({});
            Settle();
        }
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    // Picks the entry with a mouse click in the open popup, because setCurrentIndex() would not
    // send the signals of a user's choice. The entry must exist: findText() gives -1 for an
    // unknown text, and the click would have no row to aim at.
    void choose(const QString &entry)
    {
        QComboBox *combo = units();
        combo->showPopup();
        QAbstractItemView *v = combo->view();
        const QModelIndex index = v->model()->index(combo->findText(entry), 0);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
        Settle();
    }
};

} // namespace

// Every test builds a SearchScreen of its own, so the rows one test renames or deletes do not
// reach the next.
class tst_search : public QObject
{
    Q_OBJECT
private slots:
    // Global data: QtTest runs each test once for every row added here, combined with the test's
    // own rows.
    void initTestCase_data() { AddBackendRows(); }
    void nameSearch_data();
    void nameSearch();
    void nameSearch_boxLimits();
    void contactColumns();
    void businessSearch();
    void viewDetails_data();
    void viewDetails();
    void viewDetails_reopensFresh_data();
    void viewDetails_reopensFresh();
    void escapeCloses_data();
    void escapeCloses();
    void keyboard_tabLeavesGrid_data();
    void keyboard_tabLeavesGrid();
};

void tst_search::nameSearch_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listed");
    // Sorted by character code: digits, then capitals, then small letters, which puts "abc lower"
    // last. NO ID CORP is missing because the name searches leave out a company with an empty ID.
    const QStringList all{"50% OFF STORE", "A1C MOTORS", "ACME TRADING", kLong, "O'BRIEN FOODS", "abc lower"};
    for (const QString kind : {"company", "contact"}) {
        // Puts the kind before the name to keep the row names apart. It returns a pointer so that
        // the caller can go on filling the row with <<.
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kind + ": " + name)); };
        *row("empty box") << kind << ""
                          << "" << all;
        // The contact search lists the companies whose contact person holds it too.
        *row("one letter, any case") << kind << "a"
                                     << "A"
                                     << (kind == QLatin1String("company")
                                             ? QStringList{"A1C MOTORS", "ACME TRADING", "abc lower"}
                                             : QStringList{"50% OFF STORE", "A1C MOTORS", "ACME TRADING",
                                                           "O'BRIEN FOODS", "abc lower"});
        *row("apostrophe") << kind << "o'b"
                           << "O'B" << QStringList{"O'BRIEN FOODS"};
        *row("percent sign") << kind << "50%"
                             << "50%" << QStringList{"50% OFF STORE"};
        *row("percent as wildcard") << kind << "m%g"
                                    << "M%G" << QStringList{"ACME TRADING"};
        *row("underscore as wildcard") << kind << "a_c"
                                       << "A_C" << QStringList{"A1C MOTORS", "abc lower"};
        *row("150 characters") << kind << kLong.toLower() << kLong << QStringList{kLong};
        *row("no match") << kind << "zzz"
                         << "ZZZ" << QStringList{};
    }
    // The contact search finds a company by its contact person as well; a
    // person of a company without an ID is not listed.
    QTest::newRow("contact: a contact person's name") << "contact"
                                                      << "juan"
                                                      << "JUAN" << QStringList{"ACME TRADING"};
    // All three come in through their person: LEO TAN, JUAN CRUZ and ANA REYES hold "AN", while
    // none of the company names does. The list is still ordered by company name.
    QTest::newRow("contact: name or person") << "contact"
                                             << "an"
                                             << "AN" << QStringList{"50% OFF STORE", "ACME TRADING", "O'BRIEN FOODS"};
    // NOBODY belongs to NO ID CORP, so the person matches but the empty ID keeps the company out.
    QTest::newRow("contact: a person of no ID") << "contact"
                                                << "nobody"
                                                << "NOBODY" << QStringList{};
    // The same text finds ACME TRADING in the contact search, through JUAN CRUZ.
    QTest::newRow("company: a person's name is not searched") << "company"
                                                              << "juan"
                                                              << "JUAN" << QStringList{};
}

void tst_search::nameSearch()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, listed);
    SearchScreen s(kind);
    // Real key events, so the text passes through the box's own handling. That is how "o'b" can be
    // compared with the "O'B" the box must show.
    QTest::keyClicks(s.box(), typed);
    QCOMPARE(s.box()->text(), shown);
    QCOMPARE(s.names(), listed);
    // An apostrophe or a percent sign in the text must not end in an error message.
    QVERIFY(s.env.messages.isEmpty());
}

void tst_search::nameSearch_boxLimits()
{
    SearchScreen s(QStringLiteral("company"));
    QCOMPARE(s.box()->toolTip(), QStringLiteral("Enter Company Name Here!"));
    QTest::keyClicks(s.box(), QStringLiteral("a"));
    // A1C MOTORS, ACME TRADING and abc lower.
    QCOMPARE(s.names().size(), 3);
    QTest::keyClick(s.box(), Qt::Key_Backspace);
    // Backspace empties the box, and an empty box lists all six companies that have an ID.
    QCOMPARE(s.names().size(), 6);
    // Types 151 characters. The final Y has to be dropped: if it got in, the text would match no
    // company and the list would be empty.
    QTest::keyClicks(s.box(), kLong + QStringLiteral("Y"));
    QCOMPARE(s.box()->text(), kLong);
    QCOMPARE(s.names(), QStringList{kLong});
}

void tst_search::contactColumns()
{
    SearchScreen s(QStringLiteral("contact"));
    QAbstractItemModel *m = s.grid()->model();
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal).toString();
    // The inner parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(captions, (QStringList{"Company Name", "Contact Person", "Contact No.", "Account Category"}));
    // Row 0 is 50% OFF STORE, since digits sort first, and its person and category are LEO TAN and
    // CLIENT.
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("LEO TAN"));
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("CLIENT"));
    QCOMPARE(s.screen->windowTitle(), QStringLiteral("Search by Contact Person"));
    // The label and tooltip say that a contact person's name is searched too.
    QCOMPARE(Ctl<QLabel>(s.screen, "lbl")->text(), QStringLiteral("Company or Contact Person:"));
    QCOMPARE(s.box()->toolTip(), QStringLiteral("Enter a Company Name or a Contact Person's Name Here!"));
}

void tst_search::businessSearch()
{
    SearchScreen s(QStringLiteral("business"));
    // Unlike the two name searches, this one lists NO ID CORP too, so seven names are expected.
    const QStringList all{"50% OFF STORE", "A1C MOTORS",    "ACME TRADING", kLong,
                          "NO ID CORP",    "O'BRIEN FOODS", "abc lower"};
    QCOMPARE(s.units()->currentText(), QStringLiteral("All Types of Business Unit"));
    // The entry for all types, the three configured units and "Other..".
    QCOMPARE(s.units()->count(), 5);
    QCOMPARE(s.names(), all);
    s.choose(QStringLiteral("Other.."));
    // The two rows stored with "Other.." as their unit.
    QCOMPARE(s.names(), (QStringList{"50% OFF STORE", "NO ID CORP"}));
    s.choose(BusinessUnits().at(0));
    QCOMPARE(s.names(), (QStringList{"ACME TRADING", "abc lower"}));
    // Typing into the combo's text changes nothing until an entry is chosen.
    s.units()->setEditText(QString());
    QTest::keyClicks(s.units(), QStringLiteral("Other"));
    QCOMPARE(s.names(), (QStringList{"ACME TRADING", "abc lower"}));
    s.choose(QStringLiteral("All Types of Business Unit"));
    QCOMPARE(s.names(), all);

    // A failing query says why.
    s.env.exec(QStringLiteral("ALTER TABLE COMPANY RENAME TO COMPANY_GONE"));
    // Choosing an entry runs the query again, now against a table that is gone. One message must
    // appear and the search must stay open.
    s.choose(QStringLiteral("Other.."));
    QCOMPARE(s.env.messages.size(), 1);
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY(s.screen->isVisible());
}

void tst_search::viewDetails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("grid"); // "second column", "empty", "name"
    // The exact text expected, or empty when the record screen has to open instead.
    QTest::addColumn<QString>("message");
    for (const QString kind : {"company", "contact", "business"}) {
        QTest::newRow(qPrintable(kind + ": second column")) << kind << "second column"
                                                            << "Please select Company name!";
        // No cell was ever current here, so the lack of rows is what gets reported.
        QTest::newRow(qPrintable(kind + ": empty grid")) << kind << "empty"
                                                         << "No Record Found!";
        // The column is checked before the rows: with the second column chosen, the user is asked
        // for the company name even though the grid is empty.
        QTest::newRow(qPrintable(kind + ": empty grid, second column")) << kind << "empty, second column"
                                                                        << "Please select Company name!";
        QTest::newRow(qPrintable(kind + ": listed company")) << kind << "name"
                                                             << "";
        // A row opened by the mouse or Enter from any of its cells.
        QTest::newRow(qPrintable(kind + ": double-click")) << kind << "double-click"
                                                           << "";
        QTest::newRow(qPrintable(kind + ": Enter")) << kind << "Enter"
                                                    << "";
    }
}

// One test for all ways to open a record. The text in grid selects the preparation by its start
// ("empty") and its end ("second column"), then the way of opening. A row with a message checks
// that nothing else happened and returns early; the others go on to the record screen.
void tst_search::viewDetails()
{
    QFETCH(QString, kind);
    QFETCH(QString, grid);
    QFETCH(QString, message);
    SearchScreen s(kind, !grid.startsWith(QLatin1String("empty")));
    QVERIFY(s.screen->isVisible());
    // The main window is disabled for as long as a search is open.
    QVERIFY(!s.main->isEnabled());
    if (grid.endsWith(QLatin1String("second column"))) {
        if (grid == QLatin1String("second column")) {
            // Row 2 is ACME TRADING in all three searches, after 50% OFF STORE and A1C MOTORS, and
            // column 1 is not the name column.
            s.grid()->setCurrentIndex(s.grid()->model()->index(2, 1));
        } else {
            // On an empty grid the click still chooses the column.
            s.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-0000009', 'ONE', 'LEAD')"));
            // The search was loaded from an empty table, so it is closed and opened again to show
            // the new row. Only then is there a cell in the second column to choose.
            s.screen->close();
            Settle();
            s.open();
            s.grid()->setCurrentIndex(s.grid()->model()->index(0, 1));
            s.env.exec(QStringLiteral("DELETE FROM COMPANY"));
            // Either branch runs the query again after the delete, which empties the grid while
            // the column stays chosen.
            if (s.box())
                QTest::keyClicks(s.box(), QStringLiteral("x"));
            else
                s.choose(QStringLiteral("Other.."));
            Settle();
            QCOMPARE(s.grid()->model()->rowCount(), 0);
        }
    } else if (grid == QLatin1String("name")) {
        s.grid()->setCurrentIndex(s.grid()->model()->index(2, 0));
    }
    // Invalid when the grid is empty, but then only the branch with View Details is taken, which
    // does not use it.
    const QModelIndex other = s.grid()->model()->index(2, 1);
    if (grid == QLatin1String("double-click")) {
        const QPoint at = s.grid()->visualRect(other).center();
        // A plain click goes before the double-click, as it does with a real mouse. Both land in
        // the second column, which has to open the record all the same.
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, {}, at);
    } else if (grid == QLatin1String("Enter")) {
        // The focus can only be given to a control of the active window, so the wait comes before
        // setFocus().
        QVERIFY(QTest::qWaitForWindowActive(s.screen));
        s.grid()->setFocus();
        s.grid()->setCurrentIndex(other);
        QTest::keyClick(s.grid(), Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        s.view();
    }
    Settle();
    if (!message.isEmpty()) {
        // The message must be the only one. The request to choose a name and the report of no
        // records carry different titles.
        QCOMPARE(s.env.texts(), QStringList{message});
        QCOMPARE(s.env.messages.first().title,
                 message.startsWith(QLatin1String("Please")) ? QStringLiteral("Kelvo System") : AppTitle);
        // After a refusal all is as before: no flag to return here, the search still open, the
        // main window still disabled and no record screen.
        QVERIFY(!s.flag());
        QVERIFY(s.screen->isVisible());
        QVERIFY(!s.main->isEnabled());
        QVERIFY(!ExistingInstance<frmLead>());
        return;
    }
    QVERIFY(s.env.messages.isEmpty());
    // The flag has to outlive the search screen, which is gone by now, because the record screen's
    // closing depends on it.
    QVERIFY(s.flag());
    QVERIFY(!s.current());
    QVERIFY(s.main->isEnabled());
    frmLead *lead = ExistingInstance<frmLead>();
    QVERIFY(lead && lead->isVisible());
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("ACME TRADING"));
    QCOMPARE(Ctl<QPushButton>(lead, "cmdSave")->text(), QStringLiteral("Edit"));
}

void tst_search::escapeCloses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focus");
    // Escape is tried from a text box, a combo and a table, since the last two handle many keys
    // themselves.
    QTest::newRow("company, box") << "company"
                                  << "teXt4";
    QTest::newRow("contact, grid") << "contact"
                                   << "DG";
    QTest::newRow("business, units") << "business"
                                     << "txtCTBU";
    QTest::newRow("business, grid") << "business"
                                    << "DG";
}

void tst_search::escapeCloses()
{
    QFETCH(QString, kind);
    QFETCH(QString, focus);
    SearchScreen s(kind);
    QVERIFY(QTest::qWaitForWindowActive(s.screen));
    auto *control = s.screen->findChild<QWidget *>(focus);
    QVERIFY(control);
    control->setFocus();
    // The key goes to the widget that really has the focus, as it would from a keyboard, and not
    // straight to the control named in the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    QVERIFY(!s.current());
    QVERIFY(s.main->isEnabled());
    QVERIFY(s.env.messages.isEmpty());
}

void tst_search::viewDetails_reopensFresh_data()
{
    // The rows serve keyboard_tabLeavesGrid() as well.
    QTest::addColumn<QString>("kind");
    QTest::newRow("company") << "company";
    QTest::newRow("contact") << "contact";
    QTest::newRow("business") << "business";
}

void tst_search::viewDetails_reopensFresh()
{
    QFETCH(QString, kind);
    SearchScreen s(kind);
    // Remembered before the list is narrowed, to compare with what the reopened search shows.
    const QStringList full = s.names();
    if (s.box())
        QTest::keyClicks(s.box(), QStringLiteral("acme"));
    else
        s.choose(BusinessUnits().at(0));
    // Typing "acme" leaves one company; the first unit leaves ACME TRADING and abc lower. Row 0 is
    // the same company either way.
    QCOMPARE(s.names().first(), QStringLiteral("ACME TRADING"));
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, 0));
    s.view();
    Settle();
    QVERIFY(!s.current());

    // Closing the record screen brings the same search back, loaded afresh.
    Ctl<QPushButton>(ExistingInstance<frmLead>(), "cmdClose")->click();
    Settle();
    // The stored pointer still means the screen that closed, so it is replaced before any helper
    // uses it.
    s.screen = s.current();
    QVERIFY(s.screen && s.screen->isVisible());
    QVERIFY(!s.flag());
    QVERIFY(!s.main->isEnabled());
    QCOMPARE(s.names(), full);
    if (s.box())
        QCOMPARE(s.box()->text(), QString());
    else
        QCOMPARE(s.units()->currentText(), QStringLiteral("All Types of Business Unit"));
    // One entry from the menu and one from the reopening.
    QCOMPARE(Session().AccessedModules.count(s.tag()), 2);

    // Its close box enables the main window again.
    s.screen->close();
    Settle();
    QVERIFY(s.main->isEnabled());
}

void tst_search::keyboard_tabLeavesGrid_data()
{
    viewDetails_reopensFresh_data();
}

void tst_search::keyboard_tabLeavesGrid()
{
    QFETCH(QString, kind);
    SearchScreen s(kind);
    s.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.screen));
    // Sends each key to the current focus, so a sequence of calls follows the focus as it moves.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    };
    // Tab reaches the grid, the arrow keys move in it.
    for (int i = 0; i < 4 && QApplication::focusWidget() != s.grid(); ++i)
        press(Qt::Key_Tab);
    // The loop stops after four Tabs at the latest, so a grid that Tab cannot reach fails here.
    QCOMPARE(QApplication::focusWidget(), s.grid());
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, 0));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Row 2 after two steps down from row 0. The current column is still the name column, so this
    // is the company that must be open at the end.
    const QString name = s.grid()->currentIndex().data().toString();
    QCOMPARE(s.grid()->currentIndex().row(), 2);

    // The bold caption of the current column fits its column.
    QHeaderView *header = s.grid()->horizontalHeader();
    const int last = header->count() - 1;
    press(Qt::Key_End);
    QCOMPARE(s.grid()->currentIndex().column(), last);
    // The header draws the current column's caption in bold, which is wider than the normal font.
    // The column therefore has to hold the bold width plus a margin on both sides.
    QFont bold = header->font();
    bold.setBold(true);
    const QString caption = s.grid()->model()->headerData(last, Qt::Horizontal).toString();
    QCOMPARE(caption, QStringLiteral("Account Category"));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QVERIFY2(header->sectionSize(last) >= QFontMetrics(bold).horizontalAdvance(caption) + 2 * margin,
             qPrintable(QString::number(header->sectionSize(last))));
    // Back to the name column, because View Details refuses from another one with "Please select
    // Company name!".
    press(Qt::Key_Home);

    // Tab leaves the grid for View Details, which Enter presses.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.screen->findChild<QPushButton *>(QStringLiteral("cmdView")));
    // Shift+Tab has to lead back into the grid, and the next Tab out again, before Return presses
    // the button.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), s.grid());
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    Settle();
    QVERIFY(s.env.messages.isEmpty());
    QVERIFY(!s.current());
    frmLead *lead = ExistingInstance<frmLead>();
    QVERIFY(lead && lead->isVisible());
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), name);
}

QTEST_MAIN(tst_search)
#include "tst_search.moc"
