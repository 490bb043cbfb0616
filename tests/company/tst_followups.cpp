// Contacts and activities of a company: the contacts kept in step with the
// company row's contact person both ways, the activities added, done and
// rescheduled by keyboard, a company's delete taking both with it, and an
// older database getting their tables when it is opened.
#include "common/TestSupport.h"

#include "base/followups/Activities.h"
#include "base/db/AddedTables.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "base/session/SessionContext.h"
#include "company/frmActivities.h"
#include "company/frmContacts.h"
#include "company/frmFollowups.h"
#include "company/Reminders.h"
#include "core/DesktopNotifier.h"
#include "company/frmRenewals.h"
#include "base/followups/Renewals.h"
#include "base/app/Settings.h"
#include "base/app/Language.h"
#include "company/CompanyCsvCommands.h"
#include "users/UserScreens.h"
#include "users/frmDelUser.h"
#include <QTreeWidget>
#include <QToolButton>
#include <QFile>
#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "session/mdiMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// A notification service of the test's own, on a private session bus: it
// keeps what it was asked to show.
class TestNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Of Notify's eight arguments just these three are kept; the tests compare nothing else. The
    // actions keep the list as it was sent, with keys and labels alternating.
    struct Shown {
        QString summary, body;
        QStringList actions;
    };
    QList<Shown> shown;
public slots:
    // The argument types and their order make up the D-Bus signature that a caller of
    // org.freedesktop.Notifications uses, so the unnamed ones must stay. It has to be a public
    // slot, because reminder_notifies registers the object with ExportAllSlots.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        shown.append({summary, body, actions});
        // The id is the count after the append: 1 for the first notification, 2 for the second.
        // Zero is not given, as the protocol does not use it for a shown notification.
        return uint(shown.size());
    }
};

// A session bus of the test's own (dbus-daemon), gone with the object.
struct PrivateBus {
    QProcess daemon;
    QString address;
    // Leaves address empty when the daemon does not start or prints nothing within ten seconds;
    // the tests check for that before they connect. With --nofork the daemon stays this process's
    // own child, so the kill in the destructor reaches it. The address comes as one line on its
    // standard output, and trimmed() takes off the line end.
    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon.waitForStarted() && daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    // The two names are those the reminder tests give to connectToBus, and must be changed here if
    // they change there. The connections are let go and the notifier is put back on the session
    // bus while the daemon still runs, so that a later test does not inherit a connection to a bus
    // that is gone.
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("test service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("test program"));
        SetNotificationBus(QDBusConnection::sessionBus());
        daemon.kill();
        daemon.waitForFinished();
    }
};

// Apart from dueText and durationText, which work on plain texts, the test functions each build a
// TestEnv or a FollowUps of their own. The exact row counts they compare depend on starting from
// that fixture's rows and nothing else.
class tst_followups : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are Qt Test's global data: each test function below runs once for every one
    // of them, and a function with its own _data rows runs once for every pairing of the two.
    void initTestCase_data() { AddBackendRows(); }
    void contacts_inStepBothWays();
    void contacts_openOnceStored();
    void contacts_deletePrimary();
    void activities_byKeyboard();
    void activities_refused_data();
    void activities_refused();
    void activities_encoderSeesOwn();
    void companyDelete_takesFollowUps();
    void olderDatabase_getsTables();
    void dueText_data();
    void dueText();
    void followUps_fourGroups();
    void followUps_keys();
    void followUps_refreshAndStatusLine();
    void trail_afterFirstPaint();
    void windows_paintedWithRows();
    void screenDates_inGerman();
    void activities_pastFirstPage();
    void userDelete_handsOver();
    void export_activities();
    void durationText_data();
    void durationText();
    void renewals_list();
    void renewals_pastFirstPage();
    void reminder_notifies();
    void reminder_withoutService();
};

