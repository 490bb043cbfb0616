#include "common/TestSupport.h"

#include "core/Clock.h"
#include "core/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Screens.h"
#include "core/SearchWorker.h"
#include "core/SessionContext.h"
#include "core/Settings.h"
#include "session/mdiMain.h"
#include "session/frmProfile.h"
#include "ui_frmProfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// Drops the five tables of the server's test database.
void emptyServerDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("TestServerReset"));
        db.setHostName(Setting(SettingKey::DatabaseHost).toString());
        db.setPort(Setting(SettingKey::DatabasePort).toInt());
        db.setDatabaseName(Setting(SettingKey::DatabaseName).toString());
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        for (const char *t : {"company", "sales", "sysusers", "useraccess", "log"})
            QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("TestServerReset"));
}
} // namespace

TestEnv::TestEnv(Backend backend)
{
    QVERIFY2(dir.isValid(), "no temporary folder");
    SetAppFolder(dir.path());
    SetSetting(SettingKey::ScrambleKey, TestScrambleKey);
    if (backend == Backend::Server) {
        SetSetting(SettingKey::DatabaseDriver, QStringLiteral("QPSQL"));
        SetSetting(SettingKey::DatabaseHost, qEnvironmentVariable("VANTORA_TEST_PG_HOST", QStringLiteral("/var/run/postgresql")));
        SetSetting(SettingKey::DatabasePort, qEnvironmentVariable("VANTORA_TEST_PG_PORT", QStringLiteral("5432")).toInt());
        SetSetting(SettingKey::DatabaseName, qEnvironmentVariable("VANTORA_TEST_PG"));
        emptyServerDatabase();
    }
    SqlStatus s = CreateDatabase(QStringLiteral("admin"));
    if (!s)
        qFatal("cannot create the test database: %s", qPrintable(s.error));
    s = OpenDatabase();
    if (!s)
        qFatal("cannot open the test database: %s", qPrintable(s.error));
    Session() = SessionContext{};
    SetMessageResponder([this](const ShownMessage &m) {
        messages.append(m);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    });
    SetEndProgramHook([this](int code) { ended.append(code); });
    SetReportHook([this](const ReportRequest &r) { reports.append(r); });
    InstallDesktopConventions();
    RegisterScreens();
}

TestEnv::~TestEnv()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    Settle();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->deleteLater();
    Settle();
    SetMessageResponder({});
    SetEndProgramHook({});
    SetReportHook({});
    SetClock(std::nullopt);
    SetRandomSource({});
    CloseDatabase();
    QSqlDatabase::removeDatabase(DbConnectionName);
    Session() = SessionContext{};
}

QStringList TestEnv::texts() const
{
    QStringList out;
    for (const ShownMessage &m : messages)
        out << m.text;
    return out;
}

void TestEnv::addUser(const QString &name, const QString &password, const QString &level, bool signedIn)
{
    exec(QStringLiteral("INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES (?, ?, ?, ?)"),
         {name, HashPassword(password), level, signedIn ? 1 : 0});
}

QWidget *TestEnv::login(const QString &name, const QString &password)
{
    auto *login = new frmProfile();
    login->show();
    auto items = login->ui->List1->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return nullptr;
    login->ui->List1->setCurrentItem(items.first());
    items.first()->setSelected(true);
    login->ui->txtPassword->setText(password);
    login->ui->cmdOk->click();
    Settle();
    return MainWindow();
}

QList<QSqlRecord> TestEnv::rows(const QString &sql, const QVariantList &binds)
{
    QList<QSqlRecord> out;
    QSqlQuery q(DbConnection());
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qWarning("query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next())
        out << q.record();
    return out;
}

QVariant TestEnv::value(const QString &sql, const QVariantList &binds)
{
    const auto r = rows(sql, binds);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

void TestEnv::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(DbConnection());
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qWarning("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void Settle()
{
    // The searches' rows come from their own thread.
    WaitForSearches();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QWidget *FindWindow(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}
