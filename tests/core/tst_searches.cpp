// The searches' own connection and indexes: the rows they list equal the
// plain LIKE query's, a stale keystroke's rows never replace a newer one's,
// and an opened database gets the indexes with its rows unchanged; a stop
// meant for a stale statement that lands on the newest one never leaves it
// without its rows. Each case runs on each backend.
#include "common/TestSupport.h"

#include "company/frmSCompany.h"
#include "base/db/FunctionMod.h"
#include "base/followups/Contacts.h"
#include "base/history/Trash.h"
#include "base/search/SearchIndex.h"
#include "base/models/SearchModel.h"
#include "base/search/SearchThread.h"
#include "base/db/Backend.h"

#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

const QString kLongName = QStringLiteral("LONG ") + QString(145, QLatin1Char('X'));

// What a test and the search thread share to play out a stop that reaches
// the database late.
struct LateStops {
    std::mutex mutex;
    std::condition_variable changed;
    int sent = 0;       // stops whose call has begun
    bool letGo = false; // their calls go on to the database's own stop
    bool held = false;  // a search is held before its statements
    bool goOn = false;  // the held search goes on

    // Waits (a generous while: no figure of speed) until `done`.
    bool waitFor(const std::function<bool()> &done)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), done);
    }
    void set(bool LateStops::*flag)
    {
        std::lock_guard lock(mutex);
        this->*flag = true;
        changed.notify_all();
    }
};

// A stop whose call does not return, nor reach the database, until the test
// lets it go: a server's stop sent while a stale statement ran, taken by the
// server a moment later.
class LateStop final : public StatementStop
{
public:
    LateStop(std::shared_ptr<StatementStop> real, std::shared_ptr<LateStops> state)
        : m_real(std::move(real)), m_state(std::move(state))
    {
    }
    void stop() override
    {
        {
            std::unique_lock lock(m_state->mutex);
            ++m_state->sent;
            m_state->changed.notify_all();
            m_state->changed.wait(lock, [this] { return m_state->letGo; });
        }
        m_real->stop();
    }
    bool immediate() const override { return false; }
    void release() override { m_real->release(); }

private:
    std::shared_ptr<StatementStop> m_real;
    std::shared_ptr<LateStops> m_state;
};

// About 3,000 companies: "CORP" in most names (more than the containment
// index reads), "ZEPHYR" in a few, names that differ only in letter case or
// accent, wildcard characters, ties, and rows without an ID or a name.
void addCompanies(TestEnv &)
{
    static const QStringList words{"ACME", "NOVA", "DELTA", "RIVER", "ORBIT", "PINE", "SOLAR", "MESA"};
    QSqlDatabase db = DbConnection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, CTBU) VALUES (?, ?, ?, ?)"));
    auto add = [&](const QVariant &id, const QVariant &name, const QString &acct) {
        q.addBindValue(id);
        q.addBindValue(name);
        q.addBindValue(acct);
        q.addBindValue(QStringLiteral("Other.."));
        q.exec();
    };
    for (int i = 0; i < 3000; ++i) {
        QString name = QStringLiteral("%1 %2 %3").arg(words.at(i % 8), words.at((i / 8) % 8)).arg(i % 700);
        if (i % 6 != 0)
            name += QStringLiteral(" CORP");
        if (i % 250 == 7)
            name += QStringLiteral(" ZEPHYR");
        add(QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0')), name,
            i % 2 ? QStringLiteral("LEAD") : QStringLiteral("CLIENT"));
    }
    const QStringList odd{"zephyr lower",   "ÉCOLE ZEPHYR",     "école zephyr",     "50% ZEPHYR", "A_B ZEPHYR",
                          "O'BRIEN ZEPHYR", "DUPLICATE ZEPHYR", "DUPLICATE ZEPHYR", kLongName};
    for (int i = 0; i < odd.size(); ++i)
        add(QStringLiteral("05-%1").arg(i, 7, 10, QLatin1Char('0')), odd.at(i),
            i % 2 ? QStringLiteral("LEAD") : QStringLiteral("PROSPECT"));
    add(QString(), QStringLiteral("NO ID ZEPHYR"), QStringLiteral("LEAD"));
    add(QVariant(), QStringLiteral("NULL ID ZEPHYR"), QStringLiteral("LEAD"));
    add(QStringLiteral("05-0000099"), QVariant(), QStringLiteral("LEAD"));
    db.commit();
}

