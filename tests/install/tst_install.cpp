/*
 * Installs the built program with CMake into a temporary prefix and then runs it as a child
 * process, judging it by exit code, output text and the files it leaves. The prefix is filled once
 * in initTestCase() and shared by the tests, while init() gives each test function and each data
 * row a new home folder and a new environment. A test may change m_env or write settings files,
 * but must do so before run() or createDatabase() starts the program. Both return a Run, which
 * carries the result back to the checks.
 */
#include "base/db/Drivers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The program installed into a temporary prefix and run there as a user
// would run it: its own home, its own base directories and no display.
class tst_install : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void installsEveryFile();
    void createsDatabaseInUserDataFolder();
    void appFolderOrder_data();
    void appFolderOrder();
    void teamSettingsAreDefaultsKeyByKey();
    void teamSettingsPointAtServer();
    void printReportFindsInstalledFile();
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();

private:
    // The outcome of one finished child process. The code is -1 when the process crashed, so a
    // crash can't be mistaken for one of the program's own exit codes 0, 1 and 2.
    struct Run {
        int code;
        QString out, err;
    };
    // An empty program means the installed bin/vantora; appFolderOrder() passes the path of a copy
    // instead.
    Run run(const QStringList &args, const QByteArray &input = {}, const QString &program = {});
    QString prefix(const QString &path = {}) const { return m_prefix.filePath(path); }
    // Dereferences m_home, so it and dataFolder() may be used only between init() and cleanup().
    QString home(const QString &path = {}) const { return m_home->filePath(path); }
    // Must stay in step with the XDG_DATA_HOME value set in init(), since the tests look here for
    // what the program wrote.
    QString dataFolder() const { return home(QStringLiteral(".local/share/vantora")); }
    void writeFile(const QString &path, const QByteArray &text);
    Run createDatabase(const QStringList &extra = {}, const QString &program = {});

    // Lives as long as the test object. A test that changes a file in it has to put the old
    // content back, or later tests see the change.
    QTemporaryDir m_prefix;
    // Held by pointer so that init() can replace the folder; destroying the QTemporaryDir deletes
    // it with its content.
    std::unique_ptr<QTemporaryDir> m_home;
    // Rebuilt by init(), so a variable that one test inserts doesn't reach the next.
    QProcessEnvironment m_env;
};

// Starts the program with m_env, hands it the input and blocks until it ends, for at most 60
// seconds. Both output streams are read after the end and taken as UTF-8.
tst_install::Run tst_install::run(const QStringList &args, const QByteArray &input, const QString &program)
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    // Relative paths on the command line, such as the "x" after --app-dir, resolve inside the
    // temporary home and not in the folder the tests were started from.
    p.setWorkingDirectory(home());
    p.start(program.isEmpty() ? prefix(QStringLiteral("bin/vantora")) : program, args);
    p.write(input);
    // The child sees the end of its standard input once the buffered bytes are written. Without
    // this a program reading to the end of input would wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Creates or replaces a file, with its folders. A failed QVERIFY2 here marks the test as failed
// but returns only from this helper, so the calling test runs on.
void tst_install::writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text);
}

// Runs --create-database with the password on standard input, which is what the "-" after
// --admin-password-file goes with. Extra options are put in front of these.
tst_install::Run tst_install::createDatabase(const QStringList &extra, const QString &program)
{
    return run(extra + QStringList{QStringLiteral("--create-database"), QStringLiteral("--admin-password-file"),
                                   QStringLiteral("-")},
               "secret\n", program);
}

