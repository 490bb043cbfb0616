// Company Information: its key table, field rules, VIEWDATA and the save.
#include "common/TestSupport.h"

#include "company/frmLead.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "session/mdiMain.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMdiArea>
#include <QRegularExpression>
#include <QPointer>
#include <QTest>

namespace {

// What the ID label shows while the company has no ID. A refused or failed save must leave it
// standing.
const QString kBlankId = QStringLiteral("---------------------");

// The main window with Company Information open in it, on 11 February 2004.
struct LeadScreen {
    // Declared first, so that the folder, database and hooks exist before the main window is made.
    // The two pointers own nothing: the windows delete themselves or are deleted by TestEnv's
    // destructor.
    TestEnv env;
    mdiMain *main = nullptr;
    frmLead *lead = nullptr;
    LeadScreen()
    {
        // Set before the screen opens, because its date picker starts on this day and a new ID
        // starts with this year. The environment's destructor resets the clock.
        SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 0)));
        main = new mdiMain;
        main->show();
        lead = frmLead::Show();
    }
    QWidget *field(const QString &name) { return lead->findChild<QWidget *>(name); }
    // The control that holds the focus, by its own name (a combo's or a
    // picker's inner editor counts as the combo or the picker).
    QString focusName()
    {
        // Climbs from the focused widget to the first one with a name of its own. Names that begin
        // with "qt_" belong to the inner parts of Qt's controls, such as the editor inside a date
        // picker. The result is empty when nothing has the focus.
        for (QWidget *w = lead->focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                return w->objectName();
        return {};
    }
    // Chooses an entry of a combo's list with the mouse.
    void choose(QComboBox *combo, const QString &entry)
    {
        // Goes through the popup and a real click because the screen treats a choice from the list
        // differently from text set or typed, as accountType() shows.
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        const QModelIndex index = view->model()->index(combo->findText(entry), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        Settle();
    }
    // Not the opposite of locked(): with some parts open and others closed both are false, so a
    // test that checks either one rules out a half-changed screen.
    bool editable() const
    {
        return Ctl<QGroupBox>(lead, "fraProfile")->isEnabled() && Ctl<QGroupBox>(lead, "fraContact")->isEnabled() &&
               Ctl<QGroupBox>(lead, "fraAccount")->isEnabled() && Ctl<QPlainTextEdit>(lead, "txtCSCN")->isEnabled();
    }
    bool locked() const
    {
        return !Ctl<QGroupBox>(lead, "fraProfile")->isEnabled() && !Ctl<QGroupBox>(lead, "fraContact")->isEnabled() &&
               !Ctl<QGroupBox>(lead, "fraAccount")->isEnabled() && !Ctl<QPlainTextEdit>(lead, "txtCSCN")->isEnabled();
    }
    // isEnabled() is also false when the surrounding frame is disabled, so this holds only in a
    // screen that is open for editing.
    bool clientFields() const
    {
        return Ctl<QLineEdit>(lead, "txtCCP")->isEnabled() && Ctl<QDateEdit>(lead, "dtpLDATE")->isEnabled() &&
               Ctl<QLineEdit>(lead, "txtCPD")->isEnabled();
    }
    // The picker's own state, whatever the frame around it.
    bool picker() const { return Ctl<QDateEdit>(lead, "dtpLDATE")->isEnabledTo(Ctl<QGroupBox>(lead, "fraAccount")); }
    // The name is joined into the text because a table name cannot be a bound value.
    int count(const QString &table) { return env.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Writes straight to the table, past the screen's rules, so that a test can store what the
    // screen itself would not: a null date, or a telephone number that begins with a letter. No
    // sales row is made.
    void addCompany(const QString &id, const QString &name, const QString &acct, const QVariant &ldate,
                    const QString &tel = QStringLiteral("02-111"))
    {
        env.exec(
            QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CIND, CTBU, CACCT, CCP, CPD, CSCN, LDATE) "
                           "VALUES (?, ?, 'OLD ADDRESS', ?, 'OLD IND', 'Other..', ?, '100', '1 YEAR', 'NOTES', ?)"),
            {id, name, tel, acct, ldate});
    }
};

} // namespace

// Each test builds a LeadScreen of its own, so none depends on rows, windows or session flags left
// by another. The global rows run the whole class once for each backend.
class tst_company : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void keyTable_data();
    void keyTable();
    void keyTable_skipsLockedFields();
    void typedLetters_data();
    void typedLetters();
    void phoneRule_data();
    void phoneRule();
    void accountType();
    void save_data();
    void save();
    void save_emptyName();
    void save_accountTypeRefused_data();
    void save_accountTypeRefused();
    void editUpdate_roundTrip();
    void viewdata_storedDate_data();
    void viewdata_storedDate();
    void viewdata_missAndFailure();
    void save_faults_data();
    void save_faults();
    void update_faults_data();
    void update_faults();
    void close_reopensOrigin();
    void close_asksToSaveChanges_data();
    void close_asksToSaveChanges();
    void menu_bringsForward();
    void paste_tooLongRefused_data();
    void paste_tooLongRefused();
};

