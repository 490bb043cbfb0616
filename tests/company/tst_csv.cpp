// Companies in and out of CSV files: the export of the four lists, the import
// window and its checks, the command-line forms, and the question about a
// second company of the same name at save. The file format itself is tested
// alone (base/tst_Csv).
#include "common/AwkwardTexts.h"
#include "common/TestSupport.h"

#include "base/csv/CompanyExport.h"
#include "company/CompanyImport.h"
#include "core/ExportCommand.h"
#include "company/frmClients.h"
#include "company/frmImport.h"
#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "company/frmProspects.h"
#include "base/csv/Csv.h"
#include "core/Grid.h"
#include "core/Screens.h"
#include "base/session/SessionContext.h"
#include "base/app/Settings.h"
#include "base/db/FunctionMod.h"
#include "base/history/ImportBatch.h"
#include "base/record/SameCompany.h"
#include "base/time/Clock.h"
#include "sales/frmLSales.h"
#include "session/mdiMain.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

// Checks that companies keep their text and their rules on the way out to a file and back in. Each
// test builds a TestEnv of its own, fills its database and then drives one of three entrances: the
// export and import functions called directly, the windows with file dialogs and questions
// answered in advance, or the program run as a separate process. What happened is then read back
// from the database, the written files, the messages shown and the text on standard error.
// Answers, file names and timers must be set before the click or trigger that needs them, because
// that call returns after its dialogs are done.
class tst_csv : public QObject
{
    Q_OBJECT
private slots:
    // Rows added in initTestCase_data are global data to Qt Test: each test below runs once for
    // every such row, and a test with rows of its own runs for every pair of the two. A test must
    // therefore hold for each of them, and asks OnServer() where the databases differ.
    void initTestCase_data() { AddBackendRows(); }
    void initTestCase();
    void export_eachListWritesEveryRow();
    void export_cancelAndFailureLeaveNoFile_data();
    void export_cancelAndFailureLeaveNoFile();
    void roundTrip_exportThenImport();
    void import_mappingAndPreview();
    void import_brokenLine_data();
    void import_brokenLine();
    void import_fieldLongerThanColumn();
    void import_cancelStoresNothing_data();
    void import_cancelStoresNothing();
    void import_duplicates_data();
    void import_duplicates();
    void import_oneOfEachSaysSo();
    void import_clientGetsSalesRow();
    void import_idsApartFromAnotherCopy();
    void import_matchById_data();
    void import_matchById();
    void import_matchChoicesByRow();
    void import_matchSameCompany();
    void import_keysAsTheTriggersMakeThem();
    void import_undoTakesOutTheSalesRowItAdded();
    void import_twoRowsOfOneCompany();
    void commandLine_match();
    void import_byKeyboardFromMenu();
    void commandLine();
    void commandLine_hostileFiles_data();
    void commandLine_hostileFiles();
    void import_characterSetChosenInWindow();
    void roundTrip_spreadsheetProgram_data();
    void roundTrip_spreadsheetProgram();
    void saveAsksAboutDuplicateName_data();
    void saveAsksAboutDuplicateName();
};

namespace {

// Cancels the progress dialog of the given name as soon as it runs events.
void cancelProgress(const char *name)
{
    // The delay is zero until the dialog is found, so that it comes up however quick the work is.
    // A call must be followed by an action that opens a dialog of this name, because finding it is
    // what stops the timer and puts the delay of 800 back for later dialogs.
    SetProgressDialogDelay(0);
    auto *timer = new QTimer(qApp);
    // The lambda keeps the pointer and not a copy of the name, so the characters must live until
    // the dialog is found. A literal does; import_cancelStoresNothing holds its QByteArray in a
    // local variable for this reason.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->objectName() == QLatin1String(name)) {
                // The timer is stopped before the cancel so that it cannot fire again while the
                // cancel is handled. It is deleted later and not at once, because this lambda
                // belongs to the timer's own connection and is still running.
                timer->stop();
                timer->deleteLater();
                SetProgressDialogDelay(800);
                p->cancel();
                return;
            }
    });
    // An interval of zero fires on each pass of the event loop, so the cancel lands the first time
    // the export or import lets events run after its dialog exists.
    timer->start(0);
}

// Reads records until the reader gives no more and keeps their fields alone. The header counts as
// a record, so a list of n rows comes back as n + 1 entries.
QList<QStringList> readCsv(const QByteArray &data)
{
    QList<QStringList> out;
    CsvReader reader(data);
    CsvRecord r;
    while (reader.next(&r))
        out << r.fields;
    return out;
}

// The fixture: every kind of text a spreadsheet must give back as it was.
const QList<QStringList> &kAwkward = AwkwardTexts();

// Adds a company row with the given columns; the rest empty.
void addCompany(TestEnv &env, const QString &id, const QString &name, const QString &acct,
                const QList<QPair<QString, QString>> &more = {})
{
    // The column names go into the statement's text and the values are bound. Binding lets the
    // awkward texts, with whatever quotes and line breaks they hold, reach the table unchanged.
    // Both lists grow together, so value i belongs to column i.
    QStringList cols{QStringLiteral("ID"), QStringLiteral("CNAME"), QStringLiteral("CACCT")};
    QVariantList values{id, name, acct};
    for (const auto &[c, v] : more) {
        cols << c;
        values << v;
    }
    // One mark for each column: the three fixed ones and one extra column give "?,?,?,?".
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    env.exec(QStringLiteral("INSERT INTO COMPANY (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), values);
}

// Counted afresh in the database at each call, so it also sees what a separate run of the program
// has committed.
int companyCount(TestEnv &env)
{
    return env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt();
}

// Gives the window its file directly and so skips the file dialog; import_byKeyboardFromMenu is
// the test that goes through the dialog. The pointer is good while the window lives, so a test
// that looks at it after an import holds it in a QPointer.
frmImport *openImport(const QString &file)
{
    frmImport *w = OpenInstance<frmImport>();
    w->show();
    w->OpenFile(file);
    return w;
}

// The lines of the problems list from top to bottom, so that a test can compare wording and order
// in one step.
QStringList problems(frmImport *w)
{
    QStringList out;
    for (int i = 0; i < Ctl<QListWidget>(w, "lstProblems")->count(); ++i)
        out << Ctl<QListWidget>(w, "lstProblems")->item(i)->text();
    return out;
}

// Answers as TestEnv does, and keeps what the window listed when it asked
// its first question (the window closes after a successful import).
void keepProblemsAtQuestion(TestEnv &env, frmImport *w, QStringList *listed)
{
    // The responder stays set after the window is gone, and the closing message may come then. The
    // QPointer turns null at that moment and the list is not touched.
    QPointer<frmImport> window(w);
    // This takes the place of the responder in use, so it must itself record each message and use
    // up the prepared answers; without that, env.lastText() and env.answers would stop working. It
    // keeps references to env and to the caller's list, and both must outlive the messages.
    SetMessageResponder([&env, window, listed](const ShownMessage &m) {
        env.messages.append(m);
        // A box with more than an OK button counts as a question. The list is filled while it is
        // still empty, so a later question cannot overwrite what stood there at the first.
        if (m.buttons != MsgButtons::Ok && listed->isEmpty() && window)
            *listed = problems(window);
        // Prepared answers are used in the order of the boxes, whatever kind each box is: {Yes,
        // Ok} answers a question and then the closing message. When none are left, a plain message
        // gets OK and a question gets Yes.
        if (!env.answers.isEmpty())
            return env.answers.takeFirst();
        return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    });
}

// A text in another character set, with its byte order mark when asked.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool mark)
{
    // The mark is written in front of the first text encoded. encode() returns an object that does
    // its work when it becomes the QByteArray, which happens in the return statement while the
    // encoder still exists.
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

void tst_csv::initTestCase()
{
    // A file dialog's default folder lies in a home of the test's own.
    static QTemporaryDir home;
    // The folder is static so that it lasts until the process ends; a plain local one would be
    // deleted as this function returns, with HOME still naming it. Programs started later, such as
    // the spreadsheet, inherit the variable too.
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
}

// Opens each of the four lists from its menu, exports it as CSV and then as a spreadsheet, and
// compares both with the number of rows stored. The CSV that was read back is also the measure for
// the spreadsheet, so the two exports are held against each other cell by cell.
void tst_csv::export_eachListWritesEveryRow()
{
    TestEnv env;
    // More rows than a grid reads at first, so that the grid holds only some.
    constexpr int n = 700;
    // This company has no sales row, while the 699 after it have one. That is why the clients and
    // the sales list are expected to hold n - 1 rows and the two others n. Its name also begins
    // with "=", which the CSV must protect and which is expected to sort first.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, ?, ?)"),
             {QStringLiteral("04-0000000"), QStringLiteral("=FIRST"), QStringLiteral("PROSPECT")});
    {
        // One transaction around all the inserts spares a commit for each of them. The braces let
        // go of this handle to the connection before the login.
        QSqlDatabase db = DbConnection();
        db.transaction();
        // Number 1 becomes ID 04-0000001 and name COMPANY 0001. The leading zeros make the order
        // of the texts the order of the numbers, so COMPANY 0699 must be the last row of each
        // list.
        for (int i = 1; i < n; ++i) {
            const QString id = QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("COMPANY %1").arg(i, 4, 10, QLatin1Char('0'));
            env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, ?, ?)"),
                     {id, name, QStringLiteral("PROSPECT")});
            env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, AMOUNT) VALUES (?, ?, ?)"),
                     {id, name, QString::number(i)});
        }
        db.commit();
    }
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);

    struct Case {
        QAction *open;
        // The window and its command are found through functions because no list window is open
        // yet when this table is built; the lookup has to wait until the action in "open" was
        // triggered.
        std::function<QMainWindow *()> list;
        std::function<QAction *(QMainWindow *)> exportCommand;
        QString header, tag;
        int rows;
    };
    const QList<Case> cases{
        {Ctl<QAction>(main, "mnuListInfo"), [] { return ExistingInstance<frmLInfo>(); },
         [](QMainWindow *w) { return Ctl<QAction>(static_cast<frmLInfo *>(w), "mnuExport"); },
         QStringLiteral("Company Name,Account Category"), QStringLiteral("EXPORT COMPANY INFO"), n},
        {Ctl<QAction>(main, "mnuProspects"), [] { return ExistingInstance<frmProspects>(); },
         [](QMainWindow *w) { return Ctl<QAction>(static_cast<frmProspects *>(w), "mnuExport"); },
         QStringLiteral("Company Name,Company Address,Telephone"), QStringLiteral("EXPORT VIEW PROSPECTS"), n},
        {Ctl<QAction>(main, "mnuClients"), [] { return ExistingInstance<frmClients>(); },
         [](QMainWindow *w) { return Ctl<QAction>(static_cast<frmClients *>(w), "mnuExport"); },
         QStringLiteral("Company Name,Company Address,Contact Person"), QStringLiteral("EXPORT CLIENTS"), n - 1},
        {Ctl<QAction>(main, "mnuListSale"), [] { return ExistingInstance<frmLSales>(); },
         [](QMainWindow *w) { return Ctl<QAction>(static_cast<frmLSales *>(w), "mnuExport"); },
         QStringLiteral("Company Name,Type of Business Unit,Date of Agreement,Contract Price,Sales Consultant"),
         QStringLiteral("EXPORT VIEW ALL COMPANY SALES INFO"), n - 1},
    };
    int i = 0;
    for (const Case &c : cases) {
        c.open->trigger();
        Settle();
        QMainWindow *list = c.list();
        QVERIFY(list);
        // The menu: Export after Print.
        QMenu *file = list->menuBar()->findChildren<QMenu *>().first();
        // The position of Print is looked up and the two exports must be the next two entries, so
        // other entries may be added before Print without breaking this check.
        const QList<QAction *> actions = file->actions();
        const int print = static_cast<int>(actions.indexOf(list->findChild<QAction *>(QStringLiteral("mnuPrint"))));
        QCOMPARE(actions.at(print + 1)->text(), QStringLiteral("&Export to CSV..."));
        QCOMPARE(actions.at(print + 2)->text(), QStringLiteral("Export to E&xcel..."));
        auto *grid = list->findChild<QTableView *>(QStringLiteral("DG"));
        // A long list holds only the rows the grid has needed so far.
        auto *model = qobject_cast<ListModel *>(grid->model());
        QVERIFY(model);
        // This is a condition for the rest of the test: if the grid already held all rows, an
        // export that wrote the grid's rows alone would pass as well.
        QVERIFY(model->rowsHeld() < c.rows);

        // The number goes up here and not at the end of the loop, so one list's two files carry
        // different numbers: the first list writes list0.csv and then list1.xlsx.
        const QString out = env.dir.filePath(QStringLiteral("list%1.csv").arg(i++));
        // The answer must be ready before the trigger, which opens the file dialog and waits in
        // it.
        AnswerFileDialog(out);
        c.exportCommand(list)->trigger();
        Settle();
        QVERIFY2(QFile::exists(out), qPrintable(env.texts().join('|')));
        const QList<QStringList> rows = readCsv(ReadFileBytes(out));
        // One more than the rows of the list, for the header.
        QCOMPARE(rows.size(), c.rows + 1);
        QVERIFY2(rows.first().join(',').startsWith(c.header), qPrintable(rows.first().join(',')));
        // The lists of n rows contain the company with no sales row, and there it must be the
        // first row under the header. The apostrophe keeps a spreadsheet from taking "=FIRST" as a
        // formula.
        if (c.rows == n)
            QCOMPARE(rows.at(1).first(), QStringLiteral("'=FIRST"));
        QCOMPARE(rows.last().first(), QStringLiteral("COMPANY 0699"));
        QVERIFY(env.lastText().startsWith(QString::number(c.rows)));
        // The newest entry stands at the front of this text and is followed by a comma, so testing
        // the start proves that this export was the last thing recorded.
        QVERIFY(Session().AccessedModules.startsWith(c.tag + QStringLiteral(", ")));

        // The same rows in the same order to a spreadsheet, each cell as
        // text and as stored (no apostrophe before "=FIRST").
        const QString xlsx = env.dir.filePath(QStringLiteral("list%1.xlsx").arg(i));
        AnswerFileDialog(xlsx);
        list->findChild<QAction *>(QStringLiteral("mnuExportExcel"))->trigger();
        Settle();
        const XlsxSheet sheet = ReadXlsxSheet(xlsx);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error + env.texts().join('|')));
        QVERIFY2(sheet.untyped.isEmpty(), qPrintable(sheet.untyped.join(' ')));
        QCOMPARE(sheet.rows.size(), rows.size());
        // Row 0 is the header, so the headings are compared too. unprotect() takes off the
        // apostrophe that the CSV adds, which turns "'=FIRST" back into the stored "=FIRST" that
        // the spreadsheet must hold.
        for (int r = 0; r < rows.size(); ++r) {
            QStringList expected;
            for (const QString &f : rows.at(r))
                expected << CsvReader::unprotect(f);
            QCOMPARE(sheet.rows.at(r), expected);
        }
        QVERIFY(env.lastText().startsWith(QString::number(c.rows)));
        // The entry of the CSV export with one word added: "EXPORT COMPANY INFO" becomes "EXPORT
        // EXCEL COMPANY INFO". The text is copied first because replace() changes the string it is
        // called on and the case is constant.
        QVERIFY2(Session().AccessedModules.startsWith(QString(c.tag).replace(QLatin1String("EXPORT "), QLatin1String("EXPORT EXCEL ")) + QStringLiteral(", ")), qPrintable(Session().AccessedModules));
        list->close();
        Settle();
    }
}