// Runs once before the tests. If a check fails here, Qt Test skips the test functions, which would
// have no program to run.
void tst_install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    // Both macros come from the build and must expand to string literals, because QStringLiteral
    // accepts nothing else.
    install.start(QStringLiteral(VANTORA_CMAKE), {QStringLiteral("--install"), QStringLiteral(VANTORA_BUILD_DIR),
                                                  QStringLiteral("--prefix"), prefix()});
    QVERIFY(install.waitForFinished(120000));
    // The exit code means something only after the wait above has succeeded. The installer's error
    // text becomes the failure message.
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void tst_install::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_env = QProcessEnvironment::systemEnvironment();
    // Starts from the real environment, so that PATH and the like still work, and drops what would
    // leak in from the desktop. A leftover VANTORA_APP_DIR would move the application folder and
    // spoil the expected paths.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VANTORA_APP_DIR", "XDG_RUNTIME_DIR"})
        m_env.remove(QLatin1String(name));
    m_env.insert(QStringLiteral("HOME"), home());
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), home(QStringLiteral(".local/share")));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home(QStringLiteral(".config")));
    // Points the system-wide folders into the temporary home as well, so settings present on the
    // machine can't alter a result. The folder doesn't exist until a test writes a file below it.
    m_env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home(QStringLiteral("etc/xdg")));
    m_env.insert(QStringLiteral("XDG_DATA_DIRS"), home(QStringLiteral("usr/share")));
}

// Qt Test calls this after a failed test too, so the temporary home goes away either way.
void tst_install::cleanup()
{
    m_home.reset();
}

void tst_install::installsEveryFile()
{
    QStringList files{QStringLiteral("bin/vantora"), QStringLiteral("share/applications/vantora.desktop"),
                      QStringLiteral("share/icons/hicolor/scalable/apps/vantora.svg"),
                      QStringLiteral("share/man/man1/vantora.1.gz"), QStringLiteral("share/doc/vantora/copyright")};
    for (const char *report : {"company", "prospects", "clients", "sales", "logs", "history", "activities"})
        files << QStringLiteral("share/vantora/reports/%1.rpt").arg(QLatin1String(report));
    // One arg() call fills both places of %1: size 16 gives hicolor/16x16/apps/vantora.png.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/vantora.png").arg(size);
    for (const QString &file : files)
        QVERIFY2(QFileInfo(prefix(file)).isFile(), qPrintable(file));
    // Matched by its ending, so the check fixes the number of metainfo files, exactly one, but not
    // the name.
    QCOMPARE(QDir(prefix(QStringLiteral("share/metainfo"))).entryList({QStringLiteral("*.metainfo.xml")}).size(), 1);
    QVERIFY(QFileInfo(prefix(QStringLiteral("bin/vantora"))).isExecutable());
    // Only the program: no test or benchmark lands in bin.
    QCOMPARE(QDir(prefix(QStringLiteral("bin"))).entryList(QDir::Files), QStringList{QStringLiteral("vantora")});
}

void tst_install::createsDatabaseInUserDataFolder()
{
    // Shows that the home starts without a data folder, so whatever is found below was made by
    // this run.
    QVERIFY(!QFileInfo::exists(dataFolder()));
    Run r = createDatabase();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), dataFolder() + QStringLiteral("/Pardo.mdb"));
    QVERIFY(QFileInfo(dataFolder() + QStringLiteral("/Pardo.mdb")).isFile());
    QVERIFY(QFileInfo(dataFolder() + QStringLiteral("/vantora.ini")).isFile());
    // Nothing lands in the installation.
    QCOMPARE(QDir(prefix(QStringLiteral("bin"))).entryList(QDir::Files), QStringList{QStringLiteral("vantora")});
}

