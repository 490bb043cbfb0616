/*
 * Decides when two companies count as the same firm, by reducing name, telephone and web or mail
 * address to three keys. The C++ functions make the keys for a lookup (findSameCompany) and for
 * bulk writing (CompanyKeysWriter); the SQL forms make them inside the database, where
 * AddCompanyKeys puts them into triggers and the first fill of COMPANY_KEYS. A key made one way is
 * compared with keys made the other, so a rule must be changed in both places. CompanyKeysWriter
 * pauses the triggers, gathers rows, and resumes them in finish().
 */
#include "base/record/SameCompany.h"

#include "base/db/Backend.h"

#include <QSqlError>
#include <QSqlQuery>

// Each rule is written twice, once in C++ and once as SQL for the triggers;
// both take the same steps in the same order, and the tests hold them to the
// same results over a table of names, numbers and addresses.

namespace {

const QString kKeysTable = QStringLiteral("COMPANY_KEYS");
// The columns the keys are worked out from, and the ID that ties a key row to its company.
const QStringList kKeyedColumns = {QStringLiteral("ID"), QStringLiteral("CNAME"), QStringLiteral("CTEL"),
                                   QStringLiteral("CMAIL"), QStringLiteral("CWEB")};

// The signs read as blanks in a name; "<" and ">" among them, so the SQL
// form may use them as marks once they are gone.
const QString kNamePunctuation = QStringLiteral(".,;:'\"`!?-_/\\()[]{}*+#@~|$%^=<>\t\r\n");
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kPhoneSigns = QStringLiteral(" +-()./");
const QString kDigits = QStringLiteral("0123456789");
// How many endings may come off one name: "ACME CO LTD" loses two, and a fourth in a row would
// stay.
constexpr int kEndingPasses = 3;
constexpr int kSignsAStep = 8;
constexpr int kPhoneMinDigits = 7;
// Numbers are compared by their last eight digits, so that one written with a country or area code
// meets the same one written without.
constexpr int kPhoneKeyDigits = 8;

// Changes a to z only and leaves accented letters alone, where QString::toUpper() would change
// them too and could give another key than the SQL form.
QString asciiUpper(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

QString asciiLower(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return text;
}

// Blanks (only U+0020, as the databases' trim()) taken off both ends.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// Makes an SQL string literal; a quote inside is doubled, so the text ' becomes ''''.
QString literal(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString literalList(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << literal(t);
    return out.join(QStringLiteral(", "));
}

// Each character of `chars` in `expr` replaced by `with`.
QString replaceEach(QString expr, const QString &chars, const QString &with)
{
    // Each round wraps the expression in one more call, so the calls nest as deep as `chars` is
    // long. The sign % lands as '%', with a quote after it, so later arg() calls do not take it
    // for a place marker.
    for (const QChar c : chars)
        expr = QStringLiteral("replace(%1, %2, %3)").arg(expr, literal(QString(c)), literal(with));
    return expr;
}

// A chain of derived tables: each step's expression reads the names the step
// before it gives; the last is the value of the whole. Each is read once as
// it stands: copied into the next, a name read five times would compute the
// steps before it five times over.
QString chain(const Backend &b, const QStringList &steps, const QString &result)
{
    // Two steps A and B with result R give (SELECT R FROM (SELECT B FROM (SELECT A) AS k0) AS k1).
    // The first step has no FROM of its own, so it can read the columns of the statement or
    // trigger around it.
    QString sql;
    int n = 0;
    for (const QString &step : steps) {
        sql = sql.isEmpty() ? QStringLiteral("SELECT %1%2").arg(step, b.fenceClause())
                            : QStringLiteral("SELECT %1 FROM (%2) AS k%3%4").arg(step, sql).arg(n++).arg(b.fenceClause());
    }
    return QStringLiteral("(SELECT %1 FROM (%2) AS k%3)").arg(result, sql).arg(n);
}

// Expects `d` in lower case, as the list of free mail domains is. Those are shared by unrelated
// companies and would put them all in one group.
bool usableDomain(const QString &d)
{
    return !d.isEmpty() && d.contains(QLatin1Char('.')) && !d.contains(QLatin1Char(' ')) &&
           !FreeMailDomains().contains(d);
}

// The same test as usableDomain. When `d` is NULL the condition is NULL as well, which a CASE
// treats as not met.
QString usableDomainSql(const Backend &b, const QString &d)
{
    return QStringLiteral("%1 <> '' AND %2 > 0 AND %3 = 0 AND %1 NOT IN (%4)")
        .arg(d, b.positionOf(d, QStringLiteral("'.'")), b.positionOf(d, QStringLiteral("' '")),
             literalList(FreeMailDomains()));
}

// Indexed by the number of a SameReason, so the order must follow that enum; the first entry
// stands for no reason.
const char *const kReasonColumns[] = {"", "NKEY", "PKEY", "DKEY"};

} // namespace

// Single words in capital letters A to Z: both forms compare them with the last run of such
// letters, so an entry with a digit, dot or blank could never match.
const QStringList &LegalNameEndings()
{
    static const QStringList endings = {
        QStringLiteral("INC"),  QStringLiteral("INCORPORATED"), QStringLiteral("CORP"), QStringLiteral("CORPORATION"),
        QStringLiteral("CO"),   QStringLiteral("COMPANY"),      QStringLiteral("LTD"),  QStringLiteral("LIMITED"),
        QStringLiteral("LLC"),  QStringLiteral("LLP"),          QStringLiteral("LP"),   QStringLiteral("GMBH"),
        QStringLiteral("AG"),   QStringLiteral("KG"),           QStringLiteral("SA"),   QStringLiteral("SAS"),
        QStringLiteral("SARL"), QStringLiteral("SRL"),          QStringLiteral("SPA"),  QStringLiteral("BV"),
        QStringLiteral("NV"),   QStringLiteral("PLC"),          QStringLiteral("PTY"),  QStringLiteral("PTE"),
        QStringLiteral("AB"),   QStringLiteral("OY"),
    };
    return endings;
}

// Whole domains in lower case; a subdomain of one of them is not matched.
const QStringList &FreeMailDomains()
{
    static const QStringList domains = {
        QStringLiteral("gmail.com"),   QStringLiteral("googlemail.com"), QStringLiteral("yahoo.com"),
        QStringLiteral("yahoo.co.uk"), QStringLiteral("ymail.com"),      QStringLiteral("rocketmail.com"),
        QStringLiteral("hotmail.com"), QStringLiteral("hotmail.co.uk"),  QStringLiteral("outlook.com"),
        QStringLiteral("live.com"),    QStringLiteral("msn.com"),        QStringLiteral("aol.com"),
        QStringLiteral("icloud.com"),  QStringLiteral("me.com"),         QStringLiteral("mail.com"),
        QStringLiteral("gmx.com"),     QStringLiteral("gmx.net"),        QStringLiteral("gmx.de"),
        QStringLiteral("web.de"),      QStringLiteral("yandex.com"),     QStringLiteral("yandex.ru"),
        QStringLiteral("mail.ru"),     QStringLiteral("proton.me"),      QStringLiteral("protonmail.com"),
        QStringLiteral("zoho.com"),    QStringLiteral("qq.com"),         QStringLiteral("163.com"),
        QStringLiteral("126.com"),
    };
    return domains;
}

// "Smith & Sons Co., Ltd." becomes "SMITH AND SONS CO LTD", loses LTD and then CO, and ends as
// "SMITHANDSONS". A name of nothing but signs gives an empty text, which means no key.
QString normalisedName(const QString &name)
{
    QString s = asciiUpper(name);
    // The blanks around AND make "A&B" and "A and B" come out alike.
    s.replace(QLatin1Char('&'), QStringLiteral(" AND "));
    for (const QChar c : kNamePunctuation)
        s.replace(c, QLatin1Char(' '));
    QString w = s.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    for (int pass = 0; pass < kEndingPasses; ++pass) {
        // `head` moves back to where the last run of letters begins.
        qsizetype head = w.size();
        while (head > 0 && kLetters.contains(w.at(head - 1)))
            --head;
        // An ending goes only when a blank stands before it. A name that is itself an ending, such
        // as "Limited", has head 0 and stays, so the name is never emptied by this loop.
        if (head > 0 && w.at(head - 1) == QLatin1Char(' ') && LegalNameEndings().contains(w.mid(head)))
            w.truncate(head - 1);
    }
    // With the blanks gone, "DATA SOFT" and "DATASOFT" share one key.
    w.remove(QLatin1Char(' '));
    return w;
}

// "+49 (30) 1234-5678" is stripped to 493012345678 and gives the key 12345678. Seven digits are
// kept whole, fewer give no key.
QString phoneKey(const QString &phone)
{
    QString c = phone;
    for (const QChar sign : kPhoneSigns)
        c.remove(sign);
    if (c.size() < kPhoneMinDigits)
        return QString();
    // Any other character left, such as the letters of an extension, rules the whole number out
    // instead of being skipped.
    for (const QChar d : c)
        if (!kDigits.contains(d))
            return QString();
    return c.size() > kPhoneKeyDigits ? c.right(kPhoneKeyDigits) : c;
}

// The website is tried first and the mail address only when the site gives no usable domain, for
// instance when it is empty or belongs to a free mail service.
QString domainKey(const QString &email, const QString &website)
{
    QString host = asciiLower(trimBlanks(website));
    // The scheme has to go before the cuts below, or its colon would end the host and leave just
    // the scheme's name.
    if (const qsizetype i = host.indexOf(QStringLiteral("://")); i >= 0)
        host = host.mid(i + 3);
    for (const QChar end : {QLatin1Char('/'), QLatin1Char(':')})
        if (const qsizetype i = host.indexOf(end); i >= 0)
            host.truncate(i);
    if (host.startsWith(QStringLiteral("www.")))
        host = host.mid(4);
    if (usableDomain(host))
        return host;
    const QString mail = asciiLower(trimBlanks(email));
    // Without an "@" there is no domain to take, and the empty text then fails usableDomain.
    const qsizetype at = mail.indexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? mail.mid(at + 1) : QString();
    return usableDomain(domain) ? domain : QString();
}

QString SameReasonColumn(SameReason reason)
{
    return QString::fromLatin1(kReasonColumns[int(reason)]);
}

// Builds the steps of normalisedName as columns p0 to p5 and w0 to w3, each read from the step
// before it. Any change to the C++ rule belongs here as well.
QString NameKeySql(QSqlDatabase db, const QString &name)
{
    const Backend &b = BackendOf(db);
    // The signs a few at a time, a step each: SQLite's parser takes only so
    // many calls inside one another.
    QStringList steps = {QStringLiteral("replace(%1, '&', ' AND ') AS p0").arg(b.asciiUpper(name))};
    int p = 0;
    // The 34 signs in groups of eight make five steps, p1 to p5; the increment leaves `p` at the
    // last column made, which the next step reads.
    for (qsizetype i = 0; i < kNamePunctuation.size(); i += kSignsAStep, ++p)
        steps << QStringLiteral("%1 AS p%2")
                     .arg(replaceEach(QStringLiteral("p%1").arg(p), kNamePunctuation.mid(i, kSignsAStep),
                                      QStringLiteral(" ")))
                     .arg(p + 1);
    // Runs of blanks become one: each blank a pair of marks, the marks
    // between two blanks taken out, the pair left a blank again.
    steps << QStringLiteral("trim(replace(replace(replace(p%1, ' ', '<>'), '><', ''), '<>', ' ')) AS w0").arg(p);
    const QString letters = literal(kLetters);
    for (int pass = 0; pass < kEndingPasses; ++pass) {
        const QString w = QStringLiteral("w%1").arg(pass);
        // rtrim with a set of letters takes off the last run of letters, the SQL way of finding
        // `head` in normalisedName.
        const QString head = QStringLiteral("rtrim(%1, %2)").arg(w, letters);
        // For 'ACME CO' the head is 'ACME ' with length 5: its last character is a blank and the
        // text from position 6 is 'CO', so the result is 'ACME'. A name of one word has an empty
        // head, fails the first test and passes unchanged.
        steps << QStringLiteral("CASE WHEN substr(%1, length(%1), 1) = ' ' AND substr(%2, length(%1) + 1) IN (%3) "
                                "THEN rtrim(%1) ELSE %2 END AS w%4")
                     .arg(head, w, literalList(LegalNameEndings()))
                     .arg(pass + 1);
    }
    // The CASE has no ELSE, so an empty name gives NULL, and the scan for duplicates leaves NULL
    // keys out.
    return chain(b, steps, QStringLiteral("CASE WHEN w%1 <> '' THEN replace(w%1, ' ', '') END").arg(kEndingPasses));
}

QString PhoneKeySql(QSqlDatabase db, const QString &phone)
{
    // rtrim(c, digits) is empty only when every character is a digit. Positions start at 1, so
    // with 12 digits substr starts at 12 - 7 = 5 and takes the last eight. A NULL number gives a
    // NULL key.
    return chain(BackendOf(db), {replaceEach(phone, kPhoneSigns, QString()) + QStringLiteral(" AS c")},
                 QStringLiteral("CASE WHEN length(c) >= %1 AND rtrim(c, %2) = '' THEN CASE WHEN length(c) > %3 THEN "
                                "substr(c, length(c) - %4) ELSE c END END")
                     .arg(kPhoneMinDigits)
                     .arg(literal(kDigits))
                     .arg(kPhoneKeyDigits)
                     .arg(kPhoneKeyDigits - 1));
}

QString DomainKeySql(QSqlDatabase db, const QString &email, const QString &website)
{
    const Backend &b = BackendOf(db);
    auto pos = [&b](const QString &text, const char *part) { return b.positionOf(text, literal(QLatin1String(part))); };
    // Keeps the part before the first `end`, or the whole text when there is none; positions count
    // from 1, with 0 for not found.
    auto cut = [&pos](const QString &text, const char *end) {
        return QStringLiteral("CASE WHEN %1 > 0 THEN substr(%2, 1, %1 - 1) ELSE %2 END").arg(pos(text, end), text);
    };
    // Each step can read just the one before it, so `m`, the mail domain, is handed on through
    // every step although only `w` still changes. It is NULL when the address has no "@".
    const QStringList steps = {
        QStringLiteral("%1 AS w, %2 AS e")
            .arg(b.asciiLower(QStringLiteral("trim(%1)").arg(website)),
                 b.asciiLower(QStringLiteral("trim(%1)").arg(email))),
        QStringLiteral("CASE WHEN %1 > 0 THEN substr(w, %1 + 3) ELSE w END AS w, "
                       "CASE WHEN %2 > 0 THEN substr(e, %2 + 1) END AS m")
            .arg(pos(QStringLiteral("w"), "://"), pos(QStringLiteral("e"), "@")),
        cut(QStringLiteral("w"), "/") + QStringLiteral(" AS w, m"),
        cut(QStringLiteral("w"), ":") + QStringLiteral(" AS w, m"),
        QStringLiteral("CASE WHEN substr(w, 1, 4) = 'www.' THEN substr(w, 5) ELSE w END AS h, m"),
    };
    // Site before mail, as in domainKey; when neither is usable the key is NULL.
    return chain(b, steps, QStringLiteral("CASE WHEN %1 THEN h WHEN %2 THEN m END")
                            .arg(usableDomainSql(b, QStringLiteral("h")), usableDomainSql(b, QStringLiteral("m"))));
}

// Tries name, telephone and domain in that order and stops at the first hit, giving the lowest ID
// that shares the key. When nothing matches the status is still a success and `match` stays at its
// default, so callers must look at `match` too.
SqlStatus findSameCompany(QSqlDatabase db, const QString &name, const QString &phone, const QString &email,
                          const QString &website, const QString &excludeId, SameCompany *match)
{
    *match = SameCompany();
    const std::pair<SameReason, QString> keys[] = {{SameReason::Name, normalisedName(name)},
                                                   {SameReason::Telephone, phoneKey(phone)},
                                                   {SameReason::Domain, domainKey(email, website)}};
    for (const auto &[reason, key] : keys) {
        // A field without a key says nothing about the company, so it is not looked up.
        if (key.isEmpty())
            continue;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT k.ID, c.CNAME FROM COMPANY_KEYS k JOIN COMPANY c ON c.ID = k.ID "
                                 "WHERE k.%1 = ? AND k.ID <> ? ORDER BY k.ID LIMIT 1")
                      .arg(SameReasonColumn(reason)));
        q.addBindValue(key);
        // A null QString would be bound as NULL, and `k.ID <> NULL` is never true, so a lookup for
        // a new company would find nothing.
        q.addBindValue(excludeId.isNull() ? QStringLiteral("") : excludeId);
        if (!q.exec())
            return SqlStatus::failure(q.lastError().text());
        if (q.next()) {
            *match = {q.value(0).toString(), q.value(1).toString(), reason, key};
            return {};
        }
    }
    return {};
}

