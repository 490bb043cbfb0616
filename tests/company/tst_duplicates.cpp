// Companies taken for the same firm: the rule and its keys kept by the
// database, the question at save, Find Duplicates and the merge.
#include "common/TestSupport.h"

#include "base/db/AddedTables.h"
#include "base/db/FunctionMod.h"
#include "base/record/SameCompany.h"

#include <QTest>

namespace {

void AddCompany(TestEnv &env, const QString &id, const QString &name, const QString &tel = QString(),
                const QString &mail = QString(), const QString &web = QString())
{
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CTEL, CMAIL, CWEB, CACCT) VALUES (?, ?, ?, ?, ?, 'LEAD')"),
             {id, name, tel, mail, web});
}

// The keys the database keeps for a company, "NKEY|PKEY|DKEY".
QString StoredKeys(TestEnv &env, const QString &id)
{
    const QList<QSqlRecord> rows =
        env.rows(QStringLiteral("SELECT NKEY, PKEY, DKEY FROM COMPANY_KEYS WHERE ID = ?"), {id});
    if (rows.size() != 1)
        return QStringLiteral("%1 rows").arg(rows.size());
    return QStringList{rows[0].value(0).toString(), rows[0].value(1).toString(), rows[0].value(2).toString()}.join(
        QLatin1Char('|'));
}

QString KeysOf(const QString &name, const QString &tel, const QString &mail, const QString &web)
{
    return QStringList{normalisedName(name), phoneKey(tel), domainKey(mail, web)}.join(QLatin1Char('|'));
}

} // namespace

class tst_duplicates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void rule_data();
    void rule();
    void keys_followChanges();
    void keys_olderDatabaseFilled();
};

void tst_duplicates::rule_data()
{
    // kind: name, tel or domain ("e-mail|web site"); a is stored, b looked up.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("key");
    const QString n = QStringLiteral("name"), t = QStringLiteral("tel"), d = QStringLiteral("domain");
    QTest::newRow("name: case and comma") << n << "ACME INC" << "Acme, Inc." << true << "ACME";
    QTest::newRow("name: ending spelt out") << n << "ACME INC" << "ACME INCORPORATED" << true << "ACME";
    QTest::newRow("name: blanks and dots") << n << "A.B.C.  TRADING CORP." << "ABC Trading Corporation" << true
                                           << "ABCTRADING";
    QTest::newRow("name: & and AND") << n << "SMITH & JONES LTD" << "SMITH AND JONES LIMITED" << true
                                     << "SMITHANDJONES";
    QTest::newRow("name: two endings") << n << "PACIFIC CO., LTD." << "PACIFIC" << true << "PACIFIC";
    QTest::newRow("name: GmbH") << n << "Müller GmbH" << "MüLLER" << true << "MüLLER";
    QTest::newRow("name: ending alone stays") << n << "COMPANY" << "CO" << false << "COMPANY";
    QTest::newRow("name: ending inside a word") << n << "ZINC" << "Z INC" << false << "ZINC";
    QTest::newRow("name: ending in the middle") << n << "CO OPERATIVE BANK" << "OPERATIVE BANK" << false
                                                << "COOPERATIVEBANK";
    QTest::newRow("name: other words") << n << "ACME TRADING" << "ACME TRAVEL" << false << "ACMETRADING";
    QTest::newRow("name: punctuation only") << n << "..." << "-" << false << "";
    QTest::newRow("tel: country and trunk prefix") << t << "+63 2 8812 3456" << "(02) 8812-3456" << true
                                                   << "88123456";
    QTest::newRow("tel: dots and slashes") << t << "02.8812/3456" << "0288123456" << true << "88123456";
    QTest::newRow("tel: seven digits") << t << "812-3456" << "8123456" << true << "8123456";
    QTest::newRow("tel: other number") << t << "02 8812 3456" << "02 8812 3457" << false << "88123456";
    QTest::newRow("tel: too short") << t << "02-111" << "02111" << false << "";
    QTest::newRow("tel: extension") << t << "8812 3456 LOC 12" << "88123456" << false << "";
    QTest::newRow("domain: mail and site") << d << "sales@acme.com|" << "|http://www.ACME.com/contact" << true
                                           << "acme.com";
    QTest::newRow("domain: site with port") << d << "|www.acme.com:8080" << "info@Acme.COM|" << true << "acme.com";
    QTest::newRow("domain: site before mail") << d << "x@gmail.com|acme.com" << "|acme.com" << true << "acme.com";
    QTest::newRow("domain: free mail") << d << "acme@gmail.com|" << "other@gmail.com|" << false << "";
    QTest::newRow("domain: other firm") << d << "a@acme.com|" << "b@acme.org|" << false << "acme.com";
    QTest::newRow("domain: no dot") << d << "a@localhost|" << "b@localhost|" << false << "";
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
    const QString own = kind == QLatin1String("name")   ? normalisedName(a)
                        : kind == QLatin1String("tel") ? phoneKey(a)
                                                       : domainKey(fa[2], fa[3]);
    QCOMPARE(own, key);
    SameCompany match;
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
    QVERIFY(!match.found());
}