void tst_install::appFolderOrder_data()
{
    QTest::addColumn<QString>("besideProgram"); // a file put beside a copy of the program
    QTest::addColumn<bool>("env");              // VANTORA_APP_DIR set
    QTest::addColumn<bool>("option");           // --app-dir given
    QTest::addColumn<QString>("expected");      // the folder used
    // The last column is a short word: "data" stands for dataFolder(), while the others name a
    // folder directly under the home.
    QTest::newRow("nothing: the user's data folder") << QString() << false << false << "data";
    QTest::newRow("a copy with vantora.ini: its folder") << "vantora.ini" << false << false << "stick";
    QTest::newRow("a copy with Pardo.mdb: its folder") << "Pardo.mdb" << false << false << "stick";
    QTest::newRow("a copy with another file: the data folder") << "notes.txt" << false << false << "data";
    // The weaker choices stay in place in this row and the next. Here vantora.ini still lies
    // beside the program, and the variable has to win against it.
    QTest::newRow("VANTORA_APP_DIR before the program's folder") << "vantora.ini" << true << false << "env";
    QTest::newRow("--app-dir before VANTORA_APP_DIR") << "vantora.ini" << true << true << "option";
}

// Runs a copy of the program from a folder of its own and reads the chosen folder from the
// database path it reports.
void tst_install::appFolderOrder()
{
    QFETCH(QString, besideProgram);
    QFETCH(bool, env);
    QFETCH(bool, option);
    QFETCH(QString, expected);
    const QString stick = home(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    const QString program = stick + QStringLiteral("/vantora");
    // QFile::copy() refuses an existing target and carries the permissions over. The new home for
    // each row keeps the target free, and the copy stays executable.
    QVERIFY(QFile::copy(prefix(QStringLiteral("bin/vantora")), program));
    if (!besideProgram.isEmpty())
        writeFile(stick + QLatin1Char('/') + besideProgram, "");
    if (env)
        m_env.insert(QStringLiteral("VANTORA_APP_DIR"), home(QStringLiteral("env")));
    QStringList args;
    if (option)
        args << QStringLiteral("--app-dir") << home(QStringLiteral("option"));

    const QString folder = expected == QLatin1String("data") ? dataFolder() : home(expected);
    const QString db = folder + QStringLiteral("/Pardo.mdb");
    // Has to be read before the run, which creates the file itself. It is true in the Pardo.mdb
    // row, where the empty file written above counts as an existing database; that row expects
    // exit code 1 with the path in the error text.
    const bool existed = QFileInfo::exists(db);
    Run r = createDatabase(args, program);
    if (existed) {
        // An existing database is refused, by its path.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(db), qPrintable(r.err));
    } else {
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), db);
    }
}

