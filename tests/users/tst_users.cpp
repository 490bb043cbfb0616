/*
 * Drives the screens for adding users, changing a password and deleting users through their own
 * widgets, then compares what they show with what the database holds. A typical test creates a
 * TestEnv, adds users, signs in to get the main window, triggers a menu action and fills and
 * clicks controls found by object name. The environment collects shown messages in env.messages,
 * while small helpers read sysusers and the log table directly, so a screen's claim and the stored
 * result are checked separately. Data functions supply rows of input and expected outcome. Order
 * matters within a test: users must exist before sign-in, and messages are cleared after it so
 * that later counts start at zero.
 */
#include "common/TestSupport.h"

#include "base/db/FunctionMod.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "session/mdiMain.h"
#include "users/frmAddUser.h"
#include "users/frmChangePass.h"
#include "users/frmDelUser.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// The texts from here on are compared whole with what the screens show, so a change of one
// character or punctuation mark in a screen has to be repeated here.
const QString KelvoSystem = QStringLiteral("Kelvo System");
const QString UsernameMsg = QStringLiteral("Please type a username.");
const QString MismatchMsg =
    QStringLiteral("The passwords you typed don't match. Please type and confirm the password again.");
const QString NameTakenMsg = QStringLiteral("Username already used. Please input another username.");
const QString PassTakenMsg = QStringLiteral("Password already used. Please input another password.");
// Shown by the change password screen for a wrong old password. The login refuses with a different
// text, "Invalid password." with a full stop, which changePass_success_nextLogin checks.
const QString InvalidMsg = QStringLiteral("Invalid password!");
const QString NewMismatchMsg =
    QStringLiteral("The new passwords you typed don't match. Please type and confirm the password again.");
const QString NewTakenMsg = QStringLiteral("New Password already used. Please input another password.");
const QString AskMsg = QStringLiteral("Delete selected user?");
const QString DeletedMsg = QStringLiteral("User has been deleted succesfully.");

// Returns null when the login yields something other than an mdiMain, which is why callers test
// the result with QVERIFY before using it. Clearing the messages afterwards lets a test compare
// env.texts() with just the messages its own steps caused.
mdiMain *signIn(TestEnv &env, const QString &name, const QString &password)
{
    auto *main = qobject_cast<mdiMain *>(env.login(name, password));
    env.messages.clear();
    return main;
}

// Opens a screen the way a user does, through its menu action, and hands back the instance that
// action created. Settle() runs between the two so that work queued by the trigger is done before
// the lookup. The result is null if no T is open, so a wrong menu item shows up as a failed
// QVERIFY in the caller.
template <class T> T *openFromMenu(QAction *item)
{
    item->trigger();
    Settle();
    return ExistingInstance<T>();
}

// Reads the log row of the current session only, found by Session().LogKey, so call it while the
// session under test is still signed in. The column name goes through Col() because Key is a
// reserved word in some SQL dialects. A missing row and an empty trail both come back as an empty
// string.
QString storedTrail(TestEnv &env)
{
    return env
        .value(QStringLiteral("SELECT module FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
               {Session().LogKey})
        .toString();
}

// Gives the column text as stored, hash or scrambled form, without checking it against a password.
// Tests take it before and after an action to see whether the stored form changed.
QString storedPass(TestEnv &env, const QString &name)
{
    return env.value(QStringLiteral("SELECT UserPass FROM sysusers WHERE UserName = ?"), {name}).toString();
}

// The ORDER BY gives a fixed order, so callers can compare the whole list with a literal one;
// expected lists must therefore be written in name order, such as ADMINISTRATOR, BOSS, ZED.
QStringList storedUsers(TestEnv &env)
{
    QStringList names;
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT UserName FROM sysusers ORDER BY UserName")))
        names << r.value(0).toString();
    return names;
}

// Collects the item texts in display order, so a comparison checks the sorting of the list as well
// as its content.
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A user whose password is still stored in the older scrambled form.
void addScrambledUser(TestEnv &env, const QString &name, const QString &password)
{
    // Writes straight into sysusers, because the stored text has to be the output of
    // ScramblePassword and not a hash. Name and password are bound as parameters; level and state
    // are fixed, as the tests using these users don't depend on them.
    env.exec(QStringLiteral("INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES (?, ?, 'ENCODER', 0)"),
             {name, ScramblePassword(password)});
}

// Looks for the one word that the add, change and delete success messages share, in the spelling
// those messages use. If their wording changes and this does not, the negative check in writeFails
// would pass without proving anything.
bool anySuccess(const TestEnv &env)
{
    for (const QString &text : env.texts())
        if (text.contains(QLatin1String("succesfully")))
            return true;
    return false;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row. Each
// test slot builds its own TestEnv, so users and rows set up in one are not meant to be relied on
// by another.
class tst_users : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test treats rows added here as global data: the test slots are run again for each of
    // them, on top of their own rows. A test with nine rows of its own thus runs nine times per
    // global row.
    void initTestCase_data() { AddBackendRows(); }
    void addUser_checks_data();
    void addUser_checks();
    void addUser_success_thenSignsIn();
    void addUser_levelWithoutEncoder();
    void addUser_longPastesRefused();
    void changePass_refused_data();
    void changePass_refused();
    void changePass_success_nextLogin_data();
    void changePass_success_nextLogin();
    void changePass_guessLimit();
    void delUser_rules_data();
    void delUser_rules();
    void delUser_signedInUser_thenChangePass();
    void delUser_enterInUserList();
    void keys_focusMoves_data();
    void keys_focusMoves();
    void trail_everyPress();
    void writeFails_data();
    void writeFails();
};

// The rows fix the order of the checks as well as their texts: empty name, then mismatch, then
// name taken, then password taken. Rows that break two rules at once show which one is reported.
void tst_users::addUser_checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("passAfter");
    QTest::addColumn<QString>("confirmAfter");
    QTest::addColumn<QString>("focus"); // empty: not checked

    // The icons are cast because the column is declared as int; the test casts the shown icon in
    // the same way before comparing.
    const int crit = int(MsgIcon::Critical), info = int(MsgIcon::Information);
    // MARIA has "secret" (hashed), OLDIE "legacy1" (older scrambled form).
    QTest::newRow("empty name") << ""
                                << "abc"
                                << "abc" << UsernameMsg << crit << "abc"
                                << "abc"
                                << "txtUname";
    // Both the name and the confirmation are wrong here. Only the name is reported, and the
    // differing "abc" and "xyz" stay in their boxes, since it is the mismatch message that clears
    // them.
    QTest::newRow("empty name before mismatch") << ""
                                                << "abc"
                                                << "xyz" << UsernameMsg << crit << "abc"
                                                << "xyz"
                                                << "txtUname";
    // "abc" and "ABC" must count as different, so the comparison has to respect case. After a
    // mismatch both password boxes are emptied and the focus returns to the first one, while the
    // name is kept.
    QTest::newRow("mismatch in case only") << "NEW"
                                           << "abc"
                                           << "ABC" << MismatchMsg << crit << ""
                                           << ""
                                           << "txtPass";
    // MARIA exists already, but "abc" against "abd" is reported first, so the name is not looked
    // at until the two passwords agree.
    QTest::newRow("mismatch before name taken") << "MARIA"
                                                << "abc"
                                                << "abd" << MismatchMsg << crit << ""
                                                << ""
                                                << "txtPass";
    QTest::newRow("name taken") << "MARIA"
                                << "fresh"
                                << "fresh" << NameTakenMsg << info << "fresh"
                                << "fresh"
                                << "";
    // "secret" is MARIA's own password, so name and password are both in use. The name message
    // wins, and only one message is shown.
    QTest::newRow("name taken before password taken") << "MARIA"
                                                      << "secret"
                                                      << "secret" << NameTakenMsg << info << "secret"
                                                      << "secret"
                                                      << "";
    QTest::newRow("password taken") << "NEW"
                                    << "secret"
                                    << "secret" << PassTakenMsg << info << "secret"
                                    << "secret"
                                    << "";
    // Passwords must be unique across both stored forms. This row would fail if the search looked
    // at hashed passwords alone.
    QTest::newRow("older scrambled password taken") << "NEW"
                                                    << "legacy1"
                                                    << "legacy1" << PassTakenMsg << info << "legacy1"
                                                    << "legacy1"
                                                    << "";
    // Two empty boxes match each other, so the mismatch check lets them through. The refusal comes
    // from the uniqueness check, because the test also adds OLDIE2, whose password is empty.
    QTest::newRow("empty password taken") << "NEW"
                                          << ""
                                          << "" << PassTakenMsg << info << ""
                                          << ""
                                          << "";
}