void tst_csv::export_cancelAndFailureLeaveNoFile_data()
{
    // The values are object names of menu actions, so both exports go through the same steps and
    // must give the same messages.
    QTest::addColumn<QString>("command");
    QTest::newRow("CSV") << "mnuExport";
    QTest::newRow("Excel") << "mnuExportExcel";
}

void tst_csv::export_cancelAndFailureLeaveNoFile()
{
    QFETCH(QString, command);
    TestEnv env;
    {
        // The list is long so that the export is still at work when events run and the cancel
        // arrives. With a handful of rows it could finish first, and the older file would rightly
        // be replaced.
        QSqlDatabase db = DbConnection();
        db.transaction();
        for (int i = 0; i < 5000; ++i)
            env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, ?, 'LEAD')"),
                     {QStringLiteral("04-%1").arg(i), QStringLiteral("C%1").arg(i)});
        db.commit();
    }
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    frmLInfo *list = frmLInfo::Show();

    // A cancel leaves an older file of the name as it was.
    const QString out = env.dir.filePath(QStringLiteral("old.csv"));
    // Known content under the chosen name shows that a cancelled export neither empties nor
    // replaces the file: the new rows may not reach this name before the export is complete.
    WriteFileBytes(out, "older");
    AnswerFileDialog(out);
    cancelProgress("dlgExportProgress");
    list->findChild<QAction *>(command)->trigger();
    Settle();
    QCOMPARE(ReadFileBytes(out), QByteArray("older"));
    QCOMPARE(env.lastText(), QStringLiteral("The export was cancelled; no file was written."));

    // A folder that is gone when the file is written: the reason under
    // "Error Found!", and no file.
    const QString nowhere = env.dir.filePath(QStringLiteral("gone/list.csv"));
    QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("gone")));
    // The folder exists when the test starts and is removed by the function given along with the
    // answer. So the failure comes from the writing and not from the choice of a name.
    AnswerFileDialog(nowhere, [&env] { QDir(env.dir.filePath(QStringLiteral("gone"))).removeRecursively(); });
    list->findChild<QAction *>(command)->trigger();
    Settle();
    QCOMPARE(env.messages.last().title, QStringLiteral("Error Found!"));
    QCOMPARE(env.messages.last().icon, MsgIcon::Critical);
    QVERIFY2(env.lastText().startsWith(QStringLiteral("The list was not exported.")), qPrintable(env.lastText()));
    QVERIFY(!QFile::exists(nowhere));
}

// Stores prospects, exports them, empties the table, imports the file and compares. It calls the
// functions that the windows and the command line build on, so a failure here points at the file
// or the rules and not at a screen.
void tst_csv::roundTrip_exportThenImport()
{
    TestEnv env;
    // Prospects with every awkward text in every kind of field.
    const QStringList columns{"CNAME", "CADD",  "CTEL", "CFAX", "CWEB", "CMAIL", "PNAME", "PPOS",
                              "PTEL",  "PMAIL", "CIND", "CTBU", "CCP",  "CPD",   "CSCN",  "LDATE"};
    QList<QStringList> stored;
    for (int r = 0; r < kAwkward.size(); ++r) {
        QList<QPair<QString, QString>> more;
        QStringList values;
        // Starts at 1 because column 0 is the name, which addCompany takes as an argument of its
        // own.
        for (int c = 1; c < columns.size(); ++c) {
            // A number keeps its text only when it begins with no letter.
            const bool phone = columns.at(c) == QLatin1String("CTEL") || columns.at(c) == QLatin1String("CFAX") ||
                               columns.at(c) == QLatin1String("PTEL");
            // The texts of a row are handed out in turn and the column's number is added: CADD (1)
            // gets text 1 and a "1", CWEB (4) gets text 0 and a "4". The number tells fields with
            // the same text apart, so two swapped columns cannot go unseen. Telephone fields take
            // text 2, because a number that begins with a letter would be stored empty.
            QString v = kAwkward.at(r).at(phone ? 2 : c % 4) + QString::number(c);
            // A date is brought into one stored form at import, so an awkward text would be
            // refused here; this one is already in that form and must come back the same.
            if (columns.at(c) == QLatin1String("LDATE"))
                v = QStringLiteral("2/11/04");
            more.append({columns.at(c), v});
        }
        addCompany(env, QStringLiteral("04-000000%1").arg(r), kAwkward.at(r).at(0), QStringLiteral("PROSPECT"), more);
    }
    // The ID is left out because an import without matching draws new ones. Ordering by name pairs
    // each row before with the same company after.
    const QString sql = QStringLiteral("SELECT %1, CACCT FROM COMPANY ORDER BY CNAME").arg(columns.join(','));
    const QList<QSqlRecord> before = env.rows(sql);
    QCOMPARE(before.size(), kAwkward.size());

    const QString file = env.dir.filePath(QStringLiteral("prospects.csv"));
    const ExportResult out = ExportListToFile(CompanyList::Prospects, file);
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.rows, kAwkward.size());
    env.exec(QStringLiteral("DELETE FROM COMPANY"));

    // The delimiter is found from the file's own bytes and the columns from its headings. The
    // import is told nothing that the export knew.
    const QByteArray data = ReadFileBytes(file);
    const ImportTable table = ParseImportTable(data, CsvReader::sniffDelimiter(data));
    ImportOptions options;
    options.mapping = MatchHeaders(table.headers);
    ImportCheck check;
    QVERIFY(CheckImport(table, options, &check));
    QVERIFY(check.invalid.isEmpty());
    const ImportResult in = WriteImport(table, options, check, false);
    QVERIFY2(in.ok, qPrintable(in.error));
    QCOMPARE(in.imported, kAwkward.size());

    // Values are compared as text, so an empty field and a null one count as equal here.
    const QList<QSqlRecord> after = env.rows(sql);
    QCOMPARE(after.size(), before.size());
    for (int r = 0; r < before.size(); ++r)
        for (int c = 0; c < before.at(r).count(); ++c)
            QCOMPARE(after.at(r).value(c).toString(), before.at(r).value(c).toString());
}

