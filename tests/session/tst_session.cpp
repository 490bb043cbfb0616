/*
 * Works the login screen, the main window and the session trail as a user would, then reads the
 * sysusers and log tables to see what a session leaves behind. A test declares its TestEnv before
 * it opens any window, then signs in through env.login or by hand with openLogin, choose, a
 * password and cmdOk. A sign-in sets the user's State to 1, adds a row to log and fills Session(),
 * whose LogKey names that row for later trail entries. Signing out sets State to 0 and writes the
 * logout time. Settle() comes between an action and the checks that depend on its later effects.
 */
#include "common/TestSupport.h"

#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/session/SessionLock.h"
#include "maintenance/frmBackup.h"
#include "base/session/Trail.h"
#include "session/frmProfile.h"
#include "session/mdiMain.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

// Qt Test runs these slots in the order declared and pairs a test with the _data slot of the same
// name. There is no init or cleanup slot: what a test needs is set up in its own body, with
// TestEnv as a local that goes away when the test returns.
class tst_session : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are global test data: Qt Test repeats each test function for each of them,
    // multiplied by the test's own rows. A test must therefore hold on each backend, or branch on
    // OnServer() or use SQLITE_ONLY.
    void initTestCase_data() { AddBackendRows(); }
    void login_keyboardThirdOfFive();
    void login_keyboardOnlyName_data();
    void login_keyboardOnlyName();
    void login_blinkKeepsListInPlace();
    void login_loginDisabledUntilNameChosen();
    void login_threeFailuresEndProgram_data();
    void login_threeFailuresEndProgram();
    void login_singleSession_data();
    void login_singleSession();
    void login_overKilledCopy();
    void login_holderOnAnotherMachine();
    void login_encoderMenus();
    void login_legacyPasswordRehashed();
    void login_legacyKeptWhenHashFails();
    void login_failingStatementLeavesSignedOut();
    void close_signsOutOnce_data();
    void close_signsOutOnce();
    void trail_orderAndRowByKey();
    void logoff_secondSessionOwnRow();
    void logoff_withBackupOpen();
};

namespace {
// Does not wait for the window to become active, so it suits tests that set fields and click
// buttons directly. Tests that depend on the keyboard focus need openActiveLogin.
frmProfile *openLogin()
{
    auto *login = new frmProfile();
    login->show();
    return login;
}

// The exact match keeps a trailing blank significant, which the "GHOST " row needs. If no name
// matches, value(0) is a null pointer instead of an access past the end of the list, and the list
// is left without a current name.
void choose(frmProfile *login, const QString &name)
{
    Ctl<QListWidget>(login, "List1")
        ->setCurrentItem(Ctl<QListWidget>(login, "List1")->findItems(name, Qt::MatchExactly).value(0));
}
} // namespace

