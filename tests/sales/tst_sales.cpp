// Company Sales Information, and the hand-over from a saved client.
#include "common/TestSupport.h"

#include "company/frmLead.h"
#include "base/time/Clock.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "sales/frmSale.h"
#include "session/mdiMain.h"

#include <QMdiArea>
#include <QRegularExpression>
#include <QTest>

namespace {

// The main window with Company Sales Information open, on 11 February 2004.
struct SaleScreen {
    // Declared first, so the environment is already built when the constructor body sets the clock
    // and creates the main window.
    TestEnv env;
    mdiMain *main = nullptr;
    // Stays null when the struct is built with open set to false. focusName, picker and fill all
    // dereference it, so a test that opens no sales screen has to use its own pointers.
    frmSale *sale = nullptr;
    // Names of the lists and searches that were asked to reopen, in order. An empty list means
    // that closing a screen led nowhere.
    QStringList reopened;
    explicit SaleScreen(bool open = true)
    {
        // The fixed clock comes before any window is made, because expected values rest on it: a
        // new sale gets the date 2/11/04 and an ID starting with 04-, and a picker without a
        // usable date shows 11 February 2004.
        SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 0)));
        main = new mdiMain;
        main->show();
        // Every list and search records its reopening instead of opening.
        const QList<QPair<ScreenId, QString>> screens{
            {ScreenId::CompanyList, "company list"},     {ScreenId::SalesList, "sales list"},
            {ScreenId::Prospects, "prospects"},          {ScreenId::Clients, "clients"},
            {ScreenId::CompanySearch, "company search"}, {ScreenId::BusinessSearch, "business search"},
            {ScreenId::ContactSearch, "contact search"}};
        // Each opener captures this, so the struct must stay where it was built while the openers
        // are registered. The name needs its own init capture, since C++17 does not let a lambda
        // capture a structured binding directly.
        for (const auto &[id, name] : screens)
            SetScreenOpener(id, [this, name = name]() -> QWidget * {
                reopened << name;
                return nullptr;
            });
        if (open) {
            sale = frmSale::Show();
        }
    }
    QString focusName()
    {
        // Climbs from the focused widget to the nearest one that has a name of the form's own.
        // Unnamed inner widgets and those with Qt's qt_ names, such as the editor inside a combo
        // box or date edit, are passed over, so the answer can be compared with the names in the
        // key table. QWidget::focusWidget remembers the child that last took focus, so the window
        // need not be active.
        for (QWidget *w = sale->focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                return w->objectName();
        return {};
    }
    // Asks whether the date picker would be enabled if Frame1 were. A plain isEnabled would be
    // false whenever the frame is locked, which would hide the picker's own state while a record
    // is only being viewed.
    bool picker() const { return Ctl<QDateEdit>(sale, "dtpLDATE")->isEnabledTo(Ctl<QGroupBox>(sale, "Frame1")); }
    // A table name cannot be bound as a parameter, so it is joined into the statement. Pass fixed
    // names only.
    int count(const QString &table) { return env.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Stores a sale and its company under one ID, because an update needs both rows and fails when
    // either is gone. The company starts as PROSPECT, OLD, 1 and 02-9, values that let a test see
    // which columns an update replaced and which it left alone. Pass an empty string, not a null,
    // for a sale without a date.
    void addSale(const QString &id, const QString &name, const QVariant &ldate)
    {
        env.exec(
            QStringLiteral("INSERT INTO sales (ID, CNAME, CADD, CTBU, PNAME, PPOS, LDATE, AMOUNT, SC, TOS) "
                           "VALUES (?, ?, 'ADDR', 'Other..', 'PERSON', 'CEO', ?, '100', 'CONSULTANT', 'HARDWARE')"),
            {id, name, ldate});
        env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, CIND, CCP, CTEL) VALUES (?, ?, 'PROSPECT', "
                                "'OLD', '1', '02-9')"),
                 {id, name});
    }
    void fill()
    {
        // Fills the form by key events, not setText, so that the controls' own key handling runs.
        // The input is lower case and is expected back in capitals. The date is left untouched, so
        // a save takes the one the picker already shows.
        QTest::keyClicks(Ctl<QLineEdit>(sale, "txtCNAME"), QStringLiteral("acme"));
        QTest::keyClicks(Ctl<QPlainTextEdit>(sale, "txtCADD"), QStringLiteral("main st"));
        QTest::keyClicks(Ctl<QComboBox>(sale, "txtCTBU"), QStringLiteral("own unit"));
        QTest::keyClicks(Ctl<QLineEdit>(sale, "txtPNAME"), QStringLiteral("jo"));
        QTest::keyClicks(Ctl<QLineEdit>(sale, "txtPPOS"), QStringLiteral("ceo"));
        QTest::keyClicks(Ctl<QLineEdit>(sale, "txtTOS"), QStringLiteral("software"));
        QTest::keyClicks(Ctl<QLineEdit>(sale, "txtAmount"), QStringLiteral("1,500.50"));
        QTest::keyClicks(Ctl<QLineEdit>(sale, "txtSC"), QStringLiteral("ben"));
    }
};

} // namespace

