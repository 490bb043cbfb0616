// Companies taken for the same firm: the rule and its keys kept by the
// database, the question at save, Find Duplicates and the merge.
#include "common/TestSupport.h"

#include "base/db/AddedTables.h"
#include "base/db/FunctionMod.h"
#include "base/record/SameCompany.h"
#include "base/app/Settings.h"
#include "base/session/SessionContext.h"
#include "base/record/DuplicateScan.h"
#include "company/CompanyScreens.h"
#include "company/frmDuplicates.h"
#include "company/frmLead.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <QTest>

namespace {

// Writes the row with plain SQL, so the keys in COMPANY_KEYS come from the database's triggers and
// not from application code. It also passes by the duplicate question of the save screen, which
// lets a test store two companies alike.
void AddCompany(TestEnv &env, const QString &id, const QString &name, const QString &tel = QString(),
                const QString &mail = QString(), const QString &web = QString())
{
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CTEL, CMAIL, CWEB, CACCT) VALUES (?, ?, ?, ?, ?, 'LEAD')"),
             {id, name, tel, mail, web});
}

// The keys the database keeps for a company, "NKEY|PKEY|DKEY".
QString StoredKeys(TestEnv &env, const QString &id)
{
    // A company without exactly one key row gives a text such as "0 rows" instead of keys. The
    // caller's QCOMPARE then fails with a readable value, and keys_followChanges uses the same
    // text to check that a row is gone.
    const QList<QSqlRecord> rows =
        env.rows(QStringLiteral("SELECT NKEY, PKEY, DKEY FROM COMPANY_KEYS WHERE ID = ?"), {id});
    if (rows.size() != 1)
        return QStringLiteral("%1 rows").arg(rows.size());
    return QStringList{rows[0].value(0).toString(), rows[0].value(1).toString(), rows[0].value(2).toString()}.join(
        QLatin1Char('|'));
}

// The same three keys in the same order as StoredKeys, but worked out by the C++ functions. The
// rule exists twice, in the database and in C++, and comparing the two strings shows when one is
// changed without the other.
QString KeysOf(const QString &name, const QString &tel, const QString &mail, const QString &web)
{
    return QStringList{normalisedName(name), phoneKey(tel), domainKey(mail, web)}.join(QLatin1Char('|'));
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which runs once for each
// row. Each test makes its own TestEnv and adds the companies it needs, so no test builds on the
// rows of another.
class tst_duplicates : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are global data: Qt Test repeats each test function, with all its own rows,
    // for each of them. Expected values must therefore hold on every backend.
    void initTestCase_data() { AddBackendRows(); }
    void rule_data();
    void rule();
    void keys_followChanges();
    void keys_olderDatabaseFilled();
    void saveQuestion_data();
    void saveQuestion();
    void scan_groupsAndMarks();
    void scan_window();
};