void tst_csv::import_mappingAndPreview()
{
    TestEnv env;
    const QString file = env.dir.filePath(QStringLiteral("in.csv"));
    // Headers in any case and spacing, in their own order; one the program
    // does not know; a semicolon file.
    WriteFileBytes(file, "  company NAME ;Telephone No.;Website;Notes about it;account type\n"
                    "acme trading;ab-123;www.acme.ph;x;\n"
                    "beta;02-555 x;;y;prospect\n");
    frmImport *w = openImport(file);
    QCOMPARE(Ctl<QComboBox>(w, "cboDelimiter")->currentIndex(), 1);
    // Each field has a combo box named "cbo" and the column, and it shows the heading that feeds
    // the field, or "(none)".
    auto mapped = [w](const char *column) {
        return w->findChild<QComboBox *>(QStringLiteral("cbo") + column)->currentText();
    };
    // Case and extra spaces are ignored for the match, but the box shows the heading just as the
    // file has it.
    QCOMPARE(mapped("CNAME"), QStringLiteral("  company NAME "));
    QCOMPARE(mapped("CTEL"), QStringLiteral("Telephone No."));
    QCOMPARE(mapped("CWEB"), QStringLiteral("Website"));
    QCOMPARE(mapped("CACCT"), QStringLiteral("account type"));
    QCOMPARE(mapped("CSCN"), QStringLiteral("(none)"));
    QCOMPARE(Ctl<QComboBox>(w, "cboDefaultAcct")->currentText(), QStringLiteral("LEAD"));

    // The preview has one column for each field of the program, in the program's order and not in
    // the file's, so the position comes from ImportFieldIndex.
    auto cell = [w](int row, const char *column) {
        return Ctl<QTableWidget>(w, "DGPreview")->item(row, ImportFieldIndex(QLatin1String(column)))->text();
    };
    // As stored: upper-cased as typing does, the telephone rule, the default type.
    QCOMPARE(cell(0, "CNAME"), QStringLiteral("ACME TRADING"));
    // "ab-123" begins with a letter and becomes empty, while "02-555 x" stays as it is, small x
    // included: telephone numbers are not upper-cased as the other fields are.
    QCOMPARE(cell(0, "CTEL"), QString());
    QCOMPARE(cell(1, "CTEL"), QStringLiteral("02-555 x"));
    QCOMPARE(cell(0, "CWEB"), QStringLiteral("WWW.ACME.PH"));
    QCOMPARE(cell(0, "CACCT"), QStringLiteral("LEAD"));
    QCOMPARE(cell(1, "CACCT"), QStringLiteral("PROSPECT"));

    // The user changes a match and the default: the preview follows.
    auto *notes = w->findChild<QComboBox *>(QStringLiteral("cboCSCN"));
    notes->setCurrentIndex(notes->findText(QStringLiteral("Notes about it")));
    Ctl<QComboBox>(w, "cboDefaultAcct")->setCurrentText(QStringLiteral("PROSPECT"));
    QCOMPARE(cell(0, "CSCN"), QStringLiteral("X"));
    QCOMPARE(cell(0, "CACCT"), QStringLiteral("PROSPECT"));

    // The wrong delimiter, chosen by hand, gives one column only.
    auto *delimiter = Ctl<QComboBox>(w, "cboDelimiter");
    // QComboBox sends activated when a user makes a choice and not when the index is set in code,
    // so the test sends it by hand after setting the index. Without a comma in the headings the
    // whole line is one column, and the telephone finds no heading.
    delimiter->setCurrentIndex(0);
    emit delimiter->activated(0);
    QCOMPARE(mapped("CTEL"), QStringLiteral("(none)"));
}

void tst_csv::import_brokenLine_data()
{
    QTest::addColumn<MsgResult>("answer");
    // Two of the six rows can be stored. Yes stores those two; No must leave the table empty, good
    // rows included.
    QTest::addColumn<int>("stored");
    QTest::newRow("rest imported") << MsgResult::Yes << 2;
    QTest::newRow("nothing imported") << MsgResult::No << 0;
}

void tst_csv::import_brokenLine()
{
    TestEnv env;
    QFETCH(MsgResult, answer);
    QFETCH(int, stored);
    const QString file = env.dir.filePath(QStringLiteral("broken.csv"));
    WriteFileBytes(file, "Company Name,Account Type,Date of Agreement\n"
                    "GOOD ONE,LEAD,2/11/04\n"
                    "\"BROKEN\" LINE,LEAD,\n"
                    ",LEAD,\n"
                    "\"TWO\nLINES\",CUSTOMER,\n"
                    "BAD DATE,LEAD,13/45/04\n"
                    "GOOD TWO,PROSPECT,2004-03-01\n");
    frmImport *w = openImport(file);
    QStringList listed;
    keepProblemsAtQuestion(env, w, &listed);
    env.answers = {answer};
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    // Five entries for four refused rows: the last one belongs to a row that is stored, and tells
    // that its date 2004-03-01 is changed to 3/1/04. A row is refused for what it holds, and a
    // value that a rule can convert is listed but not refused.
    QCOMPARE(listed, (QStringList{"Line 3: text follows a closing quote", "Line 4: the company name is empty",
                                  "Line 5: the account type \"CUSTOMER\" is not LEAD, PROSPECT or CLIENT",
                                  "Line 7: the date of agreement \"13/45/04\" is not a date",
                                  "Line 8: Date of Agreement \"2004-03-01\" is stored as \"3/1/04\""}));
    QVERIFY(env.texts().contains(QStringLiteral(
        "4 rows cannot be stored; they are listed with their line and reason. Import the other 2 rows?")));
    QCOMPARE(companyCount(env), stored);
    if (stored) {
        QCOMPARE(env.value(QStringLiteral("SELECT LDATE FROM COMPANY WHERE CNAME = 'GOOD TWO'")).toString(),
                 QStringLiteral("3/1/04"));
        QCOMPARE(env.lastText(), QStringLiteral("2 companies imported. 4 rows could not be stored."));
    }
}

void tst_csv::import_fieldLongerThanColumn()
{
    TestEnv env;
    // A database whose columns have sizes, as one made by hand may declare.
    QSqlQuery ddl(DbConnection());
    QVERIFY(ddl.exec(QStringLiteral("DROP TABLE COMPANY")));
    // The columns are the ones the import writes, with a size on the ID and the name alone, so the
    // name's 10 characters are what stops a row.
    QVERIFY(ddl.exec(
        QStringLiteral("CREATE TABLE COMPANY (ID VARCHAR(12), CNAME VARCHAR(10), CADD TEXT, CTEL TEXT, "
                       "CFAX TEXT, CWEB TEXT, CMAIL TEXT, PNAME TEXT, PPOS TEXT, PTEL TEXT, PMAIL TEXT, CIND TEXT, "
                       "CTBU TEXT, CACCT TEXT, CCP TEXT, CPD TEXT, CSCN TEXT, LDATE TEXT)")));
    const QByteArray data("Company Name\nSHORT\nFAR TOO LONG A NAME\n");
    ImportOptions options;
    const ImportTable table = ParseImportTable(data, ',');
    options.mapping = MatchHeaders(table.headers);
    ImportCheck check;
    QVERIFY(CheckImport(table, options, &check));
    // Both branches write the file, but the result differs: SQLite stores the two names, while the
    // server would refuse the long one, so the check has to find it beforehand.
    if (!OnServer()) {
        // SQLite keeps a text of any length whatever the declared size.
        QVERIFY(check.invalid.isEmpty());
        QVERIFY(WriteImport(table, options, check, false).ok);
        QCOMPARE(companyCount(env), 2);
        return;
    }
    QCOMPARE(check.invalid.size(), 1);
    QCOMPARE(check.invalid.first().line, 3);
    QCOMPARE(check.invalid.first().reason,
             QStringLiteral("the company name has 19 characters, more than the 10 its column holds"));
    QVERIFY(WriteImport(table, options, check, false).ok);
    QCOMPARE(companyCount(env), 1);
}

void tst_csv::import_cancelStoresNothing_data()
{
    QTest::addColumn<QString>("dialog");
    // An import has two stages with a progress dialog each. The name picks the stage in which the
    // cancel arrives; the result for the data must be the same.
    QTest::newRow("while checking") << QStringLiteral("dlgImportCheck");
    QTest::newRow("while writing") << QStringLiteral("dlgImportProgress");
}

void tst_csv::import_cancelStoresNothing()
{
    QFETCH(QString, dialog);
    TestEnv env;
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    // Every second row is a client, so 600 of the 1200 would also add a sales row. A cancel has to
    // take back both tables, which the two counts below check.
    QByteArray data("Company Name,Account Type\n");
    for (int i = 0; i < 1200; ++i)
        data += "COMPANY " + QByteArray::number(i) + (i % 2 ? ",CLIENT\n" : ",LEAD\n");
    const QString file = env.dir.filePath(QStringLiteral("many.csv"));
    WriteFileBytes(file, data);
    frmImport *w = openImport(file);
    const QByteArray name = dialog.toLatin1();
    // The timer must be running before the click, since the click does not return until the import
    // has ended.
    cancelProgress(name.constData());
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    QCOMPARE(env.lastText(), QStringLiteral("The import was cancelled; nothing was stored."));
    QCOMPARE(companyCount(env), 0);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM sales")).toInt(), 0);
    // The duplicate keys' triggers, set aside while it wrote, are back.
    QVERIFY(HasCompanyKeys(DbConnection()));
    // No company was stored, so no key may be left behind either: one written before the cancel
    // would belong to a company that does not exist.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY_KEYS")).toInt(), 0);
    // A finished import closes its window; after a cancel it stays open with the file in it.
    QVERIFY(w->isVisible());
    // A cancel during the writing is still entered in the log, with zero companies. For a cancel
    // during the check the test expects nothing of the log.
    if (dialog == QLatin1String("dlgImportProgress"))
        QCOMPARE(env.value(QStringLiteral("SELECT REMARKS FROM log")).toString(),
                 QStringLiteral("IMPORT: 0 COMPANIES"));
}

void tst_csv::import_duplicates_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QStringList>("stored");
    // The stored ACME is part of each result. Skipping adds BETA and GAMMA; importing anyway adds
    // all five rows of the file, which gives six names; a cancel adds none.
    const QStringList skipped{"ACME", "BETA", "GAMMA"};
    const QStringList anyway{"ACME", "ACME", "BETA", "BETA", "BETA", "GAMMA"};
    QTest::newRow("skipped") << MsgResult::Yes << skipped;
    QTest::newRow("imported anyway") << MsgResult::No << anyway;
    QTest::newRow("cancelled") << MsgResult::Cancel << QStringList{"ACME"};
}

void tst_csv::import_duplicates()
{
    TestEnv env;
    QFETCH(MsgResult, answer);
    QFETCH(QStringList, stored);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("LEAD"));
    const QString file = env.dir.filePath(QStringLiteral("dup.csv"));
    WriteFileBytes(file, "Company Name\nacme\nBETA\nGAMMA\nBETA\nbeta\n");
    // A QPointer, because the last check of this test is that the window has gone after an import
    // that stored something.
    QPointer<frmImport> w = openImport(file);
    QStringList listed;
    keepProblemsAtQuestion(env, w, &listed);
    env.answers = {answer};
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    QCOMPARE(listed,
             (QStringList{"Line 2: ACME: a company of this name is already stored",
                          "Line 5: BETA: the name is also on line 3", "Line 6: BETA: the name is also on line 3"}));
    // There are three ways on, so there are three buttons: Yes skips the duplicates, No imports
    // them as well and Cancel stores nothing.
    QCOMPARE(env.messages.first().buttons, MsgButtons::YesNoCancel);
    QStringList names;
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT CNAME FROM COMPANY ORDER BY CNAME")))
        names << r.value(0).toString();
    QCOMPARE(names, stored);
    if (answer != MsgResult::Cancel) {
        // The company that was there before is taken off: 3 names stored mean 2 imported, 6 mean
        // 5. The message and the log must both give this number.
        const int imported = static_cast<int>(stored.size()) - 1;
        QVERIFY(env.lastText().startsWith(QStringLiteral("%1 companies imported.").arg(imported)));
        QVERIFY(Session().AccessedModules.startsWith(QStringLiteral("IMPORT")));
        QCOMPARE(env.value(QStringLiteral("SELECT REMARKS FROM log")).toString(),
                 QStringLiteral("IMPORT: %1 COMPANIES").arg(imported));
        QVERIFY(!w);
    }
}

void tst_csv::import_oneOfEachSaysSo()
{
    // One duplicate and one company are told of in the singular.
    TestEnv env;
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    const QString file = env.dir.filePath(QStringLiteral("one.csv"));
    WriteFileBytes(file, "Company Name\nACME\nacme\n");
    frmImport *w = openImport(file);
    // The first answer is for the question about the duplicate and the second for the closing
    // message. The exact list of texts also proves that no third box came up.
    env.answers = {MsgResult::Yes, MsgResult::Ok};
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    QCOMPARE(env.texts(),
             (QStringList{QStringLiteral("1 row names a company that is already stored or named twice in the file; it "
                                         "is listed. Skip it?\n\nYes skips it, No imports it anyway."),
                          QStringLiteral("1 company imported. 1 duplicate skipped.")}));
}

