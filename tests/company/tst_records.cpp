// The two record screens one after the other: a record shown after another
// shows and stores nothing of the first; the hand-over from Company
// Information to the sales screen; the focus and size of a shown record; the
// names a screen reader hears.
#include "common/TestSupport.h"

#include "company/frmLead.h"
#include "base/time/Clock.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "sales/frmSale.h"
#include "session/mdiMain.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSqlField>
#include <QTest>

// Checks that the company screen and the sales screen keep one record apart from the next. A test
// builds a Records fixture, stores ALPHA with its columns filled, shows it, then shows or hands
// over a second company in the same window. Rows read as text before the second company is edited
// are compared with the same rows after Edit and Update, so a value left over from ALPHA shows up
// on the screen or in the database. Two further tests cover keyboard focus with the fixed window
// size, and the accessible name of the fields.
class tst_records : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the test functions once for each row of this global table, multiplied by the
    // rows of their own _data function, so an expectation here has to hold on every backend.
    void initTestCase_data() { AddBackendRows(); }
    void lead_nothingOfThePrevious_data();
    void lead_nothingOfThePrevious();
    void sale_nothingOfThePrevious_data();
    void sale_nothingOfThePrevious();
    void handOver_afterAnotherSale();
    void shownRecord_focusAndFixedSize_data();
    void shownRecord_focusAndFixedSize();
    void fieldNames_data();
    void fieldNames();
};

namespace {

// B saved by the other screen, or a row of an older database.
void addOlderRows()
{
    // The column name must stay the same as the variable in QFETCH(bool, older), which both tests
    // using these rows fetch by name and type.
    QTest::addColumn<bool>("older");
    QTest::newRow("row saved by the other screen") << false;
    QTest::newRow("older row without values") << true;
}

// The main window on 11 February 2004, on the backend of the test's row.
struct Records {
    // As a member, env is built before the constructor's body runs, so the environment exists by
    // the time the main window is created.
    TestEnv env;
    mdiMain *main = nullptr;
    Records()
    {
        // The clock is set before the window exists, so that a date taken from it during a test is
        // the same on every run.
        SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 0)));
        main = new mdiMain;
        main->show();
        main->activateWindow();
        // This only warns: a QVERIFY here would return from the constructor alone and the test
        // would carry on. The focus checks further down depend on an active window, so read this
        // warning first when they fail.
        if (!QTest::qWaitForWindowActive(main))
            qWarning("the main window did not become active");
    }
    // A row as text, column by column; no value counts as the empty text.
    QStringList row(const QString &table, const QString &id)
    {
        // The table name is put into the SQL text because a placeholder can stand only for a
        // value; the ID is bound. Any count but one gives a text such as "0 rows", which differs
        // from a stored row when the two are compared.
        QStringList out;
        const auto rows = env.rows(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table), {id});
        if (rows.size() != 1)
            return {QStringLiteral("%1 rows").arg(rows.size())};
        // Field names are put in capitals so that the comparison does not depend on the case in
        // which a database driver reports them.
        for (int i = 0; i < rows.first().count(); ++i)
            out << rows.first().fieldName(i).toUpper() + QLatin1Char('=') + rows.first().value(i).toString();
        return out;
    }
    // Company A, a client with every column filled, and its sales row.
    void addCompanyA()
    {
        // Values are recognisable as A's, so a leftover tells where it came from. The date is
        // month first: '5/6/03' is expected in the picker as 6 May 2003, and as day and month
        // differ, a swap would be noticed.
        env.exec(QStringLiteral(
            "INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CFAX, CWEB, CMAIL, PNAME, PPOS, PTEL, PMAIL, CIND, CTBU, "
            "CACCT, CCP, CPD, CSCN, LDATE) VALUES ('03-1000001', 'ALPHA', 'A STREET', '02-111', '02-112', "
            "'WWW.ALPHA', 'A@ALPHA', 'ANN', 'CEO', '0917', 'ANN@ALPHA', 'MINING', 'Other..', 'CLIENT', '900', "
            "'2 YEARS', 'A NOTES', '5/6/03')"));
        // The sales row shares its ID with the company row and repeats its price and industry as
        // AMOUNT and TOS. The consultant in SC is held only here, which makes it the telltale
        // value for the sales screen.
        env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, CADD, CTBU, PNAME, PPOS, LDATE, AMOUNT, SC, TOS) "
                                "VALUES ('03-1000001', 'ALPHA', 'A STREET', 'Other..', 'ANN', 'CEO', '5/6/03', "
                                "'900', 'A CONSULTANT', 'MINING')"));
    }
    // Company B of an older database: a client whose rows hold no value in
    // most columns.
    void addOlderB()
    {
        env.exec(QStringLiteral(
            "INSERT INTO COMPANY (ID, CNAME, CADD, CTBU, PNAME, PPOS, CIND, CCP, CACCT) VALUES ('03-2000002', "
            "'BETA', 'B STREET', 'Other..', 'BEN', 'CFO', 'FISHING', '700', 'CLIENT')"));
        // LDATE and SC are left out on purpose: the sales test expects a disabled date picker and
        // an empty consultant for this row.
        env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, CADD, CTBU, PNAME, PPOS, AMOUNT, TOS) VALUES "
                                "('03-2000002', 'BETA', 'B STREET', 'Other..', 'BEN', 'CFO', '700', 'FISHING')"));
    }
    // The screens give a new record its ID when it is saved, so a test finds it by name. This
    // works as long as a test stores a name once; an unknown name gives an empty text.
    QString idOf(const QString &name)
    {
        return env.value(QStringLiteral("SELECT ID FROM COMPANY WHERE CNAME = ?"), {name}).toString();
    }
};

} // namespace