// Each test function builds its own SaleScreen, so no window pointer or message list is carried
// from one test to the next. The _data functions supply the rows for the test of the same name.
class tst_sales : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test treats the rows made here as global data: every test function runs once for each of
    // them, multiplied by its own rows. The 17 rows of keyTable would run 34 times with two global
    // rows.
    void initTestCase_data() { AddBackendRows(); }
    void keyTable_data();
    void keyTable();
    void typedLetters_data();
    void typedLetters();
    void newSave();
    void viewdata_data();
    void viewdata();
    void viewdata_miss_data();
    void viewdata_miss();
    void update_makesClient();
    void faults_data();
    void faults();
    void handOver_data();
    void handOver();
    void close_reopensOrigin();
    void close_asksToSaveChanges();
};

void tst_sales::keyTable_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // Held as int because the column is declared as int, and Qt Test checks the type of each value
    // streamed into a row. The test casts it back to Qt::Key.
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("name enter") << "txtCNAME" << enter << "txtCADD";
    // The name is the first field, so Escape has nowhere to go back to and focus must stay.
    QTest::newRow("name escape does nothing") << "txtCNAME" << esc << "txtCNAME";
    QTest::newRow("address enter") << "txtCADD" << enter << "txtCTBU";
    QTest::newRow("address escape") << "txtCADD" << esc << "txtCNAME";
    QTest::newRow("unit enter") << "txtCTBU" << enter << "txtPNAME";
    QTest::newRow("unit escape") << "txtCTBU" << esc << "txtCADD";
    QTest::newRow("person enter") << "txtPNAME" << enter << "txtPPOS";
    QTest::newRow("position escape") << "txtPPOS" << esc << "txtPNAME";
    QTest::newRow("service enter") << "txtTOS" << enter << "dtpLDATE";
    QTest::newRow("date enter") << "dtpLDATE" << enter << "txtAmount";
    QTest::newRow("date escape") << "dtpLDATE" << esc << "txtTOS";
    QTest::newRow("amount enter") << "txtAmount" << enter << "txtSC";
    QTest::newRow("amount escape") << "txtAmount" << esc << "dtpLDATE";
    QTest::newRow("consultant enter") << "txtSC" << enter << "cmdSave";
    QTest::newRow("consultant escape") << "txtSC" << esc << "txtAmount";
    QTest::newRow("save escape") << "cmdSave" << esc << "txtSC";
    QTest::newRow("close escape") << "cmdClose" << esc << "cmdSave";
}

void tst_sales::keyTable()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    SaleScreen s;
    QWidget *control = s.sale->findChild<QWidget *>(from);
    // keyClick delivers to the given widget whether or not it has focus. The starting focus must
    // therefore be set by hand, or the row where Escape does nothing would have no known place to
    // stay in.
    control->setFocus();
    QTest::keyClick(control, Qt::Key(key));
    QCOMPARE(s.focusName(), to);
    // The button's caption shows the form's mode, and moving between fields must not change it.
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), QStringLiteral("Save"));
    // The key is passed on: Enter also breaks the address's line.
    if (from == QLatin1String("txtCADD"))
        QCOMPARE(Ctl<QPlainTextEdit>(s.sale, "txtCADD")->toPlainText(),
                 key == Qt::Key_Return ? QStringLiteral("\n") : QString());
}