// Each row presses one key in one field and names the field that must have the focus afterwards.
// The account type decides whether price, date and duration lie on the path or are passed over.
void tst_company::keyTable_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("to");
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("name enter") << "txtCNAME" << enter << "LEAD"
                                << "txtCADD";
    // The first field has nothing before it, so Escape leaves the focus where it is.
    QTest::newRow("name escape stays") << "txtCNAME" << esc << "LEAD"
                                       << "txtCNAME";
    QTest::newRow("address enter") << "txtCADD" << enter << "LEAD"
                                   << "txtCTBU";
    QTest::newRow("address escape") << "txtCADD" << esc << "LEAD"
                                    << "txtCNAME";
    QTest::newRow("unit enter") << "txtCTBU" << enter << "LEAD"
                                << "txtCIND";
    QTest::newRow("unit escape") << "txtCTBU" << esc << "LEAD"
                                 << "txtCADD";
    QTest::newRow("industry enter") << "txtCIND" << enter << "LEAD"
                                    << "txtCTEL";
    QTest::newRow("telephone enter") << "txtCTEL" << enter << "LEAD"
                                     << "txtCFAX";
    QTest::newRow("fax escape") << "txtCFAX" << esc << "LEAD"
                                << "txtCTEL";
    QTest::newRow("mail enter") << "txtCMAIL" << enter << "LEAD"
                                << "txtPNAME";
    // Escape works inside the contact group as well, going back from the number to the position.
    QTest::newRow("contact no escape") << "txtPTEL" << esc << "LEAD"
                                       << "txtPPOS";
    // The move crosses from the contact frame to the account frame.
    QTest::newRow("contact mail enter") << "txtPMAIL" << enter << "LEAD"
                                        << "txtCACCT";
    // For a prospect, Enter jumps from the type straight to the notes; for a client, the next row,
    // it goes on to the price.
    QTest::newRow("account enter prospect") << "txtCACCT" << enter << "PROSPECT"
                                            << "txtCSCN";
    QTest::newRow("account enter client") << "txtCACCT" << enter << "CLIENT"
                                          << "txtCCP";
    QTest::newRow("account escape") << "txtCACCT" << esc << "CLIENT"
                                    << "txtPMAIL";
    QTest::newRow("price enter") << "txtCCP" << enter << "CLIENT"
                                 << "dtpLDATE";
    QTest::newRow("date enter") << "dtpLDATE" << enter << "CLIENT"
                                << "txtCPD";
    QTest::newRow("date escape") << "dtpLDATE" << esc << "CLIENT"
                                 << "txtCCP";
    QTest::newRow("duration enter") << "txtCPD" << enter << "CLIENT"
                                    << "txtCSCN";
    QTest::newRow("notes enter") << "txtCSCN" << enter << "LEAD"
                                 << "cmdSave";
    // Backwards the path depends on the type too: to the duration for a client, and to the type
    // itself for a lead in the row after.
    QTest::newRow("notes escape client") << "txtCSCN" << esc << "CLIENT"
                                         << "txtCPD";
    QTest::newRow("notes escape lead") << "txtCSCN" << esc << "LEAD"
                                       << "txtCACCT";
    QTest::newRow("save escape") << "cmdSave" << esc << "LEAD"
                                 << "txtCSCN";
    QTest::newRow("close escape") << "cmdClose" << esc << "LEAD"
                                  << "cmdSave";
}

// Runs one row: set the type, put the focus on the starting field, press the key and see where the
// focus went.
void tst_company::keyTable()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, account);
    QFETCH(QString, to);
    LeadScreen s;
    // Comes before the focus is set, because a disabled field cannot take it: the price and
    // duration fields are closed on a new screen until the type is CLIENT.
    Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(account);
    QWidget *control = s.field(from);
    control->setFocus();
    QTest::keyClick(control, Qt::Key(key));
    QCOMPARE(s.focusName(), to);
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Save")); // Enter on a field never saves
    // The address box has several lines, so Enter leaves a line break in it as well as moving on,
    // while Escape adds nothing.
    if (from == QLatin1String("txtCADD"))
        QCOMPARE(Ctl<QPlainTextEdit>(s.lead, "txtCADD")->toPlainText(),
                 key == Qt::Key_Return ? QStringLiteral("\n") : QString());
}

void tst_company::keyTable_skipsLockedFields()
{
    // A target that cannot take the focus passes the move on to its own target.
    LeadScreen s;
    // A client without a date gives the mix this test needs: price and duration open after Edit,
    // the picker between them closed.
    s.addCompany(QStringLiteral("04-0000001"), QStringLiteral("UNDATED"), QStringLiteral("CLIENT"), QString(""));
    QVERIFY(s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("UNDATED")));
    Ctl<QPushButton>(s.lead, "cmdSave")->setFocus();
    // Escape is passed back from one locked field to the next, finds none that can take the focus,
    // and so leaves it on the button.
    QTest::keyClick(Ctl<QPushButton>(s.lead, "cmdSave"), Qt::Key_Escape); // every field is locked
    QCOMPARE(s.focusName(), QStringLiteral("cmdSave"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QVERIFY(!s.picker());
    Ctl<QLineEdit>(s.lead, "txtCCP")->setFocus();
    // Enter on the price aims at the date; the picker is closed, so the move carries on to the
    // duration. Escape below passes over the picker the same way.
    QTest::keyClick(Ctl<QLineEdit>(s.lead, "txtCCP"), Qt::Key_Return);
    QCOMPARE(s.focusName(), QStringLiteral("txtCPD"));
    QTest::keyClick(Ctl<QLineEdit>(s.lead, "txtCPD"), Qt::Key_Escape);
    QCOMPARE(s.focusName(), QStringLiteral("txtCCP"));
}

// The two telephone fields keep the case as typed; the other fields here turn typed letters into
// capitals. Digits, blanks and signs stay as they are.
void tst_company::typedLetters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name") << "txtCNAME"
                          << "acme & co. 1"
                          << "ACME & CO. 1";
    QTest::newRow("address") << "txtCADD"
                             << "main st"
                             << "MAIN ST";
    QTest::newRow("unit") << "txtCTBU"
                          << "own unit"
                          << "OWN UNIT";
    QTest::newRow("website") << "txtCWEB"
                             << "www.acme.com"
                             << "WWW.ACME.COM";
    QTest::newRow("e-mail") << "txtPMAIL"
                            << "jo@acme.com"
                            << "JO@ACME.COM";
    QTest::newRow("notes") << "txtCSCN"
                           << "call back"
                           << "CALL BACK";
    // The letters come after digits, since the field would refuse a letter in first place.
    QTest::newRow("telephone not upper") << "txtCTEL"
                                         << "02 ext b"
                                         << "02 ext b";
    QTest::newRow("contact no not upper") << "txtPTEL"
                                          << "+63 x1"
                                          << "+63 x1";
}

void tst_company::typedLetters()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    LeadScreen s;
    QWidget *w = s.field(control);
    w->setFocus();
    // Sends one key event for each character, which is what the change to capitals works on.
    QTest::keyClicks(w, typed);
    QString text;
    // The three kinds of control give their text through different calls. A row that names another
    // kind would leave the text empty and fail the comparison.
    if (auto *line = qobject_cast<QLineEdit *>(w))
        text = line->text();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        text = box->toPlainText();
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        text = combo->currentText();
    QCOMPARE(text, shown);
    // Pasted text stays as pasted.
    Ctl<QLineEdit>(s.lead, "txtCNAME")->clear();
    // insert() puts text in without a key event and so stands for a paste.
    Ctl<QLineEdit>(s.lead, "txtCNAME")->insert(QStringLiteral("pasted"));
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCNAME")->text(), QStringLiteral("pasted"));
}

