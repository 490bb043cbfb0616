#include "common/TestSupport.h"

#include "base/db/AddedTables.h"
#include "base/db/FunctionMod.h"
#include "base/app/Settings.h"
#include "base/session/SessionContext.h"
#include "core/Screens.h"
#include "session/MainMod.h"
#include "session/frmProfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

// The checks at opening: a file that is no database, cannot be written or
// lacks a table or a column (a server's database too) ends the program with
// a message naming the database and the cause, and leaves it as it was.
class tst_startcheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void refused_data();
    void refused();
    void extrasAllowed();
    void checkedFirst_restBeforeSignIn();
    void loginBeforeOpening_waitsThenSignsIn();
    void namesAfterPaint_keyboardAsBefore();
    void openingFailsAfterPaint_data();
    void openingFailsAfterPaint();
};

namespace {

struct Snapshot {
    QStringList entries;
    QByteArray bytes;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const QString &folder)
{
    Snapshot s;
    s.entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QFile f(DatabaseFilePath());
    if (f.open(QIODevice::ReadOnly))
        s.bytes = f.readAll();
    return s;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray randomBytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return out;
}

// Holds the start's opening of the database on its thread until released
// (at the latest when the test ends).
class HeldOpening
{
public:
    HeldOpening()
    {
        SetDatabaseOpeningHook([this] { m_gate.acquire(); });
    }
    ~HeldOpening()
    {
        release();
        WaitForDatabaseOpening();
        SetDatabaseOpeningHook({});
    }
    void release()
    {
        if (!m_released)
            m_gate.release();
        m_released = true;
    }

private:
    QSemaphore m_gate;
    bool m_released = false;
};

// The first login window of a start whose opening is held (by a
// HeldOpening), painted; nullptr when it never showed.
frmProfile *paintedHeldLogin()
{
    CloseDatabase();
    BeginDatabaseOpening(/*held=*/true);
    auto *login = static_cast<frmProfile *>(ShowLoginWhileOpening());
    return QTest::qWaitForWindowExposed(login) ? login : nullptr;
}

} // namespace

void tst_startcheck::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("random bytes") << "random"
                                  << "is not a database.";
    QTest::newRow("empty file") << "empty"
                                << "is not a database: it is empty.";
    QTest::newRow("header, then random bytes") << "header"
                                               << "is not a database.";
    QTest::newRow("a folder of the name") << "folder"
                                          << "is a folder, not a database file.";
    QTest::newRow("read-only file") << "read-only file"
                                    << "cannot be written: Permission denied";
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "cannot be written: its folder";
    QTest::newRow("a table missing") << "DROP TABLE UserAccess"
                                     << "lacks table UserAccess.";
    // (A column that the triggers of the company keys read cannot be dropped.)
    QTest::newRow("a column missing") << "ALTER TABLE COMPANY DROP COLUMN CFAX"
                                      << "lacks column CFAX in COMPANY.";
    QTest::newRow("columns all wrong") << "DROP TABLE sysusers; CREATE TABLE sysusers (Name TEXT, Pass TEXT)"
                                       << "lacks column UserName in sysusers.";
}

