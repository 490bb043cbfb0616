// Files that fight back: exports, report PDFs and backups written into a
// device, a pipe, through a link, onto a full disk; the spreadsheet export's
// text cells; the import's read failures. The exports and the PDF run as the
// program itself, on a database of the test's own.
#include "common/TestSupport.h"

#include "base/app/FileSave.h"
#include "base/csv/Csv.h"
#include "base/csv/Xlsx.h"
#include "base/db/FunctionMod.h"
#include "base/db/BackupCopy.h"
#include "core/ExportCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

class tst_files : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void excelKeepsEveryTextAsStored();
    void excelRoundTripThroughSpreadsheet();
    void excelSheetsAndCellLimit();
    void commandLineTakesOneFile();
    void saveDialogSuffix();
    void saveNameAsksBeforeReplacing();
    void linksWrittenThrough();
    void pipeWrittenInto();
    void importNamesReadFailure();
    void devicesAndFullDisk();
    void devicesAndFullDisk_child();
};

namespace {

QList<QStringList> readCsv(const QByteArray &data)
{
    QList<QStringList> out;
    CsvReader reader(data);
    CsvRecord r;
    while (reader.next(&r)) {
        QStringList fields;
        for (const QString &f : r.fields)
            fields << CsvReader::unprotect(f);
        out << fields;
    }
    return out;
}

void addProspect(TestEnv &env, int i, const QString &name, const QString &address, const QString &tel)
{
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, CACCT) VALUES (?, ?, ?, ?, 'PROSPECT')"),
             {QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0')), name, address, tel});
}

// Prospects whose text does not compress, so that every file of them is
// larger than a few kilobytes.
void addManyProspects(TestEnv &env, int count)
{
    QSqlDatabase db = DbConnection();
    db.transaction();
    for (int i = 0; i < count; ++i) {
        QString noise;
        for (int k = 0; k < 120; ++k)
            noise += QChar(u'A' + QRandomGenerator::global()->bounded(26));
        addProspect(env, i, QStringLiteral("COMPANY %1 %2").arg(i).arg(noise.left(30)), noise, QString());
    }
    db.commit();
}

// What a writer of files does with a target: the export of a list to CSV
// or Excel, the report's PDF (each the program itself) or the backup.
struct Writer {
    QString name;
    std::function<ProgramRun(const QString &target)> write;
};

QList<Writer> writers(TestEnv &env)
{
    const QString dir = env.folder();
    return {
        {QStringLiteral("CSV"),
         [dir](const QString &t) { return RunVantora({"--app-dir", dir, "--export", "prospects", "--csv", t}); }},
        {QStringLiteral("Excel"),
         [dir](const QString &t) { return RunVantora({"--app-dir", dir, "--export", "prospects", "--xlsx", t}); }},
        {QStringLiteral("PDF"),
         [dir](const QString &t) {
             return RunVantora({"--app-dir", dir, "--print-report", "prospects.rpt", "--formula",
                             "{company.cacct} = 'PROSPECT'", "--pdf", t});
         }},
        {QStringLiteral("backup"),
         [](const QString &t) {
             const SqlStatus s = WriteBackupCopy(DatabaseFilePath(), t);
             return ProgramRun{s ? 0 : 1, QString(), s.error};
         }},
    };
}

struct DeviceId {
    bool character = false;
    dev_t rdev = 0;
};

DeviceId device(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {S_ISCHR(st.st_mode), st.st_rdev};
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Fills the file system of dir, in its file "filler", until `leave` bytes
// are free (or none).
void fill(const QString &dir, qint64 leave)
{
    const QString filler = QDir(dir).filePath(QStringLiteral("filler"));
    QFile::remove(filler);
    struct statvfs vfs = {};
    QCOMPARE(::statvfs(QFile::encodeName(dir).constData(), &vfs), 0);
    const qint64 freeBytes = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    QFile f(filler);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    for (qint64 written = 0; written + leave < freeBytes; written += block.size())
        if (f.write(block) != block.size())
            break;
    f.close();
}

} // namespace

void tst_files::excelKeepsEveryTextAsStored()
{
    TestEnv env;
    // Texts that a spreadsheet's CSV import changes: leading zeros, long
    // digit strings, decimals, a date, a formula; and a line break, a tab,
    // non-Latin letters.
    addProspect(env, 1, QStringLiteral("00123"), QStringLiteral("12 MAIN ST\nMAKATI"), QStringLiteral("123456789012345678"));
    addProspect(env, 2, QStringLiteral("=1+2"), QStringLiteral("TAB\tSEMI;COLON"), QStringLiteral("1.50"));
    addProspect(env, 3, QStringLiteral("ООО РОМАШКА 株式会社"), QStringLiteral("  3/4/04 "), QStringLiteral("1E5"));
    // A carriage return, a control character and a text that reads like
    // the file's own code for one.
    addProspect(env, 4, QStringLiteral("CR\r\nLF"), QStringLiteral("A\x01" "B"), QStringLiteral("B_x0041_C"));
    const QString csv = env.dir.filePath(QStringLiteral("p.csv"));
    const QString xlsx = env.dir.filePath(QStringLiteral("p.xlsx"));
    ProgramRun r = RunVantora({"--app-dir", env.folder(), "--export", "prospects", "--csv", csv});
    QCOMPARE(r.code, 0);
    r = RunVantora({"--app-dir", env.folder(), "--export", "prospects", "--xlsx", xlsx});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("4 rows written to %1").arg(xlsx));

