/*
 * Runs the backup and About windows through a signed-in main window and checks what they show,
 * write and leave behind. The backup tests set a fixed clock where the file name matters, open the
 * window from the menu, press its buttons, then compare the messages, the backup folder and the
 * database that is in use again afterwards. Helpers read database files through connections of
 * their own, so the shared connection, which the backup window closes for a file database, is not
 * disturbed. The same program can also run as a second process that keeps writing to the database
 * while a backup is made.
 */
#include "common/TestSupport.h"

#include "base/db/Drivers.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "base/db/BackupCopy.h"
#include "maintenance/frmAbout.h"
#include "maintenance/frmBackup.h"
#include "session/mdiMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Five minutes past midnight, the hour where a 12-hour name differs most from the clock: 00:05:09
// is written 120509AM, after month, day and two-digit year 030304.
const QDateTime kEarly(QDate(2004, 3, 3), QTime(0, 5, 9));
const QString kEarlyName = QStringLiteral("030304120509AM.mdb");

// Gives null when the login does not end in the main window, so callers that check the result stop
// there.
mdiMain *signIn(TestEnv &env)
{
    return qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
}

// Asks for the backup folder at each call, so the result follows a folder chosen or set during a
// test.
QString backupPath(const QString &name)
{
    return QDir(BackupFolder()).filePath(name);
}

// What Begin says when it has written the backup of that name.
QString completed(const QString &name)
{
    return QStringLiteral("Back-up Complete!\n\nThe database was copied to %1.").arg(backupPath(name));
}

// The main database answers again through the shared connection.
bool databaseUsable(TestEnv &env)
{
    // An open connection alone is not enough: the query must also reach a real database with at
    // least one user in it.
    return DbConnection().isOpen() && env.value(QStringLiteral("SELECT COUNT(*) FROM sysusers")).toInt() >= 1;
}

// Opens the backup window from the menu of a signed-in session.
frmBackup *openBackup(mdiMain *main)
{
    // The trigger comes before the search, so the result is null if the menu action opened no
    // backup window.
    Ctl<QAction>(main, "mnuBackup")->trigger();
    Settle();
    return FindScreen<frmBackup>();
}

// Hidden entries are listed too, so a leftover temporary or side file shows up in the comparisons,
// whatever its name.
QStringList folderEntries()
{
    return QDir(BackupFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A file that cannot be opened gives the same empty array as an empty file; callers that must tell
// them apart check for the file separately.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tables of a backup file and their row counts, read apart from the
// shared connection.
QMap<QString, int> tablesOf(const QString &path)
{
    // A table that cannot be read gets no entry, rather than a count of 0. The size of the map
    // therefore tells how many of the five tables are there.
    QMap<QString, int> out;
    {
        // The connection has a name of its own and lives in an inner block. Qt wants every
        // QSqlDatabase and QSqlQuery that uses a connection gone before removeDatabase, or it
        // warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("TestBackupRead"));
        db.setDatabaseName(path);
        if (db.open()) {
            for (const char *t : {"COMPANY", "sales", "sysusers", "UserAccess", "log"}) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))) && q.next())
                    out.insert(QLatin1String(t), q.value(0).toInt());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("TestBackupRead"));
    return out;
}

// Every row of every table of a database file, in the order of the rows.
QString contentOf(const QString &path)
{
    // Stays empty if the file cannot be opened, so two unreadable files would compare equal. A
    // caller comparing two results needs one more check that there is real content.
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("TestBackupContent"));
        // Opened for writing, so that closing removes the engine's side files.
        db.setDatabaseName(path);
        if (db.open()) {
            for (const char *t : {"COMPANY", "sales", "sysusers", "UserAccess", "log"}) {
                QSqlQuery q(db);
                // The table name is written before its query runs, so a table that is missing or
                // empty still leaves a line such as "sales:" and later rows cannot be taken for
                // those of another table.
                out += QLatin1String(t) + QLatin1Char(':');
                // The rowid is part of each row and sets the order, so the same rows stored under
                // other rowids count as a difference.
                if (q.exec(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QLatin1String(t))))
                    while (q.next())
                        for (int i = 0; i < q.record().count(); ++i)
                            out += q.value(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("TestBackupContent"));
    return out;
}