void tst_duplicates::rule_data()
{
    // kind: name, tel or domain ("e-mail|web site"); a is stored, b looked up.
    QTest::addColumn<QString>("kind");
    // The column "key" is the key expected for a alone, also in rows where b must not match. An
    // empty key means that a gives nothing to compare by.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("key");
    const QString n = QStringLiteral("name"), t = QStringLiteral("tel"), d = QStringLiteral("domain");
    QTest::newRow("name: case and comma") << n << "ACME INC"
                                          << "Acme, Inc." << true << "ACME";
    QTest::newRow("name: ending spelt out") << n << "ACME INC"
                                            << "ACME INCORPORATED" << true << "ACME";
    // Dots and blanks go and the ending CORP. is cut: "A.B.C.  TRADING CORP." becomes ABCTRADING.
    // TRADING is no ending and stays.
    QTest::newRow("name: blanks and dots") << n << "A.B.C.  TRADING CORP."
                                           << "ABC Trading Corporation" << true << "ABCTRADING";
    QTest::newRow("name: & and AND") << n << "SMITH & JONES LTD"
                                     << "SMITH AND JONES LIMITED" << true << "SMITHANDJONES";
    // Endings are cut repeatedly, first LTD. and then CO., until PACIFIC is left.
    QTest::newRow("name: two endings") << n << "PACIFIC CO., LTD."
                                       << "PACIFIC" << true << "PACIFIC";
    // Only the plain letters are raised to capitals; the small ü stays as it is in the key. Both
    // names here have the small ü, so a capital one is not covered by this row.
    QTest::newRow("name: GmbH") << n << "Müller GmbH"
                                << "MüLLER" << true << "MüLLER";
    // An ending that is the whole name is kept, as cutting it would leave an empty key. COMPANY
    // and CO thus keep different keys and do not match.
    QTest::newRow("name: ending alone stays") << n << "COMPANY"
                                              << "CO" << false << "COMPANY";
    // An ending counts only as a word of its own, so it has to be cut before the blanks are
    // removed. In the other order "Z INC" would become ZINC and lose its INC, or ZINC would be cut
    // to Z.
    QTest::newRow("name: ending inside a word") << n << "ZINC"
                                                << "Z INC" << false << "ZINC";
    // Only the end of a name is cut. The CO at the front stays and makes COOPERATIVEBANK, which
    // differs from OPERATIVEBANK.
    QTest::newRow("name: ending in the middle") << n << "CO OPERATIVE BANK"
                                                << "OPERATIVE BANK" << false << "COOPERATIVEBANK";
    QTest::newRow("name: other words") << n << "ACME TRADING"
                                       << "ACME TRAVEL" << false << "ACMETRADING";
    // Both names give an empty key, and two empty keys must not count as the same name.
    QTest::newRow("name: punctuation only") << n << "..."
                                            << "-" << false << "";
    // The key is the last eight digits: 63288123456 and 0288123456 both end in 88123456, so the
    // prefixes need no list of countries.
    QTest::newRow("tel: country and trunk prefix") << t << "+63 2 8812 3456"
                                                   << "(02) 8812-3456" << true << "88123456";
    QTest::newRow("tel: dots and slashes") << t << "02.8812/3456"
                                           << "0288123456" << true << "88123456";
    // A number of seven digits is kept whole, being shorter than the eight that are otherwise
    // taken.
    QTest::newRow("tel: seven digits") << t << "812-3456"
                                       << "8123456" << true << "8123456";
    QTest::newRow("tel: other number") << t << "02 8812 3456"
                                       << "02 8812 3457" << false << "88123456";
    // Five digits are too few for a key. Both sides have the same digits, 02111, and still do not
    // match.
    QTest::newRow("tel: too short") << t << "02-111"
                                    << "02111" << false << "";
    // Letters in the number leave it without a key. Taking the last eight digits here would mix in
    // the extension: 8812345612 would give 12345612.
    QTest::newRow("tel: extension") << t << "8812 3456 LOC 12"
                                    << "88123456" << false << "";
    QTest::newRow("domain: mail and site") << d << "sales@acme.com|"
                                           << "|http://www.ACME.com/contact" << true << "acme.com";
    QTest::newRow("domain: site with port") << d << "|www.acme.com:8080"
                                            << "info@Acme.COM|" << true << "acme.com";
    // A free-mail address beside a web site does not stop the site from giving the key.
    QTest::newRow("domain: site before mail") << d << "x@gmail.com|acme.com"
                                              << "|acme.com" << true << "acme.com";
    // An address at a public mail service says nothing about the firm, so it gives no key;
    // otherwise all firms using that service would match.
    QTest::newRow("domain: free mail") << d << "acme@gmail.com|"
                                       << "other@gmail.com|" << false << "";
    QTest::newRow("domain: other firm") << d << "a@acme.com|"
                                        << "b@acme.org|" << false << "acme.com";
    QTest::newRow("domain: no dot") << d << "a@localhost|"
                                    << "b@localhost|" << false << "";
}