namespace {
// Keys as a person types them: each goes to the widget that has the focus.
void press(Qt::Key key)
{
    // The target is looked up at each key because the key before may have moved the focus. QVERIFY
    // returns from this helper only: the test is marked as failed, but the calling function goes
    // on to its next line.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}
void type(const QString &text)
{
    // One letter at a time, with a fresh look at the focus, since the first letter may move it
    // from the list to the password box. Sending the whole text to one widget would hide a letter
    // lost on the way.
    for (QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClicks(target, QString(c));
    }
}
// QApplication::focusWidget() is null while no window of the program is active, so the keyboard
// tests have to wait here before their first key. A failed wait gives a warning only; the focus
// comparison that follows in the test then reports the failure.
frmProfile *openActiveLogin()
{
    frmProfile *login = openLogin();
    login->activateWindow();
    if (!QTest::qWaitForWindowActive(login))
        qWarning("the login screen did not become active");
    return login;
}
} // namespace

void tst_session::login_keyboardThirdOfFive()
{
    TestEnv env;
    // With the ADMINISTRATOR that the environment already holds, these make five names, listed as
    // ADMINISTRATOR, ANA, BEA, CID, DAN. BEA is the third of them.
    for (const char *name : {"ANA", "BEA", "CID", "DAN"})
        env.addUser(QString::fromLatin1(name), QStringLiteral("Pw"), QStringLiteral("ENCODER"));
    frmProfile *login = openActiveLogin();
    QCOMPARE(QApplication::focusWidget(), Ctl<QListWidget>(login, "List1"));
    QVERIFY(Ctl<QLineEdit>(login, "txtPassword")->isHidden());

    // The arrow keys move through the names; the list keeps the focus, and
    // the chosen name offers the password box.
    press(Qt::Key_Down);
    // The first Down lands on the first name, not the second. The selected items are read instead
    // of the current one because an item view can have a current item that is not selected.
    QCOMPARE(Ctl<QListWidget>(login, "List1")->selectedItems().value(0)->text(), QStringLiteral("ADMINISTRATOR"));
    QVERIFY(Ctl<QLineEdit>(login, "txtPassword")->isVisible());
    QVERIFY(Ctl<QPushButton>(login, "cmdOk")->isEnabled());
    press(Qt::Key_End);
    QCOMPARE(Ctl<QListWidget>(login, "List1")->currentItem()->text(), QStringLiteral("DAN"));
    // Home goes to ADMINISTRATOR, the first Down to ANA and the second to BEA. The focus has to be
    // still in the list afterwards, or the second Down would have gone to another widget.
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), Ctl<QListWidget>(login, "List1"));
    QCOMPARE(Ctl<QListWidget>(login, "List1")->selectedItems().value(0)->text(), QStringLiteral("BEA"));

    // The password typed on at once loses no letter to the list, a capital
    // (typed with Shift) included.
    QTest::keyClick(QApplication::focusWidget(), 'P', Qt::ShiftModifier);
    // The capital P was sent to the list, which has to hand on both the letter and the focus. This
    // letter then goes straight to the password box, and the two together must read "Pw".
    type(QStringLiteral("w"));
    QCOMPARE(QApplication::focusWidget(), Ctl<QLineEdit>(login, "txtPassword"));
    QCOMPARE(Ctl<QLineEdit>(login, "txtPassword")->text(), QStringLiteral("Pw"));
    press(Qt::Key_Return);
    Settle();
    QVERIFY(env.messages.isEmpty());
    QVERIFY(MainWindow());
    QCOMPARE(Session().CurrentUser, QStringLiteral("BEA"));
    // Session() shows what the program believes; the table shows what other copies of it will see.
    // Both have to name BEA as signed in.
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = 'BEA'")).toInt(), 1);
}

void tst_session::login_keyboardOnlyName_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Space") << int(Qt::Key_Space);
    // Zero is no key here: it sends the test into its mouse branch.
    QTest::newRow("mouse click") << 0;
}