// Contact persons over the companies of addCompanies: "NORBERT" the company
// row's own contact person (PNAME) of a few, "WILHELMINA" a second contact
// (CONTACTS) of a few others and of one that NORBERT names too, wildcard and
// accented names, two matching contacts of one company, and contacts of the
// companies without an ID.
void addPersons(TestEnv &env)
{
    env.exec(QStringLiteral("UPDATE COMPANY SET PNAME = 'JOHN SMITH', PTEL = '0917' WHERE CNAME IS NOT NULL"));
    env.exec(QStringLiteral("UPDATE COMPANY SET PNAME = 'NORBERT ' || ID WHERE ID LIKE '04-00001%'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET PNAME = 'O''HARA 50% A_B' WHERE ID = '05-0000000'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET PNAME = 'NORBERT NO ID' WHERE CNAME = 'NO ID ZEPHYR'"));
    QSqlDatabase db = DbConnection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME, ISPRIMARY) VALUES (?, ?, ?, ?)"));
    int key = 0;
    auto add = [&](const QString &id, const QString &name, const char *primary) {
        q.addBindValue(QStringLiteral("K%1").arg(++key));
        q.addBindValue(id);
        q.addBindValue(name);
        q.addBindValue(QString::fromLatin1(primary));
        q.exec();
    };
    for (int i = 200; i < 3000; i += 97) {
        const QString id = QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0'));
        add(id, QStringLiteral("JOHN SMITH"), "1");
        add(id, QStringLiteral("WILHELMINA %1").arg(i), "0");
    }
    add(QStringLiteral("04-0000101"), QStringLiteral("WILHELMINA TWICE"), "0");
    add(QStringLiteral("04-0000101"), QStringLiteral("WILHELMINA AGAIN"), "0");
    add(QStringLiteral("05-0000001"), QStringLiteral("ÉLODIE ROUX"), "0");
    add(QString(), QStringLiteral("WILHELMINA NO ID"), "0");
    db.commit();
}

// The plain statement of the search by contact person: the name, the
// company's contact person or any contact of it, one row a company.
QList<QStringList> plainPersonRows(const QString &text)
{
    QString sql = QStringLiteral("SELECT CNAME, CACCT FROM COMPANY WHERE ID <> ''");
    Binds binds;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND (CNAME %1 ? OR PNAME %1 ? OR ID IN (SELECT ID FROM CONTACTS WHERE PNAME %1 ?))")
                   .arg(LikeOperator());
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        binds << pattern << pattern << pattern;
    }
    QList<QSqlRecord> rows;
    ReadRows(sql + QStringLiteral(" ORDER BY CNAME"), binds, &rows);
    QList<QStringList> out;
    for (const QSqlRecord &r : rows)
        out << QStringList{r.value(0).toString(), r.value(1).toString()};
    return out;
}

// The rows of a model after every page has come.
QList<QStringList> allRows(SearchModel &m)
{
    WaitForSearches();
    while (m.canFetchMore()) {
        m.fetchMore();
        WaitForSearches();
    }
    QList<QStringList> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << QStringList{m.index(r, 0).data().toString(), m.index(r, 1).data().toString()};
    return out;
}

// The plain statement the search stands for, on the shared connection.
QList<QStringList> plainRows(const SearchQuery &s)
{
    QString sql = QStringLiteral("SELECT CNAME, CACCT FROM COMPANY");
    Binds binds;
    if (s.kind == SearchQuery::Kind::Name) {
        sql += QStringLiteral(" WHERE ID <> ''");
        if (!s.text.isEmpty()) {
            sql += QStringLiteral(" AND CNAME %1 ?").arg(LikeOperator());
            binds << QString(QLatin1Char('%') + s.text + QLatin1Char('%'));
        }
    } else if (s.kind == SearchQuery::Kind::Unit) {
        sql += QStringLiteral(" WHERE CTBU = ?");
        binds << s.text;
    }
    sql += QStringLiteral(" ORDER BY CNAME");
    QList<QSqlRecord> rows;
    ReadRows(sql, binds, &rows);
    QList<QStringList> out;
    for (const QSqlRecord &r : rows)
        out << QStringList{r.value(0).toString(), r.value(1).toString()};
    return out;
}

// Names in the same order; among equal names, the same rows.
void compareRows(QList<QStringList> got, QList<QStringList> want)
{
    QStringList gotNames, wantNames;
    for (const QStringList &r : got)
        gotNames << r.first();
    for (const QStringList &r : want)
        wantNames << r.first();
    QCOMPARE(gotNames, wantNames);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    QCOMPARE(got, want);
}

QStringList tableNames()
{
    QStringList t = DbConnection().tables();
    for (QString &name : t)
        name = name.toLower();
    t.sort();
    return t;
}