// A typed letter is refused while the field is empty and accepted once something stands before it.
// A pasted text is judged as a whole: "Yes 123" and "call 02" are dropped entirely, while "Zed"
// stays.
void tst_company::phoneRule_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("steps"); // "t:" typed, "p:" pasted
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter first") << "txtCTEL" << QStringList{"t:b"} << "";
    // Two steps: "0" fills the field, and the "b" of "2b" then comes after digits and is kept.
    QTest::newRow("digit then letter") << "txtCFAX" << QStringList{"t:0", "t:2b"} << "02b";
    QTest::newRow("pasted Zed") << "txtPTEL" << QStringList{"p:Zed"} << "Zed";
    // A typed Z is refused like other letters, although the pasted "Zed" above is kept.
    QTest::newRow("Z alone") << "txtCTEL" << QStringList{"t:Z"} << "";
    QTest::newRow("z alone") << "txtCFAX" << QStringList{"t:z"} << "";
    QTest::newRow("bracket") << "txtPTEL" << QStringList{"t:(02) 5x"} << "(02) 5x";
    QTest::newRow("plus sign") << "txtCTEL" << QStringList{"t:+63 2"} << "+63 2";
    // A blank counts as a first character, so the letters after it are accepted.
    QTest::newRow("blank first") << "txtCFAX" << QStringList{"t: loc"} << " loc";
    QTest::newRow("pasted word") << "txtPTEL" << QStringList{"p:Yes 123"} << "";
    QTest::newRow("pasted lower") << "txtCTEL" << QStringList{"p:call 02"} << "";
    // The x is refused and the field stays empty; 0 and 2 then go in as usual, which leaves "02".
    QTest::newRow("letter typed first of a number") << "txtCTEL" << QStringList{"t:x02"} << "02";
}

void tst_company::phoneRule()
{
    QFETCH(QString, field);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    LeadScreen s;
    auto *line = qobject_cast<QLineEdit *>(s.field(field));
    line->setFocus();
    // The first two characters of a step say how it is entered and are cut off. Typing lets the
    // rule see the field after each key, a paste just once with the whole text.
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("t:")))
            QTest::keyClicks(line, step.mid(2));
        else
            line->insert(step.mid(2));
    }
    QCOMPARE(line->text(), shown);
}

void tst_company::accountType()
{
    LeadScreen s;
    // A new screen starts with price and duration closed but the date picker open, which is why an
    // untouched lead is saved with a date.
    QVERIFY(!Ctl<QLineEdit>(s.lead, "txtCCP")->isEnabled() && !Ctl<QLineEdit>(s.lead, "txtCPD")->isEnabled() &&
            Ctl<QDateEdit>(s.lead, "dtpLDATE")->isEnabled());
    Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(QString());
    Ctl<QComboBox>(s.lead, "txtCACCT")->setFocus();
    // The typed letters turn into capitals, and the finished word opens the three client fields as
    // a choice from the list would.
    QTest::keyClicks(Ctl<QComboBox>(s.lead, "txtCACCT"), QStringLiteral("client"));
    QCOMPARE(Ctl<QComboBox>(s.lead, "txtCACCT")->currentText(), QStringLiteral("CLIENT"));
    QVERIFY(s.clientFields());

    // Typing another type leaves them open; choosing one from the list closes them.
    Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(QString());
    QTest::keyClicks(Ctl<QComboBox>(s.lead, "txtCACCT"), QStringLiteral("LEAD"));
    QVERIFY(s.clientFields());
    s.choose(Ctl<QComboBox>(s.lead, "txtCACCT"), QStringLiteral("LEAD"));
    QCOMPARE(Ctl<QComboBox>(s.lead, "txtCACCT")->currentText(), QStringLiteral("LEAD"));
    QVERIFY(!Ctl<QLineEdit>(s.lead, "txtCCP")->isEnabled() && !Ctl<QDateEdit>(s.lead, "dtpLDATE")->isEnabled() &&
            !Ctl<QLineEdit>(s.lead, "txtCPD")->isEnabled());
    s.choose(Ctl<QComboBox>(s.lead, "txtCACCT"), QStringLiteral("CLIENT"));
    QVERIFY(s.clientFields());

    // "Date of Agreement:" opens the picker whatever the type.
    s.choose(Ctl<QComboBox>(s.lead, "txtCACCT"), QStringLiteral("PROSPECT"));
    // Choosing PROSPECT has closed the picker, so the click on the label below is what opens it.
    QVERIFY(!Ctl<QDateEdit>(s.lead, "dtpLDATE")->isEnabled());
    QTest::mouseClick(Ctl<QLabel>(s.lead, "Label15"), Qt::LeftButton);
    QVERIFY(Ctl<QDateEdit>(s.lead, "dtpLDATE")->isEnabled());
    // The label opens the picker alone; the price stays closed for a prospect.
    QVERIFY(!Ctl<QLineEdit>(s.lead, "txtCCP")->isEnabled());
}

// The stored date follows the picker: open, it gives its day as "2/11/04"; closed, it gives the
// empty text. The rows reach both states by different ways.
void tst_company::save_data()
{
    QTest::addColumn<QString>("account"); // "" untouched, "list:X" chosen, "typed:X" typed
    QTest::addColumn<QString>("ldate");
    QTest::addColumn<bool>("client");
    // Nothing touches the type, so the picker is still open as on a new screen and today's date is
    // stored.
    QTest::newRow("lead untouched") << ""
                                    << "2/11/04" << false;
    // Choosing LEAD, the type already shown, closes the picker and so leaves the date empty.
    QTest::newRow("lead chosen from list") << "list:LEAD"
                                           << "" << false;
    QTest::newRow("prospect chosen, date clicked") << "list:PROSPECT+date"
                                                   << "2/11/04" << false;
    QTest::newRow("client typed") << "typed:client"
                                  << "2/11/04" << true;
}