void tst_session::login_keyboardOnlyName()
{
    QFETCH(int, key);
    TestEnv env;
    // The update has no WHERE because the environment starts with one user. The password has eight
    // characters, as many as the box accepts, so a stray character left by the choosing key would
    // push out the last one and the later comparison would fail.
    env.exec(QStringLiteral("UPDATE sysusers SET UserPass = ?"), {HashPassword(QStringLiteral("abcd1234"))});
    frmProfile *login = openActiveLogin();
    QCOMPARE(QApplication::focusWidget(), Ctl<QListWidget>(login, "List1"));
    // With one name the arrows have nowhere to go; the name is chosen by
    // Enter, Tab or Space as by a click, and nothing is typed with it.
    if (key) {
        // The arrow comes first to show that a key with nowhere to go does not spoil the choice
        // made by the next one.
        press(Qt::Key_Up);
        press(Qt::Key(key));
    } else {
        QListWidget *list = Ctl<QListWidget>(login, "List1");
        // Item views receive their mouse events on the viewport, and visualItemRect() gives its
        // rectangle in the viewport's coordinates. A click sent to the list itself would not reach
        // the item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    }
    QCOMPARE(QApplication::focusWidget(), Ctl<QLineEdit>(login, "txtPassword"));
    // An empty box compares equal to a null QString. This matters most for the Space row, where
    // the key that chooses the name is also a character that could be typed.
    QCOMPARE(Ctl<QLineEdit>(login, "txtPassword")->text(), QString());
    type(QStringLiteral("abcd1234"));
    QCOMPARE(Ctl<QLineEdit>(login, "txtPassword")->text(), QStringLiteral("abcd1234"));
    press(Qt::Key_Return);
    Settle();
    QVERIFY2(env.messages.isEmpty(), qPrintable(env.lastText()));
    QVERIFY(MainWindow());
    QCOMPARE(Session().CurrentUser, QStringLiteral("ADMINISTRATOR"));
}

void tst_session::login_blinkKeepsListInPlace()
{
    TestEnv env;
    frmProfile *login = openLogin();
    Settle();
    // Taken after Settle(), when the layout is done; an earlier rectangle could differ from the
    // later ones for reasons that have nothing to do with the blinking.
    const QRect list = Ctl<QListWidget>(login, "List1")->geometry();
    for (int tick = 0; tick < 12; ++tick) {
        // The handler is called directly, so the twelve ticks need no waiting. The label is hidden
        // after tick 0, shown after tick 1 and so on, and is shown after the last, tick 11. The
        // list may not move by a pixel in either state, which it would if the hidden label gave up
        // its space in the layout.
        login->Timer1_Timer();
        Settle();
        QCOMPARE(Ctl<QLabel>(login, "lblVersion")->isVisible(), tick % 2 == 1 || tick == 11);
        QCOMPARE(Ctl<QListWidget>(login, "List1")->geometry(), list);
    }
}

void tst_session::login_loginDisabledUntilNameChosen()
{
    TestEnv env;
    frmProfile *login = openLogin();
    QCOMPARE(login->windowTitle(), QStringLiteral("Kelvo System Login.."));
    QVERIFY(!Ctl<QPushButton>(login, "cmdOk")->isEnabled());
    // Return without a chosen name must do nothing at all: it shows no message and leaves the
    // screen open.
    QTest::keyClick(login, Qt::Key_Return);
    Settle();
    QVERIFY(env.messages.isEmpty());
    QVERIFY(login->isVisible());
    QCOMPARE(Ctl<QLineEdit>(login, "txtPassword")->maxLength(), 8);
    QCOMPARE(Ctl<QLineEdit>(login, "txtPassword")->echoMode(), QLineEdit::Password);
}

void tst_session::login_threeFailuresEndProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << QStringLiteral("ADMINISTRATOR") << QStringLiteral("Invalid password.");
    // A stored name with a trailing blank is trimmed and then found nowhere.
    QTest::newRow("name without a row") << QStringLiteral("GHOST ") << QStringLiteral("Please select username.");
}

void tst_session::login_threeFailuresEndProgram()
{
    // Both rows take the same course and differ only in the message: two failures leave the
    // program running and the third ends it.
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestEnv env;
    env.addUser(QStringLiteral("GHOST "), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    frmProfile *login = openLogin();
    choose(login, name);
    for (int i = 0; i < 2; ++i) {
        // Set again in each round, so that the test does not depend on whether a failed attempt
        // empties the box.
        Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("wrong"));
        Ctl<QPushButton>(login, "cmdOk")->click();
    }
    QVERIFY(env.ended.isEmpty());
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("wrong"));
    Ctl<QPushButton>(login, "cmdOk")->click();
    // Three attempts give four messages: the third failure first reports itself like the others,
    // and then the closing message follows.
    QCOMPARE(env.texts(),
             (QStringList{message, message, message, QStringLiteral("User not found. Closing application...")}));
    QCOMPARE(env.messages.last().title, QStringLiteral("Security"));
    QCOMPARE(env.messages.last().icon, MsgIcon::Critical);
    // The end of the program is noted in env.ended with its exit code instead of stopping the test
    // run. The list was empty after two failures and now holds a single 0.
    QCOMPARE(env.ended, QList<int>{0});
    // A failed attempt writes no row to log, not even the one that ends the program.
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
}