void tst_users::addUser_checks()
{
    QFETCH(QString, name);
    QFETCH(QString, pass);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, passAfter);
    QFETCH(QString, confirmAfter);
    QFETCH(QString, focus);

    TestEnv env;
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("secret"), QStringLiteral("ENCODER"));
    addScrambledUser(env, QStringLiteral("OLDIE"), QStringLiteral("legacy1"));
    // OLDIE2 gives the "empty password taken" row a user to collide with. It also makes four
    // stored names together with ADMINISTRATOR, MARIA and OLDIE, the number checked at the end.
    addScrambledUser(env, QStringLiteral("OLDIE2"), QString());
    mdiMain *main = signIn(env, QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    auto *screen = openFromMenu<frmAddUser>(Ctl<QAction>(main, "mnuUser"));
    QVERIFY(screen);

    Ctl<QLineEdit>(screen, "txtUname")->setText(name);
    Ctl<QLineEdit>(screen, "txtPass")->setText(pass);
    Ctl<QLineEdit>(screen, "txtPassC")->setText(confirm);
    Ctl<QPushButton>(screen, "cmdOK")->click();

    // Comparing the whole list proves that exactly one message appeared, so a second refusal after
    // the first would fail here too.
    QCOMPARE(env.texts(), QStringList{message});
    QCOMPARE(int(env.messages.first().icon), icon);
    QCOMPARE(env.messages.first().title, KelvoSystem);
    QCOMPARE(Ctl<QLineEdit>(screen, "txtPass")->text(), passAfter);
    QCOMPARE(Ctl<QLineEdit>(screen, "txtPassC")->text(), confirmAfter);
    QCOMPARE(Ctl<QLineEdit>(screen, "txtUname")->text(), name);
    if (!focus.isEmpty())
        QCOMPARE(screen->focusWidget()->objectName(), focus);
    QVERIFY(screen->isVisible());
    // Still the four users from the setup: a refused press adds nobody. The trail nevertheless
    // records the press, once, since it notes the attempt and not its success.
    QCOMPARE(storedUsers(env).size(), 4);
    QCOMPARE(storedTrail(env), QStringLiteral("ADD USER"));
}