void tst_duplicates::keys_followChanges()
{
    TestEnv env;
    AddCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME INC"), QStringLiteral("02 8812 3456"));
    AddCompany(env, QStringLiteral("04-0000002"), QStringLiteral("BETA LTD"));
    AddCompany(env, QString(), QStringLiteral("NO ID"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY_KEYS")).toInt(), 2);
    env.exec(QStringLiteral("UPDATE COMPANY SET CNAME = 'ACME TRADING CORP', CWEB = 'www.acme.com' WHERE ID = "
                            "'04-0000001'"));
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000001")), QStringLiteral("ACMETRADING|88123456|acme.com"));
    // A change of other columns leaves the keys; a new ID takes them along.
    env.exec(QStringLiteral("UPDATE COMPANY SET CADD = 'HERE' WHERE ID = '04-0000002'"));
    env.exec(QStringLiteral("UPDATE COMPANY SET ID = '04-0000003' WHERE ID = '04-0000002'"));
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000002")), QStringLiteral("0 rows"));
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000003")), QStringLiteral("BETA||"));
    env.exec(QStringLiteral("DELETE FROM COMPANY WHERE ID = '04-0000001'"));
    QCOMPARE(env.value(QStringLiteral("SELECT count(*) FROM COMPANY_KEYS")).toInt(), 1);
}

void tst_duplicates::keys_olderDatabaseFilled()
{
    TestEnv env;
    AddCompany(env, QStringLiteral("04-0000001"), QStringLiteral("ACME, INC."), QStringLiteral("+1 415 555 1234"),
               QStringLiteral("info@acme.com"));
    // A database made before the keys: no table, no triggers.
    for (const char *kind : {"AI", "AU", "AD"})
        env.exec(OnServer() ? QStringLiteral("DROP TRIGGER company_keys_%1 ON company").arg(QLatin1String(kind))
                            : QStringLiteral("DROP TRIGGER COMPANY_KEYS_%1").arg(QLatin1String(kind)));
    env.exec(QStringLiteral("DROP TABLE COMPANY_KEYS"));
    QVERIFY(!HasCompanyKeys(DbConnection()));
    CloseDatabase();
    QVERIFY(OpenDatabase());
    QVERIFY(HasCompanyKeys(DbConnection()));
    QCOMPARE(StoredKeys(env, QStringLiteral("04-0000001")), QStringLiteral("ACME|55551234|acme.com"));
    const QString indexes =
        OnServer() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'company_keys'")
                   : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                    "'COMPANY_KEYS'");
    QCOMPARE(env.value(indexes).toInt(), 4);
    AddCompany(env, QStringLiteral("04-0000002"), QStringLiteral("ACME CORPORATION"));
    SameCompany match;
    QVERIFY(findSameCompany(DbConnection(), QStringLiteral("Acme Co."), QString(), QString(), QString(),
                            QStringLiteral("04-0000002"), &match));
    QCOMPARE(match.id, QStringLiteral("04-0000001"));
}

QTEST_MAIN(tst_duplicates)
#include "tst_duplicates.moc"