void tst_session::login_singleSession_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("caption");
    // The refused rows leave the caption empty because no main window opens and the column is not
    // read.
    QTest::newRow("encoder") << QStringLiteral("ENCODER") << true << true << QString();
    QTest::newRow("administrator") << QStringLiteral("ADMINISTRATOR") << true << false
                                   << QStringLiteral("Vantora - Administrator");
    // The exception for administrators compares the level with its trailing blank, so this user is
    // refused like any other, although the same stored level gets the administrator's caption and
    // menus once signed in.
    QTest::newRow("administrator with a blank") << QStringLiteral("ADMINISTRATOR ") << true << true << QString();
    QTest::newRow("other level") << QStringLiteral("SUPERVISOR") << true << true << QString();
    // Marked as signed in by a session that died: nothing holds the lock.
    QTest::newRow("encoder of a dead session")
        << QStringLiteral("ENCODER") << false << false << QStringLiteral("Vantora - Encoder");
}

void tst_session::login_singleSession()
{
    QFETCH(QString, level);
    QFETCH(bool, live);
    QFETCH(bool, refused);
    QFETCH(QString, caption);
    TestEnv env;
    env.addUser(QStringLiteral("ANA"), QStringLiteral("pw"), level, /*signedIn=*/true);
    // A live session of ANA: its lock is held by a running process (on the
    // server, a second copy signed in as ANA).
    QLockFile holder(SessionLockFile(QStringLiteral("ANA")));
    std::unique_ptr<QProcess> copy;
    if (live && OnServer()) {
        QString why;
        copy = StartSignedInCopy(env, QStringLiteral("ANA"), QStringLiteral("pw"), &why);
        QVERIFY2(copy, qPrintable(why));
    } else if (live) {
        // A timeout of 0 makes the attempt fail at once instead of waiting. The lock is released
        // when holder is destroyed at the end of the test, so it stays held during all the logins
        // below.
        QVERIFY(holder.tryLock(0));
    }
    // Counted after the second copy has started, because that copy's own sign-in may add a row.
    // The refusals are then measured against this number and not against zero.
    const int logRows = env.value(QStringLiteral("SELECT count(*) FROM log")).toInt();
    frmProfile *login = openLogin();
    choose(login, QStringLiteral("ANA"));
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("pw"));
    // Four clicks are one more than the three attempts allowed. If a refusal used up an attempt,
    // the program would have ended by the last click. An accepted login needs one click only.
    for (int i = 0; i < (refused ? 4 : 1); ++i)
        Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    if (refused) {
        // Refusals use no attempt, however often they come.
        QCOMPARE(env.messages.size(), 4);
        QCOMPARE(env.lastText(),
                 QStringLiteral("The username is currently on use. Only one access is assigned to this username."));
        QCOMPARE(env.messages.last().title, QStringLiteral("Kelvo System Security"));
        QVERIFY(env.ended.isEmpty());
        QCOMPARE(login->LoginAttemptsLeft, 3);
        QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM log")).toInt(), logRows);
    } else {
        QVERIFY(env.messages.isEmpty());
        QCOMPARE(MainWindow()->windowTitle(), caption);
    }
    if (copy) {
        // The wait lets the process be gone before the environment it works in is taken down.
        copy->kill();
        copy->waitForFinished();
    }
}

void tst_session::login_overKilledCopy()
{
    TestEnv env;
    CheckLoginOverKilledCopy(env);
}