// Imports a client, a row without an account type and a unit spelled in small letters. The client
// must get a sales row filled from its company fields; the other two must not.
void tst_csv::import_clientGetsSalesRow()
{
    TestEnv env;
    const QString file = env.dir.filePath(QStringLiteral("clients.csv"));
    // The address holds a line break inside its quotes and must stay one field in both tables. The
    // columns are in no special order, so the values can reach the right fields through their
    // headings alone.
    WriteFileBytes(file, "Company Name,Account Type,Contract Price,Industry,Date of Agreement,Company Address,"
                    "Company Position,Contact Person,Type of Business Unit\n"
                    "delta foods,client,150000,food,2/11/2004,\"1 RIVER RD\nPASIG\",manager,ana cruz,(ITS) x\n"
                    "epsilon,,,,,,,,\n"
                    "zeta,,,,,,,,(bpo) business process outsourcing\n");
    frmImport *w = openImport(file);
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    const auto company = env.rows(QStringLiteral("SELECT ID, CNAME, CACCT, CTBU FROM COMPANY ORDER BY CNAME"));
    QCOMPARE(company.size(), 3);
    // A unit named as one of the list's entries is stored as choosing it
    // stores it, so that the business-unit search finds the company.
    QCOMPARE(company.at(2).value(3).toString(), QStringLiteral("(BPO) Business Process Outsourcing"));
    // An empty account type is stored as the window's default, LEAD, and a lead gets no sales row.
    QCOMPARE(company.at(1).value(2).toString(), QStringLiteral("LEAD"));
    const QString id = company.at(0).value(0).toString();
    // An ID is a zero, the year counted from 2000, a dash and seven digits; in the year 2031 it
    // would begin with "031-".
    QVERIFY2(QRegularExpression(QStringLiteral("^0\\d{2}-\\d{7}$")).match(id).hasMatch(), qPrintable(id));
    QVERIFY(id != company.at(1).value(0).toString());
    const auto sales = env.rows(QStringLiteral("SELECT ID, CNAME, CTBU, CADD, PPOS, PNAME, LDATE, AMOUNT, TOS, SC "
                                               "FROM sales"));
    QCOMPARE(sales.size(), 1);
    const QSqlRecord &s = sales.first();
    // The ID is what ties the sales row to its company. Some fields change their name on the way:
    // the contract price goes to AMOUNT and the industry to TOS.
    QCOMPARE(s.value(0).toString(), id);
    QCOMPARE(s.value(1).toString(), QStringLiteral("DELTA FOODS"));
    // This unit is no entry of the list, so it is upper-cased like other text, while the one of
    // ZETA takes on the list's own spelling.
    QCOMPARE(s.value(2).toString(), QStringLiteral("(ITS) X"));
    QCOMPARE(s.value(3).toString(), QStringLiteral("1 RIVER RD\nPASIG"));
    QCOMPARE(s.value(4).toString(), QStringLiteral("MANAGER"));
    QCOMPARE(s.value(5).toString(), QStringLiteral("ANA CRUZ"));
    QCOMPARE(s.value(6).toString(), QStringLiteral("2/11/04"));
    QCOMPARE(s.value(7).toString(), QStringLiteral("150000"));
    QCOMPARE(s.value(8).toString(), QStringLiteral("FOOD"));
    QCOMPARE(s.value(9).toString(), QString());
    // The sales consultant was not in the file. The field must hold an empty text and not null.
    QVERIFY(!s.value(9).isNull());
}

void tst_csv::import_idsApartFromAnotherCopy()
{
    TestEnv env;
    // The generator draws the numbers 1, 1, 2, 2, 3, 3, ... in turn.
    int draws = 0;
    // Draws 0 and 1 give 1.5 / 9999999 and draws 2 and 3 give 2.5 / 9999999. The half keeps the
    // number well between two whole ones, so a rounding error cannot shift it. Every number comes
    // twice, so the import also has to turn away IDs that it has used itself.
    SetRandomSource([&draws] { return (draws++ / 2 + 1 + 0.5) / 9999999.0; });
    // Built by the same rule as the program's IDs, so that the other copy can take the very
    // numbers the import is going to draw.
    const QString prefix = QStringLiteral("0") + QString::number(Today().year() - 2000) + QStringLiteral("-");
    auto idOf = [&prefix](int n) { return prefix + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); };
    QByteArray data("Company Name,Account Type\n");
    constexpr int kRows = 600;
    // Every third row is a client, 200 of the 600.
    for (int i = 0; i < kRows; ++i)
        data += "ROW " + QByteArray::number(i) + (i % 3 ? ",LEAD\n" : ",CLIENT\n");
    const ImportTable table = ParseImportTable(data, ',');
    ImportOptions options;
    options.mapping = MatchHeaders(table.headers);

    // Another copy, on a connection of its own, that waits a moment at most.
    {
        // A second connection to the same database stands in for another running copy. Its waiting
        // time is cut to 200 milliseconds, because the import cannot finish while this thread
        // waits for a lock.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(DbConnection(), QStringLiteral("OtherCopy"));
        if (!OnServer())
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        QSqlQuery q(other);
        if (OnServer())
            QVERIFY(q.exec(QStringLiteral("SET lock_timeout = '200ms'")));
        // Returns false when the row could not be stored, which below is how a lock held by the
        // import shows.
        auto save = [&q](const QString &id, const QString &name) {
            q.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES (?, ?, 'LEAD')"));
            q.addBindValue(id);
            q.addBindValue(name);
            return q.exec();
        };
        // Between the check and the writing, the other copy stores the
        // first IDs the import would draw.
        ImportCheck check;
        QVERIFY(CheckImport(table, options, &check));
        // The IDs are taken after the check has passed, so an import that trusted what the check
        // had seen would store them a second time. Writing has to look at the stored IDs anew.
        QVERIFY(save(idOf(1), QStringLiteral("OTHER 1")) && save(idOf(3), QStringLiteral("OTHER 3")));
        // While the import writes, the other copy cannot store a company
        // until the import is committed.
        bool tried = false, waited = false;
        // The last call of the progress function, with done equal to total, comes when the rows
        // are written but not yet committed. Saving from the other connection must fail at that
        // point. The function returns true to let the import go on.
        const ImportResult r = WriteImport(table, options, check, false, [&](int done, int total) {
            if (done == total && !tried) {
                tried = true;
                waited = !save(idOf(kRows + 10), QStringLiteral("OTHER LATE"));
            }
            return true;
        });
        QVERIFY2(r.ok, qPrintable(r.error));
        // Without this, a progress function that was not called at the end would look the same as
        // a lock that did not hold.
        QVERIFY(tried);
        QVERIFY(waited);
        // The query is finished and the connection closed, and the block then destroys both
        // objects, before the connection is removed by name; Qt warns about a connection that is
        // still in use when it is removed.
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("OtherCopy"));
    // The source refers to the local counter, so it must be taken out before this function ends.
    SetRandomSource({});

    // 600 imported rows and the two that the other copy stored in between make 602. OTHER LATE was
    // turned away and is not among them.
    QCOMPARE(companyCount(env), kRows + 2);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM COMPANY")).toInt(), kRows + 2);
    const auto rows = env.rows(QStringLiteral("SELECT ID FROM COMPANY WHERE CNAME LIKE 'ROW %'"));
    QCOMPARE(rows.size(), kRows);
    const QRegularExpression rule(QStringLiteral("^0\\d{2,}-\\d{7}$"));
    for (const QSqlRecord &row : rows) {
        const QString id = row.value(0).toString();
        QVERIFY2(rule.match(id).hasMatch(), qPrintable(id));
        QVERIFY(id != idOf(1) && id != idOf(3));
    }
    // Each client's sales row carries its own company's ID.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM sales s JOIN COMPANY c ON c.ID = s.ID AND c.CNAME = "
                                      "s.CNAME"))
                 .toInt(),
             kRows / 3);
}

namespace {
// Two stored companies, one a client with its sales row, and a file that
// names them by ID (a changed address and telephone, an empty field that
// keeps the stored value) beside a new company and an ID stored nowhere.
void addMatchFixture(TestEnv &env, QString *file)
{
    // The client has an address, a telephone and a contact person, so that one row of the file can
    // change two of them and leave the third empty. The second company is a lead and has no sales
    // row.
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("CLIENT"),
               {{QStringLiteral("CADD"), QStringLiteral("OLD ROAD")}, {QStringLiteral("CTEL"), QStringLiteral("111")},
                {QStringLiteral("PNAME"), QStringLiteral("ANA")}});
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, CADD, PNAME) VALUES ('04-0000001', 'ACME', 'OLD ROAD', "
                            "'ANA')"));
    addCompany(env, QStringLiteral("04-0000002"), QStringLiteral("BETA"), QStringLiteral("LEAD"),
               {{QStringLiteral("CTEL"), QStringLiteral("222")}});
    *file = env.dir.filePath(QStringLiteral("match.csv"));
    // The names are in small letters and must compare equal to the stored ones once upper-cased;
    // otherwise the check would list a change of name too. BETA's telephone is the stored one, so
    // its contact person is its single change.
    WriteFileBytes(*file, "Company ID,Company Name,Address,Telephone,Contact Person\n"
                          "04-0000001,acme,new road,999,\n"
                          "04-0000002,beta,,222,ben\n"
                          ",gamma,,,\n"
                          "04-0000099,delta,,,\n");
}

// The ID is the second key of the order because an import that adds anyway leaves two companies of
// one name, whose order would otherwise be open.
QList<QStringList> companiesNow(TestEnv &env)
{
    QList<QStringList> out;
    for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT ID, CNAME, CADD, CTEL, PNAME FROM COMPANY ORDER BY "
                                                       "CNAME, ID")))
        out << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                           r.value(3).toString(), r.value(4).toString()};
    return out;
}

// Goes the way of the window without its screen: read, match the headings, check, write. The keys
// of "rows" are positions in the table counted from 0, so 2 means the third row under the heading,
// and such a choice overrides onMatch for that row.
ImportResult importWith(const QString &file, ImportOnMatch onMatch, const QHash<int, ImportOnMatch> &rows = {},
                        ImportCheck *checked = nullptr)
{
    const QByteArray data = ReadFileBytes(file);
    const ImportTable table = ParseImportTable(data, ',');
    ImportOptions options;
    options.mapping = MatchHeaders(table.headers);
    options.match = ImportMatch::Id;
    options.idColumn = MatchIdColumn(table.headers);
    options.onMatch = onMatch;
    options.rowChoices = rows;
    ImportCheck check;
    if (!CheckImport(table, options, &check))
        return {};
    // Copied before the writing, so a test sees what a user would be shown before anything is
    // stored.
    if (checked)
        *checked = check;
    return WriteImport(table, options, check, false, {}, QStringLiteral("match.csv"));
}
} // namespace

void tst_csv::import_matchById_data()
{
    // The fixture holds two companies and the file has four rows, two of which match. Update and
    // skip add the other two and end at 4 companies; add stores all four rows and ends at 6.
    QTest::addColumn<int>("onMatch");
    QTest::addColumn<int>("added");   // the first import's
    QTest::addColumn<int>("updated");
    QTest::addColumn<int>("companies");
    QTest::newRow("update") << int(ImportOnMatch::Update) << 2 << 2 << 4;
    QTest::newRow("skip") << int(ImportOnMatch::Skip) << 2 << 0 << 4;
    QTest::newRow("add") << int(ImportOnMatch::Add) << 4 << 0 << 6;
}