// Follows one new user from typing to a first login. It checks the limit of the password box, the
// moment at which the screen closes, the stored row and finally that the stored password opens a
// session.
void tst_users::addUser_success_thenSignsIn()
{
    TestEnv env;
    mdiMain *main = signIn(env, QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    // Held in a QPointer because the screen deletes itself after success. The pointer then turns
    // null by itself, which is what the later checks on it read.
    QPointer<frmAddUser> screen = openFromMenu<frmAddUser>(Ctl<QAction>(main, "mnuUser"));
    QVERIFY(screen);
    QVERIFY(!main->isEnabled());
    QCOMPARE(Ctl<QComboBox>(screen, "cboULevel")->currentText(), QStringLiteral("ENCODER"));

    // The name keeps the case typed; a ninth password character is not taken.
    const QString name = QStringLiteral("Ana O'Neil");
    // Typed key by key and not set with setText, so that the box's own handling of input is
    // tested. Nine characters are typed for the password and eight arrive: "Pa55w0rd9" becomes
    // "Pa55w0rd". The apostrophe in the name also shows that the insert copes with a quote in the
    // text.
    QTest::keyClicks(Ctl<QLineEdit>(screen, "txtUname"), name);
    QTest::keyClicks(Ctl<QLineEdit>(screen, "txtPass"), QStringLiteral("Pa55w0rd9"));
    QTest::keyClicks(Ctl<QLineEdit>(screen, "txtPassC"), QStringLiteral("Pa55w0rd9"));
    QCOMPARE(Ctl<QLineEdit>(screen, "txtPass")->text(), QStringLiteral("Pa55w0rd"));

    // Starts as true so that the later check fails if no message is shown at all; only a message
    // seen after the screen has gone sets it to false.
    bool openAtMessage = true;
    // Replaces the handler for messages, so the lambda has to append to env.messages itself or
    // env.texts() would stay empty. It notes whether the screen is still visible at the moment the
    // message appears.
    SetMessageResponder([&](const ShownMessage &m) {
        openAtMessage = screen && screen->isVisible();
        env.messages.append(m);
        return MsgResult::Ok;
    });
    Ctl<QPushButton>(screen, "cmdOK")->click();
    Settle();

    QCOMPARE(env.texts(), QStringList{QStringLiteral("New user added succesfully.")});
    QCOMPARE(env.messages.first().title, QStringLiteral("Message"));
    QVERIFY(!openAtMessage);
    QVERIFY(!screen);
    QVERIFY(main->isEnabled());
    const auto rows =
        env.rows(QStringLiteral("SELECT UserPass, UserLevel, State FROM sysusers WHERE UserName = ?"), {name});
    QCOMPARE(rows.size(), 1);
    // The prefix shows that a new password is stored as an Argon2 hash and neither as typed nor in
    // the scrambled form.
    QVERIFY(rows[0].value(0).toString().startsWith(QLatin1String("$argon2")));
    QCOMPARE(rows[0].value(1).toString(), QStringLiteral("ENCODER"));
    QCOMPARE(rows[0].value(2).toInt(), 0);

    main->close();
    Settle();
    // Logs in with the eight characters that the box kept, not the nine that were typed, which
    // ties the stored hash to what the box held.
    auto *next = qobject_cast<mdiMain *>(env.login(name, QStringLiteral("Pa55w0rd")));
    QVERIFY(next);
    QCOMPARE(Session().CurrentUser, name);
    QCOMPARE(next->windowTitle(), QStringLiteral("Vantora - Encoder"));
}

// Pastes through the clipboard and Ctrl+V, since typing stops at the limit while a paste that is
// too long must be refused as a whole, with a message.
void tst_users::addUser_longPastesRefused()
{
    TestEnv env;
    mdiMain *main = signIn(env, QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    frmAddUser *screen = openFromMenu<frmAddUser>(Ctl<QAction>(main, "mnuUser"));
    QVERIFY(screen);
    // Returns the content of the box after the paste, so an empty result means refused and the
    // full text means accepted. The focus is set first because the key is meant for that box.
    auto paste = [&](QLineEdit *box, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return box->text();
    };
    // A password pasted whole or not at all: a cut one would be stored
    // unknown to its user.
    QCOMPARE(paste(Ctl<QLineEdit>(screen, "txtUname"), QString(100000, QLatin1Char('N'))), QString());
    // Nine characters against a limit of eight. The box stays empty instead of keeping "Pa55w0rd",
    // and this is the second message, after the one for the name.
    QCOMPARE(paste(Ctl<QLineEdit>(screen, "txtPass"), QStringLiteral("Pa55w0rd9")), QString());
    QCOMPARE(env.messages.size(), 2);
    QVERIFY(env.messages.last().text.startsWith(QStringLiteral("This field takes at most 8 characters")));
    // Exactly at the limits, 8 characters for the password and 32767 for the name, the paste goes
    // in whole. The message count staying at two proves that neither of them caused a warning.
    QCOMPARE(paste(Ctl<QLineEdit>(screen, "txtPass"), QStringLiteral("Pa55w0rd")), QStringLiteral("Pa55w0rd"));
    QCOMPARE(paste(Ctl<QLineEdit>(screen, "txtUname"), QString(32767, QLatin1Char('N'))).size(), 32767);
    QCOMPARE(env.messages.size(), 2);
    screen->close();
}

// Covers the fallback of the level list: ENCODER is the level preselected when it exists, and
// without it the first entry must be chosen instead of none. The rows are changed before the
// screen opens, and the list comes back in alphabetical order although CLERK is inserted before
// AUDITOR.
void tst_users::addUser_levelWithoutEncoder()
{
    TestEnv env;
    env.exec(QStringLiteral("DELETE FROM UserAccess WHERE UserLevel = 'ENCODER'"));
    env.exec(QStringLiteral("INSERT INTO UserAccess (UserLevel) VALUES ('CLERK'), ('AUDITOR')"));
    frmAddUser *screen = OpenInstance<frmAddUser>();
    QCOMPARE(comboItems(Ctl<QComboBox>(screen, "cboULevel")),
             (QStringList{QStringLiteral("ADMINISTRATOR"), QStringLiteral("AUDITOR"), QStringLiteral("CLERK")}));
    QCOMPARE(Ctl<QComboBox>(screen, "cboULevel")->currentIndex(), 0);
    screen->close();
}

// Again the rows fix an order: old password first, then the match of the two new ones, then
// whether the new one is in use. They also pin the window title, "Security" for a wrong old
// password and "User Settings" for the rest.
void tst_users::changePass_refused_data()
{
    QTest::addColumn<QString>("oldPass");
    QTest::addColumn<QString>("newPass");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("oldAfter");
    QTest::addColumn<QString>("focus");

    const int crit = int(MsgIcon::Critical), info = int(MsgIcon::Information);
    const QString sec = QStringLiteral("Security"), us = QStringLiteral("User Settings");
    // JUAN is signed in with "juan1"; MARIA has "secret", OLDIE the older
    // scrambled "legacy1".
    QTest::newRow("wrong old password") << "JUAN1"
                                        << "n3w"
                                        << "n3w" << InvalidMsg << crit << sec << ""
                                        << "txtProfpass";
    // With "x" as the old password the differing "abc" and "abd" are never reported. The old
    // password box is the one emptied and focused; in the later rows it keeps "juan1".
    QTest::newRow("wrong old before mismatch") << "x"
                                               << "abc"
                                               << "abd" << InvalidMsg << crit << sec << ""
                                               << "txtProfpass";
    QTest::newRow("new passwords differ in case") << "juan1"
                                                  << "abc"
                                                  << "ABC" << NewMismatchMsg << crit << us << "juan1"
                                                  << "txtNew";
    // The user's own password counts as used, so a change to the same password is refused like
    // somebody else's.
    QTest::newRow("current password") << "juan1"
                                      << "juan1"
                                      << "juan1" << NewTakenMsg << info << us << "juan1"
                                      << "txtNew";
    QTest::newRow("another user's password") << "juan1"
                                             << "secret"
                                             << "secret" << NewTakenMsg << info << us << "juan1"
                                             << "txtNew";
    QTest::newRow("older scrambled password of another user") << "juan1"
                                                              << "legacy1"
                                                              << "legacy1" << NewTakenMsg << info << us << "juan1"
                                                              << "txtNew";
}

void tst_users::changePass_refused()
{
    QFETCH(QString, oldPass);
    QFETCH(QString, newPass);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, oldAfter);
    QFETCH(QString, focus);

    TestEnv env;
    env.addUser(QStringLiteral("JUAN"), QStringLiteral("juan1"), QStringLiteral("ENCODER"));
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("secret"), QStringLiteral("ENCODER"));
    addScrambledUser(env, QStringLiteral("OLDIE"), QStringLiteral("legacy1"));
    mdiMain *main = signIn(env, QStringLiteral("JUAN"), QStringLiteral("juan1"));
    QVERIFY(main);
    auto *screen = openFromMenu<frmChangePass>(Ctl<QAction>(main, "mnuChangePass"));
    QVERIFY(screen);
    // Taken after sign-in, so the comparison at the end covers only what the change password
    // screen did and nothing the login may have written.
    const QString before = storedPass(env, QStringLiteral("JUAN"));

    Ctl<QLineEdit>(screen, "txtProfpass")->setText(oldPass);
    Ctl<QLineEdit>(screen, "txtNew")->setText(newPass);
    Ctl<QLineEdit>(screen, "txtConfirm")->setText(confirm);
    Ctl<QPushButton>(screen, "cmdOK")->click();

    QCOMPARE(env.texts(), QStringList{message});
    QCOMPARE(int(env.messages.first().icon), icon);
    QCOMPARE(env.messages.first().title, title);
    QCOMPARE(Ctl<QLineEdit>(screen, "txtProfpass")->text(), oldAfter);
    // The two new password boxes are empty after any refusal listed in the rows, unlike the old
    // password box, whose expected content is a column of its own.
    QCOMPARE(Ctl<QLineEdit>(screen, "txtNew")->text(), QString());
    QCOMPARE(Ctl<QLineEdit>(screen, "txtConfirm")->text(), QString());
    QCOMPARE(screen->focusWidget()->objectName(), focus);
    QVERIFY(screen->isVisible());
    QCOMPARE(storedPass(env, QStringLiteral("JUAN")), before);
}