void tst_company::save()
{
    QFETCH(QString, account);
    QFETCH(QString, ldate);
    QFETCH(bool, client);
    LeadScreen s;
    // The first answer goes to the message that the company is saved, the second to the sales
    // question. The second is used for a client only.
    s.env.answers = {MsgResult::Ok, MsgResult::No};
    QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCNAME"), QStringLiteral("acme trading"));
    QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCIND"), QStringLiteral("it services"));
    QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCTEL"), QStringLiteral("02-555"));
    if (account.startsWith(QLatin1String("list:"))) {
        // From "list:PROSPECT+date", mid(5) leaves "PROSPECT+date" and the part before the plus
        // sign is the entry to choose.
        s.choose(Ctl<QComboBox>(s.lead, "txtCACCT"), account.mid(5).section(QLatin1Char('+'), 0, 0));
        if (account.endsWith(QLatin1String("+date")))
            QTest::mouseClick(Ctl<QLabel>(s.lead, "Label15"), Qt::LeftButton);
    } else if (account.startsWith(QLatin1String("typed:"))) {
        // Empties the box first, because it starts with LEAD and the typed letters would be added
        // to that.
        Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(QString());
        QTest::keyClicks(Ctl<QComboBox>(s.lead, "txtCACCT"), account.mid(6));
        // Must come after the type: until it reads CLIENT the price and duration fields are closed
        // and take no keys.
        QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCCP"), QStringLiteral("1,500.50"));
        QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCPD"), QStringLiteral("6 months"));
    }
    Ctl<QPushButton>(s.lead, "cmdSave")->click();

    const auto rows = s.env.rows(QStringLiteral("SELECT * FROM COMPANY"));
    QCOMPARE(rows.size(), 1);
    const QSqlRecord c = rows.first();
    const QString id = c.value("ID").toString();
    // The first two digits are the year of the test's clock, 2004. The seven after the hyphen are
    // not foreseeable here, so only their form is checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^04-\\d{7}$")).match(id).hasMatch(), qPrintable(id));
    QCOMPARE(Ctl<QLabel>(s.lead, "lblID")->text(), id);
    QCOMPARE(c.value("CNAME").toString(), QStringLiteral("ACME TRADING"));
    QCOMPARE(c.value("CTEL").toString(), QStringLiteral("02-555"));
    QCOMPARE(c.value("LDATE").toString(), ldate);
    // A null value also reads as empty text, so isNull() has to be asked separately to tell the
    // two apart.
    QVERIFY(!c.isNull("CFAX") && c.value("CFAX").toString().isEmpty()); // an empty field is stored empty
    QCOMPARE(s.env.messages.first().text, QStringLiteral("Company Information Saved!"));
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Kelvo System"));
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(s.locked());

    const auto sales = s.env.rows(QStringLiteral("SELECT * FROM sales"));
    // A sales row belongs to a client; a lead or a prospect leaves the table empty and is not
    // asked about sales.
    QCOMPARE(sales.size(), client ? 1 : 0);
    QCOMPARE(s.env.texts().contains(QStringLiteral("Do you want to view the Company Sales Information?")), client);
    if (client) {
        const QSqlRecord r = sales.first();
        QCOMPARE(r.value("ID").toString(), id);
        QCOMPARE(c.value("CACCT").toString(), QStringLiteral("CLIENT"));
        // The amount is kept as the text typed, with its comma and both decimals, not as a number.
        QCOMPARE(r.value("AMOUNT").toString(), QStringLiteral("1,500.50"));
        // The type of service in the sales row is filled from the company's industry.
        QCOMPARE(r.value("TOS").toString(), QStringLiteral("IT SERVICES"));
        QCOMPARE(r.value("LDATE").toString(), QStringLiteral("2/11/04"));
        // The sales consultant is the sales screen's: the empty text here.
        QVERIFY(!r.isNull("SC") && r.value("SC").toString().isEmpty());
        QCOMPARE(c.value("CPD").toString(), QStringLiteral("6 MONTHS"));
        // Show() gives back the open screen rather than a new one, so the same pointer means it
        // was not closed.
        QVERIFY(frmLead::Show() == s.lead); // No: the screen stays
    }
}

void tst_company::save_emptyName()
{
    LeadScreen s;
    int drawn = 0;
    // Counts the draws, so that the check for 0 below shows the empty name is refused before a
    // random number is asked for.
    SetRandomSource([&drawn] {
        ++drawn;
        return 0.5;
    });
    // Fills a field other than the name, so the refusal is due to the name alone.
    QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCIND"), QStringLiteral("x"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("Please Enter Company Name.")});
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(s.env.messages.first().title, AppTitle);
    QCOMPARE(drawn, 0);
    // Nothing stored, the button still on "Save" and the ID still blank: the user can add the name
    // and click again.
    QCOMPARE(s.count(QStringLiteral("COMPANY")), 0);
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Save"));
    QCOMPARE(Ctl<QLabel>(s.lead, "lblID")->text(), kBlankId);

    // A name of blanks passes.
    Ctl<QLineEdit>(s.lead, "txtCNAME")->setText(QStringLiteral(" "));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.count(QStringLiteral("COMPANY")), 1);
}

void tst_company::save_accountTypeRefused_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("typed");
    QTest::newRow("save T5") << false << "T5";
    QTest::newRow("save empty") << false << "";
    // CLIENTS begins with a valid type, and CLIENT stands in the box for a moment while it is
    // typed. The text as a whole must match, so it is refused all the same.
    QTest::newRow("save CLIENTS") << false << "clients";
    QTest::newRow("update T5") << true << "T5";
}

void tst_company::save_accountTypeRefused()
{
    QFETCH(bool, update);
    QFETCH(QString, typed);
    LeadScreen s;
    auto *acct = Ctl<QComboBox>(s.lead, "txtCACCT");
    if (update) {
        s.addCompany(QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("PROSPECT"), QString(""));
        QVERIFY(s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ACME")));
        // The first click on a shown record only opens it for editing; the click that stores comes
        // further down.
        Ctl<QPushButton>(s.lead, "cmdSave")->click();
    } else {
        QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCNAME"), QStringLiteral("acme"));
    }
    acct->setFocus();
    // Clears the box, so that the row with an empty text tests an empty type and not the one shown
    // before.
    acct->setEditText(QString());
    QTest::keyClicks(acct, typed);
    // Moves the focus off the type, so that the focus check below proves the refusal brought it
    // back.
    Ctl<QPushButton>(s.lead, "cmdSave")->setFocus();
    Ctl<QPushButton>(s.lead, "cmdSave")->click();

    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("Account Type must be LEAD, PROSPECT or CLIENT.")});
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(s.env.messages.first().buttons, MsgButtons::Ok);
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Kelvo System"));
    QCOMPARE(s.focusName(), QStringLiteral("txtCACCT"));
    QCOMPARE(acct->currentText(), typed.toUpper()); // the typed text stays
    // The refusal does not change what the button will do next, whether that is a first save or an
    // update.
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), update ? QStringLiteral("Update") : QStringLiteral("Save"));
    QCOMPARE(s.count(QStringLiteral("COMPANY")), update ? 1 : 0);
    QCOMPARE(s.count(QStringLiteral("sales")), 0);
    if (update)
        QCOMPARE(s.env.value(QStringLiteral("SELECT CACCT FROM COMPANY")).toString(), QStringLiteral("PROSPECT"));

    // Mended, the same click stores the company.
    acct->setEditText(QStringLiteral("LEAD"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.env.value(QStringLiteral("SELECT CACCT FROM COMPANY")).toString(), QStringLiteral("LEAD"));
}