    const XlsxSheet sheet = ReadXlsxSheet(xlsx);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QVERIFY2(sheet.untyped.isEmpty(), qPrintable(sheet.untyped.join(' ')));
    // The same rows as the CSV file, in the same order, every text as stored.
    const QList<QStringList> rows = readCsv(ReadFileBytes(csv));
    QCOMPARE(sheet.rows, rows);
    QCOMPARE(sheet.rows.size(), 5);
    QCOMPARE(sheet.rows.at(1).mid(0, 3),
             (QStringList{"00123", "12 MAIN ST\nMAKATI", "123456789012345678"}));
    QCOMPARE(sheet.rows.at(2).mid(0, 3), (QStringList{"=1+2", "TAB\tSEMI;COLON", "1.50"}));
    QCOMPARE(sheet.rows.at(3).mid(0, 3), (QStringList{"CR\r\nLF", "A\x01" "B", "B_x0041_C"}));
    // Every cell is formatted as text: the style of the cells is "@".
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/styles.xml")});
    QVERIFY(unzip.waitForFinished());
    QVERIFY(unzip.readAllStandardOutput().contains("numFmtId=\"49\""));
}

// The spreadsheet program opens the exported file and saves it as CSV, as a
// user would; that file imports back field for field.
void tst_files::excelRoundTripThroughSpreadsheet()
{
    const QString calc = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (calc.isEmpty())
        QSKIP("LibreOffice Calc (soffice, package libreoffice-calc-nogui) is not installed");
    TestEnv env;
    const QStringList columns{"CNAME", "CADD", "CTEL", "CFAX", "CWEB", "CMAIL", "PNAME", "PPOS", "PTEL",
                              "PMAIL", "CIND", "CTBU", "CCP",  "CPD",  "CSCN", "LDATE", "CACCT"};
    // Texts a spreadsheet would change or split, in every kind of field.
    const QStringList awkward{"00123", "123456789012345678", "1.50", "=1+2", "-5", "@HOME", "3/4/04",
                              "TAB\tSEMI;COLON", "SAYS \"HELLO\", THEN", "12 MAIN ST\nMAKATI", "ООО РОМАШКА 株式会社",
                              "A_X0041_B", "1E5"};
    for (int r = 0; r < 3; ++r) {
        QStringList cols{QStringLiteral("ID")};
        QVariantList values{QStringLiteral("04-000000%1").arg(r)};
        for (int c = 0; c < columns.size(); ++c) {
            QString v = awkward.at((r * 5 + c) % awkward.size());
            if (columns.at(c) == QLatin1String("CNAME"))
                v = QStringLiteral("%1 %2").arg(r).arg(v);
            else if (columns.at(c) == QLatin1String("CACCT"))
                v = QStringLiteral("PROSPECT");
            else if (columns.at(c) == QLatin1String("LDATE"))
                v = QStringLiteral("2/11/04");
            else if (columns.at(c).endsWith(QLatin1String("TEL")) || columns.at(c) == QLatin1String("CFAX"))
                v = QStringLiteral("0%1").arg(v); // a number that begins with a letter is emptied
            cols << columns.at(c);
            values << v;
        }
        QStringList marks(cols.size(), QStringLiteral("?"));
        env.exec(QStringLiteral("INSERT INTO COMPANY (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), values);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM COMPANY ORDER BY CNAME").arg(columns.join(','));
    const QList<QSqlRecord> before = env.rows(sql);

    const QString xlsx = env.dir.filePath(QStringLiteral("prospects.xlsx"));
    ProgramRun r = RunVantora({"--app-dir", env.folder(), "--export", "prospects", "--xlsx", xlsx});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QProcess p;
    p.start(calc, {QStringLiteral("-env:UserInstallation=file://") + env.dir.filePath(QStringLiteral("calc-profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                   env.dir.filePath(QStringLiteral("saved")), xlsx});
    QVERIFY(p.waitForFinished(180000));
    const QString saved = env.dir.filePath(QStringLiteral("saved/prospects.csv"));
    QVERIFY2(QFile::exists(saved), qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));

    env.exec(QStringLiteral("DELETE FROM COMPANY"));
    r = RunVantora({"--app-dir", env.folder(), "--import-companies", saved});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QList<QSqlRecord> after = env.rows(sql);
    QCOMPARE(after.size(), before.size());
    for (int row = 0; row < before.size(); ++row)
        for (int c = 0; c < columns.size(); ++c)
            QCOMPARE(after.at(row).value(c).toString(), before.at(row).value(c).toString());
}

// A list longer than a sheet goes on in the next sheet, the captions first
// again; a field longer than a cell holds stops the file with its row.
void tst_files::excelSheetsAndCellLimit()
{
    NO_DATABASE();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("s.xlsx"));
    {
        XlsxWriter xlsx(3);
        QVERIFY(xlsx.open(path, QStringLiteral("Lists of Company Sales Information"), {"A", "B"}));
        for (int i = 1; i <= 5; ++i)
            QVERIFY2(xlsx.writeRow({QString::number(i), QStringLiteral("x")}), qPrintable(xlsx.error()));
        QVERIFY2(xlsx.close(), qPrintable(xlsx.error()));
    }
    QCOMPARE(ReadXlsxSheet(path, 1).rows, (QList<QStringList>{{"A", "B"}, {"1", "x"}, {"2", "x"}}));
    QCOMPARE(ReadXlsxSheet(path, 2).rows, (QList<QStringList>{{"A", "B"}, {"3", "x"}, {"4", "x"}}));
    QCOMPARE(ReadXlsxSheet(path, 3).rows, (QList<QStringList>{{"A", "B"}, {"5", "x"}}));

    XlsxWriter xlsx;
    QVERIFY(xlsx.open(path, QStringLiteral("Prospects"), {"Company Name", "Sales Consultant Notes"}));
    QVERIFY(xlsx.writeRow({"A", QString(XlsxWriter::MaxCellCharacters, QLatin1Char('n'))}));
    QVERIFY(!xlsx.writeRow({"B", QString(XlsxWriter::MaxCellCharacters + 1, QLatin1Char('n'))}));
    QCOMPARE(xlsx.error(), QStringLiteral("row 2 holds in \"Sales Consultant Notes\" 32768 characters; a "
                                          "spreadsheet's cell holds at most 32767"));
}

void tst_files::commandLineTakesOneFile()
{
    TestEnv env;
    const QString out = env.dir.filePath(QStringLiteral("x"));
    ProgramRun r = RunVantora({"--app-dir", env.folder(), "--export", "companies", "--csv", out + ".csv", "--xlsx", out + ".xlsx"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("--csv OUT or --xlsx OUT, not both")), qPrintable(r.err));
    r = RunVantora({"--app-dir", env.folder(), "--export", "companies"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("--export needs --csv OUT or --xlsx OUT")), qPrintable(r.err));
    QVERIFY(entries(env.folder()).filter(QStringLiteral("x.")).isEmpty());
    r = RunVantora({"--help"});
    QVERIFY(r.out.contains(QStringLiteral("--xlsx <OUT>")));
}

// A name chosen in a save dialog gets the suffix only when it has none and
// names nothing: a device keeps its name.
void tst_files::saveDialogSuffix()
{
    NO_DATABASE();
    QTemporaryDir dir;
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("plain"));
    WriteFileBytes(plain, "x");
    QCOMPARE(WithDefaultSuffix(QStringLiteral("/dev/null"), QStringLiteral("csv")), QStringLiteral("/dev/null"));
    QCOMPARE(WithDefaultSuffix(plain, QStringLiteral("xlsx")), plain);
    QCOMPARE(WithDefaultSuffix(dir.path() + QStringLiteral("/new"), QStringLiteral("xlsx")),
             dir.path() + QStringLiteral("/new.xlsx"));
    QCOMPARE(WithDefaultSuffix(dir.path() + QStringLiteral("/new.txt"), QStringLiteral("csv")),
             dir.path() + QStringLiteral("/new.txt"));
}

// A name typed without its suffix that lands on a stored file asks first;
// the dialog itself asked only about the name as typed.
void tst_files::saveNameAsksBeforeReplacing()
{
    NO_DATABASE();
    TestEnv env;
    const QString typed = QDir(env.folder()).filePath(QStringLiteral("report"));
    const QString stored = typed + QStringLiteral(".pdf");
    QCOMPARE(ConfirmedSaveName(typed, QStringLiteral("pdf")), stored);
    QVERIFY(env.messages.isEmpty());

    WriteFileBytes(stored, "older");
    env.answers = {MsgResult::No, MsgResult::Yes};
    QCOMPARE(ConfirmedSaveName(typed, QStringLiteral("pdf")), QString());
    QCOMPARE(ConfirmedSaveName(typed, QStringLiteral("pdf")), stored);
    QCOMPARE(env.messages.size(), 2);
    QCOMPARE(env.messages.first().buttons, MsgButtons::YesNo);
    QVERIFY(env.lastText().startsWith(QDir::toNativeSeparators(stored) + QStringLiteral(" already exists.")));
    // A name typed with its suffix was asked about by the dialog.
    QCOMPARE(ConfirmedSaveName(stored, QStringLiteral("pdf")), stored);
    QCOMPARE(env.messages.size(), 2);
}

void tst_files::linksWrittenThrough()
{
    TestEnv env;
    addProspect(env, 1, QStringLiteral("ACME"), QString(), QString());
    for (const Writer &w : writers(env)) {
        if (w.name == QLatin1String("backup") && OnServer())
            continue;
        // A link to an older file, and a link to a file not made yet, in
        // another folder: the files are written, the links stay.
        QTemporaryDir other;
        const QString older = QDir(other.path()).filePath(QStringLiteral("older"));
        const QString fresh = QDir(other.path()).filePath(QStringLiteral("fresh"));
        WriteFileBytes(older, "older");
        const QString link1 = env.dir.filePath(w.name + QStringLiteral("-1"));
        const QString link2 = env.dir.filePath(w.name + QStringLiteral("-2"));
        QVERIFY(QFile::link(older, link1));
        QVERIFY(QFile::link(fresh, link2));
        for (const QString &link : {link1, link2}) {
            const ProgramRun r = w.write(link);
            QVERIFY2(r.code == 0, qPrintable(w.name + ": " + r.err));
            QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(w.name));
        }
        QVERIFY2(ReadFileBytes(older).size() > 100, qPrintable(w.name));
        QVERIFY2(ReadFileBytes(fresh).size() > 100, qPrintable(w.name));
        QCOMPARE(entries(other.path()), (QStringList{"fresh", "older"}));
    }
}

void tst_files::pipeWrittenInto()
{
    TestEnv env;
    addProspect(env, 1, QStringLiteral("ACME"), QString(), QString());
    const QString fifo = env.dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray got;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            got = f.readAll();
    });
    const ProgramRun r = RunVantora({"--app-dir", env.folder(), "--export", "prospects", "--csv", fifo});
    reader.join();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(readCsv(got).size(), 2);
    struct stat st = {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(entries(env.folder()).filter(QStringLiteral("pipe")), QStringList{"pipe"});
}

void tst_files::importNamesReadFailure()
{
    TestEnv env;
    // A file that opens and then fails to read, and a folder.
    ProgramRun r = RunVantora({"--app-dir", env.folder(), "--import-companies", "/proc/self/mem"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("The file /proc/self/mem cannot be read: Input/output error")),
             qPrintable(r.err));
    r = RunVantora({"--app-dir", env.folder(), "--import-companies", env.folder()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("cannot be read: Is a directory")), qPrintable(r.err));
}

// Devices and a full disk need a /dev and a file system of the test's own:
// a private mount namespace with a tmpfs over /dev, devices made with
// mknod, and a small tmpfs to fill. The checks run in a copy of this test
// program inside it.
void tst_files::devicesAndFullDisk()
{
    SQLITE_ONLY("the files are the same on either database; the copy inside runs on the database file");
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=1m,mode=755 vantora-dev /dev || exit 77\n"
        "for d in 'null 1 3' 'full 1 7' 'zero 1 5' 'random 1 8' 'urandom 1 9'; do\n"
        "  set -- $d; mknod -m 666 /dev/$1 c $2 $3 || exit 77\n"
        "done\n"
        "echo x > /dev/null 2>&1 || exit 77\n"
        "mkdir /dev/small && mount -t tmpfs -o size=256k vantora-small /dev/small || exit 77\n"
        "VANTORA_PRIVATE_MOUNT=1 exec \"$0\" devicesAndFullDisk_child\n");
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                        QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                        QCoreApplication::applicationFilePath()});
    if (!p.waitForStarted())
        QSKIP("unshare is not installed");
    QVERIFY(p.waitForFinished(600000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() == 77 || (p.exitCode() != 0 && !out.contains(QLatin1String("devicesAndFullDisk_child"))))
        QSKIP(qPrintable(QStringLiteral("a private mount namespace with devices of its own is not allowed here: ") +
                         out.trimmed().left(300)));
    QVERIFY2(p.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("PASS   : tst_files::devicesAndFullDisk_child(SQLite)")), qPrintable(out));
}