void tst_duplicates::rule()
{
    QFETCH(QString, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QFETCH(QString, key);
    TestEnv env;
    auto fields = [&](const QString &value, const QString &name) {
        QStringList f{name, QString(), QString(), QString()};
        if (kind == QLatin1String("name"))
            f[0] = value;
        else if (kind == QLatin1String("tel"))
            f[1] = value;
        else
            f[2] = value.section(QLatin1Char('|'), 0, 0), f[3] = value.section(QLatin1Char('|'), 1, 1);
        return f;
    };
    const QStringList fa = fields(a, QStringLiteral("FIRST FIRM")), fb = fields(b, QStringLiteral("SECOND FIRM"));
    AddCompany(env, QStringLiteral("04-0000001"), fa[0], fa[1], fa[2], fa[3]);
    // The database keeps the keys the rule gives.
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000001")), KeysOf(fa[0], fa[1], fa[2], fa[3]));
    const QString own = kind == QLatin1String("name")  ? normalisedName(a)
                        : kind == QLatin1String("tel") ? phoneKey(a)
                                                       : domainKey(fa[2], fa[3]);
    QCOMPARE(own, key);
    SameCompany match;
    // The return value tells whether the search itself worked, and match.found() whether it met a
    // company. A row that expects no match still needs a true return. The empty ID leaves no
    // company out, as for a company not yet stored.
    QVERIFY(findSameCompany(DbConnection(), fb[0], fb[1], fb[2], fb[3], QString(), &match));
    QCOMPARE(match.found(), same);
    if (same) {
        QCOMPARE(match.id, QStringLiteral("04-0000001"));
        QCOMPARE(match.name, fa[0]);
        QCOMPARE(int(match.reason), int(kind == QLatin1String("name")  ? SameReason::Name
                                        : kind == QLatin1String("tel") ? SameReason::Telephone
                                                                       : SameReason::Domain));
        QCOMPARE(match.key, key);
    }
    // The company itself is left out.
    QVERIFY(findSameCompany(DbConnection(), fa[0], fa[1], fa[2], fa[3], QStringLiteral("04-0000001"), &match));
    // The same match object is used again, so this also checks that a search without a result
    // clears the one found before.
    QVERIFY(!match.found());
}

// Follows the key rows through insert, update, change of ID and delete, all by plain SQL, so that
// only the triggers can keep them right.
void tst_duplicates::keys_followChanges()
{
    TestEnv env;
    AddCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME INC"), QStringLiteral("02 8812 3456"));
    AddCompany(env, QStringLiteral("04-0000002"), QStringLiteral("BETA LTD"));
    // A company without an ID gets no key row: three companies are stored, but only two rows are
    // counted.
    AddCompany(env, QString(), QStringLiteral("NO ID"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY_KEYS")).toInt(), 2);
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'ACME TRADING CORP', CWEB = 'www.acme.com' WHERE ID = "
                            "'04-0000001'"));
    // The name and domain keys are new, while the telephone key is still there although the update
    // did not name CTEL.
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000001")), QStringLiteral("ACMETRADING|88123456|acme.com"));
    // A change of other columns leaves the keys; a new ID takes them along.
    env.exec(QStringLiteral("UPDATE COMPANY SET CADD = 'HERE' WHERE ID = '04-0000002'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET ID = '04-0000003' WHERE ID = '04-0000002'"));
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000002")), QStringLiteral("0 rows"));
    // BETA LTD has neither telephone nor domain, hence the two empty parts after the bars.
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000003")), QStringLiteral("BETA||"));
    env.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = '04-0000001'"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY_KEYS")).toInt(), 1);
}