namespace {

// The main window on 11 February 2004 at 10:00, signed in as ADMINISTRATOR,
// with company ALPHA (a client, contact person ANN) shown in Company
// Information.
struct FollowUps {
    // Declared before the window pointers and used first in the constructor: the database has to
    // be there before the company is inserted and the windows read it.
    TestEnv env;
    mdiMain *main = nullptr;
    frmLead *lead = nullptr;
    // The company's key in COMPANY, sales, CONTACTS and ACTIVITIES. followUps_refreshAndStatusLine
    // and export_activities spell the same value out in their texts, so a change here has to be
    // made there too.
    const QString id = QStringLiteral("04-1000001");
    // Order matters: first the clock and the session, then the rows, then the windows, which read
    // all three. The level ENCODER signs in as ED; another level keeps the name ADMINISTRATOR,
    // whatever level is passed.
    explicit FollowUps(const QString &level = QStringLiteral("ADMINISTRATOR"))
    {
        // The dues, the groups and the Done times compared in the tests are worked out from this
        // moment. The clock stands still until a test sets it again, as reminder_notifies does.
        SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 0)));
        Session().CurrentUser =
            level == QLatin1String("ENCODER") ? QStringLiteral("ED") : QStringLiteral("ADMINISTRATOR");
        Session().CurrentLevel = level;
        // ALPHA has a date of agreement but no CPD, the contract's duration. The renewals tests
        // therefore find it among the clients whose end is not known, and count it there.
        env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, PNAME, PPOS, PTEL, PMAIL, CACCT, LDATE) VALUES "
                                "(?, 'ALPHA', 'ANN', 'CEO', '0917', 'ANN@ALPHA', 'CLIENT', '5/6/03')"),
                 {id});
        // The client's second copy of the contact person, so that contacts_inStepBothWays can see
        // a change of the primary contact arrive in sales as well.
        env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, PNAME, PPOS) VALUES (?, 'ALPHA', 'ANN', 'CEO')"), {id});
        main = new mdiMain;
        main->show();
        lead = frmLead::Show();
        lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ALPHA"));
    }
    // The session outlives the fixture, so the user and level are cleared for the next test. Other
    // session values are not touched here: a test that sets LogKey has to clear it itself.
    ~FollowUps()
    {
        Session().CurrentUser.clear();
        Session().CurrentLevel.clear();
    }
    // A column name cannot be bound as a parameter, so it is put into the SQL text; pass a fixed
    // column name. The id is bound.
    QVariant company(const QString &column)
    {
        return env.value(QStringLiteral("SELECT %1 FROM COMPANY WHERE ID = ?").arg(column), {id});
    }
    // Reads the stored contacts rather than the window's grid: the names in alphabetical order,
    // the primary one marked with a star, such as "ANN*" and "BOB". Two stars, or none, would show
    // that the one-primary rule is broken.
    QStringList contacts()
    {
        QStringList out;
        for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT PNAME, ISPRIMARY FROM CONTACTS WHERE ID = ? "
                                                           "ORDER BY PNAME"),
                                            {id}))
            out << r.value(0).toString() +
                       (r.value(1).toString() == QLatin1String("1") ? QStringLiteral("*") : QString());
        return out;
    }
    // Needs Company Information open with a stored company. It waits until the window is active
    // because the keyboard tests send their keys to QApplication::focusWidget(). A failure ends
    // the run with qFatal: QVERIFY returns without a value and cannot be used in a function that
    // returns one.
    frmContacts *openContacts()
    {
        Ctl<QPushButton>(lead, "cmdContacts")->click();
        Settle();
        auto *c = FindScreen<frmContacts>();
        if (!c || !QTest::qWaitForWindowActive(c))
            qFatal("Company Contacts did not open");
        return c;
    }
    // Works as openContacts does, so lead must still be open; the tests that close it reach the
    // activities by another way.
    frmActivities *openActivities()
    {
        Ctl<QPushButton>(lead, "cmdActivities")->click();
        Settle();
        auto *a = FindScreen<frmActivities>();
        if (!a || !QTest::qWaitForWindowActive(a))
            qFatal("Company Activities did not open");
        return a;
    }
    // Presses a button by its access key, and waits for the button's click,
    // which comes as the pressed button is let go.
    static void alt(Qt::Key key)
    {
        // The key goes to the focused control and Qt finds the button by its shortcut, so the
        // right window has to be active. Qt animates such a press and lets the button go about 100
        // ms later; the 150 ms outlast that, and Settle() then handles what the click started.
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QTest::qWait(150);
        Settle();
    }
    // Types a text into the focused control and presses Enter.
    static void type(QWidget *screen, const QString &text)
    {
        // Stops the run when the focus is in another window or nowhere, since the keys would
        // otherwise land in the wrong place and a later comparison would fail for no visible
        // reason.
        QWidget *at = QApplication::focusWidget();
        if (!at || at->window() != screen->window())
            qFatal("the focus is not on the screen");
        // An empty text means Enter alone: the field keeps what it has and the focus goes on.
        if (!text.isEmpty())
            QTest::keyClicks(at, text);
        // The focus is asked for again, as the typed text may itself have moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The grid's rows, column by column joined by "|".
    static QStringList grid(QWidget *screen, int columns)
    {
        // Reads what the grid displays, in its own order, and just the rows the model has loaded
        // so far. The first columns of a contact give "Yes|ANN|CEO"; an empty cell leaves nothing
        // between its bars.
        auto *dg = Ctl<QTableView>(screen, "DG");
        QStringList out;
        for (int r = 0; r < dg->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << dg->model()->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace

// Follows one contact person through both directions: from the company row into the contacts, from
// a contact made primary back to the company, sales and the open record, and then from Company
// Information and from plain SQL into the contacts again. Each step starts from the state the one
// before it left.
void tst_followups::contacts_inStepBothWays()
{
    FollowUps f;
    frmContacts *c = f.openContacts();
    // The company row's person is the primary contact.
    QCOMPARE(FollowUps::grid(c, 3), QStringList{QStringLiteral("Yes|ANN|CEO")});
    // The fixture inserts no CONTACTS row, so this shows that ANN's was stored by the time the
    // window was open, and not merely displayed.
    QCOMPARE(f.contacts(), QStringList{QStringLiteral("ANN*")});

    // A second contact, by keyboard: New, then Enter through the fields.
    FollowUps::alt(Qt::Key_W);
    // New puts the focus in the name field; the Enter keys that follow count on starting there.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtPNAME"));
    // The texts are typed in lower case and compared in upper case further down, which covers the
    // fields' conversion too.
    FollowUps::type(c, QStringLiteral("bob"));
    FollowUps::type(c, QStringLiteral("cfo"));
    FollowUps::type(c, QStringLiteral("x12")); // a number that begins with a letter is wiped
    FollowUps::type(c, QStringLiteral("bob@alpha"));
    // Typed without an Enter, so that Alt+S saves while the focus is still in the notes: the last
    // field's text must not need leaving the field to be stored.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("golf"));
    FollowUps::alt(Qt::Key_S);
    Settle();
    QCOMPARE(f.contacts(), (QStringList{QStringLiteral("ANN*"), QStringLiteral("BOB")}));
    // From "x12" the field is wiped at the x, and the digits typed after it stay, hence "12".
    QCOMPARE(f.env.value(QStringLiteral("SELECT PTEL FROM CONTACTS WHERE PNAME = 'BOB'")).toString(),
             QStringLiteral("12"));
    QCOMPARE(f.env.value(QStringLiteral("SELECT PNOTES FROM CONTACTS WHERE PNAME = 'BOB'")).toString(),
             QStringLiteral("GOLF"));
    // Adding a contact that is not primary leaves the company's person alone.
    QCOMPARE(f.company(QStringLiteral("PNAME")).toString(), QStringLiteral("ANN"));

    // Made primary: the company row, the client's sales row and the shown
    // record follow.
    FollowUps::alt(Qt::Key_P);
    Settle();
    QCOMPARE(f.contacts(), (QStringList{QStringLiteral("ANN"), QStringLiteral("BOB*")}));
    QCOMPARE(f.company(QStringLiteral("PNAME")).toString(), QStringLiteral("BOB"));
    QCOMPARE(f.company(QStringLiteral("PPOS")).toString(), QStringLiteral("CFO"));
    QCOMPARE(f.company(QStringLiteral("PMAIL")).toString(), QStringLiteral("BOB@ALPHA"));
    QCOMPARE(f.env.value(QStringLiteral("SELECT PNAME FROM sales WHERE ID = ?"), {f.id}).toString(),
             QStringLiteral("BOB"));
    // Company Information stayed open behind the contacts, and its field has to show the new
    // person as well; otherwise its next update would write ANN back.
    QCOMPARE(Ctl<QLineEdit>(f.lead, "txtPNAME")->text(), QStringLiteral("BOB"));
    // The primary contact comes first, although ANN sorts before BOB by name.
    QCOMPARE(FollowUps::grid(c, 2).first(), QStringLiteral("Yes|BOB"));

    // The other way: Company Information's update changes the primary contact.
    c->close();
    Settle();
    Ctl<QPushButton>(f.lead, "cmdSave")->click(); // Edit
    Ctl<QLineEdit>(f.lead, "txtPNAME")->setText(QStringLiteral("ROBERT"));
    // The answers are queued before the click that raises the question, because the message is
    // answered while the click is being handled.
    f.env.answers = {MsgResult::No};              // not on to the sales information
    Ctl<QPushButton>(f.lead, "cmdSave")->click(); // Update
    // Searched among all messages shown, since the question about the sales information is one of
    // them too.
    QVERIFY(f.env.texts().contains(QStringLiteral("Company Information Updated!")));
    // The primary row is renamed from BOB to ROBERT. A second row for ROBERT, or a change to ANN,
    // would be wrong here.
    QCOMPARE(f.contacts(), (QStringList{QStringLiteral("ANN"), QStringLiteral("ROBERT*")}));

    // And a row changed by other means is followed when the contacts are read.
    f.env.exec(QStringLiteral("UPDATE COMPANY SET PNAME = 'ROB', PTEL = '0918' WHERE ID = ?"), {f.id});
    // The UPDATE went past the program, so CONTACTS still had ROBERT until this opening. Name and
    // telephone are taken over from the company row; the position it did not change remains CFO.
    c = f.openContacts();
    QCOMPARE(FollowUps::grid(c, 4).first(), QStringLiteral("Yes|ROB|CFO|0918"));
    QCOMPARE(f.contacts(), (QStringList{QStringLiteral("ANN"), QStringLiteral("ROB*")}));
}

// The buttons for contacts and activities need a stored company, whose ID their rows carry. They
// are off on an empty record and come on with the first save, without the record being opened
// again.
void tst_followups::contacts_openOnceStored()
{
    FollowUps f;
    Ctl<QPushButton>(f.lead, "cmdClose")->click();
    Settle();
    // The record with ALPHA was closed first, so this one starts empty. f.lead belongs to the
    // closed window, which is why a local pointer is used from here on.
    frmLead *lead = frmLead::Show();
    QVERIFY(!Ctl<QPushButton>(lead, "cmdContacts")->isEnabled());
    QVERIFY(!Ctl<QPushButton>(lead, "cmdActivities")->isEnabled());
    Ctl<QLineEdit>(lead, "txtCNAME")->setText(QStringLiteral("BETA"));
    Ctl<QLineEdit>(lead, "txtPNAME")->setText(QStringLiteral("BEN"));
    Ctl<QPushButton>(lead, "cmdSave")->click();
    QCOMPARE(f.env.lastText(), QStringLiteral("Company Information Saved!"));
    QVERIFY(Ctl<QPushButton>(lead, "cmdContacts")->isEnabled());
    QVERIFY(Ctl<QPushButton>(lead, "cmdActivities")->isEnabled());
    // The new company's contact person is its primary contact at once.
    const QString beta = f.env.value(QStringLiteral("SELECT ID FROM COMPANY WHERE CNAME = 'BETA'")).toString();
    // Contacts was not opened for BETA: saving the company is enough to store its primary contact.
    QCOMPARE(
        f.env.value(QStringLiteral("SELECT PNAME FROM CONTACTS WHERE ID = ? AND ISPRIMARY = '1'"), {beta}).toString(),
        QStringLiteral("BEN"));
}

// Deleting the primary contact empties the company's person, and the next contact added fills it
// again. This is the edge where a company has no contact at all.
void tst_followups::contacts_deletePrimary()
{
    FollowUps f;
    frmContacts *c = f.openContacts();
    // Queued before Alt+D, which asks for confirmation. The key acts on the row chosen as the
    // window opened, and ANN is the single one.
    f.env.answers = {MsgResult::Yes};
    FollowUps::alt(Qt::Key_D);
    QCOMPARE(f.env.messages.last().text, QStringLiteral("Delete the contact ANN?"));
    Settle();
    QCOMPARE(f.contacts(), QStringList());
    // An empty string and NULL both pass here, as either reads as an empty text.
    QCOMPARE(f.company(QStringLiteral("PNAME")).toString(), QString());
    QCOMPARE(Ctl<QLineEdit>(f.lead, "txtPNAME")->text(), QString());
    // The first contact of a company that names nobody becomes its person.
    Ctl<QLineEdit>(c, "txtPNAME")->setText(QStringLiteral("CARL"));
    // With no contact left, saving the typed name stores a new one, and nobody pressed Make
    // Primary for it.
    Ctl<QPushButton>(c, "cmdSave")->click();
    QCOMPARE(f.contacts(), QStringList{QStringLiteral("CARL*")});
    QCOMPARE(f.company(QStringLiteral("PNAME")).toString(), QStringLiteral("CARL"));
    // A contact without a name is refused.
    Ctl<QPushButton>(c, "cmdNew")->click();
    // Save straight after New, with the name blank: CARL must remain the single contact,
    // unchanged.
    Ctl<QPushButton>(c, "cmdSave")->click();
    QCOMPARE(f.env.lastText(), QStringLiteral("Please enter the contact's name."));
    QCOMPARE(f.contacts(), QStringList{QStringLiteral("CARL*")});
}

// Goes through the fields with Enter in their order on screen: kind, subject, due, contact, owner,
// notes, and then the Add button. A field added or moved in the window shifts the later texts, so
// the sequence here has to follow it.
void tst_followups::activities_byKeyboard()
{
    FollowUps f;
    frmActivities *a = f.openActivities();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cboKind"));
    // A call due yesterday (made already): allowed, shown overdue.
    FollowUps::type(a, QString());                           // kind: CALL
    FollowUps::type(a, QStringLiteral("ask about renewal")); // subject
    FollowUps::type(a, QStringLiteral("02/10/2004 15:30"));  // due
    FollowUps::type(a, QString());                           // contact: none
    FollowUps::type(a, QString());                           // owner: me
    FollowUps::type(a, QString());                           // notes
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdAdd"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    // The columns are state, due, kind, subject, contact and owner. The due typed as 02/10/2004
    // 15:30 appears in its stored form, and is overdue against the clock's 11 February 10:00. The
    // empty place between two bars is the contact that was not chosen.
    QCOMPARE(FollowUps::grid(a, 6),
             QStringList{QStringLiteral("! Overdue|2004-02-10 15:30|CALL|ASK ABOUT RENEWAL||ADMINISTRATOR")});
    // After an activity is added the focus returns to the first field, ready for the next one. The
    // next step relies on it, and on the kind being back at CALL, from where one Down reaches
    // MEETING.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cboKind"));

    // A meeting with ANN next week: the newest first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // MEETING
    FollowUps::type(a, QString());
    FollowUps::type(a, QStringLiteral("offer"));
    FollowUps::type(a, QStringLiteral("2004-02-18"));
    // The contact list begins with no contact, so one Down chooses ANN, the company's primary
    // contact.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // ANN
    // Adds from the contact field, with owner and notes left as they were; the access key works
    // without passing through the rest of the fields.
    FollowUps::alt(Qt::Key_A);
    Settle();
    // The meeting is due after the call yet stands first: the grid goes by when an activity was
    // added, not by its due.
    QCOMPARE(FollowUps::grid(a, 5),
             (QStringList{QStringLiteral("Open|2004-02-18|MEETING|OFFER|ANN"),
                          QStringLiteral("! Overdue|2004-02-10 15:30|CALL|ASK ABOUT RENEWAL|")}));
    QCOMPARE(f.env.value(QStringLiteral("SELECT CREATEDBY FROM ACTIVITIES WHERE SUBJECT = 'OFFER'")).toString(),
             QStringLiteral("ADMINISTRATOR"));

    // The call marked done (Alt+D on the chosen row).
    auto *dg = Ctl<QTableView>(a, "DG");
    // The meeting is in the first row, so one Down moves to the call in the second.
    dg->setFocus();
    QTest::keyClick(dg, Qt::Key_Down);
    FollowUps::alt(Qt::Key_D);
    Settle();
    QCOMPARE(FollowUps::grid(a, 1).last(), QStringLiteral("Done"));
    // Done holds the clock's time to the minute, in the same form as a due with a time. An open
    // activity has an empty text there.
    QCOMPARE(f.env.value(QStringLiteral("SELECT DONE FROM ACTIVITIES WHERE KIND = 'CALL'")).toString(),
             QStringLiteral("2004-02-11 10:00"));

    // The meeting moved to the 20th at nine: the due typed, then Alt+R.
    QTest::keyClick(dg, Qt::Key_Up);
    // Reschedule takes the new due from the entry field and applies it to the row chosen in the
    // grid, so both have to be set before Alt+R.
    Ctl<QLineEdit>(a, "txtDue")->setText(QStringLiteral("2/20/2004 9:00"));
    FollowUps::alt(Qt::Key_R);
    Settle();
    // 2/20/2004 9:00 gets its missing zeros when it is stored. The stored texts are of fixed
    // width, which lets them be compared as text in date order.
    QCOMPARE(f.env.value(QStringLiteral("SELECT DUE FROM ACTIVITIES WHERE KIND = 'MEETING'")).toString(),
             QStringLiteral("2004-02-20 09:00"));
    QCOMPARE(FollowUps::grid(a, 2).first(), QStringLiteral("Open|2004-02-20 09:00"));
}

void tst_followups::activities_refused_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("message");
    const QString notDate = QStringLiteral("The due date is not a date. Type it as MM/DD/YYYY, or MM/DD/YYYY HH:MM.");
    // Two blanks count as no subject. The due is a good one here, so the message can only be about
    // the subject.
    QTest::newRow("empty subject") << QStringLiteral("  ") << QStringLiteral("02/12/2004")
                                   << QStringLiteral("Please enter the subject of the activity.");
    QTest::newRow("no due") << QStringLiteral("CALL") << QString() << notDate;
    QTest::newRow("words") << QStringLiteral("CALL") << QStringLiteral("next tuesday") << notDate;
    // Has the form of a date but is not in the calendar; it must not roll over into March.
    QTest::newRow("31 February") << QStringLiteral("CALL") << QStringLiteral("02/31/2004") << notDate;
    // A bad time refuses the whole text, rather than leaving an activity due on the date alone.
    QTest::newRow("hour 25") << QStringLiteral("CALL") << QStringLiteral("02/12/2004 25:00") << notDate;
}

void tst_followups::activities_refused()
{
    QFETCH(QString, subject);
    QFETCH(QString, due);
    QFETCH(QString, message);
    FollowUps f;
    frmActivities *a = f.openActivities();
    Ctl<QLineEdit>(a, "txtSubject")->setText(subject);
    Ctl<QLineEdit>(a, "txtDue")->setText(due);
    // The refusal has to come before the INSERT: one message, no row in ACTIVITIES, and the fields
    // as they were typed.
    Ctl<QPushButton>(a, "cmdAdd")->click();
    QCOMPARE(f.env.lastText(), message);
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM ACTIVITIES")).toInt(), 0);
    // The typed fields stay for the user to mend.
    QCOMPARE(Ctl<QLineEdit>(a, "txtSubject")->text(), subject);
}

// An ENCODER works with their own activities alone: another user's are not listed, even for the
// same company, and the owner of a new one is fixed to the signed-in user.
void tst_followups::activities_encoderSeesOwn()
{
    FollowUps f(QStringLiteral("ENCODER"));
    f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, DUE, DONE, OWNER, "
                              "CREATED) VALUES ('1', ?, '', 'TASK', 'THEIRS', '2004-02-12', '', 'ADMINISTRATOR', "
                              "'2004-02-01 10:00:00')"),
               {f.id});
    frmActivities *a = f.openActivities();
    // The stored row belongs to ADMINISTRATOR, so the grid is empty although the company has an
    // activity.
    QCOMPARE(FollowUps::grid(a, 1), QStringList());
    auto *owner = Ctl<QComboBox>(a, "cboOwner");
    QVERIFY(!owner->isEnabled());
    QCOMPARE(owner->currentText(), QStringLiteral("ED"));
    Ctl<QLineEdit>(a, "txtSubject")->setText(QStringLiteral("MINE"));
    Ctl<QLineEdit>(a, "txtDue")->setText(QStringLiteral("02/12/2004"));
    Ctl<QPushButton>(a, "cmdAdd")->click();
    QCOMPARE(FollowUps::grid(a, 4), QStringList{QStringLiteral("Open|2004-02-12|CALL|MINE")});
    // Checked in the table too, because the disabled box shows who the owner should be but not
    // what was stored.
    QCOMPARE(f.env.value(QStringLiteral("SELECT OWNER FROM ACTIVITIES WHERE SUBJECT = 'MINE'")).toString(),
             QStringLiteral("ED"));
}