void tst_sales::typedLetters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Digits, spaces and signs must come through unchanged; only the letters are raised.
    QTest::newRow("name") << "txtCNAME"
                          << "acme 1-b"
                          << "ACME 1-B";
    QTest::newRow("address") << "txtCADD"
                             << "main st"
                             << "MAIN ST";
    QTest::newRow("unit") << "txtCTBU"
                          << "(its) x"
                          << "(ITS) X";
    QTest::newRow("person") << "txtPNAME"
                            << "jo"
                            << "JO";
    QTest::newRow("position") << "txtPPOS"
                              << "ceo"
                              << "CEO";
    QTest::newRow("service") << "txtTOS"
                             << "it"
                             << "IT";
    // The amount is free text, not a number, so the thousands comma and a currency word both
    // survive. Other tests compare amounts as strings for the same reason.
    QTest::newRow("amount takes any text") << "txtAmount"
                                           << "1,500.50 php"
                                           << "1,500.50 PHP";
    QTest::newRow("consultant") << "txtSC"
                                << "ben"
                                << "BEN";
}

void tst_sales::typedLetters()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    SaleScreen s;
    QWidget *w = s.sale->findChild<QWidget *>(control);
    QTest::keyClicks(w, typed);
    QString text;
    // The three kinds of control give their text through different calls. A control of another
    // kind would leave text empty and fail the comparison, so a new kind needs its own branch
    // here.
    if (auto *line = qobject_cast<QLineEdit *>(w))
        text = line->text();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        text = box->toPlainText();
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        text = combo->currentText();
    QCOMPARE(text, shown);
}

void tst_sales::newSave()
{
    SaleScreen s;
    // An empty name is refused.
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("Please Enter Company Name.")});
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Exclamation);
    // Both counts are zero or more, so a sum of 0 proves that neither table received a row.
    QCOMPARE(s.count(QStringLiteral("sales")) + s.count(QStringLiteral("COMPANY")), 0);
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), QStringLiteral("Save"));
    // Without this the refusal would still be first in the list, and the checks after the real
    // save would read the wrong message.
    s.env.messages.clear();

    s.fill();
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("New Company Sales Information Saved!")});
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Kelvo System"));
    const auto sales = s.env.rows(QStringLiteral("SELECT * FROM sales"));
    const auto companies = s.env.rows(QStringLiteral("SELECT * FROM COMPANY"));
    QCOMPARE(sales.size(), 1);
    QCOMPARE(companies.size(), 1);
    const QSqlRecord r = sales.first(), c = companies.first();
    const QString id = r.value("ID").toString();
    // The serial part is checked only for its length of seven digits, as in 04-0000001, while the
    // 04 agrees with the clock's year 2004.
    QVERIFY2(QRegularExpression(QStringLiteral("^04-\\d{7}$")).match(id).hasMatch(), qPrintable(id));
    // The shared ID is what ties the sales row to its company row; the screen's label must show
    // the same one.
    QCOMPARE(c.value("ID").toString(), id);
    QCOMPARE(Ctl<QLabel>(s.sale, "lblID")->text(), id);
    // Dates are stored as text with month first, no leading zeros and a two-digit year, so 11
    // February 2004 becomes 2/11/04.
    QCOMPARE(r.value("LDATE").toString(), QStringLiteral("2/11/04"));
    QCOMPARE(r.value("CNAME").toString(), QStringLiteral("ACME"));
    QCOMPARE(r.value("CADD").toString(), QStringLiteral("MAIN ST"));
    QCOMPARE(r.value("CTBU").toString(), QStringLiteral("OWN UNIT"));
    QCOMPARE(r.value("TOS").toString(), QStringLiteral("SOFTWARE"));
    QCOMPARE(r.value("AMOUNT").toString(), QStringLiteral("1,500.50"));
    QCOMPARE(r.value("SC").toString(), QStringLiteral("BEN"));
    // One save also creates the company as a CLIENT. The service goes into both TOS and CIND, and
    // the amount into both AMOUNT and CCP.
    QCOMPARE(c.value("CACCT").toString(), QStringLiteral("CLIENT"));
    QCOMPARE(c.value("CIND").toString(), QStringLiteral("SOFTWARE"));
    QCOMPARE(c.value("CCP").toString(), QStringLiteral("1,500.50"));
    QCOMPARE(c.value("PNAME").toString(), QStringLiteral("JO"));
    // The columns that only Company Information fills hold the empty text.
    for (const char *column : {"CTEL", "CFAX", "CWEB", "CMAIL", "PTEL", "PMAIL", "CPD", "CSCN", "LDATE"})
        QVERIFY2(!c.isNull(column) && c.value(column).toString().isEmpty(), column);
    // The single button runs through the modes: Save turns to Edit after a save, Edit to Update on
    // a click, and Update back to Edit once stored. Frame1 is locked while the caption is Edit.
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(!Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled());

    // The next click opens the record for editing; it never saves twice.
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), QStringLiteral("Update"));
    QVERIFY(Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled());
    QCOMPARE(s.count(QStringLiteral("sales")), 1);
    QCOMPARE(s.count(QStringLiteral("COMPANY")), 1);
    // Still 1, the message from the save itself: switching to edit mode says nothing.
    QCOMPARE(s.env.messages.size(), 1);
}

