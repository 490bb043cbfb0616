/*
 * Checks the parts the screens rest on: scrambling and hashing of passwords, generated keys and
 * company IDs, the return to the screen a record came from, and the database with its settings and
 * file modes. To get fixed results the tests put their own clock, random source, password hasher,
 * message responder and screen openers in place of the real ones. Those and the session are shared
 * by the whole process, so what a test changes can reach the next one unless it is put back. Most
 * database tests work inside a TestEnv; those about creating the files use a temporary folder
 * instead.
 */
#include "common/TestSupport.h"

#include "core/AppIcon.h"
#include "base/time/Clock.h"
#include "base/db/FunctionMod.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "base/db/BackupCopy.h"

#include <QDir>
#include "session/MainMod.h"
#include "core/frmFirstRun.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

class tst_core : public QObject
{
    Q_OBJECT
private slots:
    // Global data, which QtTest combines with every test. Tests that suit only one kind of
    // database narrow it down in their own body.
    void initTestCase_data() { AddBackendRows(); }
    void scramble_roundTrip();
    void scramble_keyOrder();
    void scramble_zeroCode();
    void logKey_skipsTaken();
    void companyId_data();
    void companyId();
    void reopenOrigin_data();
    void reopenOrigin();
    void database_namesAnyCase();
    void database_missingTable();
    void createDatabase_refusesExisting();
    void createDatabase_hashFails();
    void password_hashAndLegacy();
    void settings_defaults();
    void appIdentity();
    void files_private_data();
    void files_private();
};

// Scrambling is its own inverse: applying it twice with the same key must give the text back.
// Lengths up to 30 run through the 12-character key more than twice.
void tst_core::scramble_roundTrip()
{
    NO_DATABASE();
    const QString key = QStringLiteral("AbCdEf123456");
    QCOMPARE(ScramblePassword(QString(), key), QString());
    for (int len = 1; len <= 30; ++len) {
        for (int code = 1; code <= 255; code += 7) {
            QString text;
            // Stays within 1 to 255 and varies along the text: code 1 starts with 2, and code 255
            // would wrap to 1. Code 0 has its own test.
            for (int i = 0; i < len; ++i)
                text.append(QChar(static_cast<ushort>((code + i * 31) % 255 + 1)));
            const QString scrambled = ScramblePassword(text, key);
            QCOMPARE(scrambled.size(), text.size());
            QCOMPARE(ScramblePassword(scrambled, key), text);
        }
    }
}

void tst_core::scramble_keyOrder()
{
    NO_DATABASE();
    // Character i (from 1) meets key character (i mod 12) + 1: a 13-character
    // text meets key characters 2, 3, ..., 12, 1, 2.
    const QString key = QStringLiteral("ABCDEFGHIJKL");
    // Characters of code 0 come out as the key characters they meet, so the result spells out the
    // order in which the key is used.
    const QString zeros(13, QChar(0));
    QCOMPARE(ScramblePassword(zeros, key), QStringLiteral("BCDEFGHIJKLAB"));
}

void tst_core::scramble_zeroCode()
{
    const QString key = QStringLiteral("ABCDEFGHIJKL");
    // The second character meets the third key character. Both are C, and equal characters give
    // code 0, which must not cut the text short.
    const QString scrambled = ScramblePassword(QStringLiteral("xCz"), key);
    QCOMPARE(scrambled.at(1).unicode(), ushort(0));
    QCOMPARE(ScramblePassword(scrambled, key), QStringLiteral("xCz"));

    // Stored and read back unchanged, code 0 included.
    SQLITE_ONLY("the server's text holds no code 0");
    TestEnv env;
    env.exec(
        QStringLiteral("INSERT INTO sysusers (UserName, UserPass, UserLevel, State) VALUES ('Z', ?, 'ENCODER', 0)"),
        {scrambled});
    QCOMPARE(env.value(QStringLiteral("SELECT UserPass FROM sysusers WHERE UserName = 'Z'")).toString(), scrambled);
}

void tst_core::logKey_skipsTaken()
{
    TestEnv env;
    env.exec(QStringLiteral("INSERT INTO log (%1, State) VALUES ('000000000', '1')").arg(Col(QStringLiteral("Key"))));
    env.exec(QStringLiteral("INSERT INTO log (%1, State) VALUES ('499999999', '1')").arg(Col(QStringLiteral("Key"))));
    // A draw is scaled by 999999999 and cut to a whole number. So 0.0 and 0.5 give the two taken
    // keys, the second 0.0 is taken again, and 0.25 gives the free 249999999. The list must be
    // used up, which proves that there were four draws.
    QList<double> draws{0.0, 0.5, 0.0, 0.25};
    SetRandomSource([&] { return draws.takeFirst(); });
    QString key;
    QVERIFY(GenerateLogKey(&key));
    QCOMPARE(key, QStringLiteral("249999999"));
    QVERIFY(draws.isEmpty());
}