void tst_session::login_holderOnAnotherMachine()
{
    SQLITE_ONLY("the sign-in lock is a file beside the database");
    TestEnv env;
    env.addUser(QStringLiteral("ANA"), QStringLiteral("pw"), QStringLiteral("ENCODER"), /*signedIn=*/true);
    // A lock file of a copy on another machine that shares the folder: its
    // process cannot be seen from here, only its heartbeat.
    const QString file = SessionLockFile(QStringLiteral("ANA"));
    {
        // The inner braces close the file before its age is set. Otherwise the buffered text would
        // be written on closing, after the time was set, and make the lock look fresh again.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("4242\nvantora\nanother-desk\n0123456789abcdef0123456789abcdef\n");
    }
    // Makes the lock file look as if its last heartbeat came the given number of seconds ago. The
    // file has to be open for setFileTime(), and ReadWrite keeps its contents where WriteOnly
    // alone would empty it.
    auto setAge = [&](int seconds) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
    };
    frmProfile *login = openLogin();
    choose(login, QStringLiteral("ANA"));
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("pw"));
    setAge(SessionHeartbeatMs / 1000 + 60); // a heartbeat missed, but not yet two minutes
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    QCOMPARE(env.texts(), QStringList{QStringLiteral(
                              "The username is currently on use. Only one access is assigned to this username.")});
    // One second past the limit is enough for the lock to count as abandoned. The login screen is
    // the one that was just refused, with its name and password still in place, so the second
    // click is a plain retry.
    setAge(SessionStaleMs / 1000 + 1);
    // A folder that a team shares.
    QFile::setPermissions(env.folder(), QFile::permissions(env.folder()) | QFileDevice::WriteGroup);
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    QVERIFY(MainWindow());
    QCOMPARE(env.messages.size(), 1);
    // The mask looks at three permission bits and expects only the group's to be set. The new lock
    // file follows the shared folder in letting the group write, and gives everyone else neither
    // reading nor writing.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::WriteGroup);

    // The new session keeps its own lock file fresh.
    QVERIFY(SessionHeartbeatActive());
    QCOMPARE(SessionHeartbeatInterval(), SessionHeartbeatMs);
    // The session's own file is made stale on purpose and the refresh called directly, so the test
    // need not wait for a heartbeat. The five seconds below leave room for a slow machine.
    setAge(SessionStaleMs / 1000 + 1);
    RefreshSessionLock();
    QVERIFY(QFileInfo(file).lastModified().secsTo(QDateTime::currentDateTime()) < 5);
    MainWindow()->close();
    Settle();
    // Closing the main window removes the lock file and stops the heartbeat. A heartbeat that went
    // on would be refreshing a lock that no session holds.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!SessionHeartbeatActive());
}