// Another running copy of the program: saves batches of companies, each with
// its sales row, one transaction a batch, until it is killed. Says "ready"
// once the first batch is in.
constexpr int kBatch = 20;
// Returns only when the database cannot be opened; otherwise it loops until the process is killed.
// Each round writes kBatch companies and kBatch sales rows in one transaction, so a reader that
// sees a consistent state finds a multiple of 20 of both.
int writeLoop(const QString &path)
{
    int argc = 1;
    char name[] = "writer";
    char *argv[] = {name, nullptr};
    // Runs before the test program has an application object, and the SQL drivers are plugins that
    // need one, so it makes its own.
    QCoreApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("Writer"));
    db.setDatabaseName(path);
    // Waits up to 5000 ms for a lock held by another connection, instead of failing at once when
    // the backup and the writer meet.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return 1;
    // Makes each company row large: 20 rows of 1500 characters are about 30,000 characters a
    // batch, so the file really changes while it is being copied.
    const QString notes(1500, QLatin1Char('N'));
    for (int n = 0;; ++n) {
        db.transaction();
        QSqlQuery company(db), sale(db);
        company.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CSCN) VALUES (?, 'WRITER', ?)"));
        sale.prepare(QStringLiteral("INSERT INTO sales (ID, CNAME) VALUES (?, 'WRITER')"));
        for (int i = 0; i < kBatch; ++i) {
            // The round and the position make the ID unique: the first batch runs from W0-0 to
            // W0-19, the second starts at W1-0. The sales row takes the same ID, which is how the
            // test pairs them.
            const QString id = QStringLiteral("W%1-%2").arg(n).arg(i);
            company.addBindValue(id);
            company.addBindValue(notes);
            company.exec();
            sale.addBindValue(id);
            sale.exec();
        }
        // A batch that could not be committed is undone as a whole, so the next round starts with
        // a fresh transaction.
        if (!db.commit())
            db.rollback();
        if (n == 0) {
            std::fputs("ready\n", stdout);
            // Standard output to a pipe is buffered; without the flush the parent would wait for
            // "ready" until its time ran out.
            std::fflush(stdout);
        }
    }
}

} // namespace

// Each test builds its own TestEnv and so starts from its own state. A slot whose name ends in
// _data supplies the rows for the slot of the same name without the ending, and Qt runs that test
// once for each row.
class tst_maintenance : public QObject
{
    Q_OBJECT
public:
    // The test program also runs as the writing copy of the test below.
    static void initMain()
    {
        // QTEST_MAIN calls initMain before it creates the application, so the writing copy leaves
        // through exit here and never runs a test. The variable's value is the path of the
        // database to write to.
        if (qEnvironmentVariableIsSet("VANTORA_TEST_WRITE_LOOP"))
            std::exit(writeLoop(qEnvironmentVariable("VANTORA_TEST_WRITE_LOOP")));
    }

private slots:
    // Qt fills its global data table here; with rows in it, the test functions run once for each
    // of them, on top of their own rows.
    void initTestCase_data() { AddBackendRows(); }
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error instead, which the "disk full" case depends on.
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }
    void backup_namesAndCopy_data();
    void backup_namesAndCopy();
    void backup_includesAnotherCopysChanges();
    void backup_whileAnotherCopyWrites();
    void backup_existingFile_data();
    void backup_existingFile();
    void backup_defaultFolderMadeOnFirstUse();
    void backup_chooseFolder();
    void backup_missingFolderOrDatabase_data();
    void backup_missingFolderOrDatabase();
    void backup_failingDestination_data();
    void backup_failingDestination();
    void backup_unsoundCopy_data();
    void backup_unsoundCopy();
    void backup_closeWithoutCopy_data();
    void backup_closeWithoutCopy();
    void backup_reopenFails();
    void backup_exitWhileOpenSignsOut();
    void about_versionAndKeys();
    void about_sysInfo_data();
    void about_sysInfo();
};

// The rows cover both turns of the 12-hour clock and both halves of the day: 12:00:00 is 120000PM,
// 14:30:15 becomes 023015PM, and 09:59:59 keeps its leading zero as 095959AM.
void tst_maintenance::backup_namesAndCopy_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("name");
    QTest::newRow("after midnight") << kEarly << kEarlyName;
    QTest::newRow("noon") << QDateTime(QDate(2004, 3, 3), QTime(12, 0, 0)) << "030304120000PM.mdb";
    QTest::newRow("afternoon") << QDateTime(QDate(2004, 2, 11), QTime(14, 30, 15)) << "021104023015PM.mdb";
    QTest::newRow("morning") << QDateTime(QDate(2010, 12, 31), QTime(9, 59, 59)) << "123110095959AM.mdb";
}

