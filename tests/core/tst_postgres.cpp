#include "common/TestSupport.h"

#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "company/frmSCompany.h"
#include "core/Clock.h"
#include "core/FunctionMod.h"
#include "core/Screens.h"
#include "core/SessionContext.h"
#include "session/Trail.h"
#include "session/mdiMain.h"
#include "ui_frmLInfo.h"
#include "ui_frmLead.h"
#include "ui_frmSCompany.h"
#include "ui_mdiMain.h"
#include "users/UserRules.h"

#include <QProcess>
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
};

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

QTEST_MAIN(tst_postgres)
#include "tst_postgres.moc"
