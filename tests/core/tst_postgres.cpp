#include "common/TestSupport.h"

#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "company/frmSCompany.h"
#include "base/Clock.h"
#include "base/FunctionMod.h"
#include "core/Grid.h"
#include "core/Screens.h"
#include "base/SessionContext.h"
#include "base/Trail.h"
#include "session/mdiMain.h"
#include "ui_frmLInfo.h"
#include "ui_frmLead.h"
#include "ui_frmSCompany.h"
#include "ui_mdiMain.h"
#include "users/UserRules.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// The program on a PostgreSQL server: the same statements, names in lower
// case, the first row found by the server's own row address. Runs when
// VANTORA_TEST_PG names a database that the local socket reaches.
class tst_postgres : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void createAndRefuse();
    void sessionTrailAndClose();
    void companySaveSearchAndDelete();
    void passwordCheckAndReport();
    void openingChecksColumns();
    void loginOverKilledCopy();
    void serverGoesAwayBetweenSaves();
    void lockKeptOverBackupWindow();
};

namespace {
// Stops or starts the private test server (scripts/postgres.sh says where it is).
bool serverControl(const QString &what)
{
    QStringList args{QStringLiteral("-D"), qEnvironmentVariable("VANTORA_TEST_PG_DATA"), QStringLiteral("-w")};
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
    return ctl.waitForFinished(60000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
}

frmLead *saveLead(TestEnv &env, const QString &name, const QString &account = QStringLiteral("LEAD"))
{
    frmLead *lead = frmLead::Show();
    lead->ui->txtCNAME->setText(name);
    lead->ui->txtCTEL->setText(QStringLiteral("555-0100"));
    lead->ui->txtCACCT->setCurrentText(account);
    env.answers = {MsgResult::Ok, MsgResult::No};
    lead->ui->cmdSave->click();
    Settle();
    return lead;
}
} // namespace

void tst_postgres::init()
{
    if (qEnvironmentVariableIsEmpty("VANTORA_TEST_PG"))
        QSKIP("no PostgreSQL test database (VANTORA_TEST_PG) is configured");
}

void tst_postgres::createAndRefuse()
{
    TestEnv env(TestEnv::Backend::Server);
    QCOMPARE(DbConnection().driverName(), QStringLiteral("QPSQL"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM UserAccess")).toInt(), 2);
    const SqlStatus again = CreateDatabase(QStringLiteral("x"));
    QVERIFY(!again);
    QVERIFY(again.error.contains(QStringLiteral("exists")));
}

void tst_postgres::sessionTrailAndClose()
{
    TestEnv env(TestEnv::Backend::Server);
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(9, 5, 7)));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers")).toInt(), 1);
    RecordModuleAccess(QStringLiteral("CLIENTS"));
    RecordModuleAccess(QStringLiteral("SYSTEM LOGS"), QStringLiteral("SYSTEM LOGS"));
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 0, 0)));
    main->ui->mnuExit->trigger();
    Settle();
    const auto rows = env.rows(QStringLiteral("SELECT \"date\", login, logout, module, remarks, \"user\" FROM log"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(0).toString(), QStringLiteral("02/11/2004"));
    QCOMPARE(rows.first().value(1).toString(), QStringLiteral("09:05:07"));
    QCOMPARE(rows.first().value(2).toString(), QStringLiteral("10:00:00"));
    QCOMPARE(rows.first().value(3).toString(), QStringLiteral("SYSTEM LOGS, CLIENTS"));
    QCOMPARE(rows.first().value(4).toString(), QStringLiteral("SYSTEM LOGS"));
    QCOMPARE(rows.first().value(5).toString(), QStringLiteral("ADMINISTRATOR"));
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers")).toInt(), 0);
}