void tst_records::lead_nothingOfThePrevious_data()
{
    addOlderRows();
}

// Shows ALPHA and then BETA in one Company Information window, checks the fields BETA has no value
// for, then saves BETA unedited and compares its rows in both tables with those read beforehand.
void tst_records::lead_nothingOfThePrevious()
{
    QFETCH(bool, older);
    Records r;
    r.addCompanyA();
    if (older) {
        r.addOlderB();
    } else {
        // B is saved by the sales screen, which fills only its own columns.
        frmSale *sale = frmSale::Show();
        // The name is set in capitals because idOf looks it up in that form; the hand-over test
        // covers the change from typed small letters.
        Ctl<QLineEdit>(sale, "txtCNAME")->setText(QStringLiteral("BETA"));
        Ctl<QPlainTextEdit>(sale, "txtCADD")->setPlainText(QStringLiteral("B STREET"));
        Ctl<QLineEdit>(sale, "txtAmount")->setText(QStringLiteral("700"));
        Ctl<QLineEdit>(sale, "txtSC")->setText(QStringLiteral("B CONSULTANT"));
        Ctl<QPushButton>(sale, "cmdSave")->click();
        QCOMPARE(r.env.lastText(), QStringLiteral("New Company Sales Information Saved!"));
        Ctl<QPushButton>(sale, "cmdClose")->click();
        Settle();
    }
    const QString id = r.idOf(QStringLiteral("BETA"));
    // Both rows are read before Company Information opens. They are the reference for the end of
    // the test, so nothing may write to BETA before this point.
    const QStringList company = r.row(QStringLiteral("COMPANY"), id), sales = r.row(QStringLiteral("sales"), id);

    frmLead *lead = frmLead::Show();
    // ALPHA has to come first and really be loaded: without the two checks that follow, the empty
    // fields expected for BETA would prove nothing.
    QVERIFY(lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ALPHA")));
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCTEL")->text(), QStringLiteral("02-111"));
    QCOMPARE(Ctl<QDateEdit>(lead, "dtpLDATE")->date(), QDate(2003, 5, 6));
    QVERIFY(lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("BETA")));
    QCOMPARE(Ctl<QLabel>(lead, "lblID")->text(), id);
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("BETA"));
    // These are the line edits that neither form of BETA fills. Contact name, position and
    // industry are left out because the older row does hold them (BEN, CFO, FISHING).
    for (QLineEdit *field :
         {Ctl<QLineEdit>(lead, "txtCTEL"), Ctl<QLineEdit>(lead, "txtCFAX"), Ctl<QLineEdit>(lead, "txtCWEB"),
          Ctl<QLineEdit>(lead, "txtCMAIL"), Ctl<QLineEdit>(lead, "txtPTEL"), Ctl<QLineEdit>(lead, "txtPMAIL"),
          Ctl<QLineEdit>(lead, "txtCPD")})
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName() + QLatin1Char(' ') + field->text()));
    QCOMPARE(Ctl<QPlainTextEdit>(lead, "txtCSCN")->toPlainText(), QString());
    // No date of agreement: the picker is disabled.
    QVERIFY(!Ctl<QDateEdit>(lead, "dtpLDATE")->isEnabledTo(Ctl<QGroupBox>(lead, "fraAccount")));

    // Edit, Update with no edits stores what B held, nothing of A.
    r.env.answers = {MsgResult::Ok, MsgResult::No};
    // The first click only turns Edit into Update; the second stores the record and uses up the
    // two answers, Ok for the message and No for the question.
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Ctl<QPushButton>(lead, "cmdSave")->click();
    // Only the last two texts are compared, since the message from saving BETA on the sales screen
    // may still be in the list: with three texts, mid(1) skips the first.
    QCOMPARE(r.env.texts().mid(r.env.texts().size() - 2),
             (QStringList{QStringLiteral("Company Information Updated!"),
                          QStringLiteral("Do you want to view the Company Sales Information?")}));
    QCOMPARE(r.row(QStringLiteral("COMPANY"), id), company);
    // The sales row is compared as well because a save can reach the other screen's table: a sale
    // saved above also produced the COMPANY row that idOf finds.
    QCOMPARE(r.row(QStringLiteral("sales"), id), sales);
}