// Takes the key table and its triggers away, then opens the database again and expects both the
// table and the keys of the companies already stored.
void tst_duplicates::keys_olderDatabaseFilled()
{
    TestEnv env;
    AddCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME, INC."), QStringLiteral("+1 415 555 1234"),
               QStringLiteral("info@acme.com"));
    // A database made before the keys: no table, no triggers.
    for (const char *kind : {"AI", "AU", "AD"})
        env.exec(OnServer() ? QStringLiteral("DROP TRIGGER company_keys_%1 ON company").arg(QLatin1String(kind))
                            : QStringLiteral("DROP TRIGGER COMPANY_KEYS_%1").arg(QLatin1String(kind)));
    // The triggers belong to COMPANY and would outlast this table, so they are dropped by name
    // before it.
    env.exec(QStringLiteral("DROP TABLE COMPANY_KEYS"));
    QVERIFY(!HasCompanyKeys(DbConnection()));
    // The missing table is made while the database is opened, so it has to be closed and opened
    // again here.
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QVERIFY(HasCompanyKeys(DbConnection()));
    // This company was stored before the table was made anew, so its keys can come only from the
    // filling at opening. The telephone 14155551234 is cut to its last eight digits, 55551234.
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000001")), QStringLiteral("ACME|55551234|acme.com"));
    // PostgreSQL keeps unquoted names in small letters, SQLite as they were written, hence the two
    // spellings. Both catalogues can also list indexes made for a key constraint, so a changed
    // constraint may alter the count of four.
    const QString indexes =
        OnServer() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'company_keys'")
                   : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                    "'COMPANY_KEYS'");
    QCOMPARE(env.value(indexes).toInt(), 4);
    AddCompany(env, QStringLiteral("04-0000002"), QStringLiteral("ACME CORPORATION"));
    SameCompany match;
    // Both stored companies have the key ACME. With the second one left out, the first is the only
    // right answer.
    QVERIFY(findSameCompany(DbConnection(), QStringLiteral("Acme Co."), QString(), QString(), QString(),
                            QStringLiteral("04-0000002"), &match));
    QCOMPARE(match.id, QStringLiteral("04-0000001"));
}

void tst_duplicates::saveQuestion_data()
{
    // The fields typed into Company Information (name, telephone, e-mail),
    // the reason's line of the question and the answer.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<MsgResult>("answer");
    // Each set agrees with the stored company in one field only; OTHER FIRM keeps the name from
    // matching first.
    const QStringList name{"Acme, Inc.", "", ""}, tel{"OTHER FIRM", "(02) 8812-3456", ""},
        mail{"OTHER FIRM", "", "sales@ACME.com"};
    const QString nameLine = QStringLiteral("The same name (ACME) as ACME INC, ID 04-0000001.");
    const QString telLine = QStringLiteral("The same telephone (88123456) as ACME INC, ID 04-0000001.");
    const QString mailLine = QStringLiteral("The same domain (acme.com) as ACME INC, ID 04-0000001.");
    QTest::newRow("name, save another") << name << nameLine << MsgResult::Yes;
    QTest::newRow("name, no") << name << nameLine << MsgResult::No;
    QTest::newRow("name, open it") << name << nameLine << MsgResult::Open;
    QTest::newRow("telephone, save another") << tel << telLine << MsgResult::Yes;
    QTest::newRow("telephone, open it") << tel << telLine << MsgResult::Open;
    QTest::newRow("domain, no") << mail << mailLine << MsgResult::No;
    QTest::newRow("domain, open it") << mail << mailLine << MsgResult::Open;
    // The empty line tells saveQuestion to switch the warning off and to expect no question.
    QTest::newRow("setting off") << name << QString() << MsgResult::Yes;
}