void tst_core::companyId_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2004") << 2004 << QStringLiteral("04-0000123");
    QTest::newRow("2009") << 2009 << QStringLiteral("09-0000123");
    // From 2010 on the part before the hyphen has three characters, 010 and not 10.
    QTest::newRow("2010") << 2010 << QStringLiteral("010-0000123");
}

void tst_core::companyId()
{
    QFETCH(int, year);
    QFETCH(QString, expected);
    TestEnv env;
    // The prefix comes from the current year, so the clock is fixed.
    SetClock(QDateTime(QDate(year, 6, 1), QTime(10, 0)));
    // The first draw is taken already; the generator draws again.
    const QString prefix = expected.section(QLatin1Char('-'), 0, 0);
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES (?, 'TAKEN')"),
             {prefix + QStringLiteral("-0000000")});
    // 0.0 gives the taken number 0000000. The second draw times 9999999 is 123.5, cut to 123; the
    // half keeps a small rounding error from turning it into 122.
    QList<double> draws{0.0, 123.5 / 9999999.0};
    SetRandomSource([&] { return draws.takeFirst(); });
    QString id;
    QVERIFY(GenerateCompanyID(&id));
    QCOMPARE(id, expected);
}

void tst_core::reopenOrigin_data()
{
    // The flags set at first, the screens opened in order, and the flags still set afterwards.
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
    // Opening the company list ends the search for an origin, so the later flag stays set.
    // Prospects and the business search end it in the same way.
    QTest::newRow("company list stops") << QStringList{"FromCompanyList", "FromProspects"} << QStringList{"frmLInfo"}
                                        << QStringList{"FromProspects"};
    // After the sales list the next flag is handled as well, so both screens open and no flag is
    // left.
    QTest::newRow("sales list goes on") << QStringList{"FromSalesList", "FromClients"}
                                        << QStringList{"frmLSales", "frmClients"} << QStringList{};
    QTest::newRow("prospects stop") << QStringList{"FromProspects", "FromClients"} << QStringList{"frmProspects"}
                                    << QStringList{"FromClients"};
    // Clients and the company search let it go on, the business search ends it, and the contact
    // search is never reached.
    QTest::newRow("clients then searches")
        << QStringList{"FromClients", "FromCompanySearch", "FromBusinessSearch", "FromContactSearch"}
        << QStringList{"frmClients", "frmSCompany", "frmSBusiness"} << QStringList{"FromContactSearch"};
    QTest::newRow("contact search") << QStringList{"FromContactSearch"} << QStringList{"frmSContact"} << QStringList{};
}

void tst_core::reopenOrigin()
{
    NO_DATABASE();
    QFETCH(QStringList, set);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, left);
    const auto &flags = SessionFlags();
    const QList<QPair<ScreenId, QString>> screens{
        {ScreenId::CompanyList, "frmLInfo"},      {ScreenId::SalesList, "frmLSales"},
        {ScreenId::Prospects, "frmProspects"},    {ScreenId::Clients, "frmClients"},
        {ScreenId::CompanySearch, "frmSCompany"}, {ScreenId::BusinessSearch, "frmSBusiness"},
        {ScreenId::ContactSearch, "frmSContact"}};
    QStringList seen;
    // Each opener only notes its name and returns null, so no window is made. The name is copied
    // into the lambda under its own name because a structured binding cannot be captured directly
    // in C++17.
    for (const auto &[id, name] : screens)
        SetScreenOpener(id, [&seen, name = name]() -> QWidget * {
            seen << name;
            return nullptr;
        });
    Session() = SessionContext{};
    // Each flag is reached through a pointer to member, so every flag in the table is given a
    // definite value, set or clear.
    for (const auto &[name, flag] : flags)
        Session().*flag = set.contains(name);
    ReopenOriginScreen();
    QCOMPARE(seen, opened);
    // Checks every flag, not only those of the row: a handled one must be cleared and a later one
    // left alone.
    for (const auto &[name, flag] : flags)
        QCOMPARE(Session().*flag, left.contains(name));
    // The session is shared by the process, so the flags left over are cleared for the next test.
    Session() = SessionContext{};
}