// Every row of the five tables, as text.
QStringList everyRow(TestEnv &env)
{
    QStringList out;
    for (const char *table : {"COMPANY", "sales", "sysusers", "UserAccess", "log"}) {
        const auto rows = env.rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        for (const QSqlRecord &r : rows) {
            QStringList cells{QLatin1String(table)};
            for (int i = 0; i < r.count(); ++i)
                cells << r.fieldName(i).toLower() + QLatin1Char('=') +
                             (r.isNull(i) ? QStringLiteral("<null>") : r.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

} // namespace

class tst_searches : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void sameRowsAsPlainQuery();
    void wordInFiftyOverManyNames();
    void staleKeystrokeNeverShown();
    void indexesAddedWhenOpened();
    void personSearch();
    void personIndexFollowsContacts();
    void renameKeepsSharedTrigrams();
    void personWordOverManyNames();
    void awkwardTextsAsThePlainQuery();
    void connectionClosedWhenIdle();
    void lateStopLandsOnNewest();
};

void tst_searches::sameRowsAsPlainQuery()
{
    TestEnv env;
    const bool server = OnServer();
    addCompanies(env);
    QVERIFY(HasContainmentIndex(DbConnection()));

    // text, and the index that answers it: "order" the ordered name index,
    // "found" the containment index.
    const QList<QPair<QString, QString>> cases{
        {"", "order"},       {"A", "order"},         {"a", "order"},
        {"co", "order"},     {"corp", "order"},      {"zephyr", "found"},
        {"ZePhYr", "found"}, {"zep%yr", "found"},    {"z_phyr", "found"},
        {"%", "order"},      {"_", "order"},         {"__", "order"},
        {"50%", "order"},    {"A_B", "order"},       {"o'brien", "found"},
        {"école", "found"},  {"ÉCOLE", "found"},     {"é", "order"},
        {"qqqqq", "found"},  {"DUPLICATE", "found"}, {kLongName.toLower(), "found"},
        {"ERS", "found"},    {"nova 1", "found"},
    };
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (const auto &[text, path] : cases) {
        const SearchQuery q{SearchQuery::Kind::Name, text, QStringLiteral("CNAME, CACCT")};
        m.search(q);
        const QList<QStringList> got = allRows(m);
        const QList<QStringList> want = plainRows(q);
        compareRows(got, want);
        // The server reads the first names in order before it asks its
        // trigram index, which answers only a text that few of them hold;
        // its index of characters answers the short ones that few hold.
        const bool found = (path == QLatin1String("found") && (!server || want.size() < 10)) ||
                           (server && (text == QStringLiteral("é") || text == QStringLiteral("50%")));
        if (!server || path == QLatin1String("order") || found)
            QVERIFY2((m.lastPath() == SearchPath::Containment) == found, qPrintable(text));
    }
    // The other kinds: every company, and one unit (the index on unit and name).
    for (const SearchQuery &q :
         {SearchQuery{SearchQuery::Kind::All, {}, QStringLiteral("CNAME, CACCT")},
          SearchQuery{SearchQuery::Kind::Unit, QStringLiteral("Other.."), QStringLiteral("CNAME, CACCT")},
          SearchQuery{SearchQuery::Kind::Unit, QStringLiteral("(ITS) none"), QStringLiteral("CNAME, CACCT")}}) {
        m.search(q);
        compareRows(allRows(m), plainRows(q));
    }
}

void tst_searches::wordInFiftyOverManyNames()
{
    // 100,000 names in order, "KESTREL" in one of fifty: too many for the
    // containment index to be worth it, too few for the server's first look
    // at the names in order to fill a page, so the walk goes on from there.
    // The first pages are those of the plain statement.
    TestEnv env;
    const QString number = OnServer() ? QStringLiteral("lpad(i::text, 7, '0')") : QStringLiteral("printf('%07d', i)");
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                            "SELECT i + 1 FROM n WHERE i < 99999) SELECT '06-' || %1, 'N' || %1 || CASE WHEN i % 50 "
                            "= 7 THEN ' KESTREL' ELSE '' END, 'LEAD' FROM n")
                 .arg(number));
    if (OnServer())
        env.exec(QStringLiteral("ANALYZE COMPANY"));
    const SearchQuery q{SearchQuery::Kind::Name, QStringLiteral("kestrel"), QStringLiteral("CNAME, CACCT")};
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    m.search(q);
    WaitForSearches();
    QCOMPARE(m.rowCount(), SearchFirstPage);
    QCOMPARE(m.lastPath(), SearchPath::NameOrder);
    QVERIFY(m.canFetchMore());
    m.fetchMore();
    WaitForSearches();
    QVERIFY(m.rowCount() > SearchFirstPage);
    QList<QStringList> got;
    for (int r = 0; r < m.rowCount(); ++r)
        got << QStringList{m.index(r, 0).data().toString(), m.index(r, 1).data().toString()};
    compareRows(got, plainRows(q).mid(0, got.size()));
}