void tst_users::changePass_success_nextLogin_data()
{
    QTest::addColumn<bool>("scrambled");
    QTest::newRow("hashed password") << false;
    QTest::newRow("older scrambled password") << true;
}

// Changes the password once from each stored form and proves the result by logging in again: the
// old password must be refused and the new one accepted.
void tst_users::changePass_success_nextLogin()
{
    QFETCH(bool, scrambled);
    TestEnv env;
    env.addUser(QStringLiteral("JUAN"), QStringLiteral("juan1"), QStringLiteral("ENCODER"));
    mdiMain *main = signIn(env, QStringLiteral("JUAN"), QStringLiteral("juan1"));
    QVERIFY(main);
    // The scrambled form is put in place only once JUAN is signed in, so the login cannot affect
    // it and the screen has to check the old password against exactly this form.
    if (scrambled)
        env.exec(QStringLiteral("UPDATE sysusers SET UserPass = ? WHERE UserName = 'JUAN'"),
                 {ScramblePassword(QStringLiteral("juan1"))});
    QPointer<frmChangePass> screen = openFromMenu<frmChangePass>(Ctl<QAction>(main, "mnuChangePass"));
    QVERIFY(screen);
    QVERIFY(!main->isEnabled());
    // The trail already holds the entry before OK is pressed, so for this screen the opening is
    // what gets recorded, unlike the add and delete screens.
    QCOMPARE(storedTrail(env), QStringLiteral("CHANGE PASSWORD"));

    Ctl<QLineEdit>(screen, "txtProfpass")->setText(QStringLiteral("juan1"));
    Ctl<QLineEdit>(screen, "txtNew")->setText(QStringLiteral("n3w"));
    Ctl<QLineEdit>(screen, "txtConfirm")->setText(QStringLiteral("n3w"));
    Ctl<QPushButton>(screen, "cmdOK")->click();
    Settle();

    QCOMPARE(env.texts(), QStringList{QStringLiteral("Password updated succesfully.")});
    QCOMPARE(env.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(env.messages.first().title, QStringLiteral("Password Update"));
    QVERIFY(!screen);
    QVERIFY(main->isEnabled());
    // Whichever form the row started from, the new password must be stored as a hash.
    QVERIFY(storedPass(env, QStringLiteral("JUAN")).startsWith(QLatin1String("$argon2")));

    main->close();
    Settle();
    // Without this the update message would still be in the list, and the exact comparison after
    // the refused login would fail.
    env.messages.clear();
    QVERIFY(!env.login(QStringLiteral("JUAN"), QStringLiteral("juan1")));
    QCOMPARE(env.texts(), QStringList{QStringLiteral("Invalid password.")});
    QVERIFY(env.login(QStringLiteral("JUAN"), QStringLiteral("n3w")));
    QCOMPARE(Session().CurrentUser, QStringLiteral("JUAN"));
}

// Telling a user that a new password is in use reveals somebody's password, so the screen answers
// only a few such tries per login. The test uses up the three answers, checks that the limit
// outlasts closing the screen, and then that a new login lifts it.
void tst_users::changePass_guessLimit()
{
    TestEnv env;
    env.addUser(QStringLiteral("JUAN"), QStringLiteral("juan1"), QStringLiteral("ENCODER"));
    env.addUser(QStringLiteral("MARIA"), QStringLiteral("secret"), QStringLiteral("ENCODER"));
    mdiMain *main = signIn(env, QStringLiteral("JUAN"), QStringLiteral("juan1"));
    QVERIFY(main);
    const QString before = storedPass(env, QStringLiteral("JUAN"));
    const QString limitMsg = QStringLiteral(
        "Too many new passwords were already used. Your password can be changed again after your next login.");
    // Reuses the open screen or opens one from the menu, so the same call works after a refusal,
    // which leaves the screen open, and after a close. It returns only the newest message because
    // env.messages keeps growing during this test.
    auto tryPassword = [&](const QString &password) {
        auto *screen = ExistingInstance<frmChangePass>();
        if (!screen)
            screen = openFromMenu<frmChangePass>(Ctl<QAction>(main, "mnuChangePass"));
        Ctl<QLineEdit>(screen, "txtProfpass")->setText(QStringLiteral("juan1"));
        Ctl<QLineEdit>(screen, "txtNew")->setText(password);
        Ctl<QLineEdit>(screen, "txtConfirm")->setText(password);
        Ctl<QPushButton>(screen, "cmdOK")->click();
        Settle();
        return env.lastText();
    };

    // Three guesses are answered, the user's own password among them; a
    // mismatch or a wrong old password does not count.
    QCOMPARE(tryPassword(QStringLiteral("secret")), NewTakenMsg);
    // The old password box still holds "juan1" from the refused try before, so only the new ones
    // need filling. This try ends in a mismatch and uses up none of the three answers; otherwise
    // the second "secret" below would already meet the limit.
    Ctl<QLineEdit>(ExistingInstance<frmChangePass>(), "txtNew")->setText(QStringLiteral("a"));
    Ctl<QLineEdit>(ExistingInstance<frmChangePass>(), "txtConfirm")->setText(QStringLiteral("b"));
    Ctl<QPushButton>(ExistingInstance<frmChangePass>(), "cmdOK")->click();
    QCOMPARE(env.lastText(), NewMismatchMsg);
    QCOMPARE(tryPassword(QStringLiteral("juan1")), NewTakenMsg);
    QCOMPARE(tryPassword(QStringLiteral("secret")), NewTakenMsg);

    // Then no try is taken, not even of a free password, also on a screen
    // opened again; each refusal stands in the trail.
    QCOMPARE(tryPassword(QStringLiteral("fresh1")), limitMsg);
    QCOMPARE(env.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(env.messages.last().title, QStringLiteral("Security"));
    QVERIFY(Ctl<QLineEdit>(ExistingInstance<frmChangePass>(), "txtNew")->text().isEmpty());
    // Closed and settled so that the next call finds no instance and has to open a new screen. The
    // limit message appearing again shows that the count is not kept in the screen.
    ExistingInstance<frmChangePass>()->close();
    Settle();
    QCOMPARE(tryPassword(QStringLiteral("fresh1")), limitMsg);
    QCOMPARE(storedPass(env, QStringLiteral("JUAN")), before);
    // The trail reads newest first: second refusal, second opening, first refusal, first opening.
    // The count of two shows that the three answered tries left no such entry, only the refusals
    // at the limit did.
    QVERIFY(storedTrail(env).startsWith(
        QStringLiteral("PASSWORD GUESS, CHANGE PASSWORD, PASSWORD GUESS, CHANGE PASSWORD")));
    QCOMPARE(storedTrail(env).count(QStringLiteral("PASSWORD GUESS")), 2);

    // The next login may change the password again.
    ExistingInstance<frmChangePass>()->close();
    main->close();
    Settle();
    main = signIn(env, QStringLiteral("JUAN"), QStringLiteral("juan1"));
    QVERIFY(main);
    // The same password that was refused twice is now accepted, so the limit and not the password
    // itself was the reason for the refusals.
    QCOMPARE(tryPassword(QStringLiteral("fresh1")), QStringLiteral("Password updated succesfully."));
}

// Each row lists the expected messages in order, so it also tells whether the question was asked
// at all. "remaining" must be in name order, because it is compared with both storedUsers and the
// refilled combo box.
void tst_users::delUser_rules_data()
{
    QTest::addColumn<QStringList>("others"); // "NAME:LEVEL", besides ADMINISTRATOR
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("chosenLevel");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("goneMeanwhile");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("remaining");

    const QString admin = QStringLiteral("ADMINISTRATOR");
    // The refusal comes without the question, so the Yes that the test queues is left unused.
    QTest::newRow("last user") << QStringList{} << admin << admin << true << false
                               << QStringList{QStringLiteral("At least a single user must exist. Deletion will not "
                                                             "proceed.")}
                               << QStringList{admin};
    QTest::newRow("answer No") << QStringList{"BOSS:ADMINISTRATOR"} << "BOSS" << admin << false << false
                               << QStringList{AskMsg} << QStringList{admin, "BOSS"};
    // The protection is shown after the question has been answered with Yes, and the row stays.
    QTest::newRow("the user named ADMINISTRATOR")
        << QStringList{"BOSS:ENCODER"} << admin << admin << true << false
        << QStringList{AskMsg, QStringLiteral("You cannot delete the Administrator!")} << QStringList{admin, "BOSS"};
    // It is the name ADMINISTRATOR that is protected, not the level: BOSS has the same level and
    // can be deleted.
    QTest::newRow("level ADMINISTRATOR under another name")
        << QStringList{"BOSS:ADMINISTRATOR", "ZED:ENCODER"} << "BOSS" << admin << true << false
        << QStringList{AskMsg, DeletedMsg} << QStringList{admin, "ZED"};
    QTest::newRow("name with an apostrophe")
        << QStringList{"O'HARA:ENCODER"} << "O'HARA"
        << "ENCODER" << true << false << QStringList{AskMsg, DeletedMsg} << QStringList{admin};
    // ZED's row is removed behind the screen's back. BOSS is there so that two users are still
    // left then and the rule about the last user does not come into play.
    QTest::newRow("user gone meanwhile") << QStringList{"BOSS:ENCODER", "ZED:ENCODER"} << "ZED"
                                         << "ENCODER" << true << true
                                         << QStringList{AskMsg, QStringLiteral("User not found!")}
                                         << QStringList{admin, "BOSS"};
}

void tst_users::delUser_rules()
{
    QFETCH(QStringList, others);
    QFETCH(QString, chosen);
    QFETCH(QString, chosenLevel);
    QFETCH(bool, yes);
    QFETCH(bool, goneMeanwhile);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, remaining);

    TestEnv env;
    // "BOSS:ENCODER" splits into the name "BOSS" and the level "ENCODER". The password is built
    // from the whole entry, "pw-BOSS:ENCODER", which makes it different for each user.
    for (const QString &u : others)
        env.addUser(u.section(QLatin1Char(':'), 0, 0), QStringLiteral("pw-") + u, u.section(QLatin1Char(':'), 1));
    mdiMain *main = signIn(env, QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    auto *screen = openFromMenu<frmDelUser>(Ctl<QAction>(main, "mnuDelUser"));
    QVERIFY(screen);
    QVERIFY(!main->isEnabled());

    Ctl<QComboBox>(screen, "cboUsers")->setCurrentIndex(Ctl<QComboBox>(screen, "cboUsers")->findText(chosen));
    // Choosing a name must bring up that user's level by itself, since the test sets only the user
    // box.
    QCOMPARE(Ctl<QComboBox>(screen, "cboLevel")->currentText(), chosenLevel);
    // The row must vanish after the name is chosen and before Delete is pressed; earlier, the name
    // would not have been in the list to choose.
    if (goneMeanwhile)
        env.exec(QStringLiteral("DELETE FROM sysusers WHERE UserName = ?"), {chosen});
    env.answers = {yes ? MsgResult::Yes : MsgResult::No};
    Ctl<QPushButton>(screen, "cmdDelete")->click();

    QCOMPARE(env.texts(), messages);
    QCOMPARE(storedUsers(env), remaining);
    QVERIFY(screen->isVisible());
    QCOMPARE(storedTrail(env), QStringLiteral("DELETE USER"));
    // last() needs at least one expected message, which each row has. The list must be read again
    // after a deletion and also when the user turned out to be gone, as the old list would still
    // offer that name.
    if (messages.last() == DeletedMsg || goneMeanwhile) {
        // Refilled: the first remaining name is current, with its level.
        QCOMPARE(comboItems(Ctl<QComboBox>(screen, "cboUsers")), remaining);
        QCOMPARE(Ctl<QComboBox>(screen, "cboUsers")->currentIndex(), 0);
        QCOMPARE(Ctl<QComboBox>(screen, "cboLevel")->currentText(), QStringLiteral("ADMINISTRATOR"));
    }
}

// A signed-in user may delete their own account, and the session goes on: the main window works
// and its menu still opens screens. The change password screen must then cope with a user who has
// no row any more.
void tst_users::delUser_signedInUser_thenChangePass()
{
    TestEnv env;
    env.addUser(QStringLiteral("BOSS"), QStringLiteral("boss1"), QStringLiteral("ADMINISTRATOR"));
    mdiMain *main = signIn(env, QStringLiteral("BOSS"), QStringLiteral("boss1"));
    QVERIFY(main);
    auto *del = openFromMenu<frmDelUser>(Ctl<QAction>(main, "mnuDelUser"));
    QVERIFY(del);
    Ctl<QComboBox>(del, "cboUsers")->setCurrentIndex(Ctl<QComboBox>(del, "cboUsers")->findText(QStringLiteral("BOSS")));
    // No answer is queued, so the expected deletion rests on the reply that TestEnv gives by
    // default.
    Ctl<QPushButton>(del, "cmdDelete")->click();
    QCOMPARE(env.texts(), (QStringList{AskMsg, DeletedMsg}));
    Ctl<QPushButton>(del, "cmdClose")->click();
    Settle();
    QVERIFY(main->isEnabled());

    env.messages.clear();
    auto *change = openFromMenu<frmChangePass>(Ctl<QAction>(main, "mnuChangePass"));
    QVERIFY(change);
    Ctl<QLineEdit>(change, "txtProfpass")->setText(QStringLiteral("boss1"));
    Ctl<QLineEdit>(change, "txtNew")->setText(QStringLiteral("n3w"));
    Ctl<QLineEdit>(change, "txtConfirm")->setText(QStringLiteral("n3w"));
    Ctl<QPushButton>(change, "cmdOK")->click();
    QCOMPARE(env.texts(), QStringList{QStringLiteral("User not found!")});
    QCOMPARE(env.messages.first().icon, MsgIcon::Critical);
    QCOMPARE(env.messages.first().title, QStringLiteral("Security"));
    // Unlike the refusals in changePass_refused, a missing user leaves the typed passwords where
    // they are.
    QCOMPARE(Ctl<QLineEdit>(change, "txtProfpass")->text(), QStringLiteral("boss1"));
    QCOMPARE(Ctl<QLineEdit>(change, "txtNew")->text(), QStringLiteral("n3w"));
}

// Works the delete screen by keyboard alone: Down moves from ADMINISTRATOR to ZED and updates the
// level, and Enter in the user list then acts like the Delete button, question included.
void tst_users::delUser_enterInUserList()
{
    TestEnv env;
    env.addUser(QStringLiteral("ZED"), QStringLiteral("zed1"), QStringLiteral("ENCODER"));
    mdiMain *main = signIn(env, QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    auto *screen = openFromMenu<frmDelUser>(Ctl<QAction>(main, "mnuDelUser"));
    QVERIFY(screen);
    // Keyboard focus depends on the window being active, so the test waits for that before setting
    // the focus and sending keys.
    QVERIFY(QTest::qWaitForWindowActive(screen));
    Ctl<QComboBox>(screen, "cboUsers")->setFocus();
    QTest::keyClick(Ctl<QComboBox>(screen, "cboUsers"), Qt::Key_Down);
    QCOMPARE(Ctl<QComboBox>(screen, "cboUsers")->currentText(), QStringLiteral("ZED"));
    QCOMPARE(Ctl<QComboBox>(screen, "cboLevel")->currentText(), QStringLiteral("ENCODER"));
    QTest::keyClick(Ctl<QComboBox>(screen, "cboUsers"), Qt::Key_Return);
    QCOMPARE(env.texts(), (QStringList{AskMsg, DeletedMsg}));
    QCOMPARE(storedUsers(env), QStringList{QStringLiteral("ADMINISTRATOR")});
}

// Each row sends one key to one control and names the control that must have the focus afterwards.
// Enter mostly moves forward and Escape back; rows where the control and the focus are the same,
// such as Escape on the level box, pin down that the key does nothing there.
void tst_users::keys_focusMoves_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");

    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("add: name Enter") << "add"
                                     << "txtUname" << enter << "txtPass";
    QTest::newRow("add: password Enter") << "add"
                                         << "txtPass" << enter << "txtPassC";
    QTest::newRow("add: password Escape") << "add"
                                          << "txtPass" << esc << "txtUname";
    QTest::newRow("add: confirm Enter") << "add"
                                        << "txtPassC" << enter << "cboULevel";
    QTest::newRow("add: confirm Escape") << "add"
                                         << "txtPassC" << esc << "txtPass";
    QTest::newRow("add: level Enter") << "add"
                                      << "cboULevel" << enter << "cmdOK";
    QTest::newRow("add: level Escape") << "add"
                                       << "cboULevel" << esc << "cboULevel";
    QTest::newRow("add: Ok Escape") << "add"
                                    << "cmdOK" << esc << "cmdOK";
    QTest::newRow("add: Cancel Escape") << "add"
                                        << "cmdCancel" << esc << "cmdOK";
    QTest::newRow("change: old Enter stays") << "change"
                                             << "txtProfpass" << enter << "txtProfpass";
    // Here Escape goes forward, from the old password to the new one, while Escape in the new
    // password box leads back, so the key switches between the two.
    QTest::newRow("change: old Escape") << "change"
                                        << "txtProfpass" << esc << "txtNew";
    QTest::newRow("change: new Enter") << "change"
                                       << "txtNew" << enter << "txtConfirm";
    QTest::newRow("change: new Escape") << "change"
                                        << "txtNew" << esc << "txtProfpass";
    QTest::newRow("change: confirm Enter") << "change"
                                           << "txtConfirm" << enter << "cmdOK";
    QTest::newRow("change: confirm Escape") << "change"
                                            << "txtConfirm" << esc << "txtNew";
    QTest::newRow("change: Ok Escape") << "change"
                                       << "cmdOK" << esc << "txtConfirm";
    QTest::newRow("change: Cancel Escape") << "change"
                                           << "cmdCancel" << esc << "cmdOK";
}

void tst_users::keys_focusMoves()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, focus);

    TestEnv env;
    // Opened directly, without signing in, since only the movement of the focus matters. Both
    // branches are cast to QWidget because the conditional operator needs one common type. A
    // screen name other than "add" opens the change password screen.
    QWidget *w = screen == QLatin1String("add") ? static_cast<QWidget *>(OpenInstance<frmAddUser>())
                                                : static_cast<QWidget *>(OpenInstance<frmChangePass>());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *from = w->findChild<QWidget *>(control);
    QVERIFY(from);
    from->setFocus();
    QTest::keyClick(from, Qt::Key(key));
    // focusWidget() is null while no window of the application has the focus, so this line relies
    // on the wait above. The checks after it make sure that the key neither submitted nor closed
    // the screen.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(env.messages.isEmpty());
    QVERIFY(w->isVisible());
}