void tst_core::database_namesAnyCase()
{
    TestEnv env;
    env.exec(QStringLiteral("insert into company (id, cname) values ('04-1', 'ACME')"));
    QCOMPARE(env.value(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = '04-1'")).toString(),
             QStringLiteral("ACME"));
    QCOMPARE(env.value(QStringLiteral("select count(*) from LOG")).toInt(), 0);
    // A fresh environment holds one user and no log entries.
    QCOMPARE(env.value(QStringLiteral("select count(*) from SysUsers")).toInt(), 1);
}

void tst_core::database_missingTable()
{
    TestEnv env;
    env.exec(QStringLiteral("DROP TABLE sales"));
    // The tables are checked on opening, so the database has to be closed and opened again for the
    // missing one to be noticed.
    CloseDatabase();
    const SqlStatus s = OpenDatabase();
    QVERIFY(!s);
    const QString name = OnServer() ? TestServerDatabase() : QStringLiteral("Pardo.mdb");
    // The error has to name both the database and the missing table.
    QVERIFY2(s.error.contains(name) && s.error.contains(QStringLiteral("sales")), qPrintable(s.error));
}

void tst_core::createDatabase_refusesExisting()
{
    TestEnv env;
    // A refused creation must not replace the key, as scrambled passwords can only be read with
    // the one they were made with.
    const QString before = ScrambleKey();
    const SqlStatus s = CreateDatabase(QStringLiteral("other"));
    QVERIFY(!s);
    QVERIFY(s.error.contains(QStringLiteral("exists")));
    QCOMPARE(ScrambleKey(), before);
    // The database opens as it was.
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM sysusers")).toInt(), 1);
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM UserAccess")).toInt(), 2);
    QCOMPARE(env.value(QStringLiteral("SELECT State FROM sysusers WHERE UserName = 'ADMINISTRATOR'")).toInt(), 0);
}

void tst_core::createDatabase_hashFails()
{
    if (OnServer())
        QSKIP("creates a database file in a folder of its own");
    QTemporaryDir dir;
    // No TestEnv here: the test needs a folder in which no database exists yet.
    SetAppFolder(dir.path());
    const QString passwordFile = dir.filePath(QStringLiteral("password.txt"));
    {
        QFile f(passwordFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The line end is not part of the password, as the check against "s3cret" at the end
        // shows.
        f.write("s3cret\n");
    }
    QStringList shown;
    // Notes each message and answers it at once, so no box waits for a user.
    SetMessageResponder([&](const ShownMessage &m) {
        shown << m.text;
        return MsgResult::Ok;
    });
    // No hash can be made: no database with an empty password (which would
    // open ADMINISTRATOR to anybody), but a failure that says why.
    SetPasswordHasher([](const QString &) { return QString(); });
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QCOMPARE(CreateDatabaseCommand(passwordFile, out, err), 1);
    // The stream buffers what is written, so the text is complete only after the flush.
    err.flush();
    QVERIFY2(errText.contains(QStringLiteral("could not be encrypted")), qPrintable(errText));
    QVERIFY(outText.isEmpty());
    QVERIFY(!DatabaseExists());
    // The key must not stay behind either, so a failed attempt leaves the folder as it was.
    QVERIFY(ScrambleKey().isEmpty());

    {
        // The same failure through the window for the first run: one message, the dialog not
        // accepted and no database.
        frmFirstRun first;
        Ctl<QLineEdit>(&first, "txtPassword")->setText(QStringLiteral("pw1"));
        Ctl<QLineEdit>(&first, "txtConfirm")->setText(QStringLiteral("pw1"));
        Ctl<QPushButton>(&first, "cmdCreate")->click();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().contains(QStringLiteral("could not be encrypted")));
        QVERIFY(first.result() != QDialog::Accepted);
        QVERIFY(!DatabaseExists());
    }

    // With the hash back, the same command creates the database.
    SetPasswordHasher({});
    QCOMPARE(CreateDatabaseCommand(passwordFile, out, err), 0);
    QVERIFY(DatabaseExists());
    QVERIFY(OpenDatabase());
    QSqlRecord row;
    bool found = false;
    QVERIFY(ReadFirstRow(QStringLiteral("SELECT UserPass FROM sysusers"), {}, &row, &found) && found);
    QVERIFY(VerifyPassword(row.value(0).toString(), QStringLiteral("s3cret")));
    CloseDatabase();
    SetMessageResponder({});
}

void tst_core::password_hashAndLegacy()
{
    TestEnv env;
    const QString hash = HashPassword(QStringLiteral("secret"));
    // The standard opening of an encoded Argon2id hash, which names the method within the stored
    // text.
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(VerifyPassword(hash, QStringLiteral("secret")));
    QVERIFY(!VerifyPassword(hash, QStringLiteral("Secret")));
    bool legacy = false;
    // A password stored in the older scrambled form is still accepted, and the flag tells the
    // caller that it was one.
    QVERIFY(VerifyPassword(ScramblePassword(QStringLiteral("old1")), QStringLiteral("old1"), &legacy));
    QVERIFY(legacy);
    // An empty stored password matches an empty one and nothing else.
    QVERIFY(VerifyPassword(QString(), QString(), &legacy));
    QVERIFY(!VerifyPassword(QString(), QStringLiteral("x")));
}

void tst_core::settings_defaults()
{
    TestEnv env;
    QCOMPARE(BusinessUnits().size(), 3);
    QVERIFY(BusinessUnits().at(0).startsWith(QLatin1Char('(')));
    QCOMPARE(Setting(SettingKey::DatabaseFile).toString(), QStringLiteral("Pardo.mdb"));
    SetSetting(SettingKey::BusinessUnits, QStringList{"(A) Alpha", "(B) Beta", "(C) Gamma"});
    QCOMPARE(BusinessUnits().at(2), QStringLiteral("(C) Gamma"));
    const QString fresh = NewScrambleKey();
    QCOMPARE(fresh.size(), 12);
    // isLetterOrNumber() accepts the letters of every script, so the limit of 128 is needed to
    // hold the key to plain ASCII.
    for (QChar c : fresh)
        QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
}

void tst_core::appIdentity()
{
    NO_DATABASE();
    InstallAppIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("vantora"));
    const QIcon icon = QGuiApplication::windowIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // The size must be there as such, since QIcon can also make a smaller pixmap by scaling
        // down a larger one.
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    }
    // A window without an icon of its own shows the program's.
    QWidget window;
    // Equal cache keys mean that it is the very same icon and not one that looks alike.
    QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
}