void tst_startcheck::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    const bool tables = kind.startsWith(QLatin1String("DROP")) || kind.startsWith(QLatin1String("ALTER"));
    if (!tables)
        SQLITE_ONLY("the file's bytes and modes");
    TestEnv env;
    // The database by its name: the file, or the server's database.
    const QString db = OnServer() ? TestServerDatabase() : DatabaseFilePath();
    if (tables)
        for (const QString &stmt : kind.split(QLatin1String("; ")))
            QVERIFY(QSqlQuery(DbConnection()).exec(stmt));
    CloseDatabase();
    if (kind == QLatin1String("random"))
        writeFile(db, randomBytes(8192));
    else if (kind == QLatin1String("empty"))
        writeFile(db, QByteArray());
    else if (kind == QLatin1String("header"))
        writeFile(db, QByteArray("SQLite format 3\0", 16) + randomBytes(8192));
    else if (kind == QLatin1String("folder")) {
        QVERIFY(QFile::remove(db));
        QVERIFY(QDir().mkdir(db));
    } else if (kind == QLatin1String("read-only file"))
        QVERIFY(QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadUser));
    else if (kind == QLatin1String("read-only folder"))
        QVERIFY(
            QFile::setPermissions(env.folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
    const Snapshot before = snapshot(env.folder());

    // The program itself, with the system's permission checks even for root
    // (on the server, where no file is read, as this test runs).
    const bool server = OnServer();
    if (!server && ::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
        QSKIP("root cannot give up its right to write any file here");
    QProcess p;
    p.setProgram(QStringLiteral(VANTORA_EXE));
    p.setArguments({QStringLiteral("--app-dir"), env.folder(), QStringLiteral("--print-report"),
                    QStringLiteral("company.rpt"), QStringLiteral("--pdf"),
                    QDir::temp().filePath(QStringLiteral("vantora-startcheck.pdf"))});
    p.setChildProcessModifier([server] {
        if (!server && ::geteuid() == 0) {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
    });
    p.start();
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QFile::setPermissions(env.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(db) && err.contains(cause), qPrintable(err));
    // No journal left beside it, not a byte changed.
    QCOMPARE(snapshot(env.folder()).entries, before.entries);
    QVERIFY(snapshot(env.folder()) == before);

    // The same reason reaches the start-up's message.
    if (!kind.startsWith(QLatin1String("read-only"))) {
        const SqlStatus s = OpenDatabase();
        QVERIFY(!s);
        QVERIFY2(s.error.contains(db) && s.error.contains(cause), qPrintable(s.error));
        QVERIFY(snapshot(env.folder()) == before);
    }
}

void tst_startcheck::extrasAllowed()
{
    // Tables, columns, indexes and views beyond the program's own are no fault,
    // nor are names in another letter case.
    TestEnv env;
    QStringList extras{"CREATE TABLE notes (id TEXT, body TEXT)", "CREATE INDEX sales_SC ON sales (SC)",
                       "ALTER TABLE COMPANY ADD COLUMN CREGION TEXT", "CREATE VIEW clients AS SELECT * FROM COMPANY"};
    // A name in another case and a virtual table exist in a database file
    // only (the server folds unquoted names to lower case).
    if (!OnServer())
        extras << "ALTER TABLE log RENAME COLUMN module TO MODULE"
               << "CREATE VIRTUAL TABLE company_text USING fts5(CNAME, PNAME)";
    for (const QString &stmt : extras)
        QVERIFY2(QSqlQuery(DbConnection()).exec(stmt), qPrintable(stmt));
    CloseDatabase();
    const SqlStatus s = OpenDatabase();
    QVERIFY2(s, qPrintable(s.error));
}

void tst_startcheck::checkedFirst_restBeforeSignIn()
{
    // The start opens and checks the database before its login window
    // shows; what an older database lacks (a table added since) is added
    // after the window painted, and a sign-in never comes before it.
    TestEnv env;
    env.exec(QStringLiteral("DROP TABLE ACTIVITIES"));
    CloseDatabase();
    const SqlStatus s = OpenCheckedDatabase();
    QVERIFY2(s, qPrintable(s.error));
    QCOMPARE(MissingTables(DbConnection()), QStringList{QStringLiteral("ACTIVITIES")});
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QCOMPARE(MissingTables(DbConnection()), QStringList());
}

void tst_startcheck::loginBeforeOpening_waitsThenSignsIn()
{
    // The login window is painted while the database still opens, with a
    // busy cursor and no names; a login pressed then waits for the opening
    // and signs in after it.
    TestEnv env;
    HeldOpening held;
    frmProfile *login = paintedHeldLogin();
    QVERIFY(login);
    Settle();
    auto *list = Ctl<QListWidget>(login, "List1");
    QCOMPARE(list->count(), 0);
    QCOMPARE(login->cursor().shape(), Qt::BusyCursor);
    QVERIFY(DatabaseOpeningUnderWay());

    // The name as if chosen already, and the password typed.
    list->addItem(QStringLiteral("ADMINISTRATOR"));
    list->setCurrentRow(0);
    Ctl<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("admin"));
    bool busyWhileWaiting = false;
    QTimer::singleShot(50, [&] {
        busyWhileWaiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        QVERIFY(DatabaseOpeningUnderWay());
        held.release();
    });
    Ctl<QPushButton>(login, "cmdOk")->click();
    QVERIFY(busyWhileWaiting);
    QVERIFY(!DatabaseOpeningUnderWay());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(env.messages.isEmpty(), qPrintable(env.texts().join(QLatin1Char('\n'))));
    QCOMPARE(Session().CurrentUser, QStringLiteral("ADMINISTRATOR"));
    QVERIFY(MainWindow());
    QCOMPARE(MainWindow()->windowTitle(), QStringLiteral("Vantora - Administrator"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM log")).toInt(), 1);
}

void tst_startcheck::namesAfterPaint_keyboardAsBefore()
{
    // The names come after the window has painted and its list has the
    // focus: Return chooses the first name, as when they were there before
    // the window was shown, and the password follows.
    TestEnv env;
    HeldOpening held;
    frmProfile *login = paintedHeldLogin();
    QVERIFY(login);
    auto *list = Ctl<QListWidget>(login, "List1");
    list->setFocus();
    held.release();
    QVERIFY(WaitForDatabaseOpening());
    Settle();
    QVERIFY(list->count() > 0);
    QVERIFY(list->selectedItems().isEmpty());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("ADMINISTRATOR"));
    auto *password = Ctl<QLineEdit>(login, "txtPassword");
    QVERIFY(password->isVisible());
    QTest::keyClicks(password, QStringLiteral("admin"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(Session().CurrentUser, QStringLiteral("ADMINISTRATOR"));
}

void tst_startcheck::openingFailsAfterPaint_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a table missing") << "DROP TABLE UserAccess";
    QTest::newRow("unreachable") << "unreachable";
}

void tst_startcheck::openingFailsAfterPaint()
{
    // An opening that fails once the login window has painted says why, as
    // a start always did, ends the program with exit code 1 and never lists
    // a user to sign in.
    QFETCH(QString, fault);
    TestEnv env;
    if (fault == QLatin1String("unreachable")) {
        // No server answers on the port; a file that is not a database.
        if (OnServer())
            SetSetting(SettingKey::DatabasePort, 1);
        CloseDatabase();
        if (!OnServer())
            writeFile(DatabaseFilePath(), randomBytes(8192));
    } else {
        env.exec(fault);
        CloseDatabase();
    }
    const SqlStatus expected = OpenCheckedDatabase();
    QVERIFY(!expected);

    HeldOpening held;
    BeginDatabaseOpening(/*held=*/true);
    auto *login = static_cast<frmProfile *>(ShowLoginWhileOpening());
    QVERIFY(QTest::qWaitForWindowExposed(login));
    Settle();
    QVERIFY(env.messages.isEmpty());
    held.release();
    QTRY_COMPARE(env.ended, QList<int>{1});
    QCOMPARE(env.texts(), QStringList{expected.error});
    QCOMPARE(env.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(env.messages.last().title, AppTitle);
    QCOMPARE(Ctl<QListWidget>(login, "List1")->count(), 0);
    QVERIFY(!Ctl<QPushButton>(login, "cmdOk")->isEnabled());
    QCOMPARE(login->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(Session().CurrentUser.isEmpty());
    QVERIFY(!MainWindow() || !MainWindow()->isVisible());
}

QTEST_MAIN(tst_startcheck)
#include "tst_startcheck.moc"