// Shows what counts as a trail entry on each screen: a press of OK or Delete, even a refused one,
// and the mere opening of the change password screen. Cancel and the opening of the other two add
// nothing.
void tst_users::trail_everyPress()
{
    TestEnv env;
    mdiMain *main = signIn(env, QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);

    auto *add = openFromMenu<frmAddUser>(Ctl<QAction>(main, "mnuUser"));
    QVERIFY(add);
    QCOMPARE(storedTrail(env), QString()); // not on load
    // The name is empty, so each of the three presses is refused, yet each one must leave its own
    // entry.
    for (int i = 0; i < 3; ++i)
        Ctl<QPushButton>(add, "cmdOK")->click();
    Ctl<QLineEdit>(add, "txtUname")->setText(QStringLiteral("NOBODY"));
    Ctl<QPushButton>(add, "cmdCancel")->click();
    Settle();
    QVERIFY(main->isEnabled());
    // Only ADMINISTRATOR is stored, so Cancel threw away the typed name "NOBODY".
    QCOMPARE(storedUsers(env).size(), 1);

    auto *change = openFromMenu<frmChangePass>(Ctl<QAction>(main, "mnuChangePass"));
    QVERIFY(change);
    change->close(); // the close box
    Settle();
    QVERIFY(main->isEnabled());

    auto *del = openFromMenu<frmDelUser>(Ctl<QAction>(main, "mnuDelUser"));
    QVERIFY(del);
    // ADMINISTRATOR is the only user, so both presses end at the rule about the last user and are
    // recorded all the same.
    Ctl<QPushButton>(del, "cmdDelete")->click();
    Ctl<QPushButton>(del, "cmdDelete")->click();
    // Newest first: two delete presses, one opening of the change password screen, three presses
    // of OK. No entry stands for a cancel or a close.
    QCOMPARE(storedTrail(env),
             QStringLiteral("DELETE USER, DELETE USER, CHANGE PASSWORD, ADD USER, ADD USER, ADD USER"));
}