void tst_searches::staleKeystrokeNeverShown()
{
    TestEnv env;
    addCompanies(env);
    auto *screen = frmSCompany::Show();
    Settle();
    QTableView *grid = Ctl<QTableView>(screen, "DG");
    QLineEdit *box = Ctl<QLineEdit>(screen, "teXt4");
    QAbstractItemModel *model = grid->model();

    // Each text typed in turn, and the first rows each one lists.
    const QString typed = QStringLiteral("NOVA 1 CORP ZEPHYR");
    QStringList texts{QString()};
    for (QChar c : typed)
        texts << texts.last() + c;
    QList<QStringList> firstNames;
    for (const QString &t : texts) {
        QStringList names;
        for (const QStringList &r :
             plainRows({SearchQuery::Kind::Name, t, QStringLiteral("CNAME, CACCT")}).mid(0, SearchFirstPage))
            names << r.first();
        firstNames << names;
    }

    // Whatever the grid shows while keys come fast belongs to a text typed at
    // or after the one it showed before; the last text's rows stay.
    for (int round = 0; round < 6; ++round) {
        box->clear();
        Settle();
        int shown = 0;
        bool ordered = true;
        auto conn = connect(model, &QAbstractItemModel::modelReset, this, [&] {
            QStringList names;
            for (int r = 0; r < model->rowCount(); ++r)
                names << model->index(r, 0).data().toString();
            names = names.mid(0, SearchFirstPage);
            int at = -1;
            for (int i = shown; i < firstNames.size() && at < 0; ++i)
                if (firstNames.at(i) == names)
                    at = i;
            if (at < 0)
                ordered = false;
            else
                shown = at;
        });
        for (QChar c : typed) {
            QTest::keyClick(box, c.toLatin1());
            // Some rounds let rows come between the keys, some do not.
            if (round % 3 == 1)
                QCoreApplication::processEvents();
            else if (round % 3 == 2)
                QTest::qWait(1);
        }
        Settle();
        disconnect(conn);
        QVERIFY2(ordered, qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(box->text(), typed);
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, 0).data().toString();
        QCOMPARE(names, firstNames.last());
    }
}

void tst_searches::indexesAddedWhenOpened()
{
    TestEnv env;
    const bool server = OnServer();
    const QStringList withIndexes = tableNames();
    // A database made before the search indexes.
    QStringList drop;
    if (server) {
        drop << QStringLiteral("DROP INDEX company_cname_trgm") << QStringLiteral("DROP INDEX company_ctbu_cname")
             << QStringLiteral("DROP INDEX company_pname_trgm") << QStringLiteral("DROP INDEX contacts_pname_trgm")
             // An older copy's index of short parts, with its list of names
             // waiting to be merged.
             << QStringLiteral("ALTER INDEX company_cname_grams RESET (fastupdate)");
    } else {
        for (const char *table : {"COMPANY_SEARCH", "COMPANY_PERSON_SEARCH", "CONTACTS_SEARCH"}) {
            for (const char *t : {"AI", "AD", "AU"})
                drop << QStringLiteral("DROP TRIGGER %1_%2").arg(QLatin1String(table), QLatin1String(t));
            drop << QStringLiteral("DROP TABLE %1").arg(QLatin1String(table));
        }
        drop << QStringLiteral("DROP INDEX COMPANY_CTBU_CNAME");
    }
    for (const QString &sql : drop)
        QVERIFY2(QSqlQuery(DbConnection()).exec(sql), qPrintable(sql));
    QVERIFY(!HasContainmentIndex(DbConnection()));
    QVERIFY(!HasPersonIndex(DbConnection()));
    addCompanies(env);
    addPersons(env);
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, AMOUNT) VALUES ('04-0000001', 'NOVA ACME 1 CORP', '500')"));
    env.addUser(QStringLiteral("ENC"), QStringLiteral("pw"), QStringLiteral("ENCODER"));
    const QStringList before = everyRow(env);
    const QStringList tablesBefore = tableNames();

    CloseDatabase();
    QList<QPair<int, int>> progress;
    SetSearchIndexProgress([&](int done, int total) { progress.append({done, total}); });
    QVERIFY(OpenDatabase());
    SetSearchIndexProgress({});
    QVERIFY(!progress.isEmpty());
    QVERIFY(HasContainmentIndex(DbConnection()));
    QVERIFY(HasPersonIndex(DbConnection()));
    QCOMPARE(everyRow(env), before);
    // Only the search objects are new: the tables are those of a new database.
    QCOMPARE(tableNames(), withIndexes);
    QVERIFY(tablesBefore.size() <= withIndexes.size());
    const QString unitIndex =
        server ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'company_ctbu_cname'")
               : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'COMPANY_CTBU_CNAME'");
    QCOMPARE(env.value(unitIndex).toInt(), 1);
    if (server) {
        // Every containment index, made now or before, takes each name as it
        // is written: no search reads through a list of pending ones.
        QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('company_cname_trgm', "
                                          "'company_pname_trgm', 'contacts_pname_trgm', 'company_cname_grams', "
                                          "'company_pname_grams') AND reloptions @> ARRAY['fastupdate=off']"))
                     .toInt(),
                 5);
    }

    // A second opening finds them and changes nothing.
    CloseDatabase();
    progress.clear();
    SetSearchIndexProgress([&](int done, int total) { progress.append({done, total}); });
    QVERIFY(OpenDatabase());
    SetSearchIndexProgress({});
    QVERIFY(progress.isEmpty());

    // The index follows every later change of a name.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('06-0000001', 'NEW QUOKKA', 'LEAD')"));
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'OLD QUOKKA' WHERE CNAME = 'O''BRIEN ZEPHYR'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = NULL WHERE CNAME = '50% ZEPHYR'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET CACCT = 'CLIENT' WHERE CNAME = 'zephyr lower'"));
    env.exec(QStringLiteral("DELETE FROM COMPANY WHERE CNAME = 'A_B ZEPHYR'"));
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (const QString text : {"quokka", "zephyr", "brien"}) {
        const SearchQuery q{SearchQuery::Kind::Name, text, QStringLiteral("CNAME, CACCT")};
        m.search(q);
        compareRows(allRows(m), plainRows(q));
        QCOMPARE(m.lastPath(), SearchPath::Containment);
    }
    QCOMPARE(m.rowCount(), 0);
    // The contact persons' names that were stored before are found too.
    for (const QString text : {"NORBERT 04-0000105", "wilhelmina 297"}) {
        m.search(SearchQuery{SearchQuery::Kind::Person, text, QStringLiteral("CNAME, CACCT, PNAME")});
        const QList<QStringList> got = allRows(m);
        QCOMPARE(got.size(), 1);
        compareRows(got, plainPersonRows(text));
        if (!server)
            QCOMPARE(m.lastPath(), SearchPath::Containment);
    }
    if (!server)
        for (const char *table : {"COMPANY_SEARCH", "COMPANY_PERSON_SEARCH", "CONTACTS_SEARCH"})
            QVERIFY(
                QSqlQuery(DbConnection())
                    .exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(QLatin1String(table))));
}