// Follows one company through the button's changes. On a shown record a click on "Edit" unlocks it
// and turns the button to "Update"; the next click stores it, locks it and turns the button back.
// So every stored change here takes two clicks.
void tst_company::editUpdate_roundTrip()
{
    LeadScreen s;
    s.addCompany(QStringLiteral("04-0000001"), QStringLiteral("OLD NAME"), QStringLiteral("LEAD"), QString(""));
    // A record that has just been shown is locked, and its empty stored date leaves the picker
    // closed.
    QVERIFY(s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("OLD NAME")));
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(s.locked());
    QVERIFY(!s.picker());

    // Edit opens the frames; the client fields and the picker keep their state.
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Update"));
    QVERIFY(s.editable());
    QVERIFY(!Ctl<QLineEdit>(s.lead, "txtCCP")->isEnabled() && !Ctl<QDateEdit>(s.lead, "dtpLDATE")->isEnabled() &&
            !Ctl<QLineEdit>(s.lead, "txtCPD")->isEnabled());
    // Opening the record for editing says nothing; messages come with storing.
    QVERIFY(s.env.messages.isEmpty());

    // An update with the picker disabled keeps the stored empty date.
    Ctl<QLineEdit>(s.lead, "txtCNAME")->setText(QStringLiteral("NEW NAME"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.env.texts(), QStringList{QStringLiteral("Company Information Updated!")});
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(s.locked());
    QCOMPARE(s.env.value(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = '04-0000001'")).toString(),
             QStringLiteral("NEW NAME"));
    // The picker stands on a day even while disabled, but that day must not slip into a record
    // that had no date.
    QCOMPARE(s.env.value(QStringLiteral("SELECT LDATE FROM COMPANY")).toString(), QString());
    QCOMPARE(s.count(QStringLiteral("sales")), 0);

    // The lead becomes a client: its sales row is added once, then rewritten.
    s.env.messages.clear();
    // Two updates follow and each brings two messages: the confirmation, answered Ok, and the
    // sales question, answered No so that the screen stays.
    s.env.answers = {MsgResult::Ok, MsgResult::No, MsgResult::Ok, MsgResult::No};
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(QStringLiteral("CLIENT"));
    Ctl<QLineEdit>(s.lead, "txtCCP")->setText(QStringLiteral("900"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.count(QStringLiteral("sales")), 1);
    QCOMPARE(s.env.value(QStringLiteral("SELECT ID FROM sales")).toString(), QStringLiteral("04-0000001"));
    // Writes a consultant behind the screen's back. It is still there after the second update,
    // which shows that the sales row is changed in place and not replaced by a new one.
    s.env.exec(QStringLiteral("UPDATE sales SET SC = 'CONSULTANT'"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    Ctl<QLineEdit>(s.lead, "txtCCP")->setText(QStringLiteral("950"));
    QTest::mouseClick(Ctl<QLabel>(s.lead, "Label15"), Qt::LeftButton); // the date comes back
    Ctl<QDateEdit>(s.lead, "dtpLDATE")->setDate(QDate(2004, 3, 5));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.env.texts(), (QStringList{QStringLiteral("Company Information Updated!"),
                                         QStringLiteral("Do you want to view the Company Sales Information?"),
                                         QStringLiteral("Company Information Updated!"),
                                         QStringLiteral("Do you want to view the Company Sales Information?")}));
    const auto sales = s.env.rows(QStringLiteral("SELECT * FROM sales"));
    // The second update found the row made by the first and did not add another.
    QCOMPARE(sales.size(), 1);
    QCOMPARE(sales.first().value("AMOUNT").toString(), QStringLiteral("950"));
    QCOMPARE(sales.first().value("SC").toString(), QStringLiteral("CONSULTANT"));
    // The date is written without leading zeros and goes to the sales row and the company alike.
    QCOMPARE(sales.first().value("LDATE").toString(), QStringLiteral("3/5/04"));
    QCOMPARE(s.env.value(QStringLiteral("SELECT LDATE FROM COMPANY")).toString(), QStringLiteral("3/5/04"));
    QCOMPARE(s.count(QStringLiteral("COMPANY")), 1);
}

// Any stored text leaves the picker enabled, even one that is no date; only an empty or null value
// disables it. Where no date can be read, the picker shows today, the clock's 11 February 2004.
void tst_company::viewdata_storedDate_data()
{
    QTest::addColumn<QVariant>("ldate");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QDate>("shown");
    const QDate today(2004, 2, 11);
    QTest::newRow("two-digit year") << QVariant("2/11/04") << true << QDate(2004, 2, 11);
    // Two digits count from 2000, so 99 is 2099. A year before that needs all four digits, as in
    // the 1998 row.
    QTest::newRow("year 99 is this century") << QVariant("12/31/99") << true << QDate(2099, 12, 31);
    QTest::newRow("year 00") << QVariant("1/1/00") << true << QDate(2000, 1, 1);
    QTest::newRow("four-digit year") << QVariant("7/4/1998") << true << QDate(1998, 7, 4);
    QTest::newRow("empty") << QVariant("") << false << today;
    // No value at all is no date either (a row the sales screen created).
    QTest::newRow("null") << QVariant() << false << today;
    // Differs from an empty value: there is a text, so the picker stays open, but on today's date.
    QTest::newRow("not a date") << QVariant("SOON") << true << today;
    // It has the form of a date, but February 2004 ends on the 29th.
    QTest::newRow("no such day") << QVariant("2/30/04") << true << today;
}

void tst_company::viewdata_storedDate()
{
    QFETCH(QVariant, ldate);
    QFETCH(bool, enabled);
    QFETCH(QDate, shown);
    LeadScreen s;
    s.addCompany(QStringLiteral("04-0000002"), QStringLiteral("DATED"), QStringLiteral("PROSPECT"), ldate,
                 QStringLiteral("TEL 02"));
    QVERIFY(s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("DATED")));
    // picker() looks past the frame, which is locked for a shown record and would make isEnabled()
    // false in every row.
    QCOMPARE(s.picker(), enabled);
    QCOMPARE(Ctl<QDateEdit>(s.lead, "dtpLDATE")->date(), shown);
    QCOMPARE(Ctl<QLabel>(s.lead, "lblID")->text(), QStringLiteral("04-0000002"));
    // The stored "TEL 02" falls under the same rule as a pasted text and leaves the field empty.
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCTEL")->text(), QString()); // a stored number that begins with a letter
    QCOMPARE(Ctl<QPlainTextEdit>(s.lead, "txtCADD")->toPlainText(), QStringLiteral("OLD ADDRESS"));
    // "Other.." keeps its small letters: stored text is shown as it is, since capitals come from
    // typing.
    QCOMPARE(Ctl<QComboBox>(s.lead, "txtCTBU")->currentText(), QStringLiteral("Other.."));
    QCOMPARE(Ctl<QPlainTextEdit>(s.lead, "txtCSCN")->toPlainText(), QStringLiteral("NOTES"));
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Edit"));
}

void tst_company::viewdata_missAndFailure()
{
    LeadScreen s;
    QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCNAME"), QStringLiteral("typed"));
    // A miss must cost the user nothing: the typed name stays, the screen stays open and the
    // button still says "Save".
    QVERIFY(!s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("NOBODY")));
    QCOMPARE(s.env.messages.size(), 1);
    QCOMPARE(s.env.messages.first().text, QStringLiteral("Record not found."));
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Message"));
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Information);
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Save"));
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCNAME")->text(), QStringLiteral("TYPED"));
    QVERIFY(s.editable());

    // A query that fails says why, and leaves the screen as it was.
    s.env.exec(QStringLiteral("ALTER TABLE COMPANY RENAME TO COMPANY_GONE"));
    QVERIFY(!s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("TYPED")));
    QCOMPARE(s.env.messages.size(), 2);
    QCOMPARE(s.env.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(s.env.messages.last().title, QStringLiteral("Error Found!"));
    // The backends word their errors differently, so only the table's name is looked for.
    QVERIFY2(s.env.lastText().contains(QStringLiteral("COMPANY")), qPrintable(s.env.lastText()));
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Save"));
}

