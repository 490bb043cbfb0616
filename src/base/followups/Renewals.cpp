/*
 * Works out when a client's contract ends from two free texts, and lists the clients whose end
 * falls within a window of days. ReadDuration tidies the text and splits it into a number and a
 * unit, numberOf and unitOf turn these into values, and Duration::after adds them to the start
 * date. ReadRenewals takes each client row along that path and hands the listed ones to a callback
 * in batches. A text that cannot be read is no error: its client is listed with a reason in place
 * of an end date.
 */
#include "base/followups/Renewals.h"

#include "base/app/Settings.h"
#include "base/time/DateText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QCoreApplication>

namespace {

// The empty word counts as months, which makes a bare "12" twelve months. Words are matched whole
// and in capitals, so the caller upper-cases the text first.
std::optional<Duration::Unit> unitOf(const QString &word)
{
    static const QList<QPair<QStringList, Duration::Unit>> units{
        {{"", "M", "MO", "MOS", "MON", "MONS", "MTH", "MTHS", "MONTH", "MONTHS"}, Duration::Months},
        {{"D", "DY", "DYS", "DAY", "DAYS"}, Duration::Days},
        {{"W", "WK", "WKS", "WEEK", "WEEKS"}, Duration::Weeks},
        {{"Y", "YR", "YRS", "YEAR", "YEARS"}, Duration::Years},
    };
    for (const auto &[words, unit] : units)
        if (words.contains(word))
            return unit;
    return std::nullopt;
}

std::optional<int> numberOf(const QString &word)
{
    bool ok = false;
    // Digits too large for an int fail here, match no word below either, and so give no number.
    const int n = word.toInt(&ok);
    if (ok)
        return n;
    static const QStringList words{"ONE",   "TWO",   "THREE", "FOUR", "FIVE",   "SIX",
                                   "SEVEN", "EIGHT", "NINE",  "TEN",  "ELEVEN", "TWELVE"};
    if (word == QLatin1String("A") || word == QLatin1String("AN"))
        return 1;
    const int at = int(words.indexOf(word));
    // The list starts at ONE: TWO is at place 1 and gives 2.
    return at < 0 ? std::nullopt : std::optional<int>(at + 1);
}

} // namespace

QDate Duration::after(const QDate &start) const
{
    switch (unit) {
    case Days:
        return start.addDays(count);
    case Weeks:
        return start.addDays(7 * qint64(count));
    case Months:
        // A day the target month lacks becomes that month's last day: 31 January plus one month is
        // the end of February.
        return start.addMonths(count);
    case Years:
        return start.addYears(count);
    }
    return {};
}

std::optional<Duration> ReadDuration(const QString &text)
{
    // "12 MOS.", "1-YEAR", "90DAYS": the number, then the unit's word.
    QString t = text.toUpper();
    static const QRegularExpression abbreviation(QStringLiteral(R"re(([A-Z])\.)re"));
    // Only a full stop after a letter goes. The one in "1.5 YEARS" stays, so the form below
    // refuses the text instead of reading 15.
    t.replace(abbreviation, QStringLiteral("\\1"));
    // This comes before the brackets turn into spaces, or "MONTH(S)" would end as "MONTH S" and
    // match no form.
    t.replace(QStringLiteral("(S)"), QStringLiteral("S"));
    for (QChar c : {QLatin1Char('-'), QLatin1Char('('), QLatin1Char(')')})
        t.replace(c, QLatin1Char(' '));
    static const QRegularExpression form(QStringLiteral(R"re(^\s*([0-9]+|[A-Z]+)\s*([A-Z]*)\s*$)re"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<int> count = numberOf(m.captured(1));
    const std::optional<Duration::Unit> unit = unitOf(m.captured(2));
    // A word alone ("MONTHS") is no duration; nor is a number word without
    // its unit ("TWELVE").
    if (!count || *count <= 0 || *count > 100000 || !unit ||
        (m.captured(2).isEmpty() && !m.captured(1).at(0).isDigit()))
        return std::nullopt;
    return Duration{*unit, *count};
}

int RenewalDays()
{
    bool ok = false;
    const int days = Setting(SettingKey::RenewalDays).toInt(&ok);
    return ok && days > 0 ? days : 60;
}

SqlStatus ReadRenewals(const QDate &today, int days, const std::function<bool(const QList<Renewal> &)> &batch,
                       int batchSize)
{
    const QDate last = today.addDays(days);
    // Read one by one, the clients in name order: nothing is kept but the
    // rows listed.
    QSqlQuery q(DbConnection());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ID, CNAME, LDATE, CPD FROM COMPANY WHERE CACCT = ? ORDER BY CNAME, ID")))
        return SqlStatus::failure(q.lastError().text());
    q.addBindValue(QStringLiteral("CLIENT"));
    if (!q.exec())
        return SqlStatus::failure(q.lastError().text());
    QList<Renewal> rows;
    int read = 0;
    while (q.next()) {
        Renewal r{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}, {}};
        const QDate start = AgreementDateFromText(r.agreement);
        const std::optional<Duration> duration = ReadDuration(r.duration);
        if (!start.isValid())
            r.reason = QCoreApplication::translate("Renewals", "no date of agreement");
        else if (!duration)
            r.reason = QCoreApplication::translate("Renewals", "the duration is not read");
        else
            r.ends = duration->after(start);
        // Both ends count: with today 1 March and 60 days, the window runs up to and including 30
        // April.
        if (!r.reason.isEmpty() || (r.ends >= today && r.ends <= last))
            rows.append(r);
        // Clients read are counted, not clients listed, so a batch can be empty.
        if (++read % batchSize == 0) {
            if (!batch(rows))
                return {};
            rows.clear();
        }
    }
    // next() returns false on an error as well as at the end. Batches handed out before an error
    // are not taken back.
    if (q.lastError().isValid())
        return SqlStatus::failure(q.lastError().text());
    batch(rows);
    return {};
}