void tst_searches::personSearch()
{
    TestEnv env;
    addCompanies(env);
    addPersons(env);
    QVERIFY(HasPersonIndex(DbConnection()));
    // text, the rows it must list at least, and whether the containment
    // indexes answer it on SQLite ("found") or the walk of the names.
    struct Case {
        QString text;
        int atLeast;
        bool found;
    };
    const QList<Case> cases{
        {"", 3000, false},        {"norbert", 100, false},     {"NORBERT 04-0000105", 1, true},
        {"wilhelmina", 30, true}, {"wilhelmina 297", 1, true}, {"TWICE", 1, true},
        {"zephyr", 12, true},     {"o'hara", 1, true},         {"50%", 2, false},
        {"A_B", 2, false},        {"élodie", 0, true},         {"ÉLODIE", 1, true},
        {"wil%mina", 30, true},   {"j_hn", 2000, false},       {"quixote", 0, true},
        {"NO ID", 0, true},
    };
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (const Case &c : cases) {
        m.search(SearchQuery{SearchQuery::Kind::Person, c.text, QStringLiteral("CNAME, CACCT, PNAME")});
        const QList<QStringList> got = allRows(m);
        const QList<QStringList> want = plainPersonRows(c.text);
        QVERIFY2(want.size() >= c.atLeast, qPrintable(c.text));
        compareRows(got, want);
        if (!OnServer())
            QVERIFY2((m.lastPath() == SearchPath::Containment) == c.found, qPrintable(c.text));
    }
    // A company with two matching contacts and a matching name is listed once.
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'TWICE TRADING' WHERE ID = '04-0000101'"));
    m.search(SearchQuery{SearchQuery::Kind::Person, QStringLiteral("twice"), QStringLiteral("CNAME, CACCT, PNAME")});
    QCOMPARE(allRows(m).size(), 1);
    // Search by Company Name still finds names alone.
    m.search(SearchQuery{SearchQuery::Kind::Name, QStringLiteral("wilhelmina"), QStringLiteral("CNAME, CACCT")});
    QCOMPARE(allRows(m).size(), 0);
}

