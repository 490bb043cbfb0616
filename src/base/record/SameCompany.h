#pragma once
// When two company rows are taken for the same firm: the same normalised
// name, the same telephone digits, or the same e-mail domain or web host.
// The keys are kept beside each company in COMPANY_KEYS by the database's
// own triggers, computed there by the same rule as here, so that a look-up
// is one index read. Nothing here needs a window.
#include "base/db/Sql.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

// The name as it is compared: letters a to z upper-cased; "&" read as
// "AND"; punctuation and blanks between words taken out; up to three legal
// endings at its end (INC, CORP, CO, LTD, LLC, GMBH, ... as
// LegalNameEndings lists them) left out, so that "Acme, Inc." and
// "ACME INCORPORATED" are both "ACME". The empty text when nothing is left.
QString normalisedName(const QString &name);
// The endings that normalisedName leaves out.
const QStringList &LegalNameEndings();

// The telephone as it is compared: its digits, with the blanks and the signs
// + - ( ) . / between them taken out, and of those the last eight, so that a
// leading country code or trunk prefix does not count ("+63 2 8812 3456" and
// "(02) 8812-3456" are both "88123456"). The empty text for a number of
// fewer than seven digits, or one that holds anything else (a letter, an
// extension).
QString phoneKey(const QString &phone);

// The firm's domain: the host of the web site (without "www.", a port or a
// path), else the domain of the e-mail address, both in small letters; a
// host without a dot and the free-mail domains (FreeMailDomains) count as
// none. The empty text when neither gives one.
QString domainKey(const QString &email, const QString &website);
const QStringList &FreeMailDomains();

// Why two companies are taken for the same firm.
enum class SameReason { None, Name, Telephone, Domain };

// A stored company that a new or changed one matches.
struct SameCompany {
    QString id;
    QString name;
    SameReason reason = SameReason::None;
    // The key both share: the normalised name, the telephone digits or the
    // domain.
    QString key;
    bool found() const { return reason != SameReason::None; }
};

// The first stored company, other than excludeId, with the same normalised
// name, else the same telephone, else the same domain (the lowest ID of
// each); an empty result when none. One index read each.
SqlStatus findSameCompany(QSqlDatabase db, const QString &name, const QString &phone, const QString &email,
                          const QString &website, const QString &excludeId, SameCompany *match);

// The key column of COMPANY_KEYS that holds a reason's key.
QString SameReasonColumn(SameReason reason);

// The SQL expressions that give the three keys of a row from its columns (as
// the triggers and the filling of an older database compute them), in the
// words of the connection's database.
QString NameKeySql(QSqlDatabase db, const QString &name);
QString PhoneKeySql(QSqlDatabase db, const QString &phone);
QString DomainKeySql(QSqlDatabase db, const QString &email, const QString &website);

// Makes the triggers that keep COMPANY_KEYS in step with COMPANY and fills
// it for the companies stored, where the database lacks them (a database
// made before them), in one transaction, or inside the caller's. A database
// that cannot take them (read-only) is left as it was and the reason
// returned.
SqlStatus AddCompanyKeys(QSqlDatabase db, bool inTransaction = false);
// Whether the database keeps COMPANY_KEYS in step.
bool HasCompanyKeys(QSqlDatabase db);

// The keys of many companies written by the caller, many to a statement, in
// its transaction on the shared connection (an import), while the triggers
// stand aside; they are the keys the triggers would write. Where the
// database will not let the triggers stand aside, they go on writing the
// keys and this writes none. finish() before the commit; without it the
// transaction must be rolled back.
class CompanyKeysWriter
{
public:
    // Call it with COMPANY held against other writers (HoldWrites).
    CompanyKeysWriter();
    ~CompanyKeysWriter();
    CompanyKeysWriter(const CompanyKeysWriter &) = delete;
    CompanyKeysWriter &operator=(const CompanyKeysWriter &) = delete;
    // Whether the keys are this writer's to write.
    bool writing() const { return m_writing; }
    // A company added with these values.
    SqlStatus added(const QString &id, const QString &name, const QString &phone, const QString &email,
                    const QString &website);
    // A stored company whose name, telephone, e-mail or web site changed:
    // its keys from the values it has now.
    void changed(const QString &id, const QString &name, const QString &phone, const QString &email,
                 const QString &website);
    // Writes what is left and lets the triggers write again.
    SqlStatus finish();

private:
    struct Keys {
        QString name, phone, email, website;
    };
    bool m_writing = false;
    QStringList m_paused;
    std::unique_ptr<RowInserter> m_rows;
    QHash<QString, Keys> m_changed;
};
