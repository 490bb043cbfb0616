#pragma once
// SQLite: one database file in the application folder.
#include "base/db/Backend.h"

class SqliteBackend final : public Backend
{
public:
    QString name() const override { return QStringLiteral("SQLite"); }

    QString rowKeyColumn() const override { return QStringLiteral("rowid"); }
    QString objectTextOf(const QList<std::pair<QString, QString>> &members) const override;
    QString offsetClause(int first) const override;
    // A change of no row takes the file's one write lock at once, before the
    // transaction reads anything another writer could make stale.
    QString holdWritesSql(const QString &table) const override
    {
        return QStringLiteral("UPDATE %1 SET rowid = rowid WHERE 1 = 0").arg(table);
    }
    bool nullsSortLast() const override { return false; }

    QString databaseFile() const override;
    void configure(QSqlDatabase &db) const override;
    QSqlError beginTransaction(QSqlDatabase &db) const override;
    void tune(QSqlDatabase &db) const override;
    void prepareNew(QSqlDatabase &db) const override;
    std::shared_ptr<StatementStop> statementStop(QSqlDatabase &db) const override;
    std::unique_ptr<ChangeWatch> watchChanges(QSqlDatabase &db) const override;

    QString namedCompanyCondition() const override { return QStringLiteral("+ID <> ''"); }
    qint64 companyRowsAbout(QSqlDatabase &db) const override;
    bool containmentFirstPage(QSqlDatabase &db, std::optional<SearchPath> *steered, const NameSearch &search,
                              QList<QStringList> *rows, QString *error, const std::function<bool()> &stale,
                              SearchPath *path) const override;
    bool hasIndex(QSqlDatabase &db, const QString &name) const override;
    bool hasContainmentIndex(QSqlDatabase &db) const override;
    void addContainmentIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const override;
    bool hasPersonIndex(QSqlDatabase &db) const override;
    void addPersonIndex(QSqlDatabase &db, const std::function<void(int, int)> &progress) const override;

    bool rowCountSteps(QSqlDatabase &db, QStringList *steps, QString *error) const override;
    bool hasRowCounts(QSqlDatabase &db) const override;

    bool mirrorTriggerSteps(QSqlDatabase &db, const QString &name, const QString &table, const QStringList &columns,
                            const std::function<QString(const QString &)> &onInsert,
                            const std::function<QString(const QString &)> &onDelete, QStringList *steps,
                            QString *error) const override;
    qint64 mirrorTriggerCount(QSqlDatabase &db, const QString &name, const QString &table) const override;

    bool readCatalogue(const QSqlDatabase &db, const QStringList &required, QHash<QString, QSet<QString>> *present,
                       QSqlError *error) const override;
    bool notADatabase(const QSqlError &error) const override;

    bool closesForBackup() const override { return true; }
    SqlStatus writeBackup(const QString &target) const override;
};

// The full-text table of company names that the containment index is.
inline const QString SearchTableName = QStringLiteral("COMPANY_SEARCH");
// The full-text tables of the contact persons' names: the company row's
// (COMPANY.PNAME) and every contact's (CONTACTS.PNAME).
inline const QString PersonSearchTableName = QStringLiteral("COMPANY_PERSON_SEARCH");
inline const QString ContactSearchTableName = QStringLiteral("CONTACTS_SEARCH");
// From this many companies on, a name search first asks the trigram tables
// about a sixteenth of their rows.
inline constexpr qint64 SampledTableRows = 100000;