void tst_session::login_encoderMenus()
{
    TestEnv env;
    env.addUser(QStringLiteral("ENC"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    env.addUser(QStringLiteral("SUP"), QStringLiteral("pw"), QStringLiteral("ADMINISTRATOR "));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ENC"), QStringLiteral("pw")));
    QVERIFY(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Vantora - Encoder"));
    // Tools is a menu and not an action, so its menuAction() stands for its entry in the menu bar.
    // The other four are single items.
    for (QAction *a :
         {Ctl<QMenu>(main, "mnuTools")->menuAction(), Ctl<QAction>(main, "mnuUser"), Ctl<QAction>(main, "mnuDelUser"),
          Ctl<QAction>(main, "mnuLog"), Ctl<QAction>(main, "mnuBackup")}) {
        QVERIFY2(!a->isVisible() && !a->isEnabled(), qPrintable(a->text()));
    }
    QVERIFY(Ctl<QAction>(main, "mnuChangePass")->isVisible() && Ctl<QAction>(main, "mnuChangePass")->isEnabled());
    QCOMPARE(Ctl<QAction>(main, "mnuExit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // The access key of the hidden menu reaches nothing.
    QTest::keyClick(main, Qt::Key_T, Qt::AltModifier);
    Settle();
    QVERIFY(!Ctl<QMenu>(main, "mnuTools")->isVisible());
    // With nothing queued in env.answers the question is answered so that the exit goes ahead. ENC
    // is then signed out and the next user can log in within the same test.
    Ctl<QAction>(main, "mnuExit")->trigger();
    Settle();

    // A level stored with a trailing blank gets the administrator's caption and menus.
    env.answers.clear();
    auto *second = qobject_cast<mdiMain *>(env.login(QStringLiteral("SUP"), QStringLiteral("pw")));
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), QStringLiteral("Vantora - Administrator"));
    QVERIFY(Ctl<QMenu>(second, "mnuTools")->menuAction()->isVisible());
    // The log receives the level without the blank, though sysusers keeps it as it was entered.
    QCOMPARE(env.value(QStringLiteral("SELECT %1 FROM log WHERE %2 = 'SUP'")
                           .arg(Col(QStringLiteral("Level")), Col(QStringLiteral("User"))))
                 .toString(),
             QStringLiteral("ADMINISTRATOR"));
}

void tst_session::login_legacyPasswordRehashed()
{
    TestEnv env;
    env.exec(
        QStringLiteral("INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES ('OLD', ?, 'ENCODER', 0)"),
        {ScramblePassword(QStringLiteral("old1"))});
    env.exec(QStringLiteral(
        "INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES ('NOPASS', NULL, 'ENCODER', 0)"));
    // This login has to succeed against the scrambled value; the hash replaces it as part of the
    // same login, with no message to the user.
    QVERIFY(env.login(QStringLiteral("OLD"), QStringLiteral("old1")));
    const QString stored = env.value(QStringLiteral("SELECT UserPass FROM sysusers WHERE UserName = 'OLD'")).toString();
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    // The prefix shows only which kind of hash was stored. Verifying it shows that it was made
    // from the password typed and not, for instance, from the older stored value.
    QVERIFY(VerifyPassword(stored, QStringLiteral("old1")));
    Ctl<QAction>(qobject_cast<mdiMain *>(MainWindow()), "mnuExit")->trigger();
    Settle();
    // An empty stored password stands for the empty password.
    QVERIFY(env.login(QStringLiteral("NOPASS"), QString()));
    QVERIFY(env.messages.size() == 1); // the Exit question only
}

void tst_session::login_legacyKeptWhenHashFails()
{
    TestEnv env;
    const QString scrambled = ScramblePassword(QStringLiteral("old1"));
    env.exec(
        QStringLiteral("INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES ('OLD', ?, 'ENCODER', 0)"),
        {scrambled});
    // No hash can be made: the login goes on with the older value kept, never
    // with an empty one (which would be the empty password).
    SetPasswordHasher([](const QString &) { return QString(); });
    QVERIFY(env.login(QStringLiteral("OLD"), QStringLiteral("old1")));
    QCOMPARE(Session().CurrentUser, QStringLiteral("OLD"));
    // The stored value must be exactly the one put in, since the next login still has to be
    // checked against it.
    QCOMPARE(env.value(QStringLiteral("SELECT UserPass FROM sysusers WHERE UserName = 'OLD'")).toString(), scrambled);
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = 'OLD'")).toInt(), 1);
    Ctl<QAction>(qobject_cast<mdiMain *>(MainWindow()), "mnuExit")->trigger();
    Settle();

    // The next login makes the hash.
    SetPasswordHasher({});
    // An empty function brings back the program's own hasher. The older value still opens the
    // account and is replaced this time, so one failure only delays the change.
    QVERIFY(env.login(QStringLiteral("OLD"), QStringLiteral("old1")));
    const QString stored = env.value(QStringLiteral("SELECT UserPass FROM sysusers WHERE UserName = 'OLD'")).toString();
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(VerifyPassword(stored, QStringLiteral("old1")));
}

void tst_session::login_failingStatementLeavesSignedOut()
{
    TestEnv env;
    env.exec(
        QStringLiteral("CREATE TRIGGER no_log BEFORE INSERT ON log BEGIN SELECT RAISE(ABORT, 'log is full'); END"));
    frmProfile *login = openLogin();
    choose(login, QStringLiteral("ADMINISTRATOR"));
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("admin"));
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    QCOMPARE(env.messages.size(), 1);
    QCOMPARE(env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY(env.messages.first().text.contains(QStringLiteral("log is full")));
    // The password was right and only the log row failed, yet the user must not be left marked as
    // signed in. With State at 1 and no session behind it, the account would look in use.
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = 'ADMINISTRATOR'")).toInt(), 0);
    QVERIFY(login->isVisible());
    QVERIFY(!MainWindow());
}

void tst_session::close_signsOutOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("log off") << QStringLiteral("logoff");
    QTest::newRow("exit") << QStringLiteral("exit");
    QTest::newRow("close box") << QStringLiteral("close");
}

void tst_session::close_signsOutOnce()
{
    QFETCH(QString, how);
    TestEnv env;
    env.addUser(QStringLiteral("ENC"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    // The clock is moved between login and logout, so that each time in the log row shows by its
    // value when it was taken.
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(9, 5, 7)));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ENC"), QStringLiteral("pw")));
    QVERIFY(main);
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(17, 30, 0)));

    // No leaves everything as it was.
    if (how != QLatin1String("close")) {
        // One answer is queued and the first trigger uses it up. The second trigger below finds
        // none left and the action goes through. The close box is not given a No here.
        env.answers = {MsgResult::No};
        (how == QLatin1String("logoff") ? Ctl<QAction>(main, "mnuLogOff") : Ctl<QAction>(main, "mnuExit"))->trigger();
        Settle();
        QVERIFY(main->isVisible());
        QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = 'ENC'")).toInt(), 1);
    }
    if (how == QLatin1String("logoff"))
        Ctl<QAction>(main, "mnuLogOff")->trigger();
    else if (how == QLatin1String("exit"))
        Ctl<QAction>(main, "mnuExit")->trigger();
    else
        main->close();
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = 'ENC'")).toInt(), 0);
    const auto rows =
        env.rows(QStringLiteral("SELECT %1, Login, logout, State FROM log").arg(Col(QStringLiteral("Date"))));
    // One row serves the whole session: the sign-out fills in its logout time instead of adding a
    // second row.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(0).toString(), QStringLiteral("02/11/2004"));
    QCOMPARE(rows.first().value(1).toString(), QStringLiteral("09:05:07"));
    QCOMPARE(rows.first().value(2).toString(), QStringLiteral("17:30:00"));
    QCOMPARE(rows.first().value(3).toString(), QStringLiteral("1"));
    // The three ways differ in what comes next. Exit ends the program, Log Off brings back the
    // login screen, and the close box does neither by itself.
    QCOMPARE(env.ended.size(), how == QLatin1String("exit") ? 1 : 0);
    QCOMPARE(FindScreen<frmProfile>() != nullptr, how == QLatin1String("logoff"));
    QVERIFY(Session().AccessedModules.isEmpty());

    // Writing the logout time once: a later close touches nothing.
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(18, 0, 0)));
    // Only the exit row closes the window a second time, at 18:00. The logout time must stay
    // 17:30:00, so the sign-out may not run again. The other rows just read the value once more.
    if (main && how == QLatin1String("exit"))
        main->close();
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT logout FROM log")).toString(), QStringLiteral("17:30:00"));
}