void tst_sales::viewdata_data()
{
    QTest::addColumn<bool>("byId");
    QTest::addColumn<QVariant>("ldate");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("by name, dated") << false << QVariant("2/11/04") << true << QDate(2004, 2, 11);
    // 12/1/03 must be read as 1 December 2003. It differs from the clock's date, so this row
    // proves that the stored date is really loaded.
    QTest::newRow("by id, dated") << true << QVariant("12/1/03") << true << QDate(2003, 12, 1);
    // An empty date disables the picker, which then shows the clock's date as a mere placeholder.
    QTest::newRow("by name, no date") << false << QVariant("") << false << QDate(2004, 2, 11);
    // Text that is present but cannot be read as a date keeps the picker enabled and also falls
    // back to the clock's date.
    QTest::newRow("by id, unreadable date") << true << QVariant("LATER") << true << QDate(2004, 2, 11);
}

void tst_sales::viewdata()
{
    QFETCH(bool, byId);
    QFETCH(QVariant, ldate);
    QFETCH(bool, enabled);
    QFETCH(QDate, shown);
    SaleScreen s;
    s.addSale(QStringLiteral("04-0000001"), QStringLiteral("SOLD"), ldate);
    QVERIFY(byId ? s.sale->VIEWDATA0(QStringLiteral("ID"), QStringLiteral("04-0000001"))
                 : s.sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("SOLD")));
    QVERIFY(s.env.messages.isEmpty());
    QCOMPARE(Ctl<QLabel>(s.sale, "lblID")->text(), QStringLiteral("04-0000001"));
    QCOMPARE(Ctl<QLineEdit>(s.sale, "txtCNAME")->text(), QStringLiteral("SOLD"));
    QCOMPARE(Ctl<QComboBox>(s.sale, "txtCTBU")->currentText(), QStringLiteral("Other.."));
    QCOMPARE(Ctl<QLineEdit>(s.sale, "txtTOS")->text(), QStringLiteral("HARDWARE"));
    QCOMPARE(Ctl<QLineEdit>(s.sale, "txtSC")->text(), QStringLiteral("CONSULTANT"));
    // Checked while Frame1 is locked, which works because picker looks at the control relative to
    // the frame.
    QCOMPARE(s.picker(), enabled);
    QCOMPARE(Ctl<QDateEdit>(s.sale, "dtpLDATE")->date(), shown);
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(!Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled());

    // In edit mode "Date:" gives the date back.
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    // For the dated rows the picker is enabled before this click and must still be so afterwards,
    // so the label enables it and does not toggle it.
    QTest::mouseClick(Ctl<QLabel>(s.sale, "Label15"), Qt::LeftButton);
    QVERIFY(s.picker());
}

void tst_sales::viewdata_miss_data()
{
    QTest::addColumn<bool>("byId");
    QTest::addColumn<bool>("shownFirst");
    QTest::addColumn<QString>("message");
    // The two lookups word a miss differently only in the last character, a full stop for VIEWDATA
    // and an exclamation mark for VIEWDATA0.
    QTest::newRow("VIEWDATA, just opened") << false << false << "Record not found.";
    QTest::newRow("VIEWDATA0, just opened") << true << false << "Record not found!";
    QTest::newRow("VIEWDATA, record shown") << false << true << "Record not found.";
    QTest::newRow("VIEWDATA0, record shown") << true << true << "Record not found!";
}

