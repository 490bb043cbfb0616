#include "BenchData.h"

#include "base/FunctionMod.h"
#include "base/Settings.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>

BenchDatabase::BenchDatabase()
{
    SetAppFolder(dir.path());
    SetSetting(SettingKey::ScrambleKey, QStringLiteral("B3nchK3y0000"));
    if (SqlStatus s = CreateDatabase(QStringLiteral("admin")); !s)
        qFatal("%s", qPrintable(s.error));
    if (SqlStatus s = OpenDatabase(); !s)
        qFatal("%s", qPrintable(s.error));
}

BenchDatabase::~BenchDatabase()
{
    CloseDatabase();
}

void BenchDatabase::addCompanies(int n)
{
    static const QStringList words{"ACME", "GLOBAL", "PACIFIC", "NORTH", "STAR", "UNITED", "METRO", "PRIME",
                                   "DELTA", "OMEGA", "SUMMIT", "RIVER", "CROWN", "EAGLE", "ATLAS", "NOVA"};
    static const QStringList kinds{"TRADING", "SYSTEMS", "FOODS", "MOTORS", "LOGISTICS", "HOLDINGS", "BANK"};
    const QStringList units = BusinessUnits();
    QSqlDatabase db = DbConnection();
    db.transaction();
    QSqlQuery company(db), sale(db);
    company.prepare(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CADD, CTEL, PNAME, PPOS, PTEL, CIND, CTBU, CACCT, "
                                   "CCP, LDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sale.prepare(QStringLiteral("INSERT INTO sales (ID, CNAME, CADD, CTBU, PNAME, PPOS, LDATE, AMOUNT, SC, TOS) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i) {
        const QString id = QStringLiteral("04-%1").arg(i, 7, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("%1 %2 %3 %4")
                                 .arg(words.at(i % words.size()), words.at((i / 16) % words.size()),
                                      kinds.at(i % kinds.size()))
                                 .arg(i);
        const QString acct = i % 3 == 0 ? QStringLiteral("CLIENT") : i % 3 == 1 ? QStringLiteral("PROSPECT")
                                                                                 : QStringLiteral("LEAD");
        const QString person = QStringLiteral("PERSON %1").arg(i);
        company.addBindValue(id);
        company.addBindValue(name);
        company.addBindValue(QStringLiteral("%1 MAIN STREET").arg(i));
        company.addBindValue(QStringLiteral("02-555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        company.addBindValue(person);
        company.addBindValue(QStringLiteral("MANAGER"));
        company.addBindValue(QStringLiteral("0917-%1").arg(i));
        company.addBindValue(kinds.at(i % kinds.size()));
        company.addBindValue(units.at(i % 3));
        company.addBindValue(acct);
        company.addBindValue(QString::number(1000 + i));
        company.addBindValue(QStringLiteral("2/11/04"));
        company.exec();
        if (acct == QLatin1String("CLIENT")) {
            sale.addBindValue(id);
            sale.addBindValue(name);
            sale.addBindValue(QStringLiteral("%1 MAIN STREET").arg(i));
            sale.addBindValue(units.at(i % 3));
            sale.addBindValue(person);
            sale.addBindValue(QStringLiteral("MANAGER"));
            sale.addBindValue(QStringLiteral("2/11/04"));
            sale.addBindValue(QString::number(1000 + i));
            sale.addBindValue(QStringLiteral("CONSULTANT %1").arg(i % 20));
            sale.addBindValue(kinds.at(i % kinds.size()));
            sale.exec();
        }
    }
    db.commit();
}

void BenchDatabase::addUsers(int n)
{
    for (int i = 0; i < n; ++i)
        AddRow(QStringLiteral("sysusers"), {{QStringLiteral("UserName"), QStringLiteral("USER%1").arg(i)},
                                            {QStringLiteral("UserPass"), HashPassword(QStringLiteral("pw%1").arg(i))},
                                            {QStringLiteral("UserLevel"), QStringLiteral("ENCODER")},
                                            {QStringLiteral("State"), 0}});
}

void BenchDatabase::addLogs(int n)
{
    QSqlDatabase db = DbConnection();
    db.transaction();
    for (int i = 0; i < n; ++i)
        AddRow(QStringLiteral("log"), {{QStringLiteral("Key"), QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'))},
                                       {QStringLiteral("Date"), QStringLiteral("03/%1/2004").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                                       {QStringLiteral("Login"), QStringLiteral("09:00:00")},
                                       {QStringLiteral("logout"), QStringLiteral("10:00:00")},
                                       {QStringLiteral("User"), QStringLiteral("USER%1").arg(i % 50)},
                                       {QStringLiteral("Level"), QStringLiteral("ENCODER")},
                                       {QStringLiteral("module"), QStringLiteral("NEW LEAD, CLIENTS, VIEW PROSPECTS")},
                                       {QStringLiteral("State"), QStringLiteral("1")}});
    db.commit();
}

double ElapsedMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.nsecsElapsed() / 1e6;
}