void tst_csv::import_matchById()
{
    QFETCH(int, onMatch);
    QFETCH(int, added);
    QFETCH(int, updated);
    QFETCH(int, companies);
    TestEnv env;
    QString file;
    addMatchFixture(env, &file);
    // Kept for two later comparisons: what a skip or an add must leave alone, and what the undo
    // must bring back.
    const QList<QStringList> before = companiesNow(env);
    ImportCheck check;
    const ImportResult r = importWith(file, ImportOnMatch(onMatch), {}, &check);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The check names the stored company of each matched row and what changes.
    QCOMPARE(check.matchedIds.size(), 2);
    QCOMPARE(check.matches.size(), 2);
    QCOMPARE(check.matches.at(0).stored, QStringLiteral("ACME"));
    // Address and telephone. The contact person is empty in the file, and an empty field keeps the
    // stored value, so ANA is no change.
    QCOMPARE(check.matches.at(0).changes.size(), 2);
    QCOMPARE(check.matches.at(0).changes.at(0).before, QStringLiteral("OLD ROAD"));
    QCOMPARE(check.matches.at(0).changes.at(0).after, QStringLiteral("NEW ROAD"));
    QCOMPARE(check.matches.at(1).changes.size(), 1); // BEN; the telephone is the same
    QCOMPARE(check.duplicateCount, 0);
    QCOMPARE(r.imported, added);
    QCOMPARE(r.updated, updated);
    QCOMPARE(companyCount(env), companies);
    const QList<QStringList> after = companiesNow(env);
    if (onMatch == int(ImportOnMatch::Update)) {
        QCOMPARE(after.at(0), (QStringList{"04-0000001", "ACME", "NEW ROAD", "999", "ANA"}));
        QCOMPARE(after.at(1), (QStringList{"04-0000002", "BETA", "", "222", "BEN"}));
        // The client's sales row follows; the history keeps each field's change.
        QCOMPARE(env.value(QStringLiteral("SELECT CADD FROM sales WHERE ID = '04-0000001'")).toString(),
                 QStringLiteral("NEW ROAD"));
        // Three fields change in the companies, ACME's address and telephone and BETA's contact
        // person, and the address in the sales row is the fourth. They share the number of this
        // import's batch, which is what the undo goes by.
        QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM HISTORY WHERE HSAVE = ? AND HSOURCE = 'IMPORT' AND "
                                          "HFIELD <> '*'"),
                           {r.batch})
                     .toInt(),
                 4);
    } else {
        for (const QStringList &c : before)
            QVERIFY(after.contains(c));
    }
    // The same file again changes nothing when it updates or skips.
    const QList<QStringList> once = companiesNow(env);
    // Run with the same choice again. An update finds the stored values equal to the file's and
    // counts two rows as unchanged.
    const ImportResult again = importWith(file, ImportOnMatch(onMatch));
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.updated, 0);
    if (onMatch == int(ImportOnMatch::Update))
        QCOMPARE(again.unchanged, 2);
    // GAMMA has no ID in the file and DELTA has one that is stored nowhere. Both come in again,
    // which shows that DELTA did not keep 04-0000099: a company stored under that ID would have
    // been matched this time.
    if (onMatch != int(ImportOnMatch::Add)) {
        // Only the rows without a stored ID come in a second time.
        QCOMPARE(again.imported, 2);
        // Takes each earlier company out of the new list once. What remains are the two additions,
        // and a changed company would fail to be found.
        QList<QStringList> now = companiesNow(env);
        for (const QStringList &c : once)
            QVERIFY(now.removeOne(c));
        QCOMPARE(now.size(), 2);
    }
    // Undo Import puts the updated companies back as they were.
    int trashed = 0, kept = 0, restored = 0;
    // The first batch is undone, although a second import came after it. The companies it added go
    // to the trash and the ones it updated get their former values; what the second import added
    // stays, so the test looks for the old rows among the others.
    QVERIFY(UndoImportBatch(r.batch, true, &trashed, &kept, &restored));
    QCOMPARE(trashed, added);
    QCOMPARE(restored, updated);
    QList<QStringList> undone = companiesNow(env);
    for (const QStringList &c : before)
        QVERIFY2(undone.contains(c), qPrintable(c.join(',')));
    // The sales row must go back together with its company. After a skip or an add it still holds
    // the address it had from the start.
    QCOMPARE(env.value(QStringLiteral("SELECT CADD FROM sales WHERE ID = '04-0000001'")).toString(),
             QStringLiteral("OLD ROAD"));
}

void tst_csv::import_matchChoicesByRow()
{
    TestEnv env;
    QString file;
    addMatchFixture(env, &file);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    frmImport *w = openImport(file);
    auto *match = Ctl<QComboBox>(w, "cboMatch");
    match->setCurrentIndex(1);
    // The signal of a user's choice, which setting the index in code does not send.
    emit match->activated(1);
    QCOMPARE(Ctl<QComboBox>(w, "cboMatchID")->currentText(), QStringLiteral("Company ID"));
    // The preview names the company each row updates and what changes.
    auto *preview = Ctl<QTableWidget>(w, "DGPreview");
    // The column for the match stands behind those of the fields, so its position is the number of
    // fields.
    const int column = static_cast<int>(ImportFields().size());
    QVERIFY(!preview->isColumnHidden(column));
    QCOMPARE(preview->item(0, column)->text(),
             QStringLiteral("04-0000001 ACME: Company Address, Telephone"));
    // The third row, GAMMA, matches nothing and has no cell there at all.
    QVERIFY(!preview->item(2, column));
    // At Import, each matched row gets its choice by keyboard: the first
    // row Skip, the second Add anyway.
    bool shown = false;
    // Set before the click, because the dialog runs an event loop of its own and the click does
    // not return until it closes; the timer fires inside that loop. A failed check in here leaves
    // just this function, so the flag tells the test that the dialog was really reached.
    QTimer::singleShot(50, [&shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == QLatin1String("dlgImportMatches"));
        shown = true;
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("DGMatches"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 2)->text(),
                 QStringLiteral("Company Address: OLD ROAD becomes NEW ROAD; Telephone: 111 becomes 999"));
        // Never left open by a failed check.
        struct Closer {
            QDialog *d;
            ~Closer()
            {
                if (d->isVisible())
                    d->reject();
            }
        } closer{dialog};
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        table->setFocus();
        // Row 1 is selected first; Alt+S, Down, Alt+A.
        // A button pressed by its access key clicks as it is let go.
        // On a loaded machine the click may come late: waited for.
        QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 3)->text(), QStringLiteral("Skip"), 5000);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(1, 3)->text(), QStringLiteral("Add anyway"), 5000);
        const QString first = table->item(0, 3)->text(), second = table->item(1, 3)->text();
        QTest::keyClick(table, Qt::Key_I, Qt::AltModifier);
        QTest::qWait(150);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(first, QStringLiteral("Skip"));
        QCOMPARE(second, QStringLiteral("Add anyway"));
    });
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    QVERIFY(shown);
    // ACME was skipped and adds nothing. The two stored companies, the second BETA, GAMMA and
    // DELTA make five.
    QCOMPARE(companiesNow(env).size(), 5); // BETA again, GAMMA and DELTA
    QCOMPARE(env.value(QStringLiteral("SELECT CADD FROM COMPANY WHERE ID = '04-0000001'")).toString(),
             QStringLiteral("OLD ROAD"));
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CNAME = 'BETA'")).toInt(), 2);
}

void tst_csv::import_matchSameCompany()
{
    TestEnv env;
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("LEAD"));
    // The same telephone as in the file, written another way: "(02) 8812-3456" and "+63 2 8812
    // 3456" both come down to 88123456.
    addCompany(env, QStringLiteral("04-0000002"), QStringLiteral("BETA CORP"), QStringLiteral("LEAD"),
               {{QStringLiteral("CTEL"), QStringLiteral("(02) 8812-3456")}});
    const QString file = env.dir.filePath(QStringLiteral("same.csv"));
    // One row for each outcome: the first is found by its name once "Inc." and the comma are left
    // out, the second by the telephone although the name differs, and the third not at all.
    WriteFileBytes(file, "Company Name,Telephone\n"
                         "\"Acme, Inc.\",555 0101\n"
                         "beta trading,+63 2 8812 3456\n"
                         "new firm,\n");
    const QString dir = env.folder();
    const QStringList args{"--app-dir", dir, "--import-companies", file, "--match", "same-company", "--on-match",
                           "update"};
    ProgramRun r = RunVantora(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("3 rows read, 1 imported, 2 updated, 0 unchanged, 0 skipped"));
    // Each change is told as the field, the old value, an arrow and the new value. ACME had no
    // telephone, so nothing stands between the field's name and the arrow, which leaves two blanks
    // there.
    QVERIFY2(r.err.contains(QStringLiteral(":2: matches 04-0000001 ACME by the name ACME: Company Name ACME -> ACME, "
                                           "INC.; Telephone  -> 555 0101 (updated)")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral(":3: matches 04-0000002 BETA CORP by the telephone 88123456")),
             qPrintable(r.err));
    QCOMPARE(env.value(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = '04-0000002'")).toString(),
             QStringLiteral("BETA TRADING"));
    // The same file again finds every row stored and changes nothing.
    const QList<QStringList> once = companiesNow(env);
    // NEW FIRM was added by the first run and is now found by its name, so all three rows count as
    // unchanged.
    r = RunVantora(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("3 rows read, 0 imported, 0 updated, 3 unchanged, 0 skipped"));
    QCOMPARE(companiesNow(env), once);
}

void tst_csv::import_keysAsTheTriggersMakeThem()
{
    // The import writes the duplicate keys of its rows itself, many to a
    // statement: they must be the keys the triggers give the same rows.
    TestEnv env;
    // A stored company that the first row matches by ID, so that the keys of an update are
    // compared as well as those of new rows.
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("OLD NAME"), QStringLiteral("LEAD"),
               {{QStringLiteral("CTEL"), QStringLiteral("111")}});
    const QString file = env.dir.filePath(QStringLiteral("keys.csv"));
    // Each row tries another rule of the keys: endings such as "ltd", numbers with a country code
    // or an extension, free mail addresses, a site with port and path, letters with accents, and a
    // name made of dots alone, of which no letter is left.
    WriteFileBytes(file, "Company ID,Company Name,Telephone,E-mail Address,Website\n"
                         "04-0000001,\"Acme, Inc.\",+63 2 8812 3456,,http://www.acme.com:8080/x\n"
                         ",smith & jones ltd,812-3456,Sales@Jones.co.uk,\n"
                         ",M\xC3\xBCller GmbH,8812 3456 loc 12,x@gmail.com,localhost\n"
                         ",pacific co. ltd.,02-111,bad,\n"
                         ",ZINC,(02) 8812-3456,a@b,www.zinc.com.ph/\n"
                         ",caf\xC3\xA9 l'\xC3\xA9t\xC3\xA9 sa,,,\n"
                         ",...,,,\n");
    const ImportResult r = importWith(file, ImportOnMatch::Update);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.imported, 6);
    QCOMPARE(r.updated, 1);
    // A null is written out as a word, because a key that is null and one that is an empty text
    // would look the same after toString().
    auto keys = [&env](const QString &sql) {
        QStringList out;
        for (const QSqlRecord &row : env.rows(sql))
            out << QStringList{row.value(0).toString(), row.value(1).isNull() ? QStringLiteral("<null>") : row.value(1).toString(),
                               row.value(2).isNull() ? QStringLiteral("<null>") : row.value(2).toString(),
                               row.value(3).isNull() ? QStringLiteral("<null>") : row.value(3).toString()}
                       .join(QLatin1Char('|'));
        return out;
    };
    QSqlDatabase db = DbConnection();
    // Works the keys out from the stored company rows with the SQL expressions for name, telephone
    // and domain, and lays them beside what the import wrote into COMPANY_KEYS. If a rule changes
    // in one place and not in the other, this comparison fails.
    const QStringList triggers =
        keys(QStringLiteral("SELECT ID, %1, %2, %3 FROM COMPANY ORDER BY ID")
                 .arg(NameKeySql(db, QStringLiteral("CNAME")), PhoneKeySql(db, QStringLiteral("CTEL")),
                      DomainKeySql(db, QStringLiteral("CMAIL"), QStringLiteral("CWEB"))));
    const QStringList stored = keys(QStringLiteral("SELECT ID, NKEY, PKEY, DKEY FROM COMPANY_KEYS ORDER BY ID"));
    QCOMPARE(stored, triggers);
    QCOMPARE(stored.size(), 7);
    QVERIFY(stored.contains(QStringLiteral("04-0000001|ACME|88123456|acme.com")));
    // The triggers are back for every later change, and the import's undo.
    QVERIFY(HasCompanyKeys(db));
    // An insert that does not go through the import, so its key can come from the triggers alone.
    // "CORP" is left out of the key.
    addCompany(env, QStringLiteral("04-0000099"), QStringLiteral("LATER CORP"), QStringLiteral("LEAD"));
    QCOMPARE(env.value(QStringLiteral("SELECT NKEY FROM COMPANY_KEYS WHERE ID = '04-0000099'")).toString(),
             QStringLiteral("LATER"));
    int trashed = 0, kept = 0, restored = 0;
    // The undo has to bring the keys along: those of the six companies in the trash are gone, and
    // the updated company has the key of its old name, OLDNAME, again. Its telephone 111 gives no
    // key.
    QVERIFY(UndoImportBatch(r.batch, false, &trashed, &kept, &restored));
    QCOMPARE(trashed, 6);
    QCOMPARE(keys(QStringLiteral("SELECT ID, NKEY, PKEY, DKEY FROM COMPANY_KEYS ORDER BY ID")),
             (QStringList{"04-0000001|OLDNAME|<null>|<null>", "04-0000099|LATER|<null>|<null>"}));
}