// Has two parts: a delete that succeeds takes the contacts and activities of that company and no
// other's, and a delete that fails partway changes nothing. BETA is the bystander in the first
// part and the subject of the second.
void tst_followups::companyDelete_takesFollowUps()
{
    FollowUps f;
    f.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES ('04-2000002', 'BETA')"));
    // Opened for its effect: it makes sure that ALPHA's contact row exists, so that there is
    // something for the delete to take.
    f.openContacts()->close();
    // One activity for each company, with the company's ID in its key. BETA's must outlive the
    // deletion of ALPHA.
    for (const QString &id : {f.id, QStringLiteral("04-2000002")})
        f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, KIND, SUBJECT, DUE, DONE, OWNER) VALUES "
                                  "(?, ?, 'TASK', 'T', '2004-02-12', '', 'ADMINISTRATOR')"),
                   {id + QStringLiteral("-a"), id});
    Ctl<QPushButton>(f.lead, "cmdClose")->click();
    Settle();
    frmLInfo *list = frmLInfo::Show();
    auto *dg = Ctl<QTableView>(list, "DG");
    dg->setCurrentIndex(dg->model()->index(0, 0)); // ALPHA
    f.env.answers = {MsgResult::Yes};
    list->findChild<QAction *>(QStringLiteral("mnuDelInfo"))->trigger();
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM COMPANY WHERE ID = ?"), {f.id}).toInt(), 0);
    // Counted over the whole table, since BETA names no contact person and was given no contacts.
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM CONTACTS")).toInt(), 0);
    QCOMPARE(f.env.value(QStringLiteral("SELECT ID FROM ACTIVITIES")).toString(), QStringLiteral("04-2000002"));

    // A delete that fails halfway leaves the company and what it has.
    f.env.exec(QStringLiteral("CREATE TRIGGER f BEFORE DELETE ON ACTIVITIES BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    // With ALPHA gone, BETA has moved up to row 0. The trigger makes the deletion of its activity
    // fail, and with it the company's.
    dg->setCurrentIndex(dg->model()->index(0, 0)); // BETA
    f.env.answers = {MsgResult::Yes};
    list->findChild<QAction *>(QStringLiteral("mnuDelInfo"))->trigger();
    QVERIFY(f.env.lastText().startsWith(QStringLiteral("The company cannot be deleted:")));
    // The company row and its activity are both still there: the deletes stand or fall together,
    // whichever of them ran first.
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM COMPANY WHERE CNAME = 'BETA'")).toInt(), 1);
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM ACTIVITIES")).toInt(), 1);
    // The list's Edit menu opens the chosen company's activities.
    list->findChild<QAction *>(QStringLiteral("mnuActivities"))->trigger();
    Settle();
    auto *a = FindScreen<frmActivities>();
    QVERIFY(a);
    // The window takes its company from the row chosen in the list. No Company Information was
    // opened for BETA.
    QCOMPARE(a->companyId(), QStringLiteral("04-2000002"));
    QCOMPARE(FollowUps::grid(a, 4), QStringList{QStringLiteral("Open|2004-02-12|TASK|T")});
}

// Makes an older database out of a new one by dropping what was added later, and opens it again.
// The upgrade happens inside OpenDatabase, so closing and opening is what starts it.
void tst_followups::olderDatabase_getsTables()
{
    TestEnv env;
    env.exec(QStringLiteral("DROP TABLE ACTIVITIES"));
    env.exec(QStringLiteral("DROP TABLE CONTACTS"));
    // The answer's order is fixed, CONTACTS before ACTIVITIES, whichever was dropped first.
    QCOMPARE(MissingTables(DbConnection()), (QStringList{QStringLiteral("CONTACTS"), QStringLiteral("ACTIVITIES")}));
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QCOMPARE(MissingTables(DbConnection()), QStringList());
    // Shows that the new table can be used and not just found: a row with an empty DONE and a due
    // counts as open for its owner.
    env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, OWNER, DONE, DUE) VALUES ('1', 'A', '', '2004-01-01')"));
    int count = 0;
    QVERIFY(CountOpenActivities(QStringLiteral("A"), &count));
    QCOMPARE(count, 1);
    // Their indexes came with them.
    QVERIFY(DbConnection().tables().contains(QStringLiteral("ACTIVITIES"), Qt::CaseInsensitive));
    // The server is PostgreSQL, which folds unquoted names to lower case and lists indexes in
    // pg_indexes; SQLite keeps the names as written and lists them in sqlite_master.
    const QString indexes =
        OnServer() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename IN ('contacts', 'activities')")
                   : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name IN "
                                    "('CONTACTS', 'ACTIVITIES')");
    // On a server, the trigram index of the contacts' names comes with them too.
    QCOMPARE(env.value(indexes).toInt(), OnServer() ? 8 : 7);

    // A database whose activities have the earlier due index of every row
    // gets the index of the open rows in its place.
    env.exec(QStringLiteral("DROP INDEX ACTIVITIES_OPEN_DUE"));
    // Puts the database back to the state before the change: the old index there, the new one
    // missing, with both tables complete. The upgrade must therefore look at the indexes even when
    // no table is missing.
    env.exec(QStringLiteral("CREATE INDEX ACTIVITIES_DUE ON ACTIVITIES (DONE, DUE, ACTID)"));
    CloseDatabase();
    QVERIFY(OpenDatabase());
    const QString named = OnServer() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = ?")
                                     : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?");
    QCOMPARE(env.value(named, {OnServer() ? QStringLiteral("activities_open_due") : QStringLiteral("ACTIVITIES_OPEN_DUE")})
                 .toInt(),
             1);
    QCOMPARE(env.value(named, {OnServer() ? QStringLiteral("activities_due") : QStringLiteral("ACTIVITIES_DUE")}).toInt(),
             0);
    // The total is the same as before, so the old index was replaced and the others were not made
    // a second time.
    QCOMPARE(env.value(indexes).toInt(), OnServer() ? 8 : 7);
}