// Any count other than three reads as not set up, which makes AddCompanyKeys build the keys again.
bool HasCompanyKeys(QSqlDatabase db)
{
    return BackendOf(db).mirrorTriggerCount(db, kKeysTable, QStringLiteral("COMPANY")) == 3;
}

// Does nothing when the keys are already in place. The statements are all made up before a
// transaction begins, so a failure while building them needs no rollback.
SqlStatus AddCompanyKeys(QSqlDatabase db, bool inTransaction)
{
    if (HasCompanyKeys(db))
        return {};
    if (!db.tables().contains(kKeysTable, Qt::CaseInsensitive))
        return SqlStatus::failure(QStringLiteral("The table %1 is missing.").arg(kKeysTable));
    const Backend &b = BackendOf(db);
    // `row` is put before each column: "NEW." inside a trigger, nothing when selecting from
    // COMPANY.
    auto keysOf = [&db](const QString &row) {
        return QStringLiteral("%1, %2, %3")
            .arg(NameKeySql(db, row + QStringLiteral("CNAME")), PhoneKeySql(db, row + QStringLiteral("CTEL")),
                 DomainKeySql(db, row + QStringLiteral("CMAIL"), row + QStringLiteral("CWEB")));
    };
    QStringList steps;
    QString error;
    if (!b.mirrorTriggerSteps(
            db, kKeysTable, QStringLiteral("COMPANY"), kKeyedColumns,
            [&](const QString &prefix) {
                // The WHERE leaves out an empty ID, and a NULL one as well, since the comparison
                // is then not true.
                return QStringLiteral("INSERT INTO %1%2 (ID, NKEY, PKEY, DKEY) SELECT NEW.ID, %3 WHERE NEW.ID <> '';")
                    .arg(prefix, kKeysTable, keysOf(QStringLiteral("NEW.")));
            },
            [&](const QString &prefix) {
                return QStringLiteral("DELETE FROM %1%2 WHERE ID = OLD.ID;").arg(prefix, kKeysTable);
            },
            &steps, &error))
        return SqlStatus::failure(error);
    // Clears whatever the table held, so that the fill below does not double rows left from an
    // earlier set-up.
    steps << QStringLiteral("DELETE FROM %1").arg(kKeysTable);
    steps << QStringLiteral("INSERT INTO %1 (ID, NKEY, PKEY, DKEY) SELECT ID, %2 FROM COMPANY WHERE ID <> ''")
                 .arg(kKeysTable, keysOf(QString()));
    // A caller already in a transaction gets a savepoint instead, so a failure here undoes these
    // steps and leaves the caller's earlier work standing.
    const bool own = !inTransaction;
    if (own ? !db.transaction() : !RunStatement(db, QStringLiteral("SAVEPOINT company_keys"), &error))
        return SqlStatus::failure(own ? db.lastError().text() : error);
    for (const QString &sql : steps) {
        if (!RunStatement(db, sql, &error)) {
            // A separate text, so that a failing rollback does not overwrite the error that caused
            // it.
            QString ignored;
            if (own)
                db.rollback();
            else
                RunStatement(db, QStringLiteral("ROLLBACK TO SAVEPOINT company_keys"), &ignored);
            return SqlStatus::failure(error);
        }
    }
    if (own && !db.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        error = db.lastError().text();
        db.rollback();
        return SqlStatus::failure(error);
    }
    if (!own)
        RunStatement(db, QStringLiteral("RELEASE SAVEPOINT company_keys"), &error);
    return {};
}