void tst_records::sale_nothingOfThePrevious_data()
{
    addOlderRows();
}

// The mirror of the test above: BETA comes from Company Information or an older database, and the
// sales screen must not carry ALPHA's consultant or date over to it.
void tst_records::sale_nothingOfThePrevious()
{
    QFETCH(bool, older);
    Records r;
    r.addCompanyA();
    if (older) {
        r.addOlderB();
    } else {
        // B is saved as a client by Company Information, which has no sales
        // consultant.
        frmLead *lead = frmLead::Show();
        Ctl<QLineEdit>(lead, "txtCNAME")->setText(QStringLiteral("BETA"));
        Ctl<QComboBox>(lead, "txtCACCT")->setEditText(QStringLiteral("CLIENT"));
        Ctl<QLineEdit>(lead, "txtCCP")->setText(QStringLiteral("700"));
        // No keeps the sales screen from being opened for BETA here; the test opens it itself
        // later, with ALPHA shown first. Yes would start the hand-over.
        r.env.answers = {MsgResult::Ok, MsgResult::No};
        Ctl<QPushButton>(lead, "cmdSave")->click();
        // The first text is checked, not the last, because the question about the sales
        // information follows it. value(0) gives an empty text if no message came, so the
        // comparison fails without a crash.
        QCOMPARE(r.env.texts().value(0), QStringLiteral("Company Information Saved!"));
        Ctl<QPushButton>(lead, "cmdClose")->click();
        Settle();
    }
    const QString id = r.idOf(QStringLiteral("BETA"));
    const QStringList company = r.row(QStringLiteral("COMPANY"), id), sales = r.row(QStringLiteral("sales"), id);

    frmSale *sale = frmSale::Show();
    QVERIFY(sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ALPHA")));
    // Proof that ALPHA's consultant was on the screen, so that the empty field expected for BETA
    // means it was cleared.
    QCOMPARE(Ctl<QLineEdit>(sale, "txtSC")->text(), QStringLiteral("A CONSULTANT"));
    QVERIFY(sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("BETA")));
    QCOMPARE(Ctl<QLabel>(sale, "lblID")->text(), id);
    QCOMPARE(Ctl<QLineEdit>(sale, "txtSC")->text(), QString());
    // An older row holds no date either: the picker is disabled.
    QCOMPARE(Ctl<QDateEdit>(sale, "dtpLDATE")->isEnabledTo(Ctl<QGroupBox>(sale, "Frame1")), !older);

    Ctl<QPushButton>(sale, "cmdSave")->click();
    Ctl<QPushButton>(sale, "cmdSave")->click();
    QCOMPARE(r.env.lastText(), QStringLiteral("Company Sales Information Updated!"));
    // An empty consultant or a missing date must be stored as it was; a value taken from ALPHA or
    // from the picker would change this text.
    QCOMPARE(r.row(QStringLiteral("sales"), id), sales);
    QCOMPARE(r.row(QStringLiteral("COMPANY"), id), company);
}