// An empty "stored" means that the text is refused. Both the typed month-first form and the stored
// year-first form are read.
void tst_followups::dueText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("date") << QStringLiteral("02/12/2004") << QStringLiteral("2004-02-12");
    // Blanks at the ends and a doubled blank in the middle are accepted, and single digits are
    // padded: 2/3/2004 9:05 is stored as 2004-02-03 09:05.
    QTest::newRow("short date and time") << QStringLiteral(" 2/3/2004  9:05 ") << QStringLiteral("2004-02-03 09:05");
    QTest::newRow("stored form") << QStringLiteral("2004-02-12 16:00") << QStringLiteral("2004-02-12 16:00");
    // Refused rather than guessed at: the year has to have four digits.
    QTest::newRow("two-digit year") << QStringLiteral("02/12/04") << QString();
    QTest::newRow("time alone") << QStringLiteral("16:00") << QString();
    QTest::newRow("minutes 60") << QStringLiteral("02/12/2004 10:60") << QString();
}

void tst_followups::dueText()
{
    NO_DATABASE();
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // A refused text comes back without a value and is turned into an empty one here, to compare
    // with the row's empty "stored".
    QCOMPARE(DueFromTypedText(typed).value_or(QString()), stored);
    // A date alone is overdue from the next day on; a time from the next minute.
    const QDateTime now(QDate(2004, 2, 12), QTime(16, 0));
    // With the clock at 16:00 on the 12th, a due of that day without a time still has the rest of
    // the day. One at 15:59 has passed, and one at 16:00 has not: the comparison is strict.
    QVERIFY(!IsOverdue(QStringLiteral("2004-02-12"), now));
    QVERIFY(IsOverdue(QStringLiteral("2004-02-11"), now));
    QVERIFY(IsOverdue(QStringLiteral("2004-02-12 15:59"), now));
    QVERIFY(!IsOverdue(QStringLiteral("2004-02-12 16:00"), now));
}

namespace {

// Open activities of ALPHA around 11 February 2004, 10:00, one for each
// edge of the four groups, and some that the window does not list.
void addSpread(FollowUps &f)
{
    // The columns are key, due, done, owner and kind. Seven rows are open, have a due and belong
    // to ADMINISTRATOR, in groups of 2, 2, 2 and 1; there are ten rows in all.
    // windows_paintedWithRows compares with 7 and 10, and export_activities with 11 lines
    // including the header, so a row added here changes those numbers.
    const QList<QStringList> rows{
        {"a1", "2004-02-10", "", "ADMINISTRATOR", "TASK"},                 // overdue: a day before
        {"a2", "2004-02-11 09:59", "", "ADMINISTRATOR", "CALL"},           // overdue: a minute before
        {"a3", "2004-02-11", "", "ADMINISTRATOR", "TASK"},                 // today: the day alone
        {"a4", "2004-02-11 10:00", "", "ADMINISTRATOR", "CALL"},           // today: now
        {"a5", "2004-02-12 00:00", "", "ADMINISTRATOR", "MEETING"},        // next 7 days: tomorrow
        {"a6", "2004-02-18 23:59", "", "ADMINISTRATOR", "TASK"},           // next 7 days: the seventh day
        {"a7", "2004-02-19", "", "ADMINISTRATOR", "TASK"},                 // later
        {"a8", "2004-02-01", "2004-02-02 10:00", "ADMINISTRATOR", "CALL"}, // done
        {"a9", "", "", "ADMINISTRATOR", "NOTE"},                           // a note
        {"b1", "2004-02-09", "", "ED", "CALL"},                            // another user's
    };
    // The subject is the key in capitals, so a1 in the table is A1 in the window. That lets the
    // tests find an item by its subject and check the stored row by its key.
    for (const QStringList &r : rows)
        f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, "
                                  "OWNER, CREATEDBY, CREATED) VALUES (?, ?, '', ?, ?, '', ?, ?, ?, 'X', "
                                  "'2004-01-01 10:00:00')"),
                   {r[0], f.id, r[4], r[0].toUpper(), r[1], r[2], r[3]});
}

// The groups of the Follow-ups window: caption, then the subjects listed.
QStringList groups(frmFollowups *w)
{
    // Gives one text for each group, such as "Overdue (2) A1 A2". Column 0 of a top-level item is
    // the caption with its count, and column 3 of its children is the subject. The order within a
    // group is kept, so the comparisons check the sorting too.
    auto *tree = Ctl<QTreeWidget>(w, "DG");
    QStringList out;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QStringList items{tree->topLevelItem(g)->text(0)};
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
            items << tree->topLevelItem(g)->child(i)->text(3);
        out << items.join(QLatin1Char(' '));
    }
    return out;
}

frmFollowups *openFollowUps(QWidget *main)
{
    // Goes through the main window's menu action as a user would. It stops the run if the window
    // does not become active, since the tests send keys to it next.
    main->findChild<QAction *>(QStringLiteral("mnuFollowUps"))->trigger();
    Settle();
    auto *w = FindScreen<frmFollowups>();
    if (!w || !QTest::qWaitForWindowActive(w))
        qFatal("Follow-ups did not open");
    return w;
}

QTreeWidgetItem *itemOf(frmFollowups *w, const QString &subject)
{
    // The activities are children of the groups, hence the recursive search, in column 3 for the
    // whole subject. Null means that the subject is not listed, which the tests use to show that
    // an activity has left the window.
    auto *tree = Ctl<QTreeWidget>(w, "DG");
    const auto found = tree->findItems(subject, Qt::MatchExactly | Qt::MatchRecursive, 3);
    return found.isEmpty() ? nullptr : found.first();
}

// How many rows the grid or tree named DG of a window holds when its
// viewport is first painted (a tree's rows: those of its groups).
class RowsAtFirstPaint : public QObject
{
public:
    // Stays -1 until the first paint, so that 0 can mean that a window was painted empty.
    int rows = -1;
    // Counts what the user would see as rows: the groups' children in a tree, so that four empty
    // groups count as 0, or the model's loaded rows in a grid.
    static int rowsOf(const QAbstractItemView *view)
    {
        if (const auto *tree = qobject_cast<const QTreeWidget *>(view)) {
            int n = 0;
            for (int g = 0; g < tree->topLevelItemCount(); ++g)
                n += tree->topLevelItem(g)->childCount();
            return n;
        }
        return view->model() ? view->model()->rowCount() : 0;
    }
    // Installed on the application, it sees the events of every widget. A view is painted through
    // its viewport, whose parent is the view; comparing with viewport() leaves out headers and
    // scroll bars. Only the first such paint is recorded, before the view handles it, and
    // returning false lets the event go on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && rows < 0)
            if (const auto *view = qobject_cast<const QAbstractItemView *>(watched->parent());
                view && view->viewport() == watched && view->objectName() == QLatin1String("DG"))
                rows = rowsOf(view);
        return false;
    }
};

} // namespace