void tst_maintenance::backup_namesAndCopy()
{
    SQLITE_ONLY("the backup copies the database file");
    QFETCH(QDateTime, moment);
    QFETCH(QString, name);
    TestEnv env;
    // The file name is made from the clock, so it must be set before Begin is pressed.
    SetClock(moment);
    QVERIFY(QDir().mkpath(BackupFolder()));
    mdiMain *main = signIn(env);
    QVERIFY(main);
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Database Backup"));
    // The main window stays usable; the database is out of reach.
    QVERIFY(main->isEnabled());
    QVERIFY(!DbConnection().isOpen());

    Ctl<QPushButton>(w, "cmdbegin")->click();
    Settle();
    QCOMPARE(env.texts(), QStringList{completed(name)});
    QCOMPARE(env.messages.first().icon, MsgIcon::Information);
    QCOMPARE(env.messages.first().title, QStringLiteral("Back-Up Info"));
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(databaseUsable(env));
    // Only the backup is left in the folder, a whole database.
    QCOMPARE(folderEntries(), QStringList{name});
    QCOMPARE(contentOf(backupPath(name)), contentOf(DatabaseFilePath()));
    // Put back in the database's place, it keeps the database's log mode.
    QCOMPARE(fileBytes(backupPath(name)).mid(18, 2), QByteArray("\2\2", 2));
    // Makes the comparison of contents above mean something: two files that could not be read
    // would also have compared equal, as empty strings.
    QVERIFY(contentOf(DatabaseFilePath()).contains(QLatin1String("ADMINISTRATOR")));
    QCOMPARE(QFileInfo(backupPath(name)).permissions(), QFileInfo(DatabaseFilePath()).permissions());
    const QMap<QString, int> tables = tablesOf(backupPath(name));
    // All five tables could be read. The single log row is the one of this session's sign-in.
    QCOMPARE(tables.size(), 5);
    QCOMPARE(tables.value("sysusers"), 1);
    QCOMPARE(tables.value("log"), 1);
    // The tag was written while the connection was still open.
    QCOMPARE(env.value(QStringLiteral("SELECT module FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                       {Session().LogKey})
                 .toString(),
             QStringLiteral("BACKUP"));
}

void tst_maintenance::backup_includesAnotherCopysChanges()
{
    SQLITE_ONLY("the backup copies the database file");
    TestEnv env;
    SetClock(kEarly);
    QVERIFY(QDir().mkpath(BackupFolder()));
    mdiMain *main = signIn(env);
    {
        // Another running copy has just saved a company and is still open:
        // the change may live only in the log beside the database.
        QSqlDatabase other = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("OtherCopy"));
        // A second connection to the same file stands in for the other copy. It stays open until
        // after the backup, because SQLite moves the log into the main file and deletes it when
        // the last connection closes.
        other.setDatabaseName(DatabaseFilePath());
        QVERIFY(other.open());
        QSqlQuery q(other);
        // With automatic checkpoints off, this connection does not move its insert into the main
        // file, so the row stays in the log.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES ('04-0000001', 'SAVED ELSEWHERE')")));
        frmBackup *w = openBackup(main);
        QVERIFY(w);
        // Proves the premise: changes are waiting in the log when Begin is pressed. A copy of the
        // main file alone could then miss the company.
        QVERIFY(QFileInfo(DatabaseFilePath() + QStringLiteral("-wal")).size() > 0);
        Ctl<QPushButton>(w, "cmdbegin")->click();
        Settle();
        QCOMPARE(env.texts(), QStringList{completed(kEarlyName)});
        QCOMPARE(tablesOf(backupPath(kEarlyName)).value("COMPANY"), 1);
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("OtherCopy"));
    QVERIFY(databaseUsable(env));
}

void tst_maintenance::backup_whileAnotherCopyWrites()
{
    SQLITE_ONLY("the backup copies the database file");
    TestEnv env;
    SetClock(kEarly);
    QVERIFY(QDir().mkpath(BackupFolder()));
    {
        // A database large enough that copying it takes a while.
        QSqlDatabase db = DbConnection();
        // One transaction for all the rows; otherwise SQLite would commit, and sync, for each of
        // the 4000 inserts.
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CSCN) VALUES (?, 'EARLIER', ?)"));
        for (int i = 0; i < 4000; ++i) {
            q.addBindValue(QStringLiteral("E%1").arg(i));
            // 4000 rows of 1500 characters give about six million characters of data.
            q.addBindValue(QString(1500, QLatin1Char('E')));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
    }
    mdiMain *main = signIn(env);
    QProcess writer;
    // Starts this same program again; the variable set below turns it into the writer in initMain,
    // before any test would run.
    writer.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTORA_TEST_WRITE_LOOP"), DatabaseFilePath());
    writer.setProcessEnvironment(environment);
    writer.start();
    // The backup may start only once the writer has reported its first batch, so there is at least
    // one batch to look for later.
    QVERIFY(writer.waitForReadyRead(30000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));

    frmBackup *w = openBackup(main);
    QVERIFY(w);
    Ctl<QPushButton>(w, "cmdbegin")->click();
    Settle();
    // Read before the kill, which would end the process in any case. A writer that had already
    // stopped would mean the backup was made without competition.
    const bool wroteThroughout = writer.state() == QProcess::Running;
    // Stopped before the checks begin, so the writer no longer touches the database when
    // databaseUsable looks at it.
    writer.kill();
    writer.waitForFinished();
    QVERIFY(wroteThroughout);
    QCOMPARE(env.texts(), QStringList{completed(kEarlyName)});
    QCOMPARE(folderEntries(), QStringList{kEarlyName});

    // The backup is sound and holds each batch whole: every company of the
    // writer with its sales row, in whole batches.
    int companies = -1, sales = -1, unmatched = -1;
    {
        QSqlDatabase b = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("TestBackupCheck"));
        b.setDatabaseName(backupPath(kEarlyName));
        QVERIFY(b.open());
        QSqlQuery q(b);
        // On a sound file the check returns a single row with "ok"; otherwise it lists the
        // problems found.
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CNAME = 'WRITER'")) && q.next());
        companies = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sales WHERE CNAME = 'WRITER'")) && q.next());
        sales = q.value(0).toInt();
        // Counts companies without a sales row. Equal totals alone would not show that the rows
        // belong together, since a lost sales row of one batch could be hidden by an extra one of
        // another.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY c WHERE CNAME = 'WRITER' AND NOT EXISTS "
                                      "(SELECT 1 FROM sales s WHERE s.ID = c.ID)")) &&
                q.next());
        unmatched = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CNAME = 'EARLIER'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 4000);
        // Ends the running statement, so the connection can be closed without a query still open
        // on it.
        q.finish();
        b.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("TestBackupCheck"));
    // At least the batch reported by "ready" must be there. Any further ones must be whole: 60
    // companies are three batches, while 67 would mean that part of a transaction was copied.
    QVERIFY(companies >= kBatch);
    QCOMPARE(companies % kBatch, 0);
    QCOMPARE(sales, companies);
    QCOMPARE(unmatched, 0);
    QVERIFY(databaseUsable(env));
}