namespace {
// Gives only the permission bits, or -1 when the file cannot be examined, which equals no expected
// mode.
int modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}
} // namespace

void tst_core::files_private_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    // The modes are octal. In an ordinary folder only the owner may read and write the files; in a
    // folder the group can write to, the group may too. Others get no access in either case.
    QTest::newRow("own folder") << 0755 << 0600;
    QTest::newRow("group-writable folder") << 0775 << 0660;
}

void tst_core::files_private()
{
    SQLITE_ONLY("the modes of the database file and its journal");
    // Under the usual umask, which would leave new files readable by all.
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    // Returns the former mask, which is put back at the end because it applies to the whole
    // process.
    const mode_t umask = ::umask(022);
    QTemporaryDir dir;
    // QTemporaryDir makes a folder for its owner alone, so the mode under test has to be set
    // explicitly.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), static_cast<mode_t>(folderMode)), 0);
    SetAppFolder(dir.path());
    SetSetting(SettingKey::ScrambleKey, TestScrambleKey);
    QVERIFY(CreateDatabase(QStringLiteral("admin")));
    QVERIFY(OpenDatabase());
    const QString db = DatabaseFilePath();
    QVERIFY(Exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES ('04-1', 'ACME')"), {}));
    // The insert makes SQLite write its -wal file, which exists beside the database while the
    // connection is open.
    QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
    // The write-ahead log holds the same rows as the database, so it has to be just as private. A
    // failure shows the mode in octal.
    for (const QString &file : {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"), SettingsFile()})
        QVERIFY2(modeOf(file) == fileMode, qPrintable(QStringLiteral("%1: %2").arg(file).arg(modeOf(file), 0, 8)));
    // A backup, in a folder made with the usual mode, is as private.
    const QString backups = dir.filePath(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(backups));
    // When the last connection closes, SQLite moves the write-ahead log into the database file, so
    // the copy is made from a complete file.
    CloseDatabase();
    QVERIFY(WriteBackupCopy(db, backups + QStringLiteral("/first.mdb")));
    QCOMPARE(modeOf(backups + QStringLiteral("/first.mdb")), fileMode);

    // Files that exist keep their modes, and a backup is never more open than
    // the database.
    QCOMPARE(::chmod(QFile::encodeName(SettingsFile()).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(db).constData(), 0640), 0);
    // Writing a setting must not bring back the private mode on a file the user has opened up; the
    // insert below checks the same for the database.
    SetSetting(SettingKey::BusinessUnits, QStringList{"(A) Alpha", "(B) Beta", "(C) Gamma"});
    QCOMPARE(modeOf(SettingsFile()), 0644);
    QVERIFY(OpenDatabase());
    QVERIFY(Exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) VALUES ('04-2', 'ACME')"), {}));
    QCOMPARE(modeOf(db), 0640);
    CloseDatabase();
    QVERIFY(WriteBackupCopy(db, backups + QStringLiteral("/second.mdb")));
    // The stricter of both modes: 0640 with 0600 gives 0600, and 0640 with 0660 gives 0640.
    QCOMPARE(modeOf(backups + QStringLiteral("/second.mdb")), 0640 & fileMode);
    // Drops the connection, which still refers to a file in the temporary folder that is about to
    // be deleted.
    QSqlDatabase::removeDatabase(DbConnectionName);
    ::umask(umask);
}

// The full application is needed here, since the tests build a dialog, a window and icons.
QTEST_MAIN(tst_core)
#include "tst_core.moc"