void tst_followups::followUps_fourGroups()
{
    FollowUps f;
    addSpread(f);
    frmFollowups *w = openFollowUps(f.main);
    // A8 is done, A9 has no due and B1 is ED's, so none of them is listed. The week begins
    // tomorrow at 00:00 and takes in the whole of the 18th; the 19th is Later. A due at exactly
    // 10:00, the present minute, is Today and not Overdue.
    QCOMPARE(groups(w), (QStringList{QStringLiteral("Overdue (2) A1 A2"), QStringLiteral("Today (2) A3 A4"),
                                     QStringLiteral("Next 7 Days (2) A5 A6"), QStringLiteral("Later (1) A7")}));
    // Overdue by a sign as well as a colour.
    QCOMPARE(itemOf(w, QStringLiteral("A2"))->text(0), QStringLiteral("! 2004-02-11 09:59"));
    QCOMPARE(itemOf(w, QStringLiteral("A3"))->text(0), QStringLiteral("2004-02-11"));
    QCOMPARE(itemOf(w, QStringLiteral("A2"))->text(1), QStringLiteral("ALPHA"));
    QVERIFY(itemOf(w, QStringLiteral("A2"))->foreground(0) != itemOf(w, QStringLiteral("A3"))->foreground(0));
    // An administrator chooses all users, or one.
    auto *owner = Ctl<QComboBox>(w, "cboOwner");
    owner->setCurrentIndex(owner->findText(QStringLiteral("(All Users)")));
    // Setting the index from code does not emit activated(), which Qt sends for a user's choice
    // alone, so the test sends it.
    emit owner->activated(owner->currentIndex());
    // In order of due across users: B1 on the 9th, A1 on the 10th, A2 on the 11th.
    QCOMPARE(groups(w).first(), QStringLiteral("Overdue (3) B1 A1 A2"));

    // An encoder has their own, and no choice.
    w->close();
    Settle();
    // The main window stays as it is and just the session changes; the window opened next takes
    // its user and level from there.
    Session().CurrentUser = QStringLiteral("ED");
    Session().CurrentLevel = QStringLiteral("ENCODER");
    w = openFollowUps(f.main);
    QVERIFY(!Ctl<QComboBox>(w, "cboOwner")->isEnabled());
    // An empty group keeps its place with a count of 0, so the groups have the same positions
    // whatever is listed.
    QCOMPARE(groups(w), (QStringList{QStringLiteral("Overdue (1) B1"), QStringLiteral("Today (0)"),
                                     QStringLiteral("Next 7 Days (0)"), QStringLiteral("Later (0)")}));
}

void tst_followups::followUps_keys()
{
    FollowUps f;
    addSpread(f);
    // Closed so that the Company Information found at the end can only be the one that Enter
    // opened.
    Ctl<QPushButton>(f.lead, "cmdClose")->click();
    Settle();
    frmFollowups *w = openFollowUps(f.main);
    auto *tree = Ctl<QTreeWidget>(w, "DG");
    QCOMPARE(QApplication::focusWidget(), tree);
    // Finds the item anew for each key, because an item pointer may not outlast the refresh after
    // the key before. The subject must be listed when it is called.
    auto key = [&](const QString &subject, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        tree->setCurrentItem(itemOf(w, subject));
        QTest::keyClick(tree, k, mods);
        Settle();
    };
    auto due = [&](const QString &id) {
        return f.env.value(QStringLiteral("SELECT DUE FROM ACTIVITIES WHERE ACTID = ?"), {id}).toString();
    };
    key(QStringLiteral("A1"), Qt::Key_Space); // done
    QCOMPARE(f.env.value(QStringLiteral("SELECT DONE FROM ACTIVITIES WHERE ACTID = 'a1'")).toString(),
             QStringLiteral("2004-02-11 10:00"));
    QVERIFY(!itemOf(w, QStringLiteral("A1")));
    key(QStringLiteral("A2"), Qt::Key_T); // to tomorrow, at its own time
    QCOMPARE(due(QStringLiteral("a2")), QStringLiteral("2004-02-12 09:59"));
    // The choice follows the activity into its new group. The first 11 characters are the caption
    // "Next 7 Days" without the count after it.
    QCOMPARE(tree->currentItem()->parent()->text(0).left(11), QStringLiteral("Next 7 Days"));
    key(QStringLiteral("A3"), Qt::Key_W); // to next week
    QCOMPARE(due(QStringLiteral("a3")), QStringLiteral("2004-02-18"));
    // Sorted by the stored due: A5 at 00:00 on the 12th, A2 at 09:59, then the 18th, where A3
    // without a time comes before A6 at 23:59.
    QCOMPARE(groups(w), (QStringList{QStringLiteral("Overdue (0)"), QStringLiteral("Today (1) A4"),
                                     QStringLiteral("Next 7 Days (4) A5 A2 A3 A6"), QStringLiteral("Later (1) A7")}));
    // Ctrl+N adds one for the chosen activity's company.
    key(QStringLiteral("A5"), Qt::Key_N, Qt::ControlModifier);
    auto *a = FindScreen<frmActivities>();
    QVERIFY(a);
    QCOMPARE(a->companyId(), f.id);
    Ctl<QLineEdit>(a, "txtSubject")->setText(QStringLiteral("NEW ONE"));
    Ctl<QLineEdit>(a, "txtDue")->setText(QStringLiteral("02/11/2004 17:00"));
    Ctl<QPushButton>(a, "cmdAdd")->click();
    // Follow-ups was open behind Company Activities all along, and takes in the new activity
    // without a key being pressed in it.
    QVERIFY(itemOf(w, QStringLiteral("NEW ONE"))); // shown at once
    a->close();
    Settle();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Enter opens the company, and the window makes way for it.
    key(QStringLiteral("A4"), Qt::Key_Return);
    frmLead *lead = FindScreen<frmLead>();
    QVERIFY(lead);
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("ALPHA"));
    QVERIFY(!FindScreen<frmFollowups>());
}

void tst_followups::followUps_refreshAndStatusLine()
{
    FollowUps f;
    addSpread(f);
    // addSpread wrote straight to the table after the main window was made, so the line has to be
    // told to count again.
    static_cast<mdiMain *>(f.main)->refreshFollowUpsLine();
    auto *line = Ctl<QToolButton>(f.main, "cmdFollowUps");
    // A1 and A2 are overdue, A3 and A4 are today's. ED's B1 is not counted for the signed-in user.
    QCOMPARE(line->text(), QStringLiteral("2 follow-ups overdue, 2 today"));
    // The line can be clicked but does not take the keyboard focus from the window the user is
    // working in.
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(line, Qt::LeftButton);
    Settle();
    frmFollowups *w = FindScreen<frmFollowups>();
    QVERIFY(w);
    // Another copy adds an activity: F5 shows it, as the minute's read does.
    {
        // A second connection to the same database stands for the other copy. The block ends the
        // lives of the query and the connection object before removeDatabase, which Qt requires
        // for a connection that is no longer in use.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(DbConnection(), QStringLiteral("other copy"));
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, "
                                      "DONE, OWNER, CREATEDBY, CREATED) VALUES ('c1', '04-1000001', '', 'CALL', "
                                      "'FROM ELSEWHERE', '', '2004-02-11 08:00', '', 'ADMINISTRATOR', 'X', "
                                      "'2004-02-11 09:00:00')")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other copy"));
    QVERIFY(!itemOf(w, QStringLiteral("FROM ELSEWHERE")));
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(Ctl<QTreeWidget>(w, "DG"), Qt::Key_F5);
    Settle();
    QVERIFY(itemOf(w, QStringLiteral("FROM ELSEWHERE")));
    // Due at 08:00 with the clock at 10:00, so the overdue count goes from 2 to 3. F5 in the
    // window brings the main window's line up to date too.
    QCOMPARE(line->text(), QStringLiteral("3 follow-ups overdue, 2 today"));
    // Rather than waiting a minute, looks for a running timer of 60,000 ms among the window's own.
    bool minute = false;
    for (QTimer *t : w->findChildren<QTimer *>())
        minute = minute || (t->isActive() && t->interval() == 60 * 1000);
    QVERIFY(minute);
}

// The two windows write their trail line once their first rows are painted,
// and a window closed before that still writes it.
void tst_followups::trail_afterFirstPaint()
{
    FollowUps f;
    // The trail is kept in the log row whose Key is the session's LogKey, so the row inserted
    // below has to carry the same K1. AccessedModules is emptied, as it may hold entries from an
    // earlier test.
    Session().LogKey = QStringLiteral("K1");
    Session().AccessedModules.clear();
    f.env.exec(QStringLiteral("INSERT INTO log (%1, %2, %3, %4, %5, State, logout, module, REMARKS) VALUES "
                              "('2/11/04', '10:00:00', 'ADMINISTRATOR', 'ADMINISTRATOR', 'K1', '1', '', '', '')")
                   .arg(Col(QStringLiteral("Date")), Col(QStringLiteral("Login")), Col(QStringLiteral("User")),
                        Col(QStringLiteral("Level")), Col(QStringLiteral("Key"))));
    auto module = [&] {
        return f.env.value(QStringLiteral("SELECT module FROM log WHERE %1 = 'K1'").arg(Col(QStringLiteral("Key"))))
            .toString();
    };
    frmFollowups *w = openFollowUps(f.main);
    // Tried repeatedly, since the line is written after the first paint and so may come later than
    // the window's activation.
    QTRY_COMPARE(module(), QStringLiteral("FOLLOW-UPS"));
    w->close();
    Settle();
    frmActivities *a = f.openActivities();
    // The newest module is put in front of the earlier ones, with a comma between them.
    QTRY_COMPARE(module(), QStringLiteral("COMPANY ACTIVITIES, FOLLOW-UPS"));
    a->close();
    Settle();
    // Made and closed before it is ever painted.
    frmFollowups::Show()->close();
    frmActivities::Show(f.id, QStringLiteral("ALPHA"))->close();
    Settle();
    // Both windows were closed straight after Show(), yet each left its entry, in the order they
    // were made. A module visited again is entered again.
    QCOMPARE(module(), QStringLiteral("COMPANY ACTIVITIES, FOLLOW-UPS, COMPANY ACTIVITIES, FOLLOW-UPS"));
    // The fixture's destructor does not clear this one. Left set, it would have later tests keep a
    // trail under K1.
    Session().LogKey.clear();
}