void tst_duplicates::saveQuestion()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, line);
    QFETCH(MsgResult, answer);
    TestEnv env;
    // The setting is changed before the login and before the screen is opened, so it holds for the
    // whole run of the row.
    if (line.isEmpty())
        SetSetting(SettingKey::WarnDuplicateNames, false);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    AddCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME INC"), QStringLiteral("+63 2 8812 3456"),
               QString(), QStringLiteral("www.acme.com"));
    frmLead *lead = frmLead::Show();
    Ctl<QLineEdit>(lead, "txtCNAME")->setText(typed[0]);
    Ctl<QLineEdit>(lead, "txtCTEL")->setText(typed[1]);
    Ctl<QLineEdit>(lead, "txtCMAIL")->setText(typed[2]);
    // The answer has to be ready before the click, because the question comes up while the save
    // runs.
    env.answers = {answer};
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    const int companies = env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt();
    if (line.isEmpty()) {
        // All shown texts are searched, as other messages may appear during a save; only the
        // duplicate question is forbidden.
        QVERIFY(!env.texts().join(QLatin1Char('\n')).contains(QStringLiteral("already exists")));
        QCOMPARE(companies, 2);
        return;
    }
    // Must come before first(), which may not be called on an empty list.
    QVERIFY(!env.messages.isEmpty());
    const ShownMessage &m = env.messages.first();
    // The first sentence names the stored company whatever the reason, and the last line tells
    // which key matched.
    QCOMPARE(m.text, QStringLiteral("A company named ACME INC already exists. Save another one?\n\n") + line);
    QCOMPARE(m.buttons, MsgButtons::YesNoOpen);
    QCOMPARE(m.title, QStringLiteral("Kelvo System"));
    // Only Yes stores the typed company beside the first one; No and Open leave the one that was
    // there.
    QCOMPARE(companies, answer == MsgResult::Yes ? 2 : 1);
    auto *id = Ctl<QLabel>(lead, "lblID");
    auto *save = Ctl<QPushButton>(lead, "cmdSave");
    if (answer == MsgResult::Open) {
        // The stored company is shown in place of the one typed.
        QCOMPARE(id->text(), QStringLiteral("04-0000001"));
        QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), QStringLiteral("ACME INC"));
        // The caption of cmdSave shows the state of the screen: Edit while a stored company is
        // displayed, Save while typed fields are still unsaved.
        QCOMPARE(save->text(), QStringLiteral("Edit"));
    } else if (answer == MsgResult::No) {
        // No leaves the screen as it was, the typed fields kept.
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QCOMPARE(Ctl<QLineEdit>(lead, "txtCNAME")->text(), typed[0]);
    }
}

namespace {

// Companies with known groups: ACME by its name (three), 1 and 4 by the
// telephone, 5 and 6 by the domain, 10 and 11 by name and telephone alike
// (shown once); 7 and 8 share a free-mail domain only.
void AddScanFixture(TestEnv &env)
{
    AddCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME INC"), QStringLiteral("02 8812 3456"));
    AddCompany(env, QStringLiteral("04-0000002"), QStringLiteral("Acme, Inc."));
    AddCompany(env, QStringLiteral("04-0000003"), QStringLiteral("ACME CORPORATION"));
    AddCompany(env, QStringLiteral("04-0000004"), QStringLiteral("BETA LTD"), QStringLiteral("(02) 8812-3456"));
    // The names GAMMA and GAMMA TRADING give different keys; one firm has gamma.com from its web
    // site and the other from its e-mail.
    AddCompany(env, QStringLiteral("04-0000005"), QStringLiteral("GAMMA"), QString(), QString(),
               QStringLiteral("www.gamma.com"));
    AddCompany(env, QStringLiteral("04-0000006"), QStringLiteral("GAMMA TRADING"), QString(),
               QStringLiteral("x@gamma.com"));
    AddCompany(env, QStringLiteral("04-0000007"), QStringLiteral("DELTA"), QString(), QStringLiteral("a@gmail.com"));
    AddCompany(env, QStringLiteral("04-0000008"), QStringLiteral("EPSILON"), QString(), QStringLiteral("b@gmail.com"));
    // Both telephones give 99990000 and both names OMEGA, so the same two companies would form two
    // groups.
    AddCompany(env, QStringLiteral("04-0000010"), QStringLiteral("OMEGA"), QStringLiteral("0299990000"));
    AddCompany(env, QStringLiteral("04-0000011"), QStringLiteral("OMEGA CO"), QStringLiteral("02 9999 0000"));
}

// Turns each group into one line, such as "Same name ACME: 04-0000001,04-0000002", so that a
// single comparison checks reason, key, members and the order of both.
QStringList Described(const DuplicateGroups &groups)
{
    QStringList out;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const DuplicateGroup g = groups.at(i);
        out << QStringLiteral("%1 %2: %3").arg(SameReasonText(g.reason), g.key, g.ids.join(QLatin1Char(',')));
    }
    return out;
}

} // namespace