void tst_searches::personIndexFollowsContacts()
{
    // Each change of a contact, through the program's own steps, is found
    // (or no longer found) by the search at once.
    TestEnv env;
    addCompanies(env);
    env.exec(QStringLiteral("UPDATE COMPANY SET PNAME = 'ANNA PRIMA' WHERE ID = '04-0000010'"));
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    auto names = [&](const QString &text) {
        m.search(SearchQuery{SearchQuery::Kind::Person, text, QStringLiteral("CNAME, CACCT, PNAME")});
        QStringList out;
        for (const QStringList &r : allRows(m))
            out << r.first();
        QList<QStringList> plain = plainPersonRows(text);
        QStringList want;
        for (const QStringList &r : plain)
            want << r.first();
        if (out != want)
            qWarning() << text << out << want;
        return out;
    };
    const QString company = env.value(QStringLiteral("SELECT CNAME FROM COMPANY WHERE ID = '04-0000010'")).toString();
    const QStringList one{company};
    QCOMPARE(names(QStringLiteral("anna prima")), one);

    Contact c;
    c.companyId = QStringLiteral("04-0000010");
    c.name = QStringLiteral("BARNABY SECUNDUS");
    QVERIFY(SaveContact(&c));
    QCOMPARE(names(QStringLiteral("barnaby")), one);
    c.name = QStringLiteral("BARTHOLOMEW SECUNDUS");
    QVERIFY(SaveContact(&c));
    QCOMPARE(names(QStringLiteral("barnaby")), QStringList());
    QCOMPARE(names(QStringLiteral("bartholomew")), one);
    // Made primary, the company row names the contact; the former primary
    // one stays a contact, found still.
    QList<Contact> contacts;
    QVERIFY(ReadContacts(c.companyId, &contacts));
    QVERIFY(MakePrimaryContact(c.companyId, c.contactId));
    QCOMPARE(env.value(QStringLiteral("SELECT PNAME FROM COMPANY WHERE ID = '04-0000010'")).toString(),
             QStringLiteral("BARTHOLOMEW SECUNDUS"));
    QCOMPARE(names(QStringLiteral("bartholomew")), one);
    QCOMPARE(names(QStringLiteral("anna prima")), one);
    QVERIFY(DeleteContact(c.companyId, c.contactId));
    QCOMPARE(names(QStringLiteral("bartholomew")), QStringList());
    QCOMPARE(names(QStringLiteral("anna prima")), one);

    // The company trashed takes its contacts with it; restored, they are found again.
    QString group;
    QVERIFY(TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {c.companyId}, nullptr, &group));
    QCOMPARE(names(QStringLiteral("anna prima")), QStringList());
    QVERIFY(RestoreGroup(group));
    QCOMPARE(names(QStringLiteral("anna prima")), one);
    if (!OnServer())
        for (const char *table : {"COMPANY_PERSON_SEARCH", "CONTACTS_SEARCH"})
            QVERIFY(
                QSqlQuery(DbConnection())
                    .exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(QLatin1String(table))));
}

void tst_searches::renameKeepsSharedTrigrams()
{
    // A name changed to one that shares trigrams with it ("BARNABY" to
    // "BARTHOLOMEW" share "BAR") is found by its new name. A database whose
    // index was kept by the earlier pair of update triggers, which lost such
    // trigrams, gets it made anew when it is opened.
    TestEnv env;
    addCompanies(env);
    const bool file = !OnServer();
    if (file) {
        QVERIFY(QSqlQuery(DbConnection()).exec(QStringLiteral("DROP TRIGGER COMPANY_SEARCH_AU")));
        for (const char *t : {"AUD", "AUI"}) {
            const bool out = qstrcmp(t, "AUD") == 0;
            QVERIFY(
                QSqlQuery(DbConnection())
                    .exec(QStringLiteral(
                              "CREATE TRIGGER COMPANY_SEARCH_%1 AFTER UPDATE ON COMPANY WHEN %2.CNAME IS NOT NULL AND "
                              "(new.CNAME IS NOT old.CNAME OR new.rowid <> old.rowid) BEGIN INSERT INTO "
                              "COMPANY_SEARCH (%3rowid, CNAME) VALUES (%4%2.rowid, %2.CNAME); END")
                              .arg(QLatin1String(t), out ? QStringLiteral("old") : QStringLiteral("new"),
                                   out ? QStringLiteral("COMPANY_SEARCH, ") : QString(),
                                   out ? QStringLiteral("'delete', ") : QString())));
        }
    }
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'BARNABY SECUNDUS' WHERE ID = '04-0000011'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'BARTHOLOMEW SECUNDUS' WHERE ID = '04-0000011'"));
    if (file) {
        CloseDatabase();
        QVERIFY(OpenDatabase());
    }
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (const SearchQuery::Kind kind : {SearchQuery::Kind::Name, SearchQuery::Kind::Person}) {
        m.search(SearchQuery{kind, QStringLiteral("bartholomew"), QStringLiteral("CNAME, CACCT, PNAME")});
        QCOMPARE(allRows(m), (QList<QStringList>{{"BARTHOLOMEW SECUNDUS", "LEAD"}}));
        if (file)
            QCOMPARE(m.lastPath(), SearchPath::Containment);
    }
    if (file)
        QVERIFY(QSqlQuery(DbConnection())
                    .exec(QStringLiteral("INSERT INTO COMPANY_SEARCH (COMPANY_SEARCH) VALUES ('integrity-check')")));
}