// A client's save writes a company row and a sales row. Each fault breaks one of the two, and
// neither row may remain.
void tst_company::save_faults_data()
{
    QTest::addColumn<QString>("fault");
    // Shows that a refused sales row also takes back the company row.
    QTest::newRow("sales insert refused")
        << "CREATE TRIGGER f BEFORE INSERT ON sales BEGIN SELECT RAISE(ABORT, 'injected'); END";
    QTest::newRow("company insert refused")
        << "CREATE TRIGGER f BEFORE INSERT ON COMPANY BEGIN SELECT RAISE(ABORT, 'injected'); END";
    QTest::newRow("sales table gone") << "ALTER TABLE sales RENAME TO sales_gone";
}

void tst_company::save_faults()
{
    QFETCH(QString, fault);
    LeadScreen s;
    // Set once the screen is open, so that the fault meets the save and not the opening.
    s.env.exec(fault);
    Ctl<QLineEdit>(s.lead, "txtCNAME")->setText(QStringLiteral("FAULTY"));
    // CLIENT makes the save reach the sales table; a lead would not touch it. It also opens the
    // price field filled next.
    Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(QStringLiteral("CLIENT"));
    Ctl<QLineEdit>(s.lead, "txtCCP")->setText(QStringLiteral("700"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    QCOMPARE(s.env.messages.size(), 1);
    QCOMPARE(s.env.messages.first().icon, MsgIcon::Critical);
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Error Found!"));
    QCOMPARE(s.count(QStringLiteral("COMPANY")), 0);
    // After the rename the old name is unknown to the database, so the rows are counted under the
    // new one.
    QCOMPARE(s.count(fault.contains(QLatin1String("RENAME")) ? QStringLiteral("sales_gone") : QStringLiteral("sales")),
             0);
    QVERIFY(!s.env.texts().contains(QStringLiteral("Company Information Saved!")));
    // The screen looks as it did before the click, with the typed values kept, so the save can be
    // tried again.
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Save"));
    QCOMPARE(Ctl<QLabel>(s.lead, "lblID")->text(), kBlankId);
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCNAME")->text(), QStringLiteral("FAULTY"));
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCCP")->text(), QStringLiteral("700"));
    QVERIFY(s.editable());
}

// The stored type decides which sales statement the update runs: a client's existing row is
// changed, while a lead that becomes a client gets a new one.
void tst_company::update_faults_data()
{
    QTest::addColumn<QString>("account"); // stored account type
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // part of the message
    QTest::newRow("sales update refused")
        << "CLIENT"
        << "CREATE TRIGGER f BEFORE UPDATE ON sales BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << "injected";
    QTest::newRow("new sales row refused")
        << "LEAD"
        << "CREATE TRIGGER f BEFORE INSERT ON sales BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << "injected";
    // Changing a row that is gone is no error to a database, it just affects no rows; the program
    // has to notice that itself and say so.
    QTest::newRow("company deleted meanwhile") << "LEAD"
                                               << "DELETE FROM COMPANY"
                                               << "no longer stored";
}

void tst_company::update_faults()
{
    QFETCH(QString, account);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    LeadScreen s;
    s.addCompany(QStringLiteral("04-0000003"), QStringLiteral("STORED"), account, QString("1/2/04"));
    // addCompany() writes the company alone, so a stored client needs its sales row added by hand
    // for the update to find.
    if (account == QLatin1String("CLIENT"))
        s.env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, AMOUNT) VALUES ('04-0000003', 'STORED', '100')"));
    QVERIFY(s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("STORED")));
    // Opens the record for editing before the fault is set, so that it strikes between showing and
    // storing.
    Ctl<QPushButton>(s.lead, "cmdSave")->click();
    s.env.exec(fault);
    Ctl<QLineEdit>(s.lead, "txtCNAME")->setText(QStringLiteral("CHANGED"));
    Ctl<QComboBox>(s.lead, "txtCACCT")->setEditText(QStringLiteral("CLIENT"));
    Ctl<QLineEdit>(s.lead, "txtCCP")->setText(QStringLiteral("555"));
    Ctl<QPushButton>(s.lead, "cmdSave")->click();

    QCOMPARE(s.env.messages.size(), 1);
    QCOMPARE(s.env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY2(s.env.lastText().contains(reason), qPrintable(s.env.lastText()));
    // Neither new value may be found in its table: the change of the company and that of the sales
    // row stand or fall together.
    QCOMPARE(s.env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CNAME = 'CHANGED'")).toInt(), 0);
    QCOMPARE(s.env.value(QStringLiteral("SELECT COUNT(*) FROM sales WHERE AMOUNT = '555'")).toInt(), 0);
    // The client still has its one old row, and the lead has gained none.
    QCOMPARE(s.count(QStringLiteral("sales")), account == QLatin1String("CLIENT") ? 1 : 0);
    // The button keeps "Update" and the fields keep the changed values, so nothing has to be typed
    // again.
    QCOMPARE(Ctl<QPushButton>(s.lead, "cmdSave")->text(), QStringLiteral("Update"));
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCNAME")->text(), QStringLiteral("CHANGED"));
    QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCCP")->text(), QStringLiteral("555"));
    QVERIFY(s.editable());
}

void tst_company::close_reopensOrigin()
{
    LeadScreen s;
    QStringList opened;
    // Replaces the list's opener with one that notes the call and opens nothing, so the test sees
    // the request without needing the real list.
    SetScreenOpener(ScreenId::Prospects, [&opened]() -> QWidget * {
        opened << "prospects";
        return nullptr;
    });
    // Opened from the main window: nothing comes back.
    Ctl<QPushButton>(s.lead, "cmdClose")->click();
    // Carries out the deferred delete of the closed screen; from here on s.lead must not be used,
    // which is why the second half works with its own pointer.
    Settle();
    QVERIFY(opened.isEmpty());
    QVERIFY(!ExistingInstance<frmLead>());

    // Opened from a list: its close box brings the list back and clears the flag.
    Session().FromProspects = true;
    frmLead *again = frmLead::Show();
    QVERIFY(Ctl<QPushButton>(again, "cmdSave")->text() == QStringLiteral("Save"));
    // The parent is the frame that the MDI area puts round the screen. Closing it takes another
    // way than the Close button and must bring the list back just the same.
    again->parentWidget()->close(); // the child window's close box
    Settle();
    QCOMPARE(opened, QStringList{"prospects"});
    QVERIFY(!Session().FromProspects);
    QVERIFY(!ExistingInstance<frmLead>());
    // No empty frame may stay behind in the main window once its screen is gone.
    QVERIFY(s.main->findChild<QMdiArea *>()->subWindowList().isEmpty());
}

void tst_company::close_asksToSaveChanges_data()
{
    // How the screen is closed: "button" Close, "box" its frame's close box,
    // "main" the main window's close box.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("start"); // "new", or "update" a stored company
    QTest::addColumn<QString>("typed"); // into the company's industry; "" types nothing
    QTest::addColumn<QString>("name");  // the company name then
    QTest::addColumn<int>("answer");    // to "Save changes to this company?"; -1: not asked
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored"); // the stored industry; "-" none stored
    // The column holds plain numbers so that -1 can stand for a question that is not asked.
    const int yes = int(MsgResult::Yes), no = int(MsgResult::No), cancel = int(MsgResult::Cancel);
    QTest::newRow("new, untouched") << "button"
                                    << "new"
                                    << ""
                                    << "" << -1 << true << "-";
    QTest::newRow("new, typed, yes") << "button"
                                     << "new"
                                     << "steel"
                                     << "ACME" << yes << true << "STEEL";
    QTest::newRow("new, typed, no") << "box"
                                    << "new"
                                    << "steel"
                                    << "ACME" << no << true << "-";
    QTest::newRow("new, typed, cancel") << "box"
                                        << "new"
                                        << "steel"
                                        << "ACME" << cancel << false << "-";
    // Yes runs the save, which refuses a company without a name. The closing must then be called
    // off too, or the typed text would be lost.
    QTest::newRow("new, yes without a name") << "button"
                                             << "new"
                                             << "steel"
                                             << "" << yes << false << "-";
    // The record is open for editing but nothing was changed, so there is nothing to ask about.
    QTest::newRow("update, unchanged") << "box"
                                       << "update"
                                       << ""
                                       << "ACME" << -1 << true << "OLD IND";
    // The letter is added at the end of the stored "OLD IND", which makes "OLD INDX".
    QTest::newRow("update, typed, yes") << "box"
                                        << "update"
                                        << "x"
                                        << "ACME" << yes << true << "OLD INDX";
    QTest::newRow("update, typed, no") << "button"
                                       << "update"
                                       << "x"
                                       << "ACME" << no << true << "OLD IND";
    // Closing the main window has to ask the screens inside it first, and Cancel there keeps the
    // main window open as well.
    QTest::newRow("main window, cancel") << "main"
                                         << "update"
                                         << "x"
                                         << "ACME" << cancel << false << "OLD IND";
    QTest::newRow("main window, yes") << "main"
                                      << "new"
                                      << "steel"
                                      << "ACME" << yes << true << "STEEL";
}

void tst_company::close_asksToSaveChanges()
{
    QFETCH(QString, how);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    LeadScreen s;
    // Both ways end with a screen open for editing: a stored company after a click on "Edit", or a
    // new one with the name typed in.
    if (start == QLatin1String("update")) {
        s.addCompany(QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("LEAD"), QString(""));
        QVERIFY(s.lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ACME")));
        // A shown record is stored as it is: closing it asks nothing.
        Ctl<QPushButton>(s.lead, "cmdSave")->click();
    } else {
        QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCNAME"), name);
    }
    Ctl<QLineEdit>(s.lead, "txtCIND")->setFocus();
    QTest::keyClicks(Ctl<QLineEdit>(s.lead, "txtCIND"), typed);
    // Scripts just the reply to the question; messages that follow, such as the one about a saved
    // company, get their default answer.
    if (answer >= 0)
        s.env.answers = {MsgResult(answer)};
    // As if opened from the list, so that a reopened list shows the screen really closed.
    Session().FromProspects = true;
    QStringList reopened;
    SetScreenOpener(ScreenId::Prospects, [&reopened]() -> QWidget * {
        reopened << "prospects";
        return nullptr;
    });

    // The main window is deleted once it closes.
    const QPointer<mdiMain> main(s.main);
    if (how == QLatin1String("button"))
        Ctl<QPushButton>(s.lead, "cmdClose")->click();
    else if (how == QLatin1String("box"))
        s.lead->parentWidget()->close();
    else
        s.main->close();
    // Lets the queued deletes happen, so that the checks below see which windows are really gone.
    Settle();

    const QStringList texts = s.env.texts();
    QCOMPARE(texts.contains(QStringLiteral("Save changes to this company?")), answer >= 0);
    if (answer >= 0) {
        // The question must be the first message, ahead of those that the save brings up.
        QCOMPARE(s.env.messages.first().text, QStringLiteral("Save changes to this company?"));
        QCOMPARE(s.env.messages.first().icon, MsgIcon::Question);
        QCOMPARE(s.env.messages.first().buttons, MsgButtons::YesNoCancel);
    }
    if (name.isEmpty() && answer == int(MsgResult::Yes))
        QVERIFY(texts.contains(QStringLiteral("Please Enter Company Name.")));
    // The screen must be gone exactly when the row says it closes.
    QCOMPARE(ExistingInstance<frmLead>() == nullptr, closed);
    // A closed main window is either deleted, which makes the pointer null, or hidden.
    if (how == QLatin1String("main"))
        QCOMPARE(main && main->isVisible(), !closed);
    else
        // A screen that closes brings its list back; one kept open keeps it.
        QCOMPARE(reopened.size(), closed ? 1 : 0);
    // The screen may be used here because it did not close. Its text and its mark for the list
    // must be untouched, so that a later close works as usual.
    if (!closed) {
        QCOMPARE(Ctl<QLineEdit>(s.lead, "txtCIND")->text(),
                 (start == QLatin1String("update") ? "OLD IND" : "") + typed.toUpper());
        QVERIFY(Session().FromProspects);
    }
    // Read from the database, since the industry is the field that was changed. "-" stands for an
    // empty table, which tells a company not stored from one with an empty industry.
    const QList<QSqlRecord> rows = s.env.rows(QStringLiteral("SELECT CIND FROM COMPANY"));
    QCOMPARE(rows.isEmpty() ? QStringLiteral("-") : rows.first().value(0).toString(), stored);
}

// The menu entry has two jobs: with no screen open it makes a new one, and with one open it brings
// that one forward without resetting it.
void tst_company::menu_bringsForward()
{
    LeadScreen s;
    s.addCompany(QStringLiteral("04-0000004"), QStringLiteral("SHOWN"), QStringLiteral("LEAD"), QString("1/2/04"));
    // Closes the screen that LeadScreen opened, so that the first use of the menu has to create
    // one.
    s.lead->close();
    Settle();
    Ctl<QAction>(s.main, "mnuLead")->trigger();
    frmLead *lead = ExistingInstance<frmLead>();
    QVERIFY(lead && lead->isVisible());
    // A new screen starts with the type LEAD and the clock's date, not with values from the one
    // closed before.
    QCOMPARE(Ctl<QComboBox>(lead, "txtCACCT")->currentText(), QStringLiteral("LEAD"));
    QCOMPARE(Ctl<QDateEdit>(lead, "dtpLDATE")->date(), QDate(2004, 2, 11));
    QVERIFY(lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("SHOWN")));
    Ctl<QAction>(s.main, "mnuLead")->trigger();
    // The same object with the same record, still locked, in a single frame: nothing was opened
    // anew.
    QCOMPARE(ExistingInstance<frmLead>(), lead);
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("SHOWN"));
    QCOMPARE(Ctl<QPushButton>(lead, "cmdSave")->text(), QStringLiteral("Edit"));
    QCOMPARE(s.main->findChild<QMdiArea *>()->subWindowList().size(), 1);
}

// A field takes up to 32,767 characters, and what counts is the length after the paste. A paste
// over the limit is refused as a whole, whichever way it comes in.
void tst_company::paste_tooLongRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how"); // "keys" (Ctrl+V), "menu" (the context menu's Paste), "drop"
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selected"); // the field's text is selected, so the paste replaces it
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    const QString name = QStringLiteral("txtCNAME"), unit = QStringLiteral("txtCTBU");
    QTest::newRow("name, 100,000 by keys") << name << "keys"
                                           << "" << false << 100000 << true;
    QTest::newRow("name, 100,000 by menu") << name << "menu"
                                           << "" << false << 100000 << true;
    QTest::newRow("name, 100,000 dropped") << name << "drop"
                                           << "" << false << 100000 << true;
    // Exactly the limit, which still fits.
    QTest::newRow("name, 32,767 fit") << name << "keys"
                                      << "" << false << 32767 << false;
    // The 4 letters of ACME and 32,764 more make 32,768, one too many, although the pasted text
    // alone would fit.
    QTest::newRow("name, typed text kept") << name << "keys"
                                           << "ACME" << false << 32764 << true;
    // The selected ACME is replaced, so its 4 letters do not count and the full 32,767 fit.
    QTest::newRow("name, selection replaced") << name << "menu"
                                              << "ACME" << true << 32767 << false;
    // An editable combo keeps its text in an inner line edit, which has to follow the same limit.
    QTest::newRow("business unit, by keys") << unit << "keys"
                                            << "OTHER" << false << 100000 << true;
    QTest::newRow("business unit, by menu") << unit << "menu"
                                            << "" << false << 32767 << false;
}