void tst_sales::viewdata_miss()
{
    QFETCH(bool, byId);
    QFETCH(bool, shownFirst);
    QFETCH(QString, message);
    SaleScreen s;
    if (shownFirst) {
        // The empty date leaves the picker disabled and the form locked, a state unlike a new
        // form's. A failed lookup that reset the form would therefore be noticed.
        s.addSale(QStringLiteral("04-0000001"), QStringLiteral("SOLD"), QString(""));
        QVERIFY(s.sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("SOLD")));
    } else {
        QTest::keyClicks(Ctl<QLineEdit>(s.sale, "txtCNAME"), QStringLiteral("typed"));
    }
    // The state is recorded just before the lookup, so the same comparisons serve both a
    // half-typed new record and one already shown.
    const QString name = Ctl<QLineEdit>(s.sale, "txtCNAME")->text(), mode = Ctl<QPushButton>(s.sale, "cmdSave")->text(),
                  id = Ctl<QLabel>(s.sale, "lblID")->text();
    const bool picker = s.picker(), frame = Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled();
    QVERIFY(!(byId ? s.sale->VIEWDATA0(QStringLiteral("ID"), QStringLiteral("04-9999999"))
                   : s.sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("NOBODY"))));
    // Exactly one message is expected, since the earlier successful lookup reports nothing.
    QCOMPARE(s.env.texts(), QStringList{message});
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Message"));
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Information);
    QCOMPARE(Ctl<QLineEdit>(s.sale, "txtCNAME")->text(), name);
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), mode);
    QCOMPARE(Ctl<QLabel>(s.sale, "lblID")->text(), id);
    QCOMPARE(s.picker(), picker);
    QCOMPARE(Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled(), frame);
}

void tst_sales::update_makesClient()
{
    SaleScreen s;
    s.addSale(QStringLiteral("04-0000001"), QStringLiteral("SOLD"), QString(""));
    QVERIFY(s.sale->VIEWDATA0(QStringLiteral("ID"), QStringLiteral("04-0000001")));
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    Ctl<QLineEdit>(s.sale, "txtAmount")->setText(QStringLiteral("2,000"));
    Ctl<QLineEdit>(s.sale, "txtTOS")->setText(QStringLiteral("NETWORK"));
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("Company Sales Information Updated!")});
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(!Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled());
    const QSqlRecord r = s.env.rows(QStringLiteral("SELECT * FROM sales")).first();
    const QSqlRecord c = s.env.rows(QStringLiteral("SELECT * FROM COMPANY")).first();
    QCOMPARE(r.value("AMOUNT").toString(), QStringLiteral("2,000"));
    QCOMPARE(r.value("LDATE").toString(), QString()); // the picker stayed disabled
    // A NULL read through toString also gives an empty text, so this second check is what proves
    // that an empty string was stored.
    QVERIFY(!r.isNull("LDATE"));
    QCOMPARE(c.value("CACCT").toString(), QStringLiteral("CLIENT"));
    QCOMPARE(c.value("CIND").toString(), QStringLiteral("NETWORK"));
    QCOMPARE(c.value("CCP").toString(), QStringLiteral("2,000"));
    QCOMPARE(c.value("CTEL").toString(), QStringLiteral("02-9")); // not the sales screen's column

    // With the date given back, the update writes it.
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    // Clicking the label enables the picker, which has been showing the clock's date. The next
    // update therefore stores 2/11/04 although no date was typed.
    QTest::mouseClick(Ctl<QLabel>(s.sale, "Label15"), Qt::LeftButton);
    Ctl<QPushButton>(s.sale, "cmdSave")->click();
    QCOMPARE(s.env.value(QStringLiteral("SELECT LDATE FROM sales")).toString(), QStringLiteral("2/11/04"));
    QCOMPARE(s.count(QStringLiteral("sales")), 1);
}

void tst_sales::faults_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // The trigger makes the company insert fail with the text injected. A sales row from the same
    // save must then not remain, so the two writes have to succeed or fail together.
    QTest::newRow("save: company row refused")
        << false << "CREATE TRIGGER f BEFORE INSERT ON COMPANY BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << "injected";
    QTest::newRow("save: sales table gone") << false << "ALTER TABLE sales RENAME TO sales_gone"
                                            << "sales";
    QTest::newRow("update: company row refused")
        << true << "CREATE TRIGGER f BEFORE UPDATE ON COMPANY BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << "injected";
    // An UPDATE that matches no row is not an error in SQL, so the screen has to notice the
    // missing row and report it in words of its own. The same holds for the missing company in the
    // next row.
    QTest::newRow("update: sales row missing") << true << "DELETE FROM sales"
                                               << "sales record";
    QTest::newRow("update: company row missing") << true << "DELETE FROM COMPANY"
                                                 << "company of this";
}