// Follows the value of Database/File through four runs: team.mdb from the second system folder,
// the same again, first.mdb from the first folder, then mine.mdb from the user's file. Each run
// shows the value in use by the path it prints or refuses.
void tst_install::teamSettingsAreDefaultsKeyByKey()
{
    // Two system folders; the first one wins where both set a key.
    const QString first = home(QStringLiteral("etc/first")), second = home(QStringLiteral("etc/second"));
    m_env.insert(QStringLiteral("XDG_CONFIG_DIRS"), first + QLatin1Char(':') + second);
    const QByteArray team = "[Database]\nFile=team.mdb\n[Backup]\nFolder=/srv/backup\n";
    writeFile(second + QStringLiteral("/vantora/vantora.ini"), team);

    Run r = createDatabase();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), dataFolder() + QStringLiteral("/team.mdb"));
    // The user's file now holds a key of its own; the team's key still applies.
    const QString user = dataFolder() + QStringLiteral("/vantora.ini");
    // The user's file exists from here on without a Database/File key. Were settings taken file by
    // file, it would now hide the team's file, and the next run would not name team.mdb.
    QVERIFY(QSettings(user, QSettings::IniFormat).contains(QStringLiteral("Security/ScrambleKey")));
    r = createDatabase();
    // The refusal is the expected result: team.mdb exists from the first run, so exit code 1 with
    // its path proves that the team's key is still read.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(dataFolder() + QStringLiteral("/team.mdb")), qPrintable(r.err));

    writeFile(first + QStringLiteral("/vantora/vantora.ini"), "[Database]\nFile=first.mdb\n");
    r = createDatabase();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), dataFolder() + QStringLiteral("/first.mdb"));

    {
        // The block matters: the QSettings destructor writes the change to disk, and the next
        // child process has to find it there.
        QSettings ini(user, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/File"), QStringLiteral("mine.mdb"));
    }
    r = createDatabase();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), dataFolder() + QStringLiteral("/mine.mdb"));

    // The program never writes the team's file.
    QFile f(second + QStringLiteral("/vantora/vantora.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares the bytes after four runs, so even a rewrite with the same keys in another layout
    // would fail.
    QCOMPARE(f.readAll(), team);
}

void tst_install::teamSettingsPointAtServer()
{
    if (qEnvironmentVariableIsEmpty("VANTORA_TEST_PG"))
        QSKIP("no PostgreSQL test database (VANTORA_TEST_PG) is configured");
    // A host that begins with a slash is taken by the PostgreSQL client as the folder of a local
    // socket.
    const QString host = qEnvironmentVariable("VANTORA_TEST_PG_HOST", QStringLiteral("/var/run/postgresql"));
    const QString port = qEnvironmentVariable("VANTORA_TEST_PG_PORT", QStringLiteral("5432"));
    // A database of its own, so that the other server tests are not disturbed.
    const QString name = QStringLiteral("vantora_install_%1").arg(QCoreApplication::applicationPid());
    // Runs one statement over a short-lived connection to the configured test database, since a
    // database can't be created or dropped from within itself. Returns an empty string on success
    // and the error text otherwise.
    auto admin = [&](const QString &sql) {
        QSqlDatabase db = QSqlDatabase::addDatabase(PostgresDriverName, QStringLiteral("admin"));
        db.setHostName(host);
        db.setPort(port.toInt());
        db.setDatabaseName(qEnvironmentVariable("VANTORA_TEST_PG"));
        bool ok = db.open();
        QString error = db.lastError().text();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            error = q.lastError().text();
        }
        db.close();
        // Qt wants no handle left when a connection is removed. The query has already gone with
        // its block, and this assignment lets go of the last one, so the name "admin" is free for
        // the next call.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return ok ? QString() : error;
    };
    // The result is ignored on purpose: if an old database could not be dropped, CREATE DATABASE
    // fails next and its error is checked.
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    const QString made = admin(QStringLiteral("CREATE DATABASE %1").arg(name));
    QVERIFY2(made.isEmpty(), qPrintable(made));

    writeFile(home(QStringLiteral("etc/xdg/vantora/vantora.ini")),
              QStringLiteral("[Database]\nDriver=%1\nHost=%2\nPort=%3\nName=%4\n").arg(PostgresDriverName, host, port, name).toUtf8());
    Run r = createDatabase();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The tables are on the server, not in a file; a second desk is refused.
    QVERIFY(!QFileInfo::exists(dataFolder() + QStringLiteral("/Pardo.mdb")));
    r = createDatabase();
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("exists already")), qPrintable(r.err));
    // The program reads the server's tables.
    const QString pdf = home(QStringLiteral("server.pdf"));
    r = run({QStringLiteral("--print-report"), QStringLiteral("company.rpt"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // size() is 0 for a missing file too, so this covers both a missing and an empty PDF.
    QVERIFY(QFileInfo(pdf).size() > 0);
    // PostgreSQL refuses to drop a database with open connections, so this also needs the
    // program's runs to have ended theirs.
    const QString dropped = admin(QStringLiteral("DROP DATABASE %1").arg(name));
    QVERIFY2(dropped.isEmpty(), qPrintable(dropped));
}

// Prints the same report three times with different files in place and tells from the title in the
// PDF which one was used. It changes the shared prefix, so the original bytes are kept in memory
// and written back.
void tst_install::printReportFindsInstalledFile()
{
    Run r = createDatabase();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString installed = prefix(QStringLiteral("share/vantora/reports/company.rpt"));
    QFile f(installed);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    // Options are given as "--name value" or as "--name=value".
    auto titleOfPrint = [&](bool joined = false) -> QString {
        const QString pdf = home(QStringLiteral("out.pdf"));
        // Removes the PDF of the call before, so that a run that writes nothing can't pass with an
        // old title.
        QFile::remove(pdf);
        Run p = run(joined ? QStringList{QStringLiteral("--print-report=company.rpt"), QStringLiteral("--pdf=") + pdf}
                           : QStringList{QStringLiteral("--print-report"), QStringLiteral("company.rpt"),
                                         QStringLiteral("--pdf"), pdf});
        // The error text takes the title's place, so the comparison at the end fails and shows the
        // reason.
        if (p.code != 0)
            return QStringLiteral("failed: ") + p.err;
        QProcess text;
        // Needs the pdftotext tool on the PATH; the "-" sends the text to standard output, from
        // which the first line is taken.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    };

    // The installed file takes the place of the built-in one...
    QByteArray changed = original;
    changed.replace("Title:       All Company", "Title:       Installed Company List");
    // replace() does nothing when the text isn't found, so this catches a report whose title line
    // has changed before it causes a puzzling failure later.
    QVERIFY(changed != original);
    writeFile(installed, changed);
    QString title = titleOfPrint();
    // ...a file in the application folder, in any letter case, takes the
    // place of the installed one...
    QByteArray mine = original;
    mine.replace("Title:       All Company", "Title:       My Company List");
    // The changed installed file is still there, so this run has both to choose from. The name is
    // in capitals while the option asks for company.rpt.
    writeFile(dataFolder() + QStringLiteral("/COMPANY.RPT"), mine);
    QString titleMine = titleOfPrint(true);
    // ...and with neither, the built-in one is used.
    QFile::remove(dataFolder() + QStringLiteral("/COMPANY.RPT"));
    QFile::remove(installed);
    QString titleBuiltIn = titleOfPrint();
    // Restored before the titles are checked, because a failing QVERIFY2 leaves the function at
    // once and would leave the prefix without its report.
    writeFile(installed, original);

    QVERIFY2(title.startsWith(QStringLiteral("Installed Company List")), qPrintable(title));
    QVERIFY2(titleMine.startsWith(QStringLiteral("My Company List")), qPrintable(titleMine));
    QVERIFY2(titleBuiltIn.startsWith(QStringLiteral("All Company")), qPrintable(titleBuiltIn));
}

void tst_install::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // on standard output for 0, on standard error otherwise
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << "Unknown option 'bogus'";
    QTest::newRow("unknown option after a good one")
        << QStringList{"--app-dir", "x", "--bogus"} << 1 << "Unknown option 'bogus'";
    QTest::newRow("missing value") << QStringList{"--app-dir"} << 1 << "Missing value after '--app-dir'";
    QTest::newRow("missing report file") << QStringList{"--print-report"} << 1 << "Missing value";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--print-report";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "vantora 1.0.0";
    QTest::newRow("--title is the program's, not the toolkit's")
        << QStringList{"--title"} << 1 << "Missing value after '--title'";
    QTest::newRow("a toolkit option is left to the toolkit")
        << QStringList{"-style", "fusion", "--version"} << 0 << "vantora 1.0.0";
    // Exit code 2, while the other failing rows expect 1: the options are well formed, but one
    // that is needed is absent.
    QTest::newRow("no password file") << QStringList{"--create-database"} << 2 << "--admin-password-file";
}

// Runs each command line with no display variables and an empty standard input, and looks for the
// text on the stream that belongs to the exit code.
void tst_install::commandLineWithoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, text);
    Run r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((code == 0 ? r.out : r.err).contains(text), qPrintable(r.out + r.err));
    // A command line that is wrong touches nothing.
    QVERIFY(!QFileInfo::exists(dataFolder()));
}

// The test itself gets a QCoreApplication and needs no display either; only the child processes
// are the graphical program.
QTEST_GUILESS_MAIN(tst_install)
#include "tst_install.moc"
