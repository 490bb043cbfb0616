#include "common/TestSupport.h"

#include "base/db/AddedTables.h"
#include "base/db/FunctionMod.h"
#include "base/app/Settings.h"

#include <QDir>
#include <QFile>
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

QTEST_MAIN(tst_startcheck)
#include "tst_startcheck.moc"
