// The searches' own connection and indexes: the rows they list equal the
// plain LIKE query's, a stale keystroke's rows never replace a newer one's,
// and an opened database gets the indexes with its rows unchanged. Each case
// runs on each backend.
#include "common/TestSupport.h"

#include "company/frmSCompany.h"
#include "base/db/FunctionMod.h"
#include "base/search/SearchIndex.h"
#include "base/models/SearchModel.h"
#include "base/search/SearchThread.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kLongName = QStringLiteral("LONG ") + QString(145, QLatin1Char('X'));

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
        // trigram index, which answers only a text that few of them hold.
        const bool found = path == QLatin1String("found") && (!server || want.size() < 10);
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
        drop << QStringLiteral("DROP INDEX company_cname_trgm") << QStringLiteral("DROP INDEX company_ctbu_cname");
    } else {
        for (const char *t : {"AI", "AD", "AUD", "AUI"})
            drop << QStringLiteral("DROP TRIGGER COMPANY_SEARCH_%1").arg(QLatin1String(t));
        drop << QStringLiteral("DROP TABLE COMPANY_SEARCH") << QStringLiteral("DROP INDEX COMPANY_CTBU_CNAME");
    }
    for (const QString &sql : drop)
        QVERIFY2(QSqlQuery(DbConnection()).exec(sql), qPrintable(sql));
    QVERIFY(!HasContainmentIndex(DbConnection()));
    addCompanies(env);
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
    QCOMPARE(everyRow(env), before);
    // Only the search objects are new: the tables are those of a new database.
    QCOMPARE(tableNames(), withIndexes);
    QVERIFY(tablesBefore.size() <= withIndexes.size());
    const QString unitIndex =
        server ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'company_ctbu_cname'")
               : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'COMPANY_CTBU_CNAME'");
    QCOMPARE(env.value(unitIndex).toInt(), 1);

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
    if (!server)
        QVERIFY(QSqlQuery(DbConnection())
                    .exec(QStringLiteral("INSERT INTO COMPANY_SEARCH (COMPANY_SEARCH) VALUES ('integrity-check')")));
}

QTEST_MAIN(tst_searches)
#include "tst_searches.moc"