void tst_session::trail_orderAndRowByKey()
{
    TestEnv env;
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(9, 0, 0)));
    // A row of another session with the same login date and time.
    env.exec(
        QStringLiteral("INSERT INTO log (%1, %2, Login, %3, State) VALUES ('123', '02/11/2004', '09:00:00', 'X', '1')")
            .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("Date")), Col(QStringLiteral("User"))));
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    RecordModuleAccess(QStringLiteral("CLIENTS"));
    // The trail is in the table as soon as the module is opened, not only at sign-out, so a
    // session that dies still leaves it behind.
    QCOMPARE(env.value(QStringLiteral("SELECT module FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                       {Session().LogKey})
                 .toString(),
             QStringLiteral("CLIENTS"));
    RecordModuleAccess(QStringLiteral("NEW LEAD"));
    RecordModuleAccess(QStringLiteral("CLIENTS"));
    RecordModuleAccess(QStringLiteral("SYSTEM LOGS"), QStringLiteral("SYSTEM LOGS"));
    const auto row =
        env.rows(QStringLiteral("SELECT module, REMARKS FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                 {Session().LogKey});
    // Each module goes in front of those before it: CLIENTS becomes NEW LEAD, CLIENTS, then
    // CLIENTS, NEW LEAD, CLIENTS, and last SYSTEM LOGS in front. A module opened twice is listed
    // twice.
    QCOMPARE(row.first().value(0).toString(), QStringLiteral("SYSTEM LOGS, CLIENTS, NEW LEAD, CLIENTS"));
    QCOMPARE(row.first().value(1).toString(), QStringLiteral("SYSTEM LOGS"));
    // The other row was inserted without a module and must still have none. An update that looked
    // for the row by date and login time would have written to it as well.
    QVERIFY(
        env.value(QStringLiteral("SELECT module FROM log WHERE %1 = '123'").arg(Col(QStringLiteral("Key")))).isNull());

    // A row that cannot be written leaves the trail growing in memory.
    env.exec(QStringLiteral("DELETE FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))), {Session().LogKey});
    // The session's row is gone, so the update has nothing to change. The new name must still be
    // put in front of the list held by Session().
    RecordModuleAccess(QStringLiteral("ABOUT"));
    QVERIFY(Session().AccessedModules.startsWith(QStringLiteral("ABOUT, SYSTEM LOGS")));
}

void tst_session::logoff_secondSessionOwnRow()
{
    TestEnv env;
    env.addUser(QStringLiteral("ENC"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(9, 0, 0)));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    RecordModuleAccess(QStringLiteral("CLIENTS"));
    // Kept now, because the next login puts its own key in Session().LogKey and the first row
    // could no longer be found by it.
    const QString firstKey = Session().LogKey;
    Ctl<QAction>(main, "mnuLogOff")->trigger();
    Settle();
    auto *login = FindScreen<frmProfile>();
    QVERIFY(login);
    // The second login screen is the same second: the rows differ by key.
    choose(login, QStringLiteral("ENC"));
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("pw"));
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    QVERIFY(Session().LogKey != firstKey);
    // The second session starts with an empty trail. Otherwise CLIENTS, opened by the
    // administrator, would be written to ENC's row too.
    QVERIFY(Session().AccessedModules.isEmpty());
    RecordModuleAccess(QStringLiteral("ABOUT"));
    QCOMPARE(
        env.value(QStringLiteral("SELECT module FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))), {firstKey})
            .toString(),
        QStringLiteral("CLIENTS"));
    // An open session has an empty string as its logout, not NULL, which this comparison would
    // miss. One such row means that the first session was closed and only ENC's is still running.
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM log WHERE logout = ''")).toInt(), 1);
    QCOMPARE(
        env.value(QStringLiteral("SELECT %1 FROM log WHERE logout = ''").arg(Col(QStringLiteral("User")))).toString(),
        QStringLiteral("ENC"));
}

void tst_session::logoff_withBackupOpen()
{
    TestEnv env;
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    // Saved before Log Off, since the closed session's row is looked up by it afterwards.
    const QString key = Session().LogKey;
    Ctl<QAction>(main, "mnuBackup")->trigger();
    Settle();
    QVERIFY(FindScreen<frmBackup>());
    // The window closes a database file; a server's stays open.
    QCOMPARE(DbConnection().isOpen(), OnServer());

    // Log Off with the backup window open: the database is open again before
    // the login screen reads its users, and the session is closed.
    Ctl<QAction>(main, "mnuLogOff")->trigger();
    Settle();
    // The log-off question is the only message: the open backup window closes without asking
    // anything of its own.
    QCOMPARE(env.texts(), QStringList{QStringLiteral("Are you sure you want to log off?")});
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(DbConnection().isOpen());
    auto *login = FindScreen<frmProfile>();
    QVERIFY(login);
    // The one name in the list had to be read from the database, so it shows that the connection
    // worked at the moment the screen was filled, not just now.
    QCOMPARE(Ctl<QListWidget>(login, "List1")->count(), 1);
    QVERIFY(!env.value(QStringLiteral("SELECT logout FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))), {key})
                 .toString()
                 .isEmpty());
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers")).toInt(), 0);
    // A full login at the end shows that the reopened database takes writes as well and that no
    // lock of the first session is in the way.
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
}

QTEST_MAIN(tst_session)
#include "tst_session.moc"