void tst_searches::personWordOverManyNames()
{
    // 100,000 names, "KESTREL" in one of fifty; a few companies that lack it
    // in the name have it in their contact person or in another contact,
    // among the first names in order; "OSPREY" only in a few persons. Each
    // search lists the plain statement's rows, page after page.
    TestEnv env;
    const QString number = OnServer() ? QStringLiteral("lpad(i::text, 7, '0')") : QStringLiteral("printf('%07d', i)");
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, PNAME) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                            "SELECT i + 1 FROM n WHERE i < 99999) SELECT '06-' || %1, 'N' || %1 || CASE WHEN i % 50 "
                            "= 7 THEN ' KESTREL' ELSE '' END, 'LEAD', CASE WHEN i % 997 = 3 THEN 'KESTREL KEEPER' "
                            "WHEN i % 1999 = 5 THEN 'OSPREY HOLT' ELSE 'JOHN SMITH' END FROM n")
                 .arg(number));
    env.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME, ISPRIMARY) SELECT 'K' || ID, ID, CASE WHEN "
                            "CNAME LIKE '%111' THEN 'ANNA KESTREL' ELSE 'OSPREY OTHER' END, '0' FROM COMPANY WHERE "
                            "CNAME LIKE '%111' OR CNAME LIKE '%3333'"));
    if (OnServer())
        env.exec(QStringLiteral("ANALYZE"));
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (const QString text : {"kestrel", "osprey", "kestrel keeper", "n000"}) {
        m.search(SearchQuery{SearchQuery::Kind::Person, text, QStringLiteral("CNAME, CACCT, PNAME")});
        WaitForSearches();
        for (int page = 0; page < 3 && m.canFetchMore(); ++page) {
            m.fetchMore();
            WaitForSearches();
        }
        QList<QStringList> got;
        for (int r = 0; r < m.rowCount(); ++r)
            got << QStringList{m.index(r, 0).data().toString(), m.index(r, 1).data().toString()};
        const QList<QStringList> want = plainPersonRows(text);
        QVERIFY2(!want.isEmpty(), qPrintable(text));
        compareRows(got, want.mid(0, got.size()));
        QVERIFY2(got.size() == want.size() || got.size() >= SearchFirstPage + SearchPage, qPrintable(text));
    }
    // The name search is unchanged over them.
    m.search(SearchQuery{SearchQuery::Kind::Name, QStringLiteral("kestrel"), QStringLiteral("CNAME, CACCT")});
    WaitForSearches();
    QList<QStringList> got;
    for (int r = 0; r < m.rowCount(); ++r)
        got << QStringList{m.index(r, 0).data().toString(), m.index(r, 1).data().toString()};
    compareRows(got, plainRows({SearchQuery::Kind::Name, QStringLiteral("kestrel"), QStringLiteral("CNAME, CACCT")})
                         .mid(0, SearchFirstPage));
}

void tst_searches::awkwardTextsAsThePlainQuery()
{
    // Names and persons that the test of the lower-cased text kept in the
    // index must match as the plain query does: letter case beyond ASCII,
    // wildcards and the escape character, apostrophes, names longer than the
    // index keeps lower-cased, and one- and two-character texts that few
    // names hold (the server's index of characters) or whose characters many
    // names hold apart.
    TestEnv env;
    addCompanies(env);
    const QString longName = QString(210, QLatin1Char('X')) + QStringLiteral(" TAILWORD");
    const QString longAccents = QString(120, QChar(0xC9)) + QStringLiteral(" FIN");
    const QList<QPair<QString, QString>> names{
        {"IRAQI TRADE", "JOHN SMITH"},  {"QUAY HOLDINGS", "ÖLMANN"},  {"BACK\\SLASH CO", "X\\Y"},
        {"100% PURE", "ANNA"},          {"ÖL & GAS", "JOHN SMITH"},   {"öl kleine", "ΣΟΦΙΑ"},
        {"ΣΟΦΙΑ ΕΠΕ", "JOHN SMITH"},    {"O'NEILL", "O'HARA"},        {longName, "JOHN SMITH"},
        {longAccents, "JOHN SMITH"},    {"VOVA", "QUENTIN"},          {"CTRL\x01QX", "JOHN SMITH"},
    };
    int n = 0;
    for (const auto &[name, person] : names)
        env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, PNAME, CACCT) VALUES ('07-%1', ?, ?, 'LEAD')")
                     .arg(++n, 7, 10, QLatin1Char('0')),
                 {name, person});
    if (OnServer())
        env.exec(QStringLiteral("ANALYZE company"));
    const QStringList texts{
        "q",  "Q",   "qu",  "aq",    "iq",  "\\",   "k\\s", "x\\y", "100\\%", "100%", "%",   "_u",
        "q%", "é",   "É",   "ÉÉ",    "fin", "ö",    "ÖL",    "öl",   "σ",      "Σ",    "ΣΟ",  "σοφια",
        "'",  "o'n", "o'",  "tailword", "x t", "ölm", "ölmann", "quentin", "zz", "ov", "ae", "a_e", "qx", "\x01q",
    };
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (const QString &text : texts) {
        const SearchQuery name{SearchQuery::Kind::Name, text, QStringLiteral("CNAME, CACCT")};
        m.search(name);
        compareRows(allRows(m), plainRows(name));
        m.search(SearchQuery{SearchQuery::Kind::Person, text, QStringLiteral("CNAME, CACCT, PNAME")});
        compareRows(allRows(m), plainPersonRows(text));
    }
    // A letter or a pair that few names hold is found by the server's index
    // of such parts (though "A" and "E" are in most names); a text cut by a
    // wildcard is walked to.
    if (OnServer())
        for (const auto &[text, path] : QList<QPair<QString, SearchPath>>{{"q", SearchPath::Containment},
                                                                         {"ae", SearchPath::Containment},
                                                                         {"a_e", SearchPath::NameOrder}}) {
            m.search(SearchQuery{SearchQuery::Kind::Name, text, QStringLiteral("CNAME, CACCT")});
            WaitForSearches();
            QVERIFY2(m.lastPath() == path, qPrintable(text));
        }
}