void tst_csv::import_undoTakesOutTheSalesRowItAdded()
{
    // A lead that an updating import makes a client gets its sales row; the
    // import undone takes it out with the change of account type.
    TestEnv env;
    // The fixture writes its own file too; this test needs the stored companies alone.
    QString unused;
    addMatchFixture(env, &unused);
    const QString file = env.dir.filePath(QStringLiteral("client.csv"));
    // BETA is a lead, and its account type is the one thing this row changes.
    WriteFileBytes(file, "Company ID,Company Name,Account Type\n"
                         "04-0000002,beta,client\n");
    const ImportResult r = importWith(file, ImportOnMatch::Update);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.updated, 1);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM sales WHERE ID = '04-0000002'")).toInt(), 1);
    int trashed = 0, kept = 0, restored = 0;
    // The added sales row goes with the change that called for it: one company restored and
    // nothing kept back. A sales row left behind would belong to a lead.
    QVERIFY(UndoImportBatch(r.batch, true, &trashed, &kept, &restored));
    QCOMPARE(restored, 1);
    QCOMPARE(kept, 0);
    QCOMPARE(env.value(QStringLiteral("SELECT CACCT FROM COMPANY WHERE ID = '04-0000002'")).toString(),
             QStringLiteral("LEAD"));
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM sales WHERE ID = '04-0000002'")).toInt(), 0);
    // In the trash, so that nothing is lost; the other client's row stays.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM TRASH WHERE RID = '04-0000002'")).toInt() > 0, true);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM sales WHERE ID = '04-0000001'")).toInt(), 1);
}

void tst_csv::import_twoRowsOfOneCompany()
{
    // Two rows of the file match one stored company: the first updates it;
    // the second is listed with the line before it and starts as Skip, and
    // updates it after the first only when chosen so.
    TestEnv env;
    QString unused;
    addMatchFixture(env, &unused);
    const QString file = env.dir.filePath(QStringLiteral("twice.csv"));
    WriteFileBytes(file, "Company ID,Company Name,Address\n"
                         "04-0000001,acme,first road\n"
                         "04-0000002,beta,beta road\n"
                         "04-0000001,acme,second road\n");
    ImportCheck check;
    ImportResult r = importWith(file, ImportOnMatch::Update, {}, &check);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(check.repeatedMatches, (QHash<int, int>{{2, 2}}));
    QCOMPARE(check.matches.size(), 3);
    QCOMPARE(check.matches.at(2).sameAsLine, 2);
    QCOMPARE(check.matches.at(0).sameAsLine, 0);
    // Nothing was chosen for the repeated row, so it is skipped although the import as a whole
    // updates. The address is then the first row's.
    QCOMPARE(r.updated, 2);
    QCOMPARE(r.skipped, 1);
    auto road = [&env] {
        return env.value(QStringLiteral("SELECT CADD FROM COMPANY WHERE ID = '04-0000001'")).toString();
    };
    QCOMPARE(road(), QStringLiteral("FIRST ROAD"));
    int trashed = 0, kept = 0;
    // Undone so that the next import starts from OLD ROAD again and its changes are counted from
    // there.
    QVERIFY(UndoImportBatch(r.batch, false, &trashed, &kept));
    // Chosen apart: both rows write, in the file's order.
    r = importWith(file, ImportOnMatch::Update, {{2, ImportOnMatch::Update}});
    QVERIFY2(r.ok, qPrintable(r.error));
    // Rows are counted and not companies: two companies are updated by three rows.
    QCOMPARE(r.updated, 3);
    QCOMPARE(road(), QStringLiteral("SECOND ROAD"));
    QCOMPARE(env.value(QStringLiteral("SELECT CADD FROM sales WHERE ID = '04-0000001'")).toString(),
             QStringLiteral("SECOND ROAD"));
    QVERIFY(UndoImportBatch(r.batch, false, &trashed, &kept));
    // The batch changed this address twice. The undo must go back past both changes to the value
    // before the import, not to FIRST ROAD in between.
    QCOMPARE(road(), QStringLiteral("OLD ROAD"));
    // The command line says so.
    const ProgramRun run = RunVantora(
        {"--app-dir", env.folder(), "--import-companies", file, "--match", "id", "--on-match", "update"});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("3 rows read, 0 imported, 2 updated, 0 unchanged, 1 skipped"));
    // The skipped row is still told with what it would have changed. Its old value is OLD ROAD,
    // the address before the import, because the check compares all rows with what is stored at
    // that time.
    QVERIFY2(run.err.contains(QStringLiteral(":4: matches 04-0000001 ACME, as line 2 does: Company Address OLD ROAD -> "
                                             "SECOND ROAD (skipped)")),
             qPrintable(run.err));
    QCOMPARE(road(), QStringLiteral("FIRST ROAD"));
}

void tst_csv::commandLine_match()
{
    TestEnv env;
    QString file;
    addMatchFixture(env, &file);
    const QString dir = env.folder();
    ProgramRun r = RunVantora({"--app-dir", dir, "--import-companies", file, "--match", "id", "--on-match", "update"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("4 rows read, 2 imported, 2 updated, 0 unchanged, 0 skipped"));
    QVERIFY2(r.err.contains(QStringLiteral(":2: matches 04-0000001 ACME: Company Address OLD ROAD -> NEW ROAD; "
                                           "Telephone 111 -> 999 (updated)")),
             qPrintable(r.err));
    QCOMPARE(env.value(QStringLiteral("SELECT CTEL FROM COMPANY WHERE ID = '04-0000001'")).toString(),
             QStringLiteral("999"));
    // ACME and BETA are skipped, and GAMMA and DELTA come in a second time because the file has no
    // stored ID for them: four companies become six.
    r = RunVantora({"--app-dir", dir, "--import-companies", file, "--match", "id", "--on-match", "skip"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("4 rows read, 2 imported, 0 updated, 0 unchanged, 2 skipped"));
    QCOMPARE(companyCount(env), 6);
    // Wrong and lone options store nothing.
    const struct {
        QStringList args;
        int code;
        const char *said;
    } wrong[] = {
        {{"--match", "name", "--on-match", "update"}, 1, "--match takes id or same-company, not name"},
        {{"--match", "id", "--on-match", "merge"}, 1, "--on-match takes update, skip or add, not merge"},
        {{"--match", "id"}, 2, "--match needs --on-match update|skip|add"},
        {{"--on-match", "skip"}, 2, "--on-match needs --match id"},
    };
    for (const auto &w : wrong) {
        r = RunVantora(QStringList{"--app-dir", dir, "--import-companies", file} + w.args);
        QCOMPARE(r.code, w.code);
        QVERIFY2(r.err.contains(QLatin1String(w.said)), qPrintable(r.err));
    }
    // Matching by ID needs a column headed as one. Without it the run must stop, for otherwise
    // each row would count as new and be added.
    const QString noId = env.dir.filePath(QStringLiteral("noid.csv"));
    WriteFileBytes(noId, "Company Name\nOMEGA\n");
    r = RunVantora({"--app-dir", dir, "--import-companies", noId, "--match", "id", "--on-match", "update"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("is headed \"ID\" or \"Company ID\"; nothing was stored")));
    // Still six, so none of the five refused runs stored anything.
    QCOMPARE(companyCount(env), 6);
}

void tst_csv::import_byKeyboardFromMenu()
{
    TestEnv env;
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    QCOMPARE(Ctl<QMenu>(main, "mnuTools")->actions().last()->text(), QStringLiteral("&Import Companies..."));
    const QString file = env.dir.filePath(QStringLiteral("k.csv"));
    WriteFileBytes(file, "Name,Kind\nZETA,PROSPECT\n");
    // Prepared before the menu entry is triggered, since the entry asks for the file first.
    AnswerFileDialog(file);
    Ctl<QAction>(main, "mnuImport")->trigger();
    Settle();
    auto *w = FindScreen<frmImport>();
    QVERIFY(w);
    // The main window is shut off while the import window is open and must be usable again once it
    // has closed, which is checked further down.
    QVERIFY(!main->isEnabled());
    // Nothing matches "Name" or "Kind": the user picks them by keyboard.
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboCNAME"))->currentIndex(), 0);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *name = w->findChild<QComboBox *>(QStringLiteral("cboCNAME"));
    name->setFocus();
    // The entries are "(none)" and then the file's headings in their order, so one step down is
    // "Name"; for the account type below, two steps down reach "Kind".
    QTest::keyClick(name, Qt::Key_Down);
    QCOMPARE(name->currentText(), QStringLiteral("Name"));
    // Tab walks the fields in order: the address next.
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(w->focusWidget()->objectName(), QStringLiteral("cboCADD"));
    auto *acct = w->findChild<QComboBox *>(QStringLiteral("cboCACCT"));
    QTest::keyClick(acct, Qt::Key_Down);
    QTest::keyClick(acct, Qt::Key_Down);
    QCOMPARE(Ctl<QTableWidget>(w, "DGPreview")->item(0, ImportFieldIndex(QStringLiteral("CACCT")))->text(),
             QStringLiteral("PROSPECT"));
    // Tab from the problems list reaches Import; Enter presses it.
    Ctl<QListWidget>(w, "lstProblems")->setFocus();
    QTest::keyClick(Ctl<QListWidget>(w, "lstProblems"), Qt::Key_Tab);
    QCOMPARE(w->focusWidget(), Ctl<QPushButton>(w, "cmdImport"));
    QTest::keyClick(Ctl<QPushButton>(w, "cmdImport"), Qt::Key_Return);
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT CACCT FROM COMPANY WHERE CNAME = 'ZETA'")).toString(),
             QStringLiteral("PROSPECT"));
    QVERIFY(!FindScreen<frmImport>());
    QVERIFY(main->isEnabled());
    // The imported prospect is listed at once.
    Ctl<QAction>(main, "mnuProspects")->trigger();
    Settle();
    auto *prospects = ExistingInstance<frmProspects>();
    QVERIFY(prospects);
    QCOMPARE(Ctl<QTableView>(prospects, "DG")->model()->index(0, 0).data().toString(), QStringLiteral("ZETA"));
}

void tst_csv::commandLine()
{
    TestEnv env;
    const QString dir = env.folder();
    // A client with its sales row, so that the sales list has a row from before the import.
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME"), QStringLiteral("CLIENT"));
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME) VALUES ('04-0000001', 'ACME')"));

    const QString in = env.dir.filePath(QStringLiteral("in.csv"));
    // A semicolon file with no option that says so: the command line finds the delimiter by itself
    // as the window does.
    WriteFileBytes(in, "Company Name;Account Type\nACME;LEAD\nNEW ONE;CLIENT\n");
    ProgramRun r = RunVantora({"--app-dir", dir, "--import-companies", in, "--skip-duplicates"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0), QStringLiteral("2 rows read, 1 imported, 1 duplicates skipped"));
    QVERIFY(r.err.contains(QStringLiteral(":2: ACME: a company of this name is already stored (skipped)")));
    QCOMPARE(companyCount(env), 2);
    // NEW ONE is a client and brought its own sales row. ACME in the file is a lead and was
    // skipped, so the stored client stays as it was.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM sales")).toInt(), 2);

    // Without the option duplicates are stored like other rows, and both rows come in: two
    // companies become four, and the second NEW ONE adds a third sales row.
    r = RunVantora({"--app-dir", dir, "--import-companies", in});
    QCOMPARE(r.code, 0);
    QCOMPARE(companyCount(env), 4);

    // All or nothing: one bad line stores nothing and is named.
    const QString bad = env.dir.filePath(QStringLiteral("bad.csv"));
    WriteFileBytes(bad, "Company Name\nFINE\n\"OPEN\n");
    r = RunVantora({"--app-dir", dir, "--import-companies", bad});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(bad + QStringLiteral(":3: a quoted field is not closed")), qPrintable(r.err));
    QCOMPARE(companyCount(env), 4);

    for (const char *list : {"companies", "prospects", "clients", "sales"}) {
        const QString out = env.dir.filePath(QStringLiteral("%1.csv").arg(QLatin1String(list)));
        r = RunVantora({"--app-dir", dir, "--export", QLatin1String(list), "--csv", out});
        QCOMPARE(r.code, 0);
        QVERIFY(QFile::exists(out));
    }
    // Four companies and the header make 5 records; three sales rows and the header make 4.
    QCOMPARE(readCsv(ReadFileBytes(env.dir.filePath(QStringLiteral("companies.csv")))).size(), 5);
    QCOMPARE(readCsv(ReadFileBytes(env.dir.filePath(QStringLiteral("sales.csv")))).size(), 4);
    // A list that does not exist ends with code 2, and the message names the ones that do.
    r = RunVantora({"--app-dir", dir, "--export", "everything", "--csv", env.dir.filePath("x.csv")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("companies, prospects, clients, sales or activities")));
}

