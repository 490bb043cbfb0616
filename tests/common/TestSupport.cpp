/*
 * Sets up and takes down the surroundings of a test, and gives it the tools to drive and question
 * the program. TestEnv's constructor works in a fixed order: folder and settings, then the server
 * database when one is wanted, then creating and opening the database, then the hooks and screens;
 * the destructor takes these back. The hooks turn message boxes, the program's end and report
 * requests into lists that a test reads afterwards. Settle() stands between an action on a screen
 * and the check of its result, because searches, queued events and deferred deletes finish late.
 * The remaining functions run other processes and read the files they leave.
 */
#include "common/TestSupport.h"

#include "base/db/Drivers.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/db/Sql.h"
#include "base/app/Settings.h"
#include "session/MainMod.h"
#include "base/search/SearchThread.h"
#include "session/mdiMain.h"
#include "session/frmProfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>

namespace {
// Tells TestEnv::current() whether the global column exists, because QtTest ends the program when
// a column that was not added is fetched.
bool backendRows = false;

QString serverHost()
{
    // A host that begins with a slash is taken by the PostgreSQL client library as the folder of a
    // Unix socket, not as a network name.
    return qEnvironmentVariable("VANTORA_TEST_PG_HOST", QStringLiteral("/var/run/postgresql"));
}
int serverPort()
{
    return qEnvironmentVariable("VANTORA_TEST_PG_PORT", QStringLiteral("5432")).toInt();
}

// Creates this program's own database on the server, once.
void createServerDatabase()
{
    // Lasts as long as the process: the first server environment creates the database, and later
    // ones only empty it.
    static bool done = false;
    if (done)
        return;
    const QString own = TestServerDatabase();
    {
        // The inner block makes the connection object and its query go out of scope before
        // removeDatabase(); Qt complains of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(PostgresDriverName, QStringLiteral("TestServerCreate"));
        db.setHostName(serverHost());
        db.setPort(serverPort());
        // CREATE DATABASE has to be sent from a database that already exists, so this connects to
        // the one named by VANTORA_TEST_PG.
        db.setDatabaseName(qEnvironmentVariable("VANTORA_TEST_PG"));
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        {
            QSqlQuery q(db);
            // PostgreSQL has no "IF NOT EXISTS" for databases, hence the lookup. It compares the
            // exact text, so the name must already be in the case the server keeps.
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(own);
            if (!q.exec())
                qFatal("cannot read the server's databases: %s", qPrintable(q.lastError().text()));
            // The second statement runs only when the lookup gave no row, so a database left by an
            // earlier run is used again. A name cannot be a bound value, so it is escaped as an
            // identifier instead.
            if (!q.next() && !q.exec(QStringLiteral("CREATE DATABASE %1")
                                         .arg(db.driver()->escapeIdentifier(own, QSqlDriver::TableName))))
                qFatal("cannot create %s: %s", qPrintable(own), qPrintable(q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("TestServerCreate"));
    done = true;
}

// Empties the server's test database.
void emptyServerDatabase()
{
    {
        // Dropping the schema with CASCADE also takes the functions that serverTrigger() made. The
        // first statement silences the notices PostgreSQL would print about dependent objects.
        QSqlDatabase db = QSqlDatabase::addDatabase(PostgresDriverName, QStringLiteral("TestServerReset"));
        // Reads back what the TestEnv constructor has just stored, so those settings must be in
        // place before this is called.
        db.setHostName(Setting(SettingKey::DatabaseHost).toString());
        db.setPort(Setting(SettingKey::DatabasePort).toInt());
        db.setDatabaseName(Setting(SettingKey::DatabaseName).toString());
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        // Whatever an earlier test left there goes with its tables.
        for (const char *stmt :
             {"SET client_min_messages TO WARNING", "DROP SCHEMA public CASCADE", "CREATE SCHEMA public"})
            if (QSqlQuery q(db); !q.exec(QLatin1String(stmt)))
                qFatal("cannot empty the test database: %s", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("TestServerReset"));
}
} // namespace

// With VANTORA_TEST_PG set to "Main" and a program file tst_company, the name is
// "main_tst_company". The program's name keeps two test programs from emptying each other's
// database.
QString TestServerDatabase()
{
    // Lower case: the server folds unquoted names.
    return (qEnvironmentVariable("VANTORA_TEST_PG") + QLatin1Char('_') +
            QFileInfo(QCoreApplication::applicationFilePath()).baseName())
        .toLower();
}

void AddBackendRows()
{
    backendRows = true;
    QTest::addColumn<TestEnv::Backend>("backend");
    QTest::newRow("SQLite") << TestEnv::Backend::SQLite;
    // A variable that is set but empty counts as no server.
    if (!qEnvironmentVariableIsEmpty("VANTORA_TEST_PG"))
        QTest::newRow("PostgreSQL") << TestEnv::Backend::Server;
    else
        std::puts("No PostgreSQL test server (VANTORA_TEST_PG): the tests run on SQLite only.");
}

TestEnv::Backend TestEnv::current()
{
    // The global row is there from a test function's data function to its
    // cleanup(), not in initTestCase() or cleanupTestCase().
    const char *function = QTest::currentTestFunction();
    // qstrcmp() gives 0 for equal texts, so the negated calls are true when the name matches. The
    // function name is null when no test function is running.
    if (!backendRows || !function || !qstrcmp(function, "initTestCase") || !qstrcmp(function, "cleanupTestCase"))
        return Backend::SQLite;
    // The macro declares the local variable that the next line returns.
    QFETCH_GLOBAL(TestEnv::Backend, backend);
    return backend;
}

// The settings must be stored before CreateDatabase() and OpenDatabase(), and the folder before
// the settings, since they are kept in it.
TestEnv::TestEnv(Backend backend)
{
    QVERIFY2(dir.isValid(), "no temporary folder");
    SetAppFolder(dir.path());
    // The machine's team-wide vantora.ini plays no part in a test.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("xdg"))));
    SetSetting(SettingKey::ScrambleKey, TestScrambleKey);
    if (backend == Backend::Server) {
        SetSetting(SettingKey::DatabaseDriver, PostgresDriverName);
        // AddBackendRows() gives no server row without the variable, so this stops a test that
        // asks for the server by itself. Ending the whole program is meant: no later check would
        // tell anything.
        if (qEnvironmentVariableIsEmpty("VANTORA_TEST_PG"))
            qFatal("a server test without a test server (VANTORA_TEST_PG)");
        createServerDatabase();
        SetSetting(SettingKey::DatabaseHost, serverHost());
        SetSetting(SettingKey::DatabasePort, serverPort());
        SetSetting(SettingKey::DatabaseName, TestServerDatabase());
        emptyServerDatabase();
    }
    SqlStatus s = CreateDatabase(QStringLiteral("admin"));
    if (!s)
        qFatal("cannot create the test database: %s", qPrintable(s.error));
    s = OpenDatabase();
    if (!s)
        qFatal("cannot open the test database: %s", qPrintable(s.error));
    // The session is shared by the whole process, so what the previous test left in it is cleared.
    Session() = SessionContext{};
    // The message is recorded before the answer is chosen. With no scripted answer left, a box
    // with just an Ok button gets Ok and any other box gets Yes, so a test that wants No or Cancel
    // must script it.
    SetMessageResponder([this](const ShownMessage &m) {
        messages.append(m);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    });
    // The code is noted and the program goes on, so statements after an EndProgram call still run
    // in a test.
    SetEndProgramHook([this](int code) { ended.append(code); });
    SetReportHook([this](const ReportRequest &r) { reports.append(r); });
    InstallDesktopConventions();
    RegisterScreens();
    WireSessionFlow();
}

// The windows go first, while the responder and the database are still there, because closing a
// screen may ask a question or run a query.
TestEnv::~TestEnv()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    // Carries out the deletes that closing has queued, so the list taken next holds just the
    // windows that are left.
    Settle();
    // Only the windows nothing owns: a combo box's popup is a window of its
    // own, and deleting it apart from its box leaves the box pointing at it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            w->deleteLater();
    Settle();
    // The three hooks hold this object's address and must be gone before it is.
    SetMessageResponder({});
    SetEndProgramHook({});
    SetReportHook({});
    // The constructor does not set the clock, the random source or the hasher; a test that
    // replaced one need not put it back itself.
    SetClock(std::nullopt);
    SetRandomSource({});
    SetPasswordHasher({});
    CloseDatabase();
    QSqlDatabase::removeDatabase(DbConnectionName);
    Session() = SessionContext{};
}

// Comparing the whole list checks the order too, and fails on a message nobody expected.
QStringList TestEnv::texts() const
{
    QStringList out;
    for (const ShownMessage &m : messages)
        out << m.text;
    return out;
}

// The password is stored through the same HashPassword() the program offers. State 1 marks a user
// as signed in, and signing out sets it to 0.
void TestEnv::addUser(const QString &name, const QString &password, const QString &level, bool signedIn)
{
    exec(QStringLiteral("INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES (?, ?, ?, ?)"),
         {name, HashPassword(password), level, signedIn ? 1 : 0});
}

// Gives nullptr when the name is not in the list or the login is refused. The login screen then
// stays open until the environment closes it.
QWidget *TestEnv::login(const QString &name, const QString &password)
{
    auto *login = new frmProfile();
    login->show();
    auto items = Ctl<QListWidget>(login, "List1")->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return nullptr;
    Ctl<QListWidget>(login, "List1")->setCurrentItem(items.first());
    items.first()->setSelected(true);
    Ctl<QLineEdit>(login, "txtPassword")->setText(password);
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    return MainWindow();
}

// The binds fill the question marks by position. A failed query gives a warning and an empty list,
// not a failed test, so the caller's own check has to notice it.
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

// With no row the result is an invalid QVariant, which reads as 0 or as empty text.
QVariant TestEnv::value(const QString &sql, const QVariantList &binds)
{
    const auto r = rows(sql, binds);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

namespace {
// A trigger that refuses a statement, in SQLite's form: "CREATE TRIGGER name
// BEFORE INSERT ON table BEGIN SELECT RAISE(ABORT, 'message'); END".
const QRegularExpression refusingTrigger(QStringLiteral(
    R"(^CREATE TRIGGER (\w+) (BEFORE|AFTER) (INSERT|UPDATE|DELETE) ON (\w+) BEGIN SELECT RAISE\(ABORT, '([^']*)'\); END$)"));

// The server's form of a refusing trigger: a function that raises the same
// message, called for each row.
QString serverTrigger(const QRegularExpressionMatch &m)
{
    // For "CREATE TRIGGER f BEFORE INSERT ON sales ... 'injected'" the function is refuse_f and
    // the trigger keeps the name f. The groups are name, time, statement, table and message, in
    // that order.
    const QString function = QStringLiteral("refuse_") + m.captured(1);
    return QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; "
                          "END $$; CREATE TRIGGER %3 %4 %5 ON %6 FOR EACH ROW EXECUTE FUNCTION %1()")
        .arg(function, m.captured(5), m.captured(1), m.captured(2), m.captured(3), m.captured(4));
}
} // namespace

void TestEnv::exec(const QString &sql, const QVariantList &binds)
{
    // The calling tests write a fault once, for both backends. The server's form begins with
    // CREATE FUNCTION, so the inner call does not match again and the recursion ends there.
    if (const auto m = refusingTrigger.match(sql); m.hasMatch() && OnServer()) {
        exec(serverTrigger(m));
        return;
    }
    QSqlQuery q(DbConnection());
    // The server prepares no statement that changes tables (DROP, ALTER ...).
    bool ok = false;
    // The text from serverTrigger() holds two statements, which a prepared statement cannot, so it
    // too depends on this direct path.
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        qWarning("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void Settle()
{
    // The searches' rows come from their own thread.
    WaitForSearches();
    // Handling one event may queue another, or another delete, hence several rounds. Deferred
    // deletes are sent by name because processEvents() alone leaves those queued at this level of
    // the event loop.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QStringList MenuKeyClashes(QWidget *screen)
{
    auto *main = qobject_cast<QMainWindow *>(screen->window());
    // A screen that is itself a main window, or lies in a window without a menu bar, has no menu
    // to clash with.
    if (!main || main == screen || !main->menuBar())
        return {};
    // Two ampersands stand for a printed one and are skipped together: in "R&&D &Save" the search
    // resumes at D and returns S. The letter is made upper case so that "&save" and "&Save"
    // compare equal; a null QChar means no key.
    auto accessKey = [](const QString &text) {
        for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
             at = text.indexOf(QLatin1Char('&'), at + 2))
            if (text.at(at + 1) != QLatin1Char('&'))
                return text.at(at + 1).toUpper();
        return QChar();
    };
    QSet<QChar> menuKeys;
    for (QAction *menu : main->menuBar()->actions())
        if (const QChar key = accessKey(menu->text()); !key.isNull())
            menuKeys << key;
    QStringList clashes;
    auto check = [&](const QString &text) {
        if (const QChar key = accessKey(text); !key.isNull() && menuKeys.contains(key))
            clashes << QStringLiteral("%1 (%2)").arg(text, key);
    };
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>())
        if (button->isVisible())
            check(button->text());
    // A label's access key works only through its buddy, so a label without one cannot clash.
    for (QLabel *label : screen->findChildren<QLabel *>())
        if (label->isVisible() && label->buddy())
            check(label->text());
    return clashes;
}

// inherits() also accepts a base class, so the name of a base finds a window of a derived class.
QWidget *FindWindow(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}

std::unique_ptr<QProcess> StartSignedInCopy(const QString &program, const TestEnv &env, const QString &name,
                                            const QString &password, QString *why)
{
    auto copy = std::make_unique<QProcess>();
    // Joins the error output to the standard output, so that *why also carries what the copy
    // printed as errors.
    copy->setProcessChannelMode(QProcess::MergedChannels);
    copy->start(program, {env.folder(), name, password});
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    // Waiting ends at the marker, when the copy exits, or after 30 seconds. The output is gathered
    // in one buffer because the marker may arrive split over two reads.
    while (!said.contains("SIGNED IN\n") && copy->state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        copy->waitForReadyRead(200);
        said += copy->readAll();
    }
    if (!said.contains("SIGNED IN\n")) {
        *why = QStringLiteral("the second copy did not sign in: ") + QString::fromLocal8Bit(said);
        copy->kill();
        copy->waitForFinished();
        return nullptr;
    }
    // The caller owns the copy; destroying a QProcess that still runs kills it.
    return copy;
}

void CheckLoginOverKilledCopy(const QString &program, TestEnv &env)
{
    const QString name = QStringLiteral("ENC");
    env.addUser(name, QStringLiteral("pw"), QStringLiteral("ENCODER"));
    QString why;
    std::unique_ptr<QProcess> copy = StartSignedInCopy(program, env, name, QStringLiteral("pw"), &why);
    QVERIFY2(copy, qPrintable(why));
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = ?"), {name}).toInt(), 1);
    // The database is new and the copy is the first to sign in, so the log holds one row and needs
    // no condition.
    const QString deadKey = env.value(QStringLiteral("SELECT %1 FROM log").arg(Col(QStringLiteral("Key")))).toString();

    auto *login = new frmProfile();
    login->show();
    Ctl<QListWidget>(login, "List1")
        ->setCurrentItem(Ctl<QListWidget>(login, "List1")->findItems(name, Qt::MatchExactly).value(0));
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("pw"));
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    QCOMPARE(env.texts(), QStringList{QStringLiteral(
                              "The username is currently on use. Only one access is assigned to this username.")});
    QVERIFY(!MainWindow());

    copy->kill(); // SIGKILL: the copy closes nothing
    QVERIFY(copy->waitForFinished());
    // An empty file path means the database is on the server.
    if (DatabaseFilePath().isEmpty()) {
        // The server ends the dead connection's backend, and its locks, as
        // soon as it reads the end of the connection.
        QElapsedTimer clock;
        clock.start();
        // Asks again every 50 milliseconds for at most 10 seconds; after that the checks below
        // decide.
        while (env.value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'")).toInt() > 0 &&
               clock.elapsed() < 10000)
            QTest::qWait(50);
    }
    // The killed copy could not reset its State, so the row still says signed in and the next
    // login has to succeed in spite of it.
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = ?"), {name}).toInt(), 1);
    Ctl<QPushButton>(login, "cmdOk")->click();
    Settle();
    // Still the one refusal from before: the second click brought no message.
    QCOMPARE(env.messages.size(), 1);
    QVERIFY(MainWindow());
    QCOMPARE(Session().CurrentUser, name);
    QVERIFY(Session().LogKey != deadKey);
    // Closing the main window signs the user out, which the filled logout and State 0 below
    // confirm.
    MainWindow()->close();
    Settle();
    // An empty logout sorts before a filled one, so row 0 is the dead session and row 1 the one
    // just closed.
    const auto rows = env.rows(QStringLiteral("SELECT %1, logout FROM log WHERE %2 = ? ORDER BY logout")
                                   .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("User"))),
                               {name});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(0).toString(), deadKey);
    QCOMPARE(rows.at(0).value(1).toString(), QString());
    QVERIFY(!rows.at(1).value(1).toString().isEmpty());
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = ?"), {name}).toInt(), 0);
}