// A new window reads its rows as it is shown, while the window system maps
// it: its first paint already shows them, never an empty tree or grid.
void tst_followups::windows_paintedWithRows()
{
    FollowUps f;
    addSpread(f);
    RowsAtFirstPaint tree;
    // In place before the window is made, so that its first paint cannot be missed.
    qApp->installEventFilter(&tree);
    frmFollowups *w = frmFollowups::Show();
    QTRY_VERIFY(tree.rows >= 0);
    qApp->removeEventFilter(&tree);
    // Compared with the rows the tree holds now: had the window been painted first and filled
    // afterwards, the recorded number would be smaller.
    QCOMPARE(tree.rows, RowsAtFirstPaint::rowsOf(Ctl<QTreeWidget>(w, "DG")));
    QCOMPARE(tree.rows, 7);
    w->close();
    Settle();
    RowsAtFirstPaint grid;
    qApp->installEventFilter(&grid);
    frmActivities *a = frmActivities::Show(f.id, QStringLiteral("ALPHA"));
    QTRY_VERIFY(grid.rows >= 0);
    qApp->removeEventFilter(&grid);
    // Company Activities lists ten where Follow-ups lists seven: the done one, the note and ED's
    // belong to the company too, and an administrator sees them.
    QCOMPARE(grid.rows, 10);
    a->close();
    Settle();
}

// Under German the windows show their dates in German forms, in date order,
// while the stored dues and the dates of agreement stay as they are.
void tst_followups::screenDates_inGerman()
{
    FollowUps f;
    addSpread(f);
    // Later than A7 by date, before it as a German text ("01.03." < "19.02.").
    f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, "
                              "CREATEDBY, CREATED) VALUES ('a10', ?, '', 'CALL', 'A10', '', '2004-03-01 14:05', '', "
                              "'ADMINISTRATOR', 'X', '2004-01-02 10:00:00')"),
               {f.id});
    // 20 February 2003 and 12 months end on 20 February 2004, nine days after the fixture's today
    // and so within the 30 days set further down.
    f.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, LDATE, CPD, CACCT) VALUES ('C1', 'ENDS SOON', "
                              "'2/20/03', '12 months', 'CLIENT')"));
    // Puts the plain locale back as the test is left, also when a failed QCOMPARE returns early;
    // otherwise the later tests would compare English texts with German ones. It is declared
    // before German is installed for that reason.
    struct English {
        ~English() { InstallLanguage(QLocale::c()); }
    } english;
    InstallLanguage(QLocale(QLocale::German, QLocale::Germany));

    frmFollowups *w = openFollowUps(f.main);
    QCOMPARE(itemOf(w, QStringLiteral("A2"))->text(0), QStringLiteral("! 11.02.2004 09:59"));
    QCOMPARE(itemOf(w, QStringLiteral("A3"))->text(0), QStringLiteral("11.02.2004"));
    QTreeWidgetItem *later = Ctl<QTreeWidget>(w, "DG")->topLevelItem(3);
    QCOMPARE(later->childCount(), 2);
    // A7 on 19 February comes before 1 March, which shows that the order is taken from the stored
    // due and not from the displayed text.
    QCOMPARE(later->child(0)->text(3), QStringLiteral("A7"));
    QCOMPARE(later->child(1)->text(0), QStringLiteral("01.03.2004 14:05"));
    // Tomorrow (T) moves the stored due, at its own time of day.
    auto *tree = Ctl<QTreeWidget>(w, "DG");
    tree->setCurrentItem(itemOf(w, QStringLiteral("A2")));
    QTest::keyClick(tree, Qt::Key_T);
    // The German text on screen must not find its way into the table: the new due is in the stored
    // form.
    QCOMPARE(f.env.value(QStringLiteral("SELECT DUE FROM ACTIVITIES WHERE ACTID = 'a2'")).toString(),
             QStringLiteral("2004-02-12 09:59"));
    QCOMPARE(itemOf(w, QStringLiteral("A2"))->text(0), QStringLiteral("12.02.2004 09:59"));
    w->close();
    Settle();

    // Company Activities: Due and Done on screen; the model keeps the stored
    // forms for everything else (the export reads the table itself).
    frmActivities *a = f.openActivities();
    auto *dg = Ctl<QTableView>(a, "DG");
    // Column 1 is the due and column 6 the time done.
    QStringList due, done;
    for (int r = 0; r < dg->model()->rowCount(); ++r) {
        due << dg->model()->index(r, 1).data().toString();
        done << dg->model()->index(r, 6).data().toString();
    }
    QVERIFY2(due.contains(QStringLiteral("01.03.2004 14:05")), qPrintable(due.join(QLatin1Char(','))));
    QVERIFY(due.contains(QStringLiteral("10.02.2004")));
    QVERIFY(done.contains(QStringLiteral("02.02.2004 10:00")));
    // The same cell gives 10.02.2004 for display and 2004-02-10 for Qt::EditRole. Code that needs
    // the value has to ask for the second.
    QCOMPARE(dg->model()->index(due.indexOf(QStringLiteral("10.02.2004")), 1).data(Qt::EditRole).toString(),
             QStringLiteral("2004-02-10"));
    a->close();
    Settle();

    // Contract Renewals: the date of agreement and the end.
    SetSetting(SettingKey::RenewalDays, 30);
    // A few clients: every one is read before the window shows.
    auto *r = frmRenewals::Show();
    // The first group holds the contracts about to end. ALPHA, with no duration, is in the other,
    // so the first child is ENDS SOON.
    QTreeWidgetItem *ending = Ctl<QTreeWidget>(r, "DG")->topLevelItem(0)->child(0);
    QVERIFY(ending);
    QCOMPARE(ending->text(1), QStringLiteral("20.02.2003"));
    QCOMPARE(ending->text(3), QStringLiteral("20.02.2004"));
    QCOMPARE(f.env.value(QStringLiteral("SELECT LDATE FROM COMPANY WHERE ID = 'C1'")).toString(),
             QStringLiteral("2/20/03"));
    r->close();
    Settle();
}

// A company with more activities than a page: the first page at once, the
// rest as the grid scrolls, each activity once; the row chosen past the first
// page stays chosen when it is marked done.
void tst_followups::activities_pastFirstPage()
{
    FollowUps f;
    // Has to be more than the window reads as its first page, or the two checks after opening
    // would fail.
    const int count = 300;
    // The keys are padded to three digits so that their text order is their number order. The
    // minutes repeat after 60, so five activities share each time added, and just the key decides
    // between them: a page boundary inside such a group would repeat or skip rows if the key were
    // left out of the order.
    for (int i = 0; i < count; ++i)
        f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, "
                                  "OWNER, CREATEDBY, CREATED) VALUES (?, ?, '', 'TASK', ?, '', '2004-02-20', '', "
                                  "'ADMINISTRATOR', 'X', ?)"),
                   {QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), f.id, QStringLiteral("T%1").arg(i),
                    QStringLiteral("2004-01-01 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))});
    frmActivities *a = f.openActivities();
    auto *dg = Ctl<QTableView>(a, "DG");
    QAbstractItemModel *model = dg->model();
    QVERIFY(model->rowCount() < count);
    QVERIFY(model->canFetchMore({}));
    // Scrolled to its end, the grid reads the next page.
    const int first = model->rowCount();
    dg->scrollToBottom();
    Settle();
    QVERIFY(model->rowCount() > first);
    // Reads the remaining pages directly; the scrolling above has already shown that the grid asks
    // for more by itself.
    while (model->canFetchMore({}))
        model->fetchMore({});
    // Column 7 is the activity's key. 300 rows with 300 different keys mean that no row came twice
    // and none was missed.
    QSet<QString> keys;
    for (int r = 0; r < model->rowCount(); ++r)
        keys.insert(model->index(r, 7).data().toString());
    QCOMPARE(model->rowCount(), count);
    QCOMPARE(keys.size(), count);
    // Newest first: by the time added, then by key.
    QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("p299"));

    // With five rows to a minute, row 250 is the first of those added at 10:09, which is p249.
    // Marking it done must not throw the grid back to its first page, where this row would not be
    // loaded.
    const int row = 250;
    const QString chosen = model->index(row, 7).data().toString();
    dg->setFocus();
    dg->setCurrentIndex(model->index(row, 0));
    FollowUps::alt(Qt::Key_D);
    Settle();
    QCOMPARE(f.env.value(QStringLiteral("SELECT DONE FROM ACTIVITIES WHERE ACTID = ?"), {chosen}).toString(),
             QStringLiteral("2004-02-11 10:00"));
    QCOMPARE(dg->currentIndex().row(), row);
    // Asked of the grid again rather than through the earlier pointer, so the check also holds if
    // the window gives the grid another model.
    QCOMPARE(dg->model()->index(row, 7).data().toString(), chosen);
    QCOMPARE(dg->model()->index(row, 0).data().toString(), QStringLiteral("Done"));
}