// Leaves a sales window open on ALPHA while a new client is saved, then answers Yes, so the
// hand-over has to replace a record already on display.
void tst_records::handOver_afterAnotherSale()
{
    Records r;
    r.addCompanyA();
    frmSale *sale = frmSale::Show();
    QVERIFY(sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ALPHA")));

    // A new client saved in Company Information is handed over to the open
    // sales screen, which shows nothing of ALPHA's sale.
    frmLead *lead = frmLead::Show();
    // Real key presses are sent here, in small letters, and the record is later looked up as
    // GAMMA: the capitals come from the screen.
    QTest::keyClicks(Ctl<QLineEdit>(lead, "txtCNAME"), QStringLiteral("gamma"));
    Ctl<QComboBox>(lead, "txtCACCT")->setEditText(QStringLiteral("CLIENT"));
    QTest::keyClicks(Ctl<QLineEdit>(lead, "txtCCP"), QStringLiteral("300"));
    r.env.answers = {MsgResult::Ok, MsgResult::Yes};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    QVERIFY(!ExistingInstance<frmLead>());
    // The same pointer means that the open window was reused, not a second one created beside it.
    QCOMPARE(ExistingInstance<frmSale>(), sale);
    const QString id = r.idOf(QStringLiteral("GAMMA"));
    QCOMPARE(Ctl<QLabel>(sale, "lblID")->text(), id);
    QCOMPARE(Ctl<QLineEdit>(sale, "txtCNAME")->text(), QStringLiteral("GAMMA"));
    QCOMPARE(Ctl<QLineEdit>(sale, "txtAmount")->text(), QStringLiteral("300"));
    // ALPHA had A CONSULTANT and ANN in these two fields, while GAMMA was given neither, so both
    // must be empty.
    QCOMPARE(Ctl<QLineEdit>(sale, "txtSC")->text(), QString());
    QCOMPARE(Ctl<QLineEdit>(sale, "txtPNAME")->text(), QString());

    // Read after the hand-over and before Edit, so the update that follows is measured against
    // what the hand-over left in the table.
    const QStringList sales = r.row(QStringLiteral("sales"), id);
    Ctl<QPushButton>(sale, "cmdSave")->click();
    Ctl<QPushButton>(sale, "cmdSave")->click();
    QCOMPARE(r.env.lastText(), QStringLiteral("Company Sales Information Updated!"));
    QCOMPARE(r.row(QStringLiteral("sales"), id), sales);
}

void tst_records::shownRecord_focusAndFixedSize_data()
{
    QTest::addColumn<bool>("sales");
    QTest::newRow("Company Information") << false;
    QTest::newRow("Company Sales Information") << true;
}

void tst_records::shownRecord_focusAndFixedSize()
{
    QFETCH(bool, sales);
    Records r;
    r.addCompanyA();
    QWidget *screen = nullptr;
    QPushButton *save = nullptr;
    if (sales) {
        frmSale *sale = frmSale::Show();
        QVERIFY(sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ALPHA")));
        screen = sale;
        save = Ctl<QPushButton>(sale, "cmdSave");
    } else {
        frmLead *lead = frmLead::Show();
        // Typing first leaves an unfinished new record on the screen, so showing ALPHA has to
        // replace that text and still bring the focus to the button.
        QTest::keyClicks(Ctl<QLineEdit>(lead, "txtCNAME"), QStringLiteral("typed first"));
        QVERIFY(lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ALPHA")));
        screen = lead;
        save = Ctl<QPushButton>(lead, "cmdSave");
    }
    // The shown record waits on Edit: Space opens it, Enter then updates it.
    QCOMPARE(QApplication::focusWidget(), save);
    QCOMPARE(save->text(), QStringLiteral("Edit"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(save->text(), QStringLiteral("Update"));
    r.env.answers = {MsgResult::Ok, MsgResult::No};
    // The key goes to whichever widget has the focus after Edit, not to the button directly, so
    // this also checks that Enter updates from there. The No given above keeps Company Information
    // from handing over to the sales screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(save->text(), QStringLiteral("Edit"));
    QCOMPARE(QApplication::focusWidget(), save);

    // The window has a fixed border: it keeps its size.
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    // A screen placed in the MDI area has its QMdiSubWindow as parent; the cast gives null for any
    // other parent, which stops the test before the frame is used.
    QVERIFY(frame);
    const QSize size = frame->size();
    // Growing and shrinking are tried separately because a widget's maximum and minimum size are
    // separate limits: with only one of them set, one of the two comparisons would fail.
    frame->resize(size + QSize(150, 100));
    QCOMPARE(frame->size(), size);
    frame->resize(size - QSize(100, 80));
    QCOMPARE(frame->size(), size);
}

void tst_records::fieldNames_data()
{
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("labels");
    // The two lists are matched by position, so a field added to one needs its label at the same
    // place in the other. "E-Mail Address:" stands twice, once for the company and once for the
    // contact.
    QTest::newRow("Company Information") << false
                                         << QStringList{"txtCNAME", "txtCADD",  "txtCTBU",  "txtCIND",  "txtCTEL",
                                                        "txtCFAX",  "txtCWEB",  "txtCMAIL", "txtPNAME", "txtPPOS",
                                                        "txtPTEL",  "txtPMAIL", "txtCACCT", "txtCCP",   "dtpLDATE",
                                                        "txtCPD",   "txtCSCN"}
                                         << QStringList{"Company Name:",
                                                        "Company Address:",
                                                        "Type of Business Unit:",
                                                        "Industry:",
                                                        "Telephone No.:",
                                                        "Fax No.:",
                                                        "Website:",
                                                        "E-Mail Address:",
                                                        "Name of Contact Person:",
                                                        "Company Position:",
                                                        "Contact No.:",
                                                        "E-Mail Address:",
                                                        "Account Type:",
                                                        "Contract Price:",
                                                        "Date of Agreement:",
                                                        "Project Duration:",
                                                        "Sale's Consultant Notes:"};
    QTest::newRow("Company Sales Information")
        << true << QStringList{"txtCNAME", "txtCADD",  "txtCTBU",   "txtPNAME", "txtPPOS",
                               "txtTOS",   "dtpLDATE", "txtAmount", "txtSC"}
        << QStringList{"Company Name:",
                       "Company Address:",
                       "Type of Business Unit:",
                       "Name of Contact Person:",
                       "Company Position:",
                       "Type of Service:",
                       "Date:",
                       "Contract Price:",
                       "Sales Consultant:"};
}

void tst_records::fieldNames()
{
    QFETCH(bool, sales);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, labels);
    Records r;
    // The cast is needed because the two screen types have no common type the conditional operator
    // could choose by itself; with one side a QWidget pointer, the other converts to it.
    QWidget *screen = sales ? static_cast<QWidget *>(frmSale::Show()) : frmLead::Show();
    // Each field is announced by its own label, not by its frame's caption:
    // the label's text without its colon is its name (a combo box's too, not
    // the text it holds), and the label is the first it is labelled by.
    for (int i = 0; i < fields.size(); ++i) {
        // Fields are found by object name at any depth below the screen, so renaming a widget
        // fails here with the name that was looked for.
        auto *field = screen->findChild<QWidget *>(fields.at(i));
        QVERIFY2(field, qPrintable(fields.at(i)));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field);
        QVERIFY(a);
        // The relation list holds pairs of an interface and a relation. With no label at all the
        // text stays empty, so the check reports the field instead of reading from an empty list.
        const auto labelledBy = a->relations(QAccessible::Label);
        const QString label = labelledBy.isEmpty() ? QString() : labelledBy.first().first->text(QAccessible::Name);
        // The date's label is a button that enables it, named for that.
        if (!qobject_cast<QDateEdit *>(field))
            QVERIFY2(label == labels.at(i), qPrintable(fields.at(i) + QStringLiteral(" is labelled ") + label));
        const QString name = a->text(QAccessible::Name);
        // The company's and the contact's e-mail address are told apart.
        const QString expected = fields.at(i) == QLatin1String("txtCMAIL")   ? QStringLiteral("Company E-Mail Address")
                                 : fields.at(i) == QLatin1String("txtPMAIL") ? QStringLiteral("Contact E-Mail Address")
                                                                             : labels.at(i).chopped(1);
        // The expected name is the label less its last character, so "Fax No.:" gives "Fax No."; a
        // label listed without its colon would lose a letter.
        QVERIFY2(name == expected, qPrintable(fields.at(i) + QStringLiteral(" is named ") + name));
    }
}

// QTEST_MAIN supplies main with the application object that widgets need. Since the class with
// Q_OBJECT is declared in this source file, the moc output must be included after it.
QTEST_MAIN(tst_records)
#include "tst_records.moc"
