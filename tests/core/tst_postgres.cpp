#include "common/TestSupport.h"

#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "base/app/Settings.h"
#include "core/Grid.h"
#include "core/Screens.h"
#include "maintenance/frmBackup.h"
#include "session/mdiMain.h"

#include <QDir>
#include <QProcess>
#include <QTest>

// What only a PostgreSQL server has: the server going away under a session,
// and the session's sign-in lock held by the connection. Every other test
// runs on the server too, as a backend row of its own. Runs when
// VANTORA_TEST_PG names a database that the local socket reaches.
class tst_postgres : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void serverGoesAwayBetweenSaves();
    void lockKeptOverBackupWindow();
};

namespace {
// Stops or starts the private test server (scripts/postgres.sh says where it is).
bool serverControl(const QString &what)
{
    QStringList args{QStringLiteral("-D"), qEnvironmentVariable("VANTORA_TEST_PG_DATA"), QStringLiteral("-w"),
                     // A loaded machine can take longer than pg_ctl's own minute.
                     QStringLiteral("-t"), QStringLiteral("240")};
    if (what == QLatin1String("stop"))
        args << QStringLiteral("-m") << QStringLiteral("fast");
    else
        args << QStringLiteral("-l") << qEnvironmentVariable("VANTORA_TEST_PG_LOG");
    args << what;
    QString program = qEnvironmentVariable("VANTORA_TEST_PG_CTL");
    if (const QString user = qEnvironmentVariable("VANTORA_TEST_PG_RUNAS"); !user.isEmpty()) {
        args = QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), program} + args;
        program = QStringLiteral("runuser");
    }
    QProcess ctl;
    ctl.start(program, args);
    return ctl.waitForFinished(250000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
}

frmLead *saveLead(TestEnv &env, const QString &name, const QString &account = QStringLiteral("LEAD"))
{
    frmLead *lead = frmLead::Show();
    Ctl<QLineEdit>(lead, "txtCNAME")->setText(name);
    Ctl<QLineEdit>(lead, "txtCTEL")->setText(QStringLiteral("555-0100"));
    Ctl<QComboBox>(lead, "txtCACCT")->setCurrentText(account);
    env.answers = {MsgResult::Ok, MsgResult::No};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    return lead;
}
} // namespace

void tst_postgres::init()
{
    if (qEnvironmentVariableIsEmpty("VANTORA_TEST_PG"))
        QSKIP("no PostgreSQL test database (VANTORA_TEST_PG) is configured");
}

void tst_postgres::serverGoesAwayBetweenSaves()
{
    if (qEnvironmentVariableIsEmpty("VANTORA_TEST_PG_CTL"))
        QSKIP("the test server cannot be stopped and started here (VANTORA_TEST_PG_CTL)");
    TestEnv env(TestEnv::Backend::Server);
    // The companies share a telephone; whether to save the same company
    // again is not asked here.
    SetSetting(SettingKey::WarnDuplicateNames, false);
    env.addUser(QStringLiteral("ENC"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    QVERIFY(env.login(QStringLiteral("ENC"), QStringLiteral("pw")));
    const QString saved = QStringLiteral("Company Information Saved!");
    saveLead(env, QStringLiteral("FIRST"))->close();
    Settle();
    QCOMPARE(env.lastText(), saved);

    // A restart between two saves: the second runs on a new connection.
    QVERIFY(serverControl(QStringLiteral("stop")));
    QVERIFY(serverControl(QStringLiteral("start")));
    saveLead(env, QStringLiteral("SECOND"))->close();
    Settle();
    QCOMPARE(env.lastText(), saved);

    // The server gone during a save: the failure is told, the fields stay
    // as typed and Save saves them once the server is back.
    QVERIFY(serverControl(QStringLiteral("stop")));
    env.messages.clear();
    frmLead *lead = saveLead(env, QStringLiteral("THIRD"), QStringLiteral("CLIENT"));
    QCOMPARE(env.messages.size(), 1);
    QCOMPARE(env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY(env.lastText().startsWith(QStringLiteral("Company Information was not saved.")));
    QVERIFY(lead->isVisible());
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("THIRD"));
    QCOMPARE(Ctl<QLineEdit>(lead, "txtCTEL")->text(), QStringLiteral("555-0100"));
    QCOMPARE(Ctl<QPushButton>(lead, "cmdSave")->text(), QStringLiteral("Save"));
    QVERIFY(Ctl<QLineEdit>(lead, "txtCNAME")->isEnabled());
    QVERIFY(serverControl(QStringLiteral("start")));
    env.answers = {MsgResult::Ok, MsgResult::No};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    QCOMPARE(env.texts().value(1), saved);
    QCOMPARE(Ctl<QPushButton>(lead, "cmdSave")->text(), QStringLiteral("Edit"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY")).toInt(), 3);
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM sales")).toInt(), 1);
    // The session holds its sign-in lock again on the new connection.
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted")).toInt(),
             1);
    lead->close();
    Settle();

    // A list read first after a restart is read on a new connection.
    frmLInfo *list = frmLInfo::Show();
    QVERIFY(serverControl(QStringLiteral("stop")));
    QVERIFY(serverControl(QStringLiteral("start")));
    const SqlStatus read =
        FillGrid(Ctl<QTableView>(list, "DG"), QStringLiteral("SELECT CNAME FROM COMPANY ORDER BY CNAME"), {}, {});
    QVERIFY2(read, qPrintable(read.error));
    QCOMPARE(Ctl<QTableView>(list, "DG")->model()->rowCount(), 3);
}

void tst_postgres::lockKeptOverBackupWindow()
{
    TestEnv env(TestEnv::Backend::Server);
    // A level bound by the single-session rule that sees the Tools menu.
    env.addUser(QStringLiteral("SUP"), QStringLiteral("pw"), QStringLiteral("SUPERVISOR"));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("SUP"), QStringLiteral("pw")));
    QVERIFY(main);
    const QString locks = QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted");
    QCOMPARE(env.value(locks).toInt(), 1);
    Ctl<QAction>(main, "mnuBackup")->trigger();
    Settle();
    auto *backup = FindScreen<frmBackup>();
    QVERIFY(backup);
    QCOMPARE(env.value(locks).toInt(), 1);
    // No file to copy: Begin says so and copies nothing.
    QVERIFY(QDir().mkpath(BackupFolder()));
    Ctl<QPushButton>(backup, "cmdbegin")->click();
    Settle();
    QCOMPARE(env.texts(),
             QStringList{QStringLiteral(
                 "The database is kept on a database server; it is backed up with the server's own tools.")});
    QCOMPARE(env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(QDir(BackupFolder()).isEmpty());
    QCOMPARE(env.value(locks).toInt(), 1);
    main->close();
    Settle();
    QCOMPARE(env.value(locks).toInt(), 0);
}

QTEST_MAIN(tst_postgres)
#include "tst_postgres.moc"