// Pointers to members let a test loop over the flags and set each on Session() with ".*", while
// the name labels its data row.
const QList<QPair<QString, bool SessionContext::*>> &SessionFlags()
{
    static const QList<QPair<QString, bool SessionContext::*>> flags{
        {"FromCompanyList", &SessionContext::FromCompanyList},
        {"FromSalesList", &SessionContext::FromSalesList},
        {"FromClients", &SessionContext::FromClients},
        {"FromContactSearch", &SessionContext::FromContactSearch},
        {"FromCompanySearch", &SessionContext::FromCompanySearch},
        {"FromBusinessSearch", &SessionContext::FromBusinessSearch},
        {"FromProspects", &SessionContext::FromProspects}};
    return flags;
}

XlsxSheet ReadXlsxSheet(const QString &path, int sheet)
{
    XlsxSheet out;
    QProcess unzip;
    // The -p option writes the sheet's XML to standard output, so nothing is unpacked to disk.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path,
                                          QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0) {
        out.error = QStringLiteral("unzip: %1").arg(QString::fromLocal8Bit(unzip.readAllStandardError()));
        return out;
    }
    // Cells are placed by their reference (B2), so that an empty cell
    // left out keeps the next cell in its column.
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    int column = 0;
    QString text;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            out.rows.append(QStringList());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            // Reads the letters as a number in base 26 and then counts from 0: B2 gives 2 and so
            // column 1, AA10 gives 1 * 26 + 1 = 27 and so column 26.
            column = 0;
            for (QChar ch : ref) {
                if (!ch.isLetter())
                    break;
                column = column * 26 + (ch.unicode() - 'A' + 1);
            }
            --column;
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            if (!type.isEmpty() && type != QLatin1String("inlineStr") && type != QLatin1String("s"))
                out.untyped << ref;
            // A cell with neither a type nor a style is reported; one with a style alone may be an
            // empty cell and is let through.
            if (type.isEmpty() && xml.attributes().value(QLatin1String("s")).isEmpty())
                out.untyped << ref;
            inCell = true;
            text.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v") && inCell) {
            // A value outside a text: a number or a formula's result.
            out.untyped << QStringLiteral("value in cell %1").arg(column);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inCell) {
            // A cell's text can be split over several t elements, so the parts are joined.
            text += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            // A character the XML cannot keep is written as _xHHHH_.
            static const QRegularExpression code(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
            // "a_x000D_b" becomes "a", a carriage return and "b": the match covers positions 1 to
            // 7, and the copy resumes at 8.
            QString decoded;
            qsizetype at = 0;
            for (auto it = code.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                decoded += text.mid(at, m.capturedStart() - at) + QChar(m.captured(1).toUShort(nullptr, 16));
                at = m.capturedEnd();
            }
            text = decoded + text.mid(at);
            QStringList &row = out.rows.last();
            // Fills the gap left by absent cells: with A in the row and C next, the row has 1
            // entry and column is 2, so one empty text goes in first.
            while (row.size() < column)
                row << QString();
            row << text;
            inCell = false;
        }
    }
    if (xml.hasError())
        out.error = xml.errorString();
    return out;
}

QByteArray ReadFileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString &name, const QByteArray &data)
{
    QFile f(name);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(name));
    QCOMPARE(f.write(data), data.size());
}

ProgramRun RunProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most two minutes for the end, then reads both outputs whole from the process's
    // buffers.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