void tst_company::paste_tooLongRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(bool, selected);
    QFETCH(int, length);
    QFETCH(bool, refused);
    LeadScreen s;
    QWidget *control = s.field(field);
    auto *combo = qobject_cast<QComboBox *>(control);
    // Text, selection, menu and drop belong to this inner editor for a combo, and to the field
    // itself otherwise. Focus and keys go to the control.
    QLineEdit *box = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(control);
    box->setText(before);
    if (selected)
        box->selectAll();
    control->setFocus();
    const QString text(length, QLatin1Char('x'));
    QGuiApplication::clipboard()->setText(text);
    if (how == QLatin1String("keys")) {
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("menu")) {
        // Sent as if the menu key had been pressed. The test goes on while the menu is open, so
        // the field must show it without waiting for it to close.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &event);
        auto *menu = FindScreen<QMenu>();
        QVERIFY(menu);
        QAction *paste = nullptr;
        // Compares only the beginning, because Qt adds the shortcut to the text of the entry.
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QLatin1String("&Paste")))
                paste = a;
        QVERIFY(paste);
        paste->trigger();
        // Triggering the action from code does not close the menu, as a click on it would.
        menu->close();
    } else {
        QMimeData mime;
        mime.setText(text);
        // A drag enters the field before it is dropped there, so both events are sent in that
        // order with the same data.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
    }
    Settle();
    if (refused) {
        // The field still holds what it held before, with no shortened part of the refused text in
        // it.
        QCOMPARE(box->text(), before);
        QCOMPARE(s.env.messages.size(), 1);
        QVERIFY(s.env.lastText().startsWith(QStringLiteral("This field takes at most 32,767 characters")));
        QCOMPARE(s.env.messages.first().icon, MsgIcon::Exclamation);
        return;
    }
    // A paste that fits goes in whole and without a word.
    QVERIFY(s.env.messages.isEmpty());
    QCOMPARE(box->text(), text);
    // Stored whole.
    if (field == QLatin1String("txtCNAME")) {
        s.env.answers = {MsgResult::Ok};
        Ctl<QPushButton>(s.lead, "cmdSave")->click();
        QCOMPARE(s.env.value(QStringLiteral("SELECT length(CNAME) FROM COMPANY")).toInt(), length);
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_company)
#include "tst_company.moc"