void tst_postgres::companySaveSearchAndDelete()
{
    TestEnv env(TestEnv::Backend::Server);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    frmLead *lead = frmLead::Show();
    lead->ui->txtCNAME->setText(QStringLiteral("ACME TRADING"));
    lead->ui->txtCACCT->setCurrentText(QStringLiteral("CLIENT"));
    lead->ui->txtCCP->setText(QStringLiteral("1000"));
    env.answers = {MsgResult::Ok, MsgResult::No};
    lead->ui->cmdSave->click();
    QCOMPARE(env.texts().value(0), QStringLiteral("Company Information Saved!"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY")).toInt(), 1);
    QCOMPARE(env.value(QStringLiteral("SELECT AMOUNT FROM sales")).toString(), QStringLiteral("1000"));
    lead->close();
    Settle();

    // Containment ignores letter case here too.
    qobject_cast<mdiMain *>(MainWindow())->ui->mnuCompany->trigger();
    Settle();
    auto *search = FindScreen<frmSCompany>();
    QVERIFY(search);
    search->ui->teXt4->setText(QStringLiteral("acme"));
    Settle();
    QCOMPARE(search->ui->DG->model()->rowCount(), 1);
    search->close();
    Settle();

    // The list deletes the one row chosen.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-0000002', 'ACME TRADING', 'LEAD')"));
    frmLInfo *list = frmLInfo::Show();
    list->ui->DG->setCurrentIndex(list->ui->DG->model()->index(0, 0));
    env.answers = {MsgResult::Yes};
    list->ui->mnuDelInfo->trigger();
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY")).toInt(), 1);
}

void tst_postgres::passwordCheckAndReport()
{
    TestEnv env(TestEnv::Backend::Server);
    env.addUser(QStringLiteral("ENC"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    bool inUse = false;
    QVERIFY(PasswordInUse(QStringLiteral("pw"), &inUse));
    QVERIFY(inUse);
    QVERIFY(PasswordInUse(QStringLiteral("free"), &inUse));
    QVERIFY(!inUse);

    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-1', 'O''BRIEN FOODS', 'CLIENT')"));
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, AMOUNT) VALUES ('04-1', 'O''BRIEN FOODS', '5')"));
    const QString pdf = env.dir.filePath(QStringLiteral("sales.pdf"));
    QString error;
    QVERIFY2(PrintReportToPdf(QStringLiteral("sales.rpt"), QStringLiteral("Company Sales Information Report"),
                              QStringLiteral("{company.cacct} = 'CLIENT'"), pdf, &error),
             qPrintable(error));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("O'BRIEN FOODS")));
}

void tst_postgres::openingChecksColumns()
{
    // The columns come from the server's catalogue: extras are no fault, a
    // missing column or table is, by name.
    TestEnv env(TestEnv::Backend::Server);
    auto run = [](const char *stmt) {
        QSqlDatabase db = QSqlDatabase::database(DbConnectionName);
        QVERIFY2(QSqlQuery(db).exec(QLatin1String(stmt)), stmt);
    };
    run("DROP TABLE IF EXISTS notes");
    run("CREATE TABLE notes (id text)");
    run("CREATE INDEX sales_sc ON sales (sc)");
    run("ALTER TABLE company ADD COLUMN cregion text");
    CloseDatabase();
    SqlStatus s = OpenDatabase();
    QVERIFY2(s, qPrintable(s.error));
    run("DROP TABLE notes");
    run("ALTER TABLE company DROP COLUMN cweb");
    CloseDatabase();
    s = OpenDatabase();
    QVERIFY(!s);
    QCOMPARE(
        s.error,
        QStringLiteral("The database %1 lacks column CWEB in COMPANY.").arg(TestServerDatabase()));
    run("ALTER TABLE company ADD COLUMN cweb text");
    run("DROP TABLE useraccess");
    CloseDatabase();
    s = OpenDatabase();
    QVERIFY(!s);
    QVERIFY2(s.error.endsWith(QStringLiteral("lacks table UserAccess.")), qPrintable(s.error));
}

void tst_postgres::loginOverKilledCopy()
{
    TestEnv env(TestEnv::Backend::Server);
    CheckLoginOverKilledCopy(env);
}

void tst_postgres::serverGoesAwayBetweenSaves()
{
    if (qEnvironmentVariableIsEmpty("VANTORA_TEST_PG_CTL"))
        QSKIP("the test server cannot be stopped and started here (VANTORA_TEST_PG_CTL)");
    TestEnv env(TestEnv::Backend::Server);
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
    QCOMPARE(lead->ui->txtCNAME->text(), QStringLiteral("THIRD"));
    QCOMPARE(lead->ui->txtCTEL->text(), QStringLiteral("555-0100"));
    QCOMPARE(lead->ui->cmdSave->text(), QStringLiteral("Save"));
    QVERIFY(lead->ui->txtCNAME->isEnabled());
    QVERIFY(serverControl(QStringLiteral("start")));
    env.answers = {MsgResult::Ok, MsgResult::No};
    lead->ui->cmdSave->click();
    Settle();
    QCOMPARE(env.texts().value(1), saved);
    QCOMPARE(lead->ui->cmdSave->text(), QStringLiteral("Edit"));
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
    const SqlStatus read = FillGrid(list->ui->DG, QStringLiteral("SELECT CNAME FROM COMPANY ORDER BY CNAME"), {}, {});
    QVERIFY2(read, qPrintable(read.error));
    QCOMPARE(list->ui->DG->model()->rowCount(), 3);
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
    main->ui->mnuBackup->trigger();
    Settle();
    QVERIFY(FindWindow("frmBackup"));
    FindWindow("frmBackup")->close();
    Settle();
    QCOMPARE(env.value(locks).toInt(), 1);
    main->close();
    Settle();
    QCOMPARE(env.value(locks).toInt(), 0);
}

QTEST_MAIN(tst_postgres)
#include "tst_postgres.moc"