void tst_duplicates::scan_groupsAndMarks()
{
    TestEnv env;
    AddScanFixture(env);
    DuplicateGroups groups;
    // Starts as true, so the check below passes only if the scan itself sets it to false.
    bool cancelled = true;
    QVERIFY(ScanDuplicates(DbConnection(), &groups, {}, &cancelled));
    QVERIFY(!cancelled);
    // Groups come by name, then telephone, then domain, with the keys of a kind in order. Company
    // 1 stands in two groups, as their members differ. The telephone group 99990000 is missing
    // because its members are those of OMEGA.
    QCOMPARE(Described(groups), (QStringList{
                                    "Same name ACME: 04-0000001,04-0000002,04-0000003",
                                    "Same name OMEGA: 04-0000010,04-0000011",
                                    "Same telephone 88123456: 04-0000001,04-0000004",
                                    "Same domain gamma.com: 04-0000005,04-0000006",
                                }));
    QStringList names;
    // The names must come in the order of the IDs, as the two lists are matched by position.
    QVERIFY(ReadCompanyNames(DbConnection(), groups.ids(0), &names));
    QCOMPARE(names, (QStringList{"ACME INC", "Acme, Inc.", "ACME CORPORATION"}));
    // After a merge the merged-away companies are the kept one, once in a
    // group; a group left with one company goes, the others keep their
    // order.
    DuplicateGroups merged = groups;
    // Companies 4 and 2 both become 1. ACME turns from 1,2,3 into 1,1,3 and then 1,3; the
    // telephone group turns from 1,4 into 1 alone and goes. The work is done on a copy, so
    // groups.at(1) below is still OMEGA.
    merged.mergeCompanies(QStringLiteral("04-0000001"), {QStringLiteral("04-0000004"), QStringLiteral("04-0000002")});
    QCOMPARE(Described(merged), (QStringList{
                                    "Same name ACME: 04-0000001,04-0000003",
                                    "Same name OMEGA: 04-0000010,04-0000011",
                                    "Same domain gamma.com: 04-0000005,04-0000006",
                                }));
    // The mark is kept in the database: after a reopening the group, for
    // any reason, stays hidden; one that gains a company shows again.
    QVERIFY(MarkNotDuplicates(DbConnection(), groups.at(1), QStringLiteral("ADMINISTRATOR"),
                              QStringLiteral("2004-02-11 10:00:05")));
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QVERIFY(ScanDuplicates(DbConnection(), &groups));
    QCOMPARE(groups.size(), 3);
    // Looks for the company's ID and not for the key OMEGA: with the name group hidden, the
    // telephone group of the same two companies must not take its place.
    QVERIFY(!Described(groups).join(QLatin1Char(' ')).contains(QStringLiteral("04-0000010")));
    // A mark without its list of companies hides nothing.
    env.exec(QStringLiteral("INSERT INTO NOT_DUPLICATES (NKIND, NKEY) VALUES ('NKEY', 'ACME')"));
    QVERIFY(ScanDuplicates(DbConnection(), &groups));
    QCOMPARE(groups.size(), 3);
    AddCompany(env, QStringLiteral("04-0000012"), QStringLiteral("Omega Company"));
    QVERIFY(ScanDuplicates(DbConnection(), &groups));
    // The mark was made for companies 10 and 11. With 12 the list is another one, so the mark no
    // longer applies and the group is back with all three.
    QVERIFY(Described(groups).contains(QStringLiteral("Same name OMEGA: 04-0000010,04-0000011,04-0000012")));
}