namespace {
QVariant keyValue(const QString &key)
{
    // A row without a key holds NULL, as the triggers write it.
    return key.isEmpty() ? QVariant() : QVariant(key);
}
} // namespace

// Pauses the triggers so that rows written in bulk do not have their keys worked out one by one in
// SQL. Whoever makes a writer must call finish(), since the destructor does not resume them.
CompanyKeysWriter::CompanyKeysWriter()
{
    QSqlDatabase db = DbConnection();
    if (!HasCompanyKeys(db))
        return;
    m_writing = BackendOf(db).pauseMirrorTriggers(db, kKeysTable, QStringLiteral("COMPANY"), &m_paused);
    if (m_writing)
        m_rows = std::make_unique<RowInserter>(
            kKeysTable, QStringList{QStringLiteral("ID"), QStringLiteral("NKEY"), QStringLiteral("PKEY"),
                                    QStringLiteral("DKEY")});
}

CompanyKeysWriter::~CompanyKeysWriter() = default;

SqlStatus CompanyKeysWriter::added(const QString &id, const QString &name, const QString &phone,
                                   const QString &email, const QString &website)
{
    // An empty ID gets no key row, the same rule as in the triggers.
    if (!m_writing || id.isEmpty())
        return {};
    return m_rows->add({id, keyValue(normalisedName(name)), keyValue(phoneKey(phone)),
                        keyValue(domainKey(email, website))});
}