// A user's open activities go to another user along with the delete, and both are confirmed and
// both happen, or neither does. The test refuses the hand-over once, accepts it once, and then
// makes the delete fail.
void tst_followups::userDelete_handsOver()
{
    FollowUps f;
    f.env.addUser(QStringLiteral("ED"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    f.env.addUser(QStringLiteral("MAY"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    addSpread(f);
    // An activity of ED's that is already done: it is not in the count of the question, and it
    // keeps its owner.
    f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, KIND, SUBJECT, DUE, DONE, OWNER) VALUES "
                              "('b2', ?, 'CALL', 'OLD', '2004-01-09', '2004-01-09 10:00', 'ED')"),
               {f.id});
    ShowDeleteUser();
    Settle();
    auto *screen = FindScreen<frmDelUser>();
    QVERIFY(screen);
    auto *users = Ctl<QComboBox>(screen, "cboUsers");
    users->setCurrentIndex(users->findText(QStringLiteral("ED")));
    auto *takeOver = Ctl<QComboBox>(screen, "cboTakeOver");
    // The user to be deleted is not offered as the one to take over, and the signed-in user is the
    // first proposal.
    QCOMPARE(takeOver->findText(QStringLiteral("ED")), -1);
    QCOMPARE(takeOver->currentText(), QStringLiteral("ADMINISTRATOR"));
    takeOver->setCurrentIndex(takeOver->findText(QStringLiteral("MAY")));
    // No to the hand-over deletes nothing.
    f.env.answers = {MsgResult::Yes, MsgResult::No};
    // Two questions come: the first about the delete, answered Yes, the second about the
    // hand-over, answered No. The count of 1 in the second is b1; b2 is done.
    Ctl<QPushButton>(screen, "cmdDelete")->click();
    QCOMPARE(f.env.lastText(), QStringLiteral("ED has 1 open activities. Hand them over to MAY?"));
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM sysusers WHERE UserName = 'ED'")).toInt(), 1);
    f.env.answers = {MsgResult::Yes, MsgResult::Yes};
    Ctl<QPushButton>(screen, "cmdDelete")->click();
    QCOMPARE(f.env.lastText(), QStringLiteral("User has been deleted succesfully."));
    QCOMPARE(f.env.value(QStringLiteral("SELECT count(*) FROM sysusers WHERE UserName = 'ED'")).toInt(), 0);
    QCOMPARE(f.env.value(QStringLiteral("SELECT OWNER FROM ACTIVITIES WHERE ACTID = 'b1'")).toString(),
             QStringLiteral("MAY"));
    // What was done stays as it was.
    QCOMPARE(f.env.value(QStringLiteral("SELECT OWNER FROM ACTIVITIES WHERE ACTID = 'b2'")).toString(),
             QStringLiteral("ED"));
    // A delete that fails takes no activity with it.
    users->setCurrentIndex(users->findText(QStringLiteral("MAY")));
    f.env.exec(QStringLiteral("CREATE TRIGGER f BEFORE DELETE ON sysusers BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    f.env.answers = {MsgResult::Yes, MsgResult::Yes};
    Ctl<QPushButton>(screen, "cmdDelete")->click();
    QVERIFY(f.env.lastText().startsWith(QStringLiteral("The user cannot be deleted:")));
    // MAY owns b1 since the delete of ED. The hand-over agreed to just now must not remain when
    // the user's row could not be deleted.
    QCOMPARE(f.env.value(QStringLiteral("SELECT OWNER FROM ACTIVITIES WHERE ACTID = 'b1'")).toString(),
             QStringLiteral("MAY"));
}

void tst_followups::export_activities()
{
    FollowUps f;
    addSpread(f);
    const QString out = f.env.folder() + QStringLiteral("/activities.csv");
    // A return of 0 means that the export succeeded.
    QCOMPARE(RunExportCommand(QStringLiteral("activities"), out, QString()), 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte order mark is taken off so that the first header compares as plain text. The lines
    // end in CR LF, and the last line end would give an empty piece, which is skipped.
    const QStringList lines =
        QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and the ten rows of addSpread: the export takes done activities, notes and other
    // users' activities as well.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.first(), QStringLiteral("Company Name,Kind,Subject,Contact,Due,Done,Owner,Created By,Created,Notes,"
                                           "Company ID"));
    // The doubled commas are empty fields: A2 has no contact, no done time and no notes. The due
    // keeps its stored form.
    QVERIFY(lines.contains(QStringLiteral("ALPHA,CALL,A2,,2004-02-11 09:59,,ADMINISTRATOR,X,2004-01-01 10:00:00,,"
                                          "04-1000001")));
}

// Besides the plain forms, covers abbreviations, any case, a full stop or a hyphen, and number
// words. What cannot be read with certainty has no end, and is not given an approximate one.
void tst_followups::durationText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("ends"); // from 1 March 2004; invalid: not read
    const QDate none;
    QTest::newRow("12 months") << QStringLiteral("12 months") << QDate(2005, 3, 1);
    QTest::newRow("1 yr") << QStringLiteral("1 yr") << QDate(2005, 3, 1);
    QTest::newRow("6 MOS") << QStringLiteral("6 MOS") << QDate(2004, 9, 1);
    // Days are counted as days: 30 to 31 March, 60 to 30 April, 90 to 30 May. As three months it
    // would be 1 June.
    QTest::newRow("90 DAYS") << QStringLiteral("90 DAYS") << QDate(2004, 5, 30);
    QTest::newRow("2 YEARS") << QStringLiteral("2 YEARS") << QDate(2006, 3, 1);
    // Digits alone count as months: 18 of them run to 1 September 2005. A number word without a
    // unit is refused further down.
    QTest::newRow("bare number: months") << QStringLiteral("18") << QDate(2005, 9, 1);
    QTest::newRow("6 wks") << QStringLiteral("6 wks") << QDate(2004, 4, 12);
    QTest::newRow("3mos.") << QStringLiteral("3mos.") << QDate(2004, 6, 1);
    QTest::newRow("1-year") << QStringLiteral("1-year") << QDate(2005, 3, 1);
    QTest::newRow("TWO YEARS") << QStringLiteral("TWO YEARS") << QDate(2006, 3, 1);
    QTest::newRow("a year") << QStringLiteral("a year") << QDate(2005, 3, 1);
    QTest::newRow("2 year(s)") << QStringLiteral("2 year(s)") << QDate(2006, 3, 1);
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("ongoing") << QStringLiteral("ONGOING") << none;
    QTest::newRow("unit alone") << QStringLiteral("MONTHS") << none;
    QTest::newRow("word number alone") << QStringLiteral("TWELVE") << none;
    QTest::newRow("fraction") << QStringLiteral("1.5 years") << none;
    // Neither 6 nor 12 is picked out of a range.
    QTest::newRow("range") << QStringLiteral("6-12 months") << none;
    QTest::newRow("zero") << QStringLiteral("0 months") << none;
    QTest::newRow("unknown unit") << QStringLiteral("3 phases") << none;
}

void tst_followups::durationText()
{
    NO_DATABASE();
    QFETCH(QString, text);
    QFETCH(QDate, ends);
    const std::optional<Duration> d = ReadDuration(text);
    // A text that is not read gives an invalid date, equal to the default QDate of those rows.
    QCOMPARE(d ? d->after(QDate(2004, 3, 1)) : QDate(), ends);
}

void tst_followups::renewals_list()
{
    FollowUps f;
    // 11 February 2004; the contracts end within 30 days: by 12 March.
    SetSetting(SettingKey::RenewalDays, 30);
    // The columns are key, name, date of agreement, duration and account type. Both ends of the 30
    // days are covered: C1 ends on 11 February and C2 on 12 March, both listed; C3 on 13 March and
    // C4 on 10 February are not. C5 runs 28 days from 22 January, to 19 February. C8 has the dates
    // of C1 but is no client.
    const QList<QStringList> clients{
        {"C1", "ENDS TODAY", "2/11/03", "12 months", "CLIENT"},
        {"C2", "ENDS IN 30 DAYS", "3/12/03", "1 yr", "CLIENT"},
        {"C3", "ENDS IN 31 DAYS", "3/13/03", "1 yr", "CLIENT"},
        {"C4", "ENDED YESTERDAY", "2/10/03", "12", "CLIENT"},
        {"C5", "WEEKS", "1/22/04", "4 WKS", "CLIENT"},
        {"C6", "UNREAD DURATION", "2/11/03", "AS AGREED", "CLIENT"},
        {"C7", "NO DATE", "", "12 months", "CLIENT"},
        {"C8", "A PROSPECT", "2/11/03", "12 months", "PROSPECT"},
    };
    for (const QStringList &c : clients)
        f.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, LDATE, CPD, CACCT) VALUES (?, ?, ?, ?, ?)"),
                   {c[0], c[1], c[2], c[3], c[4]});
    f.main->findChild<QAction *>(QStringLiteral("mnuRenewals"))->trigger();
    Settle();
    auto *w = FindScreen<frmRenewals>();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *tree = Ctl<QTreeWidget>(w, "DG");
    QStringList shown;
    // Writes each client as name=end. For a client whose end is not known, column 3 has the reason
    // in place of the date.
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QStringList items{tree->topLevelItem(g)->text(0)};
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
            items << tree->topLevelItem(g)->child(i)->text(0) + QLatin1Char('=') +
                         tree->topLevelItem(g)->child(i)->text(3);
        shown << items.join(QStringLiteral("; "));
    }
    // Within a group the clients go by name, not by end: ENDS IN 30 DAYS, with the latest end,
    // comes first. ALPHA is the fixture's own client.
    QCOMPARE(shown, (QStringList{QStringLiteral("Ending within 30 days (3); ENDS IN 30 DAYS=03/12/2004; "
                                                "ENDS TODAY=02/11/2004; WEEKS=02/19/2004"),
                                 QStringLiteral("End not known (3); ALPHA=the duration is not read; NO DATE=no "
                                                "date of agreement; UNREAD DURATION=the duration is not read")}));
    // Ctrl+N adds a follow-up for the chosen client, due today, and says so
    // in the window.
    QCOMPARE(QApplication::focusWidget(), tree);
    // The second child of the first group is ENDS TODAY, key C1, as listed above.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
    Settle();
    QCOMPARE(f.env
                 .value(QStringLiteral("SELECT SUBJECT FROM ACTIVITIES WHERE ID = 'C1' AND DUE = '2004-02-11' AND "
                                       "OWNER = 'ADMINISTRATOR' AND DONE = ''"))
                 .toString(),
             QStringLiteral("RENEW THE CONTRACT ENDING 02/11/2004"));
    QCOMPARE(Ctl<QLabel>(w, "lblStatus")->text(), QStringLiteral("Follow-up added for ENDS TODAY, due today."));
    // The addition is reported in the window's status text alone: no message box that would have
    // to be answered.
    QVERIFY(f.env.messages.isEmpty());
    // Enter opens the client.
    QTest::keyClick(tree, Qt::Key_Return);
    Settle();
    // Company Information showed ALPHA until now, so the name proves that the chosen client was
    // loaded.
    QCOMPARE(Ctl<QLineEdit>(FindScreen<frmLead>(), "txtCNAME")->text(), QStringLiteral("ENDS TODAY"));
}