// Pairs each screen with the kind of statement it writes to sysusers, so that the trigger makes
// exactly that write fail.
void tst_users::writeFails_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("add user") << "add"
                              << "BEFORE INSERT";
    QTest::newRow("change password") << "change"
                                     << "BEFORE UPDATE";
    QTest::newRow("delete user") << "delete"
                                 << "BEFORE DELETE";
}

// Makes the database refuse the write and checks that the screen reports the error, claims no
// success, stays open and leaves the stored users as they were.
void tst_users::writeFails()
{
    QFETCH(QString, screen);
    QFETCH(QString, trigger);

    TestEnv env;
    env.addUser(QStringLiteral("BOSS"), QStringLiteral("boss1"), QStringLiteral("ADMINISTRATOR"));
    mdiMain *main = signIn(env, QStringLiteral("BOSS"), QStringLiteral("boss1"));
    QVERIFY(main);
    // RAISE(ABORT, ...) makes SQLite fail the statement with the given text and undo its changes.
    // The trigger is created after the user is added and signed in, because it would otherwise hit
    // those steps as well and not just the write from the screen.
    env.exec(QStringLiteral("CREATE TRIGGER t %1 ON sysusers BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(trigger));
    const QString before = storedPass(env, QStringLiteral("BOSS"));

    // A common pointer for the three screen types, so that the checks after the branches need not
    // know which one was opened.
    QWidget *open = nullptr;
    if (screen == QLatin1String("add")) {
        auto *add = openFromMenu<frmAddUser>(Ctl<QAction>(main, "mnuUser"));
        Ctl<QLineEdit>(add, "txtUname")->setText(QStringLiteral("NEW"));
        Ctl<QLineEdit>(add, "txtPass")->setText(QStringLiteral("n3w"));
        Ctl<QLineEdit>(add, "txtPassC")->setText(QStringLiteral("n3w"));
        Ctl<QPushButton>(add, "cmdOK")->click();
        open = add;
    } else if (screen == QLatin1String("change")) {
        auto *change = openFromMenu<frmChangePass>(Ctl<QAction>(main, "mnuChangePass"));
        Ctl<QLineEdit>(change, "txtProfpass")->setText(QStringLiteral("boss1"));
        Ctl<QLineEdit>(change, "txtNew")->setText(QStringLiteral("n3w"));
        Ctl<QLineEdit>(change, "txtConfirm")->setText(QStringLiteral("n3w"));
        Ctl<QPushButton>(change, "cmdOK")->click();
        open = change;
    } else {
        auto *del = openFromMenu<frmDelUser>(Ctl<QAction>(main, "mnuDelUser"));
        Ctl<QComboBox>(del, "cboUsers")
            ->setCurrentIndex(Ctl<QComboBox>(del, "cboUsers")->findText(QStringLiteral("BOSS")));
        Ctl<QPushButton>(del, "cmdDelete")->click();
        open = del;
    }
    Settle();

    QVERIFY(!env.messages.isEmpty());
    // The last message is the one to check, because the delete screen asks its question first.
    // Looking for "injected" proves that the reported error is the one raised by the trigger and
    // not some other failure.
    const ShownMessage &last = env.messages.last();
    QCOMPARE(last.title, QStringLiteral("Error Found!"));
    QCOMPARE(last.icon, MsgIcon::Critical);
    QVERIFY2(last.text.contains(QLatin1String("injected")), qPrintable(last.text));
    QVERIFY2(!anySuccess(env), qPrintable(env.texts().join(QLatin1Char('|'))));
    // The screen stays open and the main window stays disabled behind it, so the input is not lost
    // and the user can try again.
    QVERIFY(open->isVisible());
    QVERIFY(!main->isEnabled());
    QCOMPARE(storedUsers(env), (QStringList{QStringLiteral("ADMINISTRATOR"), QStringLiteral("BOSS")}));
    QCOMPARE(storedPass(env, QStringLiteral("BOSS")), before);
}

// Supplies main() and runs the slots. The moc include after it is needed because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_users)
#include "tst_users.moc"