// Drives the window by keys and clicks over the same companies as scan_groupsAndMarks. The steps
// build on each other: each one needs the rows, the open groups and the current row left by the
// one before.
void tst_duplicates::scan_window()
{
    TestEnv env;
    AddScanFixture(env);
    QVERIFY(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    ShowDuplicates();
    Settle();
    auto *w = FindScreen<frmDuplicates>();
    QVERIFY(w);
    auto *tree = Ctl<QTreeView>(w, "DG");
    QAbstractItemModel *model = tree->model();
    // By keyboard: Scan takes Enter, the tree the focus with the first group.
    QTest::keyClick(Ctl<QPushButton>(w, "cmdScan"), Qt::Key_Space);
    Settle();
    // The top rows are the groups, with reason, key and number of companies; the rows below them
    // are the companies, with ID and name. The second column serves for both, hence its double
    // heading.
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Same name"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("ACME"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("3"));
    QCOMPARE(model->rowCount(model->index(0, 0)), 3);
    QCOMPARE(model->index(1, 1, model->index(0, 0)).data().toString(), QStringLiteral("Acme, Inc."));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Key / Company Name"));
    QCOMPARE(Ctl<QProgressBar>(w, "prgScan")->value(), Ctl<QProgressBar>(w, "prgScan")->maximum());
    QCOMPARE(tree->currentIndex(), model->index(0, 0));
    QVERIFY(tree->hasFocus());
    // Enter and Space open and close the current group; on a company the
    // chosen group is still its group's.
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(tree->isExpanded(model->index(0, 0)));
    QTest::keyClick(tree, Qt::Key_Space);
    QVERIFY(!tree->isExpanded(model->index(0, 0)));
    QTest::keyClick(tree, Qt::Key_Space);
    QVERIFY(tree->isExpanded(model->index(0, 0)));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("04-0000001"));
    // The current row is now a company, and chosenGroup() gives the row of its parent.
    QCOMPARE(w->chosenGroup(), 0);
    // Not Duplicates on the second group takes it out of the tree and keeps
    // it; a later group that was open stays open on its own companies.
    tree->setExpanded(model->index(2, 0), true);
    // The rows are now ACME 0, OMEGA 1, telephone 2 and domain 3. Taking out OMEGA moves the open
    // telephone group from row 2 to row 1.
    tree->setCurrentIndex(model->index(1, 0));
    QCOMPARE(w->chosenGroup(), 1);
    Ctl<QPushButton>(w, "cmdNotDuplicates")->click();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(w->groups().size(), 3);
    // The group that moved up into the freed row becomes the current one, so a user can go on from
    // there.
    QCOMPARE(tree->currentIndex(), model->index(1, 0));
    QVERIFY(tree->isExpanded(model->index(1, 0)));
    QVERIFY(!tree->isExpanded(model->index(2, 0)));
    // A company's parent must follow the new row numbers; an index that still held the old row
    // would lead to the domain group or to none.
    QCOMPARE(model->index(1, 0, model->index(1, 0)).parent(), model->index(1, 0));
    QCOMPARE(model->index(1, 0, model->index(1, 0)).data().toString(), QStringLiteral("04-0000004"));
    QCOMPARE(w->groups().ids(1), (QStringList{"04-0000001", "04-0000004"}));
    // The mark holds the members as a list in the order of the group; a later scan needs it to
    // tell whether a company has joined.
    QCOMPARE(env.value(QStringLiteral("SELECT NIDS FROM NOT_DUPLICATES")).toString(),
             QStringLiteral("04-0000010,04-0000011"));
    QCOMPARE(env.value(QStringLiteral("SELECT NUSER FROM NOT_DUPLICATES")).toString(), QStringLiteral("ADMINISTRATOR"));
    // A scan cancelled at its first progress shows nothing and can run again.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                            "FROM n WHERE i < 5000) SELECT 'X' || i, 'FIRM ' || i FROM n"));
    // The timer is set before the scan starts, because click() returns only when the scan is over.
    // Cancel is therefore pressed from the events handled during the scan.
    QTimer::singleShot(0, w, [w] { Ctl<QPushButton>(w, "cmdCancel")->click(); });
    Ctl<QPushButton>(w, "cmdScan")->click();
    // The three groups of the earlier scan are gone too; a cancelled scan does not bring them
    // back.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(Ctl<QLabel>(w, "lblStatus")->text(), QStringLiteral("The scan was cancelled."));
    QVERIFY(Ctl<QPushButton>(w, "cmdScan")->isEnabled());
    QVERIFY(!Ctl<QPushButton>(w, "cmdCancel")->isEnabled());
    QVERIFY(Session().AccessedModules.contains(QStringLiteral("FIND DUPLICATES")));
}

// Makes the main function with an application object, which the widgets need. The moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_duplicates)
#include "tst_duplicates.moc"