void tst_csv::commandLine_hostileFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // A text that begins with a colon is looked for right after the full path of the file; another
    // one anywhere in the output. An empty list means that the test asks nothing of the output.
    QTest::addColumn<QStringList>("said"); // on standard error, after the file's name
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("stored");
    const QString names = QStringLiteral("SELECT CNAME FROM COMPANY ORDER BY CNAME");
    // Tabs and CRLF as line ends, with one letter beyond ASCII and one far beyond the single-byte
    // character sets, so that a wrong byte order or a wrong character set cannot give the same
    // names by chance.
    const QString unicode = QStringLiteral("Company Name\tAccount Type\r\nUNI\tLEAD\r\n\u00DCBER \u682A\tCLIENT\r\n");
    const QStringList unicodeStored{"UNI", "\u00DCBER \u682A"};

    // A control character that no field can hold stops its row; tab and line
    // breaks are kept.
    QTest::newRow("NUL in a name") << QByteArray("Company Name,Account Type\nGOOD,LEAD\nACME") + '\0' +
                                          QByteArray("CORP,LEAD\n")
                                   << QStringList{} << 1
                                   << QStringList{":3: the field under \"Company Name\" (column 1) holds the control "
                                                  "character U+0000, which no field can hold"}
                                   << names << QStringList{};
    QTest::newRow("bell in an address")
        << QByteArray("Company Name,Company Address\nBELL,1 RD\x07\n") << QStringList{} << 1
        << QStringList{":2: the field under \"Company Address\" (column 2) holds the control character U+0007"} << names
        << QStringList{};
    QTest::newRow("tab and line breaks kept")
        << QByteArray("Company Name,Company Address\n\"A\tB\",\"1 RD\r\nCITY\"\n") << QStringList{} << 0
        << QStringList{} << QStringLiteral("SELECT CNAME, CADD FROM COMPANY") << QStringList{"A\tB|1 RD\r\nCITY"};

    // Character sets: a byte order mark names its own; without one, UTF-8
    // or the one named.
    QTest::newRow("UTF-16LE with its mark, tab-separated")
        << encoded(unicode, QStringConverter::Utf16LE, true) << QStringList{} << 0 << QStringList{} << names
        << unicodeStored;
    QTest::newRow("UTF-16BE with its mark") << encoded(unicode, QStringConverter::Utf16BE, true) << QStringList{} << 0
                                            << QStringList{} << names << unicodeStored;
    QTest::newRow("UTF-32LE with its mark") << encoded(unicode, QStringConverter::Utf32LE, true) << QStringList{} << 0
                                            << QStringList{} << names << unicodeStored;
    QTest::newRow("UTF-32BE with its mark") << encoded(unicode, QStringConverter::Utf32BE, true) << QStringList{} << 0
                                            << QStringList{} << names << unicodeStored;
    QTest::newRow("UTF-16 without a mark")
        << encoded(unicode, QStringConverter::Utf16LE, false) << QStringList{} << 1
        << QStringList{"in.csv cannot be read: it holds the NUL bytes of UTF-16LE text but no byte order mark that "
                       "says so; name its "
                       "character set with --encoding NAME (for example --encoding UTF-16LE)"}
        << names << QStringList{};
    QTest::newRow("UTF-16 without a mark, named")
        << encoded(unicode, QStringConverter::Utf16LE, false) << QStringList{"--encoding", "utf-16le"} << 0
        << QStringList{} << names << unicodeStored;
    // The bytes C9, 93, 94, 96 and 80 are single characters in Windows-1252 and no valid UTF-8 in
    // these places. Read by that name they are an E with an accent, two curved quotes, a dash and
    // the euro sign.
    const QByteArray windows("Company Name;Account Type\r\nCAF\xC9 \x93Q\x94 \x96 10\x80;LEAD\r\n");
    QTest::newRow("Windows-1252 without a name")
        << windows << QStringList{} << 1
        << QStringList{"in.csv cannot be read: it is not UTF-8 text: line 2 holds bytes that are not UTF-8; name its "
                       "character set with "
                       "--encoding NAME (for example --encoding Windows-1252)"}
        << names << QStringList{};
    QTest::newRow("Windows-1252 named") << windows << QStringList{"--encoding", "windows-1252"} << 0 << QStringList{}
                                        << names << QStringList{"CAF\u00C9 \u201CQ\u201D \u2013 10\u20AC"};
    QTest::newRow("ISO-8859-1 named") << QByteArray("Company Name\nM\xDCNCHEN \xA9\n")
                                      << QStringList{"--encoding", "ISO-8859-1"} << 0 << QStringList{} << names
                                      << QStringList{"M\u00DCNCHEN \u00A9"};
    QTest::newRow("unknown character set")
        << QByteArray("Company Name\nX\n") << QStringList{"--encoding", "klingon"} << 1
        << QStringList{"in.csv cannot be read: the character set \"klingon\" is not known (known are UTF-8, "
                       "Windows-1252, ISO-8859-1"}
        << names << QStringList{};
    // These six bytes are the UTF-8 mark after it was taken for three ISO-8859-1 letters and
    // written as UTF-8. They must be dropped before the line is split: in front of the quote they
    // would keep it from opening the field, and the name's heading would not be recognised.
    QTest::newRow("byte order mark read as ISO-8859-1 and saved again")
        << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF\"Company Name\",Account Type\nMARKED,LEAD\n") << QStringList{} << 0
        << QStringList{} << names << QStringList{"MARKED"};

    // Rows that a spreadsheet shifted.
    QTest::newRow("more fields than the header")
        << QByteArray("Company Name,E-mail Address\nGOOD,A@B.C\nTAB,SEMI,COLON\n") << QStringList{} << 1
        << QStringList{":3: the row has 3 fields, more than the 2 columns that the first line names"} << names
        << QStringList{};
    // The last field of the third line is empty and the value stands one column too far left,
    // under no heading. It is refused, because storing it would silently lose the account type.
    QTest::newRow("data under a column with no heading")
        << QByteArray("Company Name,,Account Type\nGOOD,,LEAD\nSHIFTED,LEAD,\n") << QStringList{} << 1
        << QStringList{":3: the row holds data under column 2, which has no heading"} << names << QStringList{};

    // Common names of the fields; what is left out or changed is told.
    QTest::newRow("common names")
        << QByteArray("Company,Email,Phone No.,Date,Type,Mobile\nALIAS CO,a@b.c,02 555,2004-02-11,client,0917\n")
        << QStringList{} << 0 << QStringList{":2: Date of Agreement \"2004-02-11\" is stored as \"2/11/04\""}
        << QStringLiteral("SELECT CNAME, CMAIL, CTEL, LDATE, CACCT, PTEL FROM COMPANY")
        << QStringList{"ALIAS CO|A@B.C|02 555|2/11/04|CLIENT|0917"};
    QTest::newRow("left out and blanked")
        << QByteArray("Company Name,Telephone,Fax,Region\nTOLD,ab-123,02,north\n") << QStringList{} << 0
        << QStringList{": column 4 \"Region\" matches no field; it is not imported",
                       ":2: Telephone \"ab-123\" is stored empty, as Company Information empties a number that begins "
                       "with a letter"}
        << QStringLiteral("SELECT CNAME, CTEL, CFAX FROM COMPANY") << QStringList{"TOLD||02"};

    // A header of 30,000 columns, the name's the last.
    QByteArray wide;
    for (int i = 0; i < 30000; ++i)
        wide += "Column " + QByteArray::number(i) + ',';
    // The data row has 30,000 commas and then the name, so the value is in column 30,001. None of
    // the 30,000 columns before it matches a field; the closing line speaks of 20,000 more, so
    // 10,000 are told one by one.
    wide += "Company Name\n" + QByteArray(30000, ',') + "WIDE\n";
    QTest::newRow("a header of 30,000 columns")
        << wide << QStringList{} << 0
        << QStringList{": column 1 \"Column 0\" matches no field", "vantora: and 20000 more columns match no field"}
        << names << QStringList{"WIDE"};
}