// Only a file with content is asked about; an empty one is replaced without a question, so the
// answer in that row is not used.
void tst_maintenance::backup_existingFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("non-empty, No") << QByteArray("older backup") << MsgResult::No << true << false;
    QTest::newRow("non-empty, Yes") << QByteArray("older backup") << MsgResult::Yes << true << true;
    QTest::newRow("empty") << QByteArray() << MsgResult::Ok << false << true;
}

void tst_maintenance::backup_existingFile()
{
    SQLITE_ONLY("the backup copies the database file");
    QFETCH(QByteArray, content);
    QFETCH(MsgResult, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    TestEnv env;
    SetClock(kEarly);
    QVERIFY(QDir().mkpath(BackupFolder()));
    {
        QFile f(backupPath(kEarlyName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    mdiMain *main = signIn(env);
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    // Given only where a question is expected, so that the answer is not left over for some other
    // message.
    if (asked)
        env.answers = {answer};
    Ctl<QPushButton>(w, "cmdbegin")->click();
    Settle();
    QStringList expected;
    if (asked)
        expected << "Filename already exists!Do you want to overwrite it?";
    if (replaced)
        expected << completed(kEarlyName);
    // The exact list also proves what was not shown: after No there is the question but no
    // completion message, and for an empty file there is the completion message alone.
    QCOMPARE(env.texts(), expected);
    if (asked) {
        QCOMPARE(env.messages.first().icon, MsgIcon::Information);
        QCOMPARE(env.messages.first().buttons, MsgButtons::YesNo);
        QCOMPARE(env.messages.first().title, QStringLiteral("File Info"));
    }
    // After No the old bytes must be untouched. They are no database, so they are compared as
    // plain bytes, whereas a replaced file is compared row by row with the database.
    if (replaced)
        QCOMPARE(contentOf(backupPath(kEarlyName)), contentOf(DatabaseFilePath()));
    else
        QCOMPARE(fileBytes(backupPath(kEarlyName)), content);
    QCOMPARE(folderEntries(), QStringList{kEarlyName});
    // The window closes after No as well, and the database is opened again in each case.
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(databaseUsable(env));
}

// Unlike the other tests, this one does not make the folder first; the backup must create it. The
// folder is "backup" inside the test's own folder.
void tst_maintenance::backup_defaultFolderMadeOnFirstUse()
{
    SQLITE_ONLY("the backup copies the database file");
    TestEnv env;
    SetClock(kEarly);
    const QString folder = QDir(env.folder()).filePath(QStringLiteral("backup"));
    QVERIFY(!QFileInfo::exists(folder));
    mdiMain *main = signIn(env);
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    // The window names the folder it writes to.
    QVERIFY2(Ctl<QLabel>(w, "lblFolder")->text().contains(QDir::toNativeSeparators(folder)),
             qPrintable(Ctl<QLabel>(w, "lblFolder")->text()));
    // Enter begins: Begin, not "Folder...", holds the focus.
    QCOMPARE(w->focusWidget(), Ctl<QPushButton>(w, "cmdbegin"));
    QTest::keyClick(Ctl<QPushButton>(w, "cmdbegin"), Qt::Key_Return);
    Settle();
    QCOMPARE(env.texts(), QStringList{completed(kEarlyName)});
    QVERIFY(QFileInfo(QDir(folder).filePath(kEarlyName)).isFile());
    QVERIFY(databaseUsable(env));
}

void tst_maintenance::backup_chooseFolder()
{
    SQLITE_ONLY("the backup copies the database file");
    TestEnv env;
    SetClock(kEarly);
    const QString chosen = QDir(env.folder()).filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(chosen));
    mdiMain *main = signIn(env);
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    // The answer is set up before the click that opens the dialog.
    AnswerFileDialog(chosen);
    Ctl<QPushButton>(w, "cmdFolder")->click();
    Settle();
    QVERIFY(Ctl<QLabel>(w, "lblFolder")->text().contains(chosen));
    // Both sides are cleaned, so a trailing or doubled slash makes no difference.
    QCOMPARE(QDir::cleanPath(BackupFolder()), QDir::cleanPath(chosen));
    Ctl<QPushButton>(w, "cmdbegin")->click();
    Settle();
    QCOMPARE(env.texts(), QStringList{completed(kEarlyName)});
    QVERIFY(QFileInfo(QDir(chosen).filePath(kEarlyName)).isFile());
    // The choice is kept for the next backup.
    w = openBackup(main);
    // A newly opened window must show the chosen folder again. It is then closed without a backup.
    QVERIFY(w && Ctl<QLabel>(w, "lblFolder")->text().contains(chosen));
    w->close();
    Settle();
    // Reads the settings file itself, to show that the choice was written to disk and is not just
    // held in memory.
    QSettings ini(SettingsFile(), QSettings::IniFormat);
    QCOMPARE(QDir::cleanPath(ini.value(QLatin1String(SettingKey::BackupFolder)).toString()), QDir::cleanPath(chosen));
}

void tst_maintenance::backup_missingFolderOrDatabase_data()
{
    QTest::addColumn<bool>("folderMissing");
    QTest::newRow("chosen folder gone") << true;
    QTest::newRow("database") << false;
}

void tst_maintenance::backup_missingFolderOrDatabase()
{
    SQLITE_ONLY("the backup copies the database file");
    QFETCH(bool, folderMissing);
    TestEnv env;
    SetClock(kEarly);
    // A folder that was chosen must already exist: it is not created, as the default folder is,
    // and the backup reports it as missing.
    if (folderMissing)
        // A disk chosen once and removed since.
        SetSetting(SettingKey::BackupFolder, QDir(env.folder()).filePath(QStringLiteral("removed-disk")));
    else
        QVERIFY(QDir().mkpath(BackupFolder()));
    mdiMain *main = signIn(env);
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    const QString db = DatabaseFilePath();
    const QString aside = db + QStringLiteral(".aside");
    // The file can be moved because the open window has closed its connection to it. Moved after
    // openBackup, it goes missing only when Begin looks for it.
    if (!folderMissing)
        QVERIFY(QFile::rename(db, aside));
    // The database comes back once the message is answered, so the window's
    // close finds it again.
    SetMessageResponder([&](const ShownMessage &m) {
        env.messages.append(m);
        if (!folderMissing && !QFile::exists(db))
            QFile::rename(aside, db);
        return MsgResult::Ok;
    });
    Ctl<QPushButton>(w, "cmdbegin")->click();
    Settle();
    QCOMPARE(env.texts(), QStringList{"Backup Folder or Database does not exist!"});
    QCOMPARE(env.messages.first().icon, MsgIcon::Critical);
    QCOMPARE(env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(!QFile::exists(backupPath(kEarlyName)));
    // The program was not ended: a backup that cannot be made leaves the session running.
    QVERIFY(env.ended.isEmpty());
    QVERIFY(databaseUsable(env));
}

void tst_maintenance::backup_failingDestination_data()
{
    QTest::addColumn<QString>("how");
    // Writing stops part-way, as on a full disk.
    QTest::newRow("disk full") << "full";
    // A folder in which no file can be made, even by root.
    QTest::newRow("write-protected folder") << "protected";
    // The last step, taking the backup's name, fails.
    QTest::newRow("name taken by a folder") << "rename";
}

void tst_maintenance::backup_failingDestination()
{
    SQLITE_ONLY("the backup copies the database file");
    QFETCH(QString, how);
    TestEnv env;
    SetClock(kEarly);
    // Linux lets no one create files in /sys, root included, while the folder itself exists and so
    // passes the check for a missing folder.
    if (how == QLatin1String("protected"))
        SetSetting(SettingKey::BackupFolder, QStringLiteral("/sys"));
    else
        QVERIFY(QDir().mkpath(BackupFolder()));
    QVERIFY(QDir(BackupFolder()).exists());
    if (how == QLatin1String("rename")) {
        // A folder under the backup's own name blocks the final step, and the file inside keeps
        // the folder from being removed as empty. Opening the file for writing creates it, and it
        // is closed at the end of the statement.
        QVERIFY(QDir().mkpath(backupPath(kEarlyName)));
        QVERIFY(QFile(backupPath(kEarlyName) + "/inside").open(QIODevice::WriteOnly));
    }
    // Taken after the setup, so the blocking folder counts as something that was there before.
    const QStringList before = folderEntries();
    mdiMain *main = signIn(env);
    frmBackup *w = openBackup(main);
    QVERIFY(w);

    rlimit saved{};
    // Read in each of the cases, because the responder and the line after the click set this value
    // back whatever the case; a zeroed structure would set a limit of 0.
    getrlimit(RLIMIT_FSIZE, &saved);
    if (how == QLatin1String("full")) {
        // The database must be larger than the limit, or the copy would fit and the case would
        // prove nothing.
        QVERIFY(QFileInfo(DatabaseFilePath()).size() > 8192);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again.
        small.rlim_cur = 8192;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    SetMessageResponder([&](const ShownMessage &m) {
        env.messages.append(m);
        // The limit holds for the whole process, also for the database. It is lifted at the first
        // message, so that the reopening and later writes are not stopped by it too.
        setrlimit(RLIMIT_FSIZE, &saved);
        // A message with more than an Ok button is answered Yes, so a question about an existing
        // name does not end the backup before the step that is meant to fail.
        return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    });
    Ctl<QPushButton>(w, "cmdbegin")->click();
    // Lifted here as well, in case no message appeared and the responder never ran.
    setrlimit(RLIMIT_FSIZE, &saved);
    Settle();

    QVERIFY(!env.texts().join(QLatin1Char('|')).contains(QLatin1String("Back-up Complete!")));
    // The last message is taken, as a question may have come before the failure.
    const ShownMessage failure = env.messages.last();
    QCOMPARE(failure.icon, MsgIcon::Critical);
    QCOMPARE(failure.title, QStringLiteral("Error Found!"));
    QVERIFY2(failure.text.startsWith("The backup ") && failure.text.contains(kEarlyName), qPrintable(failure.text));
    // Nothing new under the backup's name, and no piece of the copy left.
    QVERIFY(!QFileInfo(backupPath(kEarlyName)).isFile());
    QCOMPARE(folderEntries(), before);
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(env.ended.isEmpty());
    QVERIFY(databaseUsable(env));
}

void tst_maintenance::backup_unsoundCopy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a database") << "text";
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("a table missing") << "table";
}

// Calls WriteBackupCopy directly, without the window, so that the source can be any file. The
// damaged bytes go into a separate source file, and the test's own database keeps its content.
void tst_maintenance::backup_unsoundCopy()
{
    SQLITE_ONLY("the backup copies the database file");
    // A copy that is not a whole, readable database never takes the backup's name.
    QFETCH(QString, kind);
    TestEnv env;
    QVERIFY(QDir().mkpath(BackupFolder()));
    const QString source = env.folder() + QStringLiteral("/source.mdb");
    if (kind == QLatin1String("table"))
        env.exec(QStringLiteral("DROP TABLE UserAccess"));
    // Closing the last connection makes SQLite move its log into the main file, so the bytes read
    // next are complete and include the dropped table.
    CloseDatabase();
    QByteArray bytes = fileBytes(DatabaseFilePath());
    if (kind == QLatin1String("text"))
        bytes = QByteArray("these are not the tables you are looking for\n").repeated(100);
    else if (kind == QLatin1String("truncated"))
        bytes.truncate(bytes.size() / 2);
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const SqlStatus s = WriteBackupCopy(source, backupPath(kEarlyName));
    QVERIFY(!s);
    QVERIFY2(s.error.startsWith(QStringLiteral("The backup ")), qPrintable(s.error));
    // Neither the backup's name nor a temporary piece may remain after the refusal.
    QVERIFY(folderEntries().isEmpty());
    // OpenDatabase is called for each kind, but may fail for "table", where the working database
    // itself has lost UserAccess.
    QVERIFY(OpenDatabase() || kind == QLatin1String("table"));
}

void tst_maintenance::backup_closeWithoutCopy_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("main window closes") << "main";
}

// Runs for a server too, where the window has nothing to close, so the expected state of the
// connection depends on the backend.
void tst_maintenance::backup_closeWithoutCopy()
{
    QFETCH(QString, how);
    TestEnv env;
    SetClock(kEarly);
    QVERIFY(QDir().mkpath(BackupFolder()));
    mdiMain *main = signIn(env);
    // Kept now, since the "main" case looks up this log row after the session has been closed.
    const QString key = Session().LogKey;
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    // The window closes a database file; a server's stays open.
    QCOMPARE(DbConnection().isOpen(), OnServer());
    if (how == QLatin1String("cancel"))
        Ctl<QPushButton>(w, "cmdcancel")->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(w, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        w->close();
    else
        main->close();
    Settle();
    QVERIFY(!FindScreen<frmBackup>());
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(env.messages.isEmpty());
    // Whichever way the window was closed, the connection it had shut must be open again.
    QVERIFY(databaseUsable(env));
    // With the main window gone, the session was closed on an open database.
    if (how == QLatin1String("main"))
        QCOMPARE(env.value(QStringLiteral("SELECT logout FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))), {key})
                     .toString(),
                 kEarly.time().toString("HH:mm:ss"));
}

void tst_maintenance::backup_reopenFails()
{
    SQLITE_ONLY("the backup window closes and reopens the database file");
    TestEnv env;
    mdiMain *main = signIn(env);
    frmBackup *w = openBackup(main);
    QVERIFY(w);
    const QString db = DatabaseFilePath();
    // Possible because the open window has closed the file. Cancel then tries to reopen a database
    // that is no longer there.
    QVERIFY(QFile::rename(db, db + ".aside"));
    Ctl<QPushButton>(w, "cmdcancel")->click();
    Settle();
    QCOMPARE(env.messages.size(), 1);
    QCOMPARE(env.messages.first().icon, MsgIcon::Critical);
    QCOMPARE(env.messages.first().title, QStringLiteral("Error Found!"));
    QVERIFY2(env.messages.first().text.contains("does not exist"), qPrintable(env.messages.first().text));
    // Without its database the program cannot go on: it ends once, with an exit code other than 0
    // to mark the failure.
    QCOMPARE(env.ended.size(), 1);
    QVERIFY(env.ended.first() != 0);
    // Signed out as far as possible: the trail is emptied.
    QVERIFY(Session().AccessedModules.isEmpty());
    // The file goes back in place and is opened again, so the test does not finish without a
    // database.
    QVERIFY(QFile::rename(db + ".aside", db));
    QVERIFY(OpenDatabase());
}

// Leaving from the menu with the backup window open must reopen the database before signing out,
// because both the user's state and the logout time are written to it.
void tst_maintenance::backup_exitWhileOpenSignsOut()
{
    TestEnv env;
    SetClock(kEarly);
    mdiMain *main = signIn(env);
    QVERIFY(openBackup(main));
    QCOMPARE(DbConnection().isOpen(), OnServer());
    Ctl<QAction>(main, "mnuExit")->trigger();
    Settle();
    // A normal end: once, with exit code 0.
    QCOMPARE(env.ended, QList<int>{0});
    QVERIFY(DbConnection().isOpen());
    // State 0 shows that the user no longer counts as signed in.
    QCOMPARE(env.value("SELECT State FROM sysusers WHERE UserName = 'ADMINISTRATOR'").toInt(), 0);
    QCOMPARE(env.value(QStringLiteral("SELECT logout FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                       {Session().LogKey})
                 .toString(),
             QStringLiteral("00:05:09"));
}

void tst_maintenance::about_versionAndKeys()
{
    TestEnv env;
    mdiMain *main = signIn(env);
    // Two rounds, one for each key that closes the box: Escape first, then Enter on Ok. They also
    // show that the box can be opened again.
    for (int round = 1; round <= 2; ++round) {
        Ctl<QAction>(main, "mnuAbout")->trigger();
        Settle();
        auto *w = FindScreen<frmAbout>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("About Kelvo System"));
        QCOMPARE(Ctl<QLabel>(w, "lblTitle")->text(), QStringLiteral("Vantora"));
        // The version is checked as a literal and again through the macro, so a change of
        // VANTORA_VERSION fails here until the literal is changed with it.
        QCOMPARE(Ctl<QLabel>(w, "lblVersion")->text(), QStringLiteral("Version 1.0.0"));
        QCOMPARE(Ctl<QLabel>(w, "lblVersion")->text(), QStringLiteral("Version " VANTORA_VERSION));
        // The About box blocks the main window while it is open, unlike the backup window.
        QVERIFY(!main->isEnabled());
        if (round == 1)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            QTest::keyClick(Ctl<QPushButton>(w, "cmdOK"), Qt::Key_Return);
        Settle();
        QVERIFY(!FindScreen<frmAbout>());
        QVERIFY(main->isEnabled());
    }
    // Each opening adds its tag to the session's log row, even when it is the same as the one
    // before.
    QCOMPARE(env.value(QStringLiteral("SELECT module FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                       {Session().LogKey})
                 .toString(),
             QStringLiteral("ABOUT, ABOUT"));
    QVERIFY(env.messages.isEmpty());
}

// A configured tool wins over the search for common programs: with a missing path configured,
// hardinfo on the PATH is not started in its place. Without a setting only names the program knows
// are tried, so my-info is not found.
void tst_maintenance::about_sysInfo_data()
{
    QTest::addColumn<QString>("configured"); // "tool": the script; other text as it is
    QTest::addColumn<QString>("onPath");     // a program of that name on the PATH
    QTest::addColumn<bool>("started");
    QTest::newRow("nothing") << ""
                             << "" << false;
    QTest::newRow("configured path") << "tool"
                                     << "" << true;
    QTest::newRow("configured name on the PATH") << "my-info"
                                                 << "my-info" << true;
    QTest::newRow("configured, missing") << "/nonexistent/sysinfo"
                                         << "hardinfo" << false;
    QTest::newRow("common program on the PATH") << ""
                                                << "gnome-system-monitor" << true;
    QTest::newRow("uncommon program only") << ""
                                           << "my-info" << false;
}

void tst_maintenance::about_sysInfo()
{
    QFETCH(QString, configured);
    QFETCH(QString, onPath);
    QFETCH(bool, started);
    TestEnv env;
    QTemporaryDir bin;
    const QString marker = env.folder() + QStringLiteral("/started");
    // The script writes the number of its arguments to the marker file. The file thus shows both
    // that the script ran and how it was called.
    const QString script = QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker);
    auto addScript = [&](const QString &path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        // Without the execute permission the script could not be started or found on the PATH as a
        // program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    if (!onPath.isEmpty())
        addScript(bin.filePath(onPath));
    if (configured == QLatin1String("tool")) {
        // The space in the name shows that a configured path is used whole and not split into a
        // program and an argument.
        configured = env.folder() + QStringLiteral("/info tool");
        addScript(configured);
    }
    // For the empty rows the setting is not touched, so they test the case where nothing was
    // configured.
    if (!configured.isEmpty())
        SetSetting(SettingKey::SystemInfoTool, configured);
    const QByteArray path = qgetenv("PATH");
    // The PATH is replaced, not extended, so a system tool installed on the machine cannot be
    // found and change the result. The script names /bin/sh by its full path and still runs.
    qputenv("PATH", bin.path().toLocal8Bit());

    mdiMain *main = signIn(env);
    Ctl<QAction>(main, "mnuAbout")->trigger();
    Settle();
    auto *w = FindScreen<frmAbout>();
    QVERIFY(w);
    // Enter on System Info presses it, not Ok.
    Ctl<QPushButton>(w, "cmdSysInfo")->setFocus();
    QTest::keyClick(Ctl<QPushButton>(w, "cmdSysInfo"), Qt::Key_Return);
    // Set back straight after the key press, when the search for the tool is over.
    qputenv("PATH", path);
    if (started) {
        // The tool runs as a separate process, so the test waits for its file to appear.
        QTRY_VERIFY(QFile::exists(marker));
        // Started with no arguments.
        QTRY_COMPARE(fileBytes(marker).trimmed(), QByteArray("0"));
        QVERIFY(env.messages.isEmpty());
    } else {
        QCOMPARE(env.texts(), QStringList{"System Information Is Unavailable At This Time"});
        QCOMPARE(env.messages.first().title, QStringLiteral("Vantora"));
        QCOMPARE(env.messages.first().buttons, MsgButtons::Ok);
        QCOMPARE(env.messages.first().icon, MsgIcon::None);
        QVERIFY(!QFile::exists(marker));
    }
    // The box stays open.
    QVERIFY(FindScreen<frmAbout>());
    QVERIFY(!main->isEnabled());
}

// Supplies main and calls initMain before the application is made. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_maintenance)
#include "tst_maintenance.moc"