void tst_searches::connectionClosedWhenIdle()
{
    // The searches' connection is closed once no search has used it for a
    // while, so that on a server a user who is not searching holds one
    // connection, not two; the next search opens it again and finds rows.
    TestEnv env;
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('07-1', 'ALDER WORKS', 'LEAD'), "
                            "('07-2', 'BIRCH WORKS', 'CLIENT')"));
    const auto connections = [&env] {
        return OnServer() ? env.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                     "current_database()"))
                                .toInt()
                          : 0;
    };
    const int before = connections();
    SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
    for (int round = 0; round < 2; ++round) {
        m.search({SearchQuery::Kind::Name, round == 0 ? QStringLiteral("works") : QStringLiteral("birch"),
                  QStringLiteral("CNAME, CACCT")});
        WaitForSearches();
        QCOMPARE(m.rowCount(), round == 0 ? 2 : 1);
        if (OnServer())
            QCOMPARE(connections(), before + 1);
        QTest::qWait(int(SearchIdleClose.count()) + 700);
        if (OnServer())
            QTRY_COMPARE(connections(), before);
    }
}

void tst_searches::lateStopLandsOnNewest()
{
    // "works" is held on the search thread while "alder" makes it stale: the
    // stop sent for it is taken late, after "alder" read its rows, and lands
    // on "birch", the newest search, which must still list its company. A
    // failure of the database itself ("cedar") is reported after one run.
    TestEnv env;
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('08-1', 'ALDER WORKS', 'LEAD'), "
                            "('08-2', 'BIRCH WORKS', 'CLIENT')"));
    StopSearches();
    auto late = std::make_shared<LateStops>();
    int cedarRuns = 0;
    SearchTestHooks hooks;
    hooks.wrapStop = [late](std::shared_ptr<StatementStop> stop) -> std::shared_ptr<StatementStop> {
        return std::make_shared<LateStop>(std::move(stop), late);
    };
    hooks.before = [late](const SearchTask &task, int run) {
        if (task.query.text != QLatin1String("works") || run > 0)
            return;
        late->set(&LateStops::held);
        late->waitFor([&late] { return late->goOn; });
    };
    hooks.after = [late, &cedarRuns](const SearchTask &task, int run, QString *error) {
        if (task.query.text == QLatin1String("cedar")) {
            ++cedarRuns;
            *error = QStringLiteral("server closed the connection unexpectedly");
        } else if (task.query.text == QLatin1String("birch") && run == 0) {
            // The stop lands on this statement; its call then returns.
            *error = QStringLiteral("canceling statement due to user request");
            late->set(&LateStops::letGo);
        }
    };
    SetSearchTestHooks(hooks);
    const auto names = [](const SearchModel &m) {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 0).data().toString();
        return out;
    };
    const QString columns = QStringLiteral("CNAME, CACCT");
    {
        SearchModel m({QStringLiteral("Company Name"), QStringLiteral("Account Category")});
        QSignalSpy searched(&m, &SearchModel::searched);
        m.search({SearchQuery::Kind::Name, QStringLiteral("works"), columns});
        QVERIFY(late->waitFor([&late] { return late->held; }));
        m.search({SearchQuery::Kind::Name, QStringLiteral("alder"), columns});
        QVERIFY(late->waitFor([&late] { return late->sent == 1; }));
        late->set(&LateStops::goOn);
        WaitForSearches();
        QCOMPARE(names(m), QStringList{QStringLiteral("ALDER WORKS")});
        m.search({SearchQuery::Kind::Name, QStringLiteral("birch"), columns});
        WaitForSearches();
        QCOMPARE(names(m), QStringList{QStringLiteral("BIRCH WORKS")});
        QCOMPARE(searched.last().at(0).toBool(), true);

        m.search({SearchQuery::Kind::Name, QStringLiteral("cedar"), columns});
        WaitForSearches();
        QCOMPARE(cedarRuns, 1);
        QCOMPARE(searched.last().at(0).toBool(), false);
        QCOMPARE(searched.last().at(1).toString(), QStringLiteral("server closed the connection unexpectedly"));
    }
    StopSearches();
    SetSearchTestHooks({});
}

QTEST_MAIN(tst_searches)
#include "tst_searches.moc"