void tst_sales::faults()
{
    QFETCH(bool, update);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    SaleScreen s;
    if (update) {
        s.addSale(QStringLiteral("04-0000001"), QStringLiteral("SOLD"), QString("1/1/04"));
        QVERIFY(s.sale->VIEWDATA0(QStringLiteral("ID"), QStringLiteral("04-0000001")));
        Ctl<QPushButton>(s.sale, "cmdSave")->click();
        // A changed name and amount make a partial write visible: the name in either table, the
        // amount in the sales row.
        Ctl<QLineEdit>(s.sale, "txtCNAME")->setText(QStringLiteral("CHANGED"));
        Ctl<QLineEdit>(s.sale, "txtAmount")->setText(QStringLiteral("999"));
    } else {
        s.fill();
    }
    // The fault comes after the form is filled or loaded, so only the save itself meets it.
    s.env.exec(fault);
    // Joins name and amount of all sales into one text, such as SOLD100, to compare before and
    // after. With no rows it is empty, which also serves a new save.
    const QString before = s.env.value(QStringLiteral("SELECT group_concat(CNAME || AMOUNT) FROM sales")).toString();
    Ctl<QPushButton>(s.sale, "cmdSave")->click();

    QCOMPARE(s.env.messages.size(), 1);
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Critical);
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY2(s.env.lastText().contains(reason), qPrintable(s.env.lastText()));
    // The mode, the unlocked frame and the typed amount all stay as they were, so the user can try
    // again without retyping.
    QCOMPARE(Ctl<QPushButton>(s.sale, "cmdSave")->text(), update ? QStringLiteral("Update") : QStringLiteral("Save"));
    QVERIFY(Ctl<QGroupBox>(s.sale, "Frame1")->isEnabled());
    QCOMPARE(Ctl<QLineEdit>(s.sale, "txtAmount")->text(), update ? QStringLiteral("999") : QStringLiteral("1,500.50"));
    // After the rename there is no sales table left to query, so the comparison is skipped for
    // that row.
    if (!fault.contains(QLatin1String("RENAME")))
        QCOMPARE(s.env.value(QStringLiteral("SELECT group_concat(CNAME || AMOUNT) FROM sales")).toString(), before);
    // The prepared company is a PROSPECT named SOLD, so the count is 0 unless some part of the
    // failed save or update reached COMPANY.
    QCOMPARE(
        s.env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CACCT = 'CLIENT' OR CNAME = 'CHANGED'")).toInt(),
        0);
    // A refused new record must not show an ID, since nothing is stored under it.
    if (!update)
        QCOMPARE(Ctl<QLabel>(s.sale, "lblID")->text(), QString());
}

void tst_sales::handOver_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("after a save") << false;
    QTest::newRow("after an update") << true;
}

void tst_sales::handOver()
{
    QFETCH(bool, update);
    // Starts without a sales screen, so the one found later can only have been opened by the
    // hand-over.
    SaleScreen s(false);
    // Company Information opened from a list and a search.
    Session().FromCompanyList = Session().FromCompanySearch = Session().FromSalesList = true;
    frmLead *lead = frmLead::Show();
    if (update) {
        s.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, LDATE) VALUES ('04-0000001', 'OLD', "
                                  "'LEAD', '')"));
        QVERIFY(lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("OLD")));
        // Puts the loaded record into edit mode, so that the later click on the same button
        // updates it instead of saving a new one.
        Ctl<QPushButton>(lead, "cmdSave")->click();
    }
    Ctl<QLineEdit>(lead, "txtCNAME")->setText(QStringLiteral("NEW CLIENT"));
    Ctl<QComboBox>(lead, "txtCACCT")->setEditText(QStringLiteral("CLIENT"));
    Ctl<QLineEdit>(lead, "txtCCP")->setText(QStringLiteral("5,000"));
    // Ok answers the message about the stored record, and Yes the question whether to view the
    // sales information. The order must match the order of the messages.
    s.env.answers = {MsgResult::Ok, MsgResult::Yes};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();

    // Read back from the table because a new save makes its own ID; only the update case has the
    // known 04-0000001.
    const QString id = s.env.value(QStringLiteral("SELECT ID FROM COMPANY")).toString();
    QCOMPARE(s.env.texts().last(), QStringLiteral("Do you want to view the Company Sales Information?"));
    QVERIFY(!ExistingInstance<frmLead>());
    frmSale *sale = ExistingInstance<frmSale>();
    QVERIFY(sale && sale->isVisible());
    QCOMPARE(Ctl<QLabel>(sale, "lblID")->text(), id);
    QCOMPARE(Ctl<QLineEdit>(sale, "txtCNAME")->text(), QStringLiteral("NEW CLIENT"));
    // The company's CCP appears as the amount of the sale, the same pairing that a sales save
    // writes.
    QCOMPARE(Ctl<QLineEdit>(sale, "txtAmount")->text(), QStringLiteral("5,000"));
    QCOMPARE(Ctl<QPushButton>(sale, "cmdSave")->text(), QStringLiteral("Edit"));
    QCOMPARE(s.main->findChild<QMdiArea *>()->subWindowList().size(), 1);
    // Three origins were marked, yet the closing company screen must reopen none of them, because
    // the sales screen takes its place. The marks are also cleared, so closing the sales screen
    // afterwards returns to no list either.
    QVERIFY(s.reopened.isEmpty());
    QVERIFY(!Session().FromCompanyList && !Session().FromCompanySearch && !Session().FromSalesList);
    Ctl<QPushButton>(sale, "cmdClose")->click();
    Settle();
    QVERIFY(s.reopened.isEmpty());
}