void tst_csv::commandLine_hostileFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QStringList, said);
    QFETCH(QString, sql);
    QFETCH(QStringList, stored);
    TestEnv env;
    const QString in = env.dir.filePath(QStringLiteral("in.csv"));
    WriteFileBytes(in, file);
    // The options of the row come after the file, so that each row can add its own without
    // repeating the rest.
    const ProgramRun r = RunVantora(QStringList{"--app-dir", env.folder(), "--import-companies", in} + args);
    QVERIFY2(r.code == code, qPrintable(r.err));
    // A message about a place in the file must carry the file's path in front. The output is cut
    // to 2000 characters when the check fails, since the wide file makes it very long.
    for (const QString &text : said)
        QVERIFY2(r.err.contains((text.startsWith(QLatin1Char(':')) ? in : QString()) + text),
                 qPrintable(r.err.left(2000)));
    QStringList rows;
    // Each stored row becomes one text with bars between its values. When nothing was stored the
    // list is empty, which is what the refused files expect.
    for (const QSqlRecord &rec : env.rows(sql)) {
        QStringList values;
        for (int c = 0; c < rec.count(); ++c)
            values << rec.value(c).toString();
        rows << values.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, stored);
}

void tst_csv::import_characterSetChosenInWindow()
{
    TestEnv env;
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    const QString file = env.dir.filePath(QStringLiteral("windows.csv"));
    WriteFileBytes(file, "Company Name;Telephone;Region\r\nCAF\xC9 \x93Q\x94;ab-1;north\r\n");
    frmImport *w = openImport(file);
    // Refused as UTF-8, with the choice that reads it named; nothing shown.
    QCOMPARE(env.messages.size(), 1);
    QVERIFY2(env.lastText().contains(QStringLiteral("line 2 holds bytes that are not UTF-8")),
             qPrintable(env.lastText()));
    QVERIFY(env.lastText().endsWith(QStringLiteral("Choose the file's character set under \"Character set\".")));
    QCOMPARE(Ctl<QTableWidget>(w, "DGPreview")->rowCount(), 0);
    // A file that cannot be read leaves nothing to import, so the button stays off until a
    // character set is chosen that fits.
    QVERIFY(!Ctl<QPushButton>(w, "cmdImport")->isEnabled());

    // Chosen by keyboard: the file is read again in it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *encoding = Ctl<QComboBox>(w, "cboEncoding");
    encoding->setFocus();
    // A key press counts as a user's choice, so the window reads the file again without a signal
    // sent by hand.
    QTest::keyClick(encoding, Qt::Key_Down);
    QCOMPARE(encoding->currentText(), QStringLiteral("Windows-1252"));
    auto *preview = Ctl<QTableWidget>(w, "DGPreview");
    QCOMPARE(preview->rowCount(), 1);
    QCOMPARE(preview->item(0, ImportFieldIndex(QStringLiteral("CNAME")))->text(),
             QStringLiteral("CAF\u00C9 \u201CQ\u201D"));
    // The column left out and the blanked number are listed at once, the
    // number's cell marked.
    QCOMPARE(problems(w), (QStringList{"Column 3 \"Region\" matches no field; it is not imported",
                                       "Line 2: Telephone \"ab-1\" is stored empty, as Company Information empties a "
                                       "number that begins with a letter"}));
    QVERIFY(preview->item(0, ImportFieldIndex(QStringLiteral("CTEL")))->font().italic());

    // Import asks before it stores them; No stores nothing.
    env.answers = {MsgResult::No};
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    QCOMPARE(env.lastText(), QStringLiteral("1 value is blanked or changed by a rule and 1 column matches no field and "
                                            "is left out; they are listed. Import the file?"));
    QCOMPARE(companyCount(env), 0);
    env.answers = {MsgResult::Yes};
    Ctl<QPushButton>(w, "cmdImport")->click();
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT CNAME FROM COMPANY")).toString(),
             QStringLiteral("CAF\u00C9 \u201CQ\u201D"));
}

void tst_csv::roundTrip_spreadsheetProgram_data()
{
    // How a list leaves the program for a spreadsheet: the export's option,
    // the file's suffix and how the spreadsheet opens it (for CSV, its
    // import dialog's defaults: comma, semicolon and tab separate, quotes
    // group, UTF-8; empty for a file that needs no such choice).
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("infilter");
    QTest::newRow("csv") << QStringLiteral("--csv") << QStringLiteral("csv")
                         << QStringLiteral("--infilter=CSV:9/44/59,34,76,1");
}

void tst_csv::roundTrip_spreadsheetProgram()
{
    QFETCH(QString, option);
    QFETCH(QString, suffix);
    QFETCH(QString, infilter);
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skipped before the environment is built, so a machine without the program reports a skip and
    // not a failure.
    if (office.isEmpty())
        QSKIP("LibreOffice Calc (soffice, package libreoffice-calc-nogui) is not installed");
    TestEnv env;
    // Prospects with every awkward text, and a name with a tab and a
    // semicolon that a spreadsheet's default separators would split.
    const QStringList columns{"CNAME", "CADD", "CTEL", "PNAME", "PMAIL", "CSCN", "LDATE"};
    // The name of the next row goes into CSCN, and the remainder makes the last row take the name
    // of row 0. So each awkward name is tried in two columns. PMAIL gets a semicolon added, which
    // the spreadsheet would split on if the field lost its quotes.
    for (int r = 0; r < kAwkward.size(); ++r)
        addCompany(env, QStringLiteral("04-000000%1").arg(r), kAwkward.at(r).at(0), QStringLiteral("PROSPECT"),
                   {{"CADD", kAwkward.at(r).at(1)},
                    {"CTEL", kAwkward.at(r).at(2)},
                    {"PNAME", kAwkward.at(r).at(3)},
                    {"PMAIL", kAwkward.at(r).at(3) + QStringLiteral(";X")},
                    {"CSCN", kAwkward.at((r + 1) % kAwkward.size()).at(0)},
                    {"LDATE", QStringLiteral("2/11/04")}});
    const QString sql = QStringLiteral("SELECT %1, CACCT FROM COMPANY ORDER BY CNAME").arg(columns.join(','));
    const QList<QSqlRecord> before = env.rows(sql);

    const QString exported = env.dir.filePath(QStringLiteral("prospects.") + suffix);
    ProgramRun r = RunVantora({"--app-dir", env.folder(), "--export", "prospects", option, exported});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Emptied after the export, so what is compared later can come from the spreadsheet's file
    // alone.
    env.exec(QStringLiteral("DELETE FROM COMPANY"));

    // The spreadsheet opens it and saves it as CSV.
    QDir(env.folder()).mkdir(QStringLiteral("calc"));
    // A profile inside the test's folder keeps the run apart from the user's own settings and from
    // a copy of the program that is already open.
    QStringList args{QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(env.dir.filePath(QStringLiteral("profile"))).toString(),
                     "--headless", "--norestore"};
    if (!infilter.isEmpty())
        args << infilter;
    args << "--convert-to"
         << "csv:Text - txt - csv (StarCalc):44,34,76,1"
         << "--outdir" << env.dir.filePath("calc") << exported;
    QProcess calc;
    calc.start(office, args);
    // Up to two minutes, since the first start with a new profile is slow. Whether it worked is
    // judged by the saved file, and the program's own words are printed if there is none.
    QVERIFY(calc.waitForFinished(120000));
    const QString saved = env.dir.filePath(QStringLiteral("calc/prospects.csv"));
    QVERIFY2(QFile::exists(saved), qPrintable(QString::fromLocal8Bit(calc.readAllStandardError())));

    r = RunVantora({"--app-dir", env.folder(), "--import-companies", saved});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QList<QSqlRecord> after = env.rows(sql);
    QCOMPARE(after.size(), before.size());
    // The spreadsheet keeps a line break inside a field as a line feed alone.
    auto text = [](const QVariant &v) { return v.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")); };
    for (int row = 0; row < before.size(); ++row)
        for (int c = 0; c < before.at(row).count(); ++c)
            QCOMPARE(text(after.at(row).value(c)), text(before.at(row).value(c)));
}

void tst_csv::saveAsksAboutDuplicateName_data()
{
    QTest::addColumn<bool>("warn");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("stored");
    // With the setting off the prepared answer is No on purpose: if the question came up after
    // all, it would be refused and the second company would not be stored.
    QTest::newRow("yes") << true << MsgResult::Yes << true << 2;
    QTest::newRow("no") << true << MsgResult::No << true << 1;
    QTest::newRow("setting off") << false << MsgResult::No << false << 2;
}

void tst_csv::saveAsksAboutDuplicateName()
{
    TestEnv env;
    QFETCH(bool, warn);
    QFETCH(MsgResult, answer);
    QFETCH(bool, asked);
    QFETCH(int, stored);
    if (!warn)
        SetSetting(SettingKey::WarnDuplicateNames, false);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    // Two companies: one whose name is typed below, and BETA for the later change of name.
    addCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME TRADING"), QStringLiteral("LEAD"));
    addCompany(env, QStringLiteral("04-0000002"), QStringLiteral("BETA"), QStringLiteral("LEAD"));

    frmLead *lead = frmLead::Show();
    Ctl<QLineEdit>(lead, "txtCNAME")->setFocus();
    // Typed key by key in small letters, because the field upper-cases what is typed; the search
    // for a duplicate and the check after No both expect ACME TRADING.
    QTest::keyClicks(Ctl<QLineEdit>(lead, "txtCNAME"), QStringLiteral("acme trading"));
    env.answers = {answer};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    // The question goes on to name what matched (see tst_duplicates).
    auto askedAbout = [&env](const QString &name) {
        // Compares the start of each message, and looks through all of them, because a save may
        // show others as well.
        const QString question = QStringLiteral("A company named %1 already exists. Save another one?").arg(name);
        return std::any_of(env.messages.cbegin(), env.messages.cend(),
                           [&](const ShownMessage &m) { return m.text.startsWith(question); });
    };
    QCOMPARE(askedAbout(QStringLiteral("ACME TRADING")), asked);
    if (asked) {
        const ShownMessage &m = env.messages.first();
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(m.buttons, MsgButtons::YesNoOpen);
        QCOMPARE(m.title, QStringLiteral("Kelvo System"));
    }
    // The lead typed here and the stored one share the name, so two means saved and one means
    // turned down.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CNAME = 'ACME TRADING'")).toInt(), stored);
    if (stored == 1) {
        // No leaves the screen as it was.
        QCOMPARE(Ctl<QPushButton>(lead, "cmdSave")->text(), QStringLiteral("Save"));
        QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("ACME TRADING"));
        QVERIFY(Ctl<QLineEdit>(lead, "txtCNAME")->isEnabled());
        return;
    }
    // An update that keeps the company's own name is not asked; one that
    // takes another company's name is.
    env.messages.clear();
    // One button does three things in turn: after a save it stands at Edit, the next click opens
    // the fields, and the click after that updates.
    Ctl<QPushButton>(lead, "cmdSave")->click(); // Edit -> Update
    Ctl<QPushButton>(lead, "cmdSave")->click();
    // Another company of this name exists here, so a search by name alone would find one. The
    // question depends on whether the name was changed in this edit.
    QVERIFY(!askedAbout(QStringLiteral("ACME TRADING")));
    QCOMPARE(env.lastText(), QStringLiteral("Company Information Updated!"));
    env.messages.clear();
    Ctl<QPushButton>(lead, "cmdSave")->click();
    // Set directly and already in capitals, as setText does not go through the keyboard.
    Ctl<QLineEdit>(lead, "txtCNAME")->setText(QStringLiteral("BETA"));
    env.answers = {MsgResult::No};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    QCOMPARE(askedAbout(QStringLiteral("BETA")), warn);
    // Answered with No the update is dropped and BETA stays single. With the setting off nobody
    // asks, so the edited company takes the name and there are two.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY WHERE CNAME = 'BETA'")).toInt(), warn ? 1 : 2);
}

// Makes a main() with a QApplication, which the windows and key presses need. The moc file is
// included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(tst_csv)
#include "tst_csv.moc"