// Only notes the new values; the old key row is deleted and the new one written in finish().
void CompanyKeysWriter::changed(const QString &id, const QString &name, const QString &phone, const QString &email,
                                const QString &website)
{
    if (m_writing && !id.isEmpty())
        m_changed.insert(id, {name, phone, email, website});
}

// The order matters: old keys out, new keys in, rows flushed, and the triggers resumed last, when
// the table matches the companies again.
SqlStatus CompanyKeysWriter::finish()
{
    if (!m_writing)
        return {};
    // The changed companies' keys out, a few hundred IDs to a statement, then
    // their new keys in with the added ones.
    const QStringList ids = m_changed.keys();
    constexpr qsizetype kIdsAStatement = 500;
    // The deletes come before the inserts because they go by ID and would take the new rows with
    // them.
    for (qsizetype from = 0; from < ids.size(); from += kIdsAStatement) {
        const QStringList part = ids.mid(from, kIdsAStatement);
        Binds binds;
        for (const QString &id : part)
            binds << id;
        if (SqlStatus s = Exec(QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)")
                                   .arg(kKeysTable, QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                               binds);
            !s)
            return s;
    }
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        if (SqlStatus s = m_rows->add({it.key(), keyValue(normalisedName(it->name)), keyValue(phoneKey(it->phone)),
                                       keyValue(domainKey(it->email, it->website))});
            !s)
            return s;
    m_changed.clear();
    // The inserter may still hold rows that are not yet written, so they must go out before the
    // triggers resume.
    if (SqlStatus s = m_rows->flush(); !s)
        return s;
    QSqlDatabase db = DbConnection();
    // From here on added() and changed() do nothing, and a second finish() returns at once instead
    // of resuming the triggers twice.
    m_writing = false;
    return BackendOf(db).resumeMirrorTriggers(db, QStringLiteral("COMPANY"), m_paused);
}