void tst_sales::close_reopensOrigin()
{
    SaleScreen s;
    Session().FromSalesList = true;
    Ctl<QPushButton>(s.sale, "cmdClose")->click();
    Settle();
    QCOMPARE(s.reopened, QStringList{"sales list"});
    // The mark is used up by the close. If it stayed set, the next sales screen would lead back to
    // the list even when opened from the menu.
    QVERIFY(!Session().FromSalesList);
    QVERIFY(!ExistingInstance<frmSale>());
    QVERIFY(s.main->findChild<QMdiArea *>()->subWindowList().isEmpty());
    // Opened from the main menu: closing reopens nothing.
    Ctl<QAction>(s.main, "mnuSales")->trigger();
    frmSale *sale = ExistingInstance<frmSale>();
    QVERIFY(sale && sale->isVisible());
    // Closes the surrounding MDI window instead of using the Close button, so both ways out are
    // covered.
    sale->parentWidget()->close();
    Settle();
    // Still 1, the entry from the first close.
    QCOMPARE(s.reopened.size(), 1);
}

void tst_sales::close_asksToSaveChanges()
{
    SaleScreen s;
    s.addSale(QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("1/2/04"));
    QVERIFY(s.sale->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ACME")));
    Ctl<QPushButton>(s.sale, "cmdSave")->click(); // Update
    auto *amount = Ctl<QLineEdit>(s.sale, "txtAmount");
    amount->setFocus();
    // The stored amount is 100, and the typed 0 lands at its end, giving the 1000 checked below.
    QTest::keyClicks(amount, QStringLiteral("0"));

    // Cancel keeps the screen and the typing; Yes updates and closes.
    s.env.answers = {MsgResult::Cancel};
    Ctl<QPushButton>(s.sale, "cmdClose")->click();
    Settle();
    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("Save changes to this sales record?")});
    QCOMPARE(s.env.messages.first().buttons, MsgButtons::YesNoCancel);
    // The same object must still be there, not a new screen showing the same record.
    QCOMPARE(ExistingInstance<frmSale>(), s.sale);
    QCOMPARE(amount->text(), QStringLiteral("1000"));
    s.env.answers = {MsgResult::Yes};
    // This time the window itself is closed, which must lead to the same question as the button.
    s.sale->parentWidget()->close();
    Settle();
    QVERIFY(!ExistingInstance<frmSale>());
    QCOMPARE(s.env.value(QStringLiteral("SELECT AMOUNT FROM sales")).toString(), QStringLiteral("1000"));
    // Answering Yes goes through the normal update, so its usual message comes last.
    QCOMPARE(s.env.lastText(), QStringLiteral("Company Sales Information Updated!"));

    // A new record typed and closed with No stores nothing.
    frmSale *fresh = frmSale::Show();
    // fill types into s.sale, which still points to the closed screen, so it must be set to the
    // new one first.
    s.sale = fresh;
    s.fill();
    s.env.answers = {MsgResult::No};
    Ctl<QPushButton>(fresh, "cmdClose")->click();
    Settle();
    QVERIFY(!ExistingInstance<frmSale>());
    // The one row is the ACME sale added at the start.
    QCOMPARE(s.count(QStringLiteral("sales")), 1);
}

// Provides main with the QApplication that widgets need. The moc file is included after it because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_sales)
#include "tst_sales.moc"