void tst_followups::renewals_pastFirstPage()
{
    // More clients than the list reads before its first rows: the rest,
    // read after the window shows, follow in the same order, and the
    // groups' counts are of all of them.
    FollowUps f;
    SetSetting(SettingKey::RenewalDays, 30);
    // 300 clients more than the first read takes, whatever that constant is set to, so the second
    // part of the reading is sure to be needed.
    const int clients = RenewalsFirstPage + 300;
    // ALPHA, the fixture's client without a duration, sorts before the names that begin with
    // CLIENT and so heads the expected list.
    QStringList ending, unread{QStringLiteral("ALPHA")};
    // One transaction around the inserts, which saves a commit for each of the many rows.
    QVERIFY(DbConnection().transaction());
    // Multiplying by 7919, a prime, and taking the remainder gives each number below clients
    // exactly once as long as clients is not a multiple of 7919. The product fits an int for k up
    // to about 271,000.
    for (int k = 0; k < clients; ++k) {
        // Stored in another order than their names'; each is listed, every
        // third with a duration not read, so that a client read twice or
        // passed over shows; a prospect beside each tenth.
        const int i = (k * 7919) % clients;
        // Padded to five digits so that the order of the names is that of the numbers, which the
        // expected lists below rely on.
        const QString name = QStringLiteral("CLIENT %1").arg(i, 5, 10, QLatin1Char('0'));
        const bool notRead = i % 3 == 0, ends = !notRead;
        // 21 February 2003 and 12 months end ten days after the fixture's today, inside the 30
        // days.
        f.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, LDATE, CPD, CACCT) VALUES (?, ?, ?, ?, 'CLIENT')"),
                   {QStringLiteral("R-%1").arg(i), name, ends ? QStringLiteral("2/21/03") : QStringLiteral("1/1/90"),
                    notRead ? QStringLiteral("AS AGREED") : QStringLiteral("12 months")});
        // The prospect has the same name as a client and the dates of a contract about to end. If
        // it were listed, the name would appear twice and the comparison would fail.
        if (i % 10 == 0)
            f.env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, LDATE, CPD, CACCT) VALUES (?, ?, '2/21/03', "
                                      "'12 months', 'PROSPECT')"),
                       {QStringLiteral("P-%1").arg(i), name});
    }
    QVERIFY(DbConnection().commit());
    for (int i = 0; i < clients; ++i) {
        const QString name = QStringLiteral("CLIENT %1").arg(i, 5, 10, QLatin1Char('0'));
        (i % 3 == 0 ? unread : ending) << name;
    }
    auto *w = frmRenewals::Show();
    // Attached after Show(), which works because the rest is read once the event loop runs again
    // and loaded() comes at the end of that.
    QSignalSpy loaded(w, &frmRenewals::loaded);
    QVERIFY(loaded.wait(20000));
    auto *tree = Ctl<QTreeWidget>(w, "DG");
    QCOMPARE(tree->topLevelItemCount(), 2);
    auto names = [tree](int group) {
        QStringList out;
        for (int i = 0; i < tree->topLevelItem(group)->childCount(); ++i)
            out << tree->topLevelItem(group)->child(i)->text(0);
        return out;
    };
    // Whole lists are compared, so a client missing, repeated or out of order at the border
    // between the first read and the rest would show.
    QCOMPARE(names(0), ending);
    QCOMPARE(names(1), unread);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Ending within 30 days (%1)").arg(ending.size()));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("End not known (%1)").arg(unread.size()));
    // The rows added later must not move the choice away from the first client.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0)->child(0));
    QVERIFY(f.env.messages.isEmpty());
}

void tst_followups::reminder_notifies()
{
    // Declared first and so destroyed last: the service and the main window are gone before the
    // bus is closed.
    PrivateBus bus;
    if (bus.address.isEmpty())
        QFAIL("dbus-daemon did not start");
    // The service and the program have separate connections to the one bus, so that calls and
    // signals really pass through the daemon.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address, QStringLiteral("test service"));
    TestNotifications notifications;
    // The object is registered before the name is claimed, so a caller that finds the name finds
    // the object behind it too.
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // Set before the main window is made, so that no reminder of this test can go to the desktop's
    // real session bus.
    SetNotificationBus(QDBusConnection::connectToBus(bus.address, QStringLiteral("test program")));

    FollowUps f;
    f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, "
                              "CREATEDBY, CREATED) VALUES ('r1', ?, '', 'CALL', 'CALL ABOUT IT', '', "
                              "'2004-02-11 10:30', '', 'ADMINISTRATOR', 'X', '2004-02-01 10:00:00')"),
               {f.id});
    // The activity was inserted after the main window was made; applying the level has the
    // reminders read the table for the signed-in user.
    static_cast<mdiMain *>(f.main)->applyLevel(QStringLiteral("ADMINISTRATOR"));
    auto *reminders = f.main->findChild<Reminders *>();
    QVERIFY(reminders);
    // The timer is set to the due time; nothing is shown before it.
    QCOMPARE(reminders->nextAt(), QDateTime(QDate(2004, 2, 11), QTime(10, 30)));
    // A short wait, to show that nothing is sent early: by the test's clock it is still 10:00.
    QTest::qWait(100);
    QVERIFY(notifications.shown.isEmpty());
    // The due time comes.
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 30)));
    // The test's clock jumps while the real timer still has its old wait, so the reminders have to
    // be told to look again.
    reminders->Rearm();
    // Tried repeatedly, because the call comes over the bus and is delivered by the event loop.
    QTRY_COMPARE(notifications.shown.size(), 1);
    QCOMPARE(notifications.shown[0].summary, QStringLiteral("ALPHA"));
    QCOMPARE(notifications.shown[0].body, QStringLiteral("CALL ABOUT IT"));
    // The protocol sends actions as one flat list of pairs, a key and then its label. The key is
    // what comes back in ActionInvoked when the user presses the button.
    QCOMPARE(notifications.shown[0].actions,
             (QStringList{QStringLiteral("open"), QStringLiteral("Open"), QStringLiteral("snooze"),
                          QStringLiteral("Snooze 10 minutes")}));
    QVERIFY(!reminders->nextAt().isValid()); // told once
    // Plays the user's press on a notification's button: the service sends ActionInvoked with the
    // notification's id and the action's key. The id must go as an unsigned number, since the
    // protocol fixes the signal's argument types.
    auto invoke = [&](const QString &action) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << uint(1) << action;
        QVERIFY(service.send(signal));
    };
    // Snooze: back in 10 minutes.
    invoke(QStringLiteral("snooze"));
    // Ten minutes from the clock's 10:30, not from the real time.
    QTRY_COMPARE(reminders->nextAt(), QDateTime(QDate(2004, 2, 11), QTime(10, 40)));
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 40)));
    reminders->Rearm();
    QTRY_COMPARE(notifications.shown.size(), 2);
    // Open: the company's record.
    Ctl<QPushButton>(f.lead, "cmdClose")->click();
    Settle();
    invoke(QStringLiteral("open"));
    QTRY_VERIFY(FindScreen<frmLead>());
    QCOMPARE(Ctl<QLineEdit>(FindScreen<frmLead>(), "txtCNAME")->text(), QStringLiteral("ALPHA"));
    QVERIFY(f.env.messages.isEmpty());
}

// The bus runs but nobody on it owns the notification service's name, so the reminder cannot be
// shown there. It has to appear in the main window's own line instead, with no message box in the
// user's way.
void tst_followups::reminder_withoutService()
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        QFAIL("dbus-daemon did not start");
    SetNotificationBus(QDBusConnection::connectToBus(bus.address, QStringLiteral("test program")));
    FollowUps f;
    f.env.exec(QStringLiteral("INSERT INTO ACTIVITIES (ACTID, ID, CONTACTID, KIND, SUBJECT, NOTES, DUE, DONE, OWNER, "
                              "CREATEDBY, CREATED) VALUES ('r1', ?, '', 'CALL', 'CALL ABOUT IT', '', "
                              "'2004-02-11 10:00', '', 'ADMINISTRATOR', 'X', '2004-02-01 10:00:00')"),
               {f.id});
    // Due at 10:00 and the clock at 10:00: the reminder is due as soon as it is read, so neither a
    // clock change nor Rearm() is needed.
    static_cast<mdiMain *>(f.main)->applyLevel(QStringLiteral("ADMINISTRATOR"));
    auto *line = Ctl<QLabel>(f.main, "lblReminder");
    QTRY_COMPARE(line->text(), QStringLiteral("Due 2004-02-11 10:00: ALPHA - CALL ABOUT IT"));
    // Like the follow-ups line, it must not take the focus from what the user is typing.
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    QVERIFY(f.env.messages.isEmpty());
}

// Makes the QApplication that the windows need and runs the private slots. The moc include after
// it is required because classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(tst_followups)
#include "tst_followups.moc"
