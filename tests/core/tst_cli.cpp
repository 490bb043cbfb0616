/*
 * Runs the built program as a child process and checks what a user at a shell would notice: the
 * exit code, both output streams and the files left behind. Every test goes through one helper
 * that passes arguments, input and environment and hands back the result. Databases are made in
 * temporary folders named with --app-dir, so the tests share no files. The test itself needs no
 * display, which lets it also check how the program behaves without one.
 */
#include "base/db/Drivers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The program's command line, run as a separate process (how the arguments
// are read is tested alone, in base/tst_CommandLine).
class tst_cli : public QObject
{
    Q_OBJECT
private slots:
    void createDatabase();
    void versionAndHelp();
    void manualPageHasEveryOption();
    void withoutDisplay_data();
    void withoutDisplay();
};

namespace {
struct Run {
    int code;
    QString out, err;
};
// Starts the program directly, without a shell, so the arguments arrive exactly as listed. The
// environment can be replaced to take the display away.
Run vantora(const QStringList &args, const QByteArray &input = {},
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VANTORA_EXE), args);
    p.write(input);
    // Marks the end of the input. A program that reads its standard input to the end would
    // otherwise go on waiting.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

void tst_cli::createDatabase()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Pardo.mdb"));
    // The "-" makes the program read the password from standard input, which vantora() fills from
    // its second argument. The same arguments serve for the second run below.
    const QStringList args{QStringLiteral("--app-dir"), dir.path(), QStringLiteral("--create-database"),
                           QStringLiteral("--admin-password-file"), QStringLiteral("-")};
    Run r = vantora(args, "s3cret\n");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), db);

    QSettings ini(dir.filePath(QStringLiteral("vantora.ini")), QSettings::IniFormat);
    const QString key = ini.value(QStringLiteral("Security/ScrambleKey")).toString();
    // The same run also writes a key of 12 characters into the settings file.
    QCOMPARE(key.size(), 12);
    {
        // A connection with its own name, inside a block: the connection and the query have to be
        // gone before removeDatabase() is called, or Qt warns that it is still in use.
        QSqlDatabase c = QSqlDatabase::addDatabase(SqliteDriverName, QStringLiteral("check"));
        c.setDatabaseName(db);
        QVERIFY(c.open());
        QSqlQuery q(c);
        QVERIFY(q.exec(QStringLiteral("SELECT UserName, UserLevel, State, UserPass FROM sysusers")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ADMINISTRATOR"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("ADMINISTRATOR"));
        QCOMPARE(q.value(2).toInt(), 0);
        // The password must not be readable in the table, and the next line proves that there is
        // only one user.
        QVERIFY(!q.value(3).toString().contains(QStringLiteral("s3cret")));
        QVERIFY(!q.next());
        QVERIFY(q.exec(QStringLiteral("SELECT UserLevel FROM UserAccess ORDER BY UserLevel")));
        QStringList levels;
        while (q.next())
            levels << q.value(0).toString();
        QCOMPARE(levels, (QStringList{"ADMINISTRATOR", "ENCODER"}));
        // The count succeeds on an empty table too, so this only asks whether the table exists. A
        // table name cannot be bound as a value, hence the %1.
        for (const char *t : {"COMPANY", "sales", "sysusers", "UserAccess", "log"})
            QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), t);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));

    // A second run refuses and touches nothing.
    const QByteArray before = [&] {
        QFile f(db);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Same folder, different password. The file is compared byte by byte and the key is read
    // again, so even a partial change would show.
    r = vantora(args, "other\n");
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(QStringLiteral("exists")), qPrintable(r.err));
    QFile f(db);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QSettings(dir.filePath(QStringLiteral("vantora.ini")), QSettings::IniFormat)
                 .value(QStringLiteral("Security/ScrambleKey"))
                 .toString(),
             key);

    // A password file that cannot be read is refused too.
    QTemporaryDir other;
    r = vantora({QStringLiteral("--app-dir"), other.path(), QStringLiteral("--create-database"),
                 QStringLiteral("--admin-password-file"), other.filePath(QStringLiteral("missing"))});
    QVERIFY(r.code != 0);
    // A refusal for want of a password must not leave a database behind.
    QVERIFY(!QFile::exists(other.filePath(QStringLiteral("Pardo.mdb"))));
}

void tst_cli::versionAndHelp()
{
    Run r = vantora({QStringLiteral("--version")});
    QCOMPARE(r.code, 0);
    // VANTORA_VERSION is a string literal from the build, joined to the one before it.
    QCOMPARE(r.out.trimmed(), QStringLiteral("vantora " VANTORA_VERSION));
    r = vantora({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    for (const char *opt : {"--app-dir", "--create-database", "--admin-password-file", "--print-report", "--pdf",
                            "--import-companies", "--skip-duplicates", "--encoding"})
        QVERIFY2(r.out.contains(QLatin1String(opt)), opt);
}

void tst_cli::manualPageHasEveryOption()
{
    const Run help = vantora({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    QFile page(QStringLiteral(VANTORA_DATA_DIR "/vantora.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The page writes a hyphen as "\-".
    const QString manual = QString::fromUtf8(page.readAll()).replace(QLatin1String("\\-"), QLatin1String("-"));
    QStringList listed;
    // Skips the indent and an optional short form, then takes the long name: "  -h, --help" gives
    // "--help".
    static const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z-]+)"));
    for (const QString &line : help.out.split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = option.match(line); m.hasMatch())
            listed << m.captured(1);
    // Without this, a change in the help's layout could leave the list empty and the loop below
    // would pass without checking anything.
    QVERIFY(listed.size() >= 13);
    // The name must not touch another small letter or hyphen, so --app-dir is not taken as found
    // inside a longer option that starts the same way.
    for (const QString &name : listed)
        QVERIFY2(QRegularExpression(QStringLiteral("(^|[^-a-z])%1([^-a-z]|$)").arg(QRegularExpression::escape(name)))
                     .match(manual)
                     .hasMatch(),
                 qPrintable(name + QStringLiteral(" is not in the manual page")));
}

void tst_cli::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("the windows") << QStringList() << 1;
    // A folder that does not exist must not change the answer: the missing display is still what
    // gets reported.
    QTest::newRow("the windows, another folder")
        << QStringList{QStringLiteral("--app-dir"), QStringLiteral("/nonexistent")} << 1;
    QTest::newRow("the version") << QStringList{QStringLiteral("--version")} << 0;
}

void tst_cli::withoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since it could name a platform that needs no display.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    const Run r = vantora(args, {}, env);
    QCOMPARE(r.code, code);
    if (code == 0) {
        QVERIFY(r.err.isEmpty());
        return;
    }
    QVERIFY2(r.err.contains(QLatin1String("need a graphical session")), qPrintable(r.err));
    // The message has to name the options that still work without a display.
    for (const char *works : {"--create-database", "--print-report", "--export", "--import-companies", "--help"})
        QVERIFY(r.err.contains(QLatin1String(works)));
    // That word belongs to Qt's own message about a platform plugin that fails to load. The
    // program has to answer before Qt gets that far.
    QVERIFY(!r.err.contains(QLatin1String("Reinstalling")));
}

QTEST_GUILESS_MAIN(tst_cli)
#include "tst_cli.moc"