void tst_files::devicesAndFullDisk_child()
{
    if (!qEnvironmentVariableIsSet("VANTORA_PRIVATE_MOUNT"))
        QSKIP("runs in the private mount namespace of devicesAndFullDisk");
    SQLITE_ONLY("run by devicesAndFullDisk");
    TestEnv env;
    addManyProspects(env, 300);
    const QList<Writer> all = writers(env);

    // A device is written into, never replaced: /dev/null takes every file,
    // /dev/full refuses it with the system's cause.
    const DeviceId null = device(QStringLiteral("/dev/null")), full = device(QStringLiteral("/dev/full"));
    QVERIFY(null.character && full.character);
    for (const Writer &w : all) {
        ProgramRun r = w.write(QStringLiteral("/dev/null"));
        QVERIFY2(r.code == 0, qPrintable(w.name + ": " + r.err));
        r = w.write(QStringLiteral("/dev/full"));
        QVERIFY2(r.code == 1, qPrintable(w.name));
        QVERIFY2(r.err.contains(QStringLiteral("No space left on device")), qPrintable(w.name + ": " + r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("written")), qPrintable(r.out));
        QVERIFY2(device(QStringLiteral("/dev/null")).character &&
                     device(QStringLiteral("/dev/null")).rdev == null.rdev,
                 qPrintable(w.name));
        QVERIFY2(device(QStringLiteral("/dev/full")).character &&
                     device(QStringLiteral("/dev/full")).rdev == full.rdev,
                 qPrintable(w.name));
    }

    // A full disk, then one with a few kilobytes free: each file fails with
    // the system's cause, and leaves no file and the older file as it was.
    const QString small = QStringLiteral("/dev/small");
    const QString older = QDir(small).filePath(QStringLiteral("older"));
    WriteFileBytes(older, "the older file");
    for (const qint64 leave : {qint64(0), qint64(8192)}) {
        fill(small, leave);
        for (const Writer &w : all) {
            for (const QString &target : {QDir(small).filePath(QStringLiteral("new")), older}) {
                const ProgramRun r = w.write(target);
                const QString what = QStringLiteral("%1 to %2 with %3 bytes free").arg(w.name, target).arg(leave);
                QVERIFY2(r.code == 1, qPrintable(what + ": " + r.out));
                QVERIFY2(r.err.contains(QStringLiteral("No space left on device")), qPrintable(what + ": " + r.err));
                QCOMPARE(entries(small), (QStringList{"filler", "older"}));
                QCOMPARE(ReadFileBytes(older), QByteArray("the older file"));
            }
        }
    }
}

QTEST_MAIN(tst_files)
#include "tst_files.moc"
