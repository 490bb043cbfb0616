/*
 * Turns several company records into one in three steps: ReadMergeCompanies() loads and orders
 * them, NewestValues() proposes a source for each field, and MergeCompanies() writes the outcome.
 * Values and times are passed as lists in the order of MergeFields(), so an index means the same
 * field throughout. The first company in the list is the one kept, which makes the order given by
 * OlderCompany() part of the contract between reading and merging. All writes run in one
 * transaction, and the helpers that move sales rows and copy marks count on being called inside
 * it.
 */
#include "base/record/CompanyMerge.h"

#include "base/followups/Contacts.h"
#include "base/history/History.h"
#include "base/history/Trash.h"
#include "base/record/CompanyRecord.h"
#include "base/session/SessionContext.h"
#include "base/time/Clock.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Gives NULL one text form, so that callers can compare and split values without testing for it.
QString text(const QVariant &value)
{
    return value.isNull() ? QString::fromLatin1("") : value.toString();
}

SqlStatus goneFailure(const QString &id)
{
    return SqlStatus::failure(
        QCoreApplication::translate("CompanyMerge",
                                    "The company %1 is no longer stored; it may have been deleted or merged meanwhile.")
            .arg(id));
}

// The number before the first dash: "024-0000017" gives 24. An ID without a dash, or with
// something other than a number before it, gives 0 and so sorts as oldest.
int idYear(const QString &id)
{
    const qsizetype dash = id.indexOf(QLatin1Char('-'));
    bool ok = false;
    const int year = QStringView(id).left(dash < 0 ? 0 : dash).toInt(&ok);
    return ok ? year : 0;
}

// Gives -1 for a column that a merge does not offer; the history can name such columns, and
// ReadMergeCompanies() passes over them.
int fieldIndex(const QString &column)
{
    const QList<MergeField> &fields = MergeFields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).column == column)
            return int(i);
    return -1;
}

// The sales rows of the companies take the kept ID and name, each with its
// history lines.
SqlStatus moveSales(const QStringList &ids, const QString &kept, const QString &name)
{
    QList<QSqlRecord> rows;
    // One placeholder an ID, so three IDs give "?,?,?". The list must not be empty;
    // MergeCompanies() passes at least two.
    const QString marks = QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','));
    Binds binds;
    for (const QString &id : ids)
        binds << id;
    // The row key is read along because several sales rows can share an ID, and each is changed
    // singly below.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT %1 AS vantora_row, ID, CNAME FROM sales WHERE ID IN (%2)")
                                   .arg(RowKeyColumn(), marks),
                               binds, &rows);
        !s)
        return s;
    for (const QSqlRecord &row : rows) {
        // A row that already has both values is left alone, which is usual for the kept company's
        // own rows when its name stays.
        if (text(row.value(QStringLiteral("ID"))) == kept && text(row.value(QStringLiteral("CNAME"))) == name)
            continue;
        if (SqlStatus s = ChangeTrackedRow(QStringLiteral("sales"), RowKeyColumn() + QStringLiteral(" = ?"),
                                           {row.value(QStringLiteral("vantora_row"))},
                                           {{QStringLiteral("ID"), kept}, {QStringLiteral("CNAME"), name}});
            !s)
            return s;
    }
    return {};
}

// The marks "not duplicates" that name a merged-away company, copied with
// the kept company in its place; the marks themselves stay, so that they
// hold again for a company given back from the trash.
SqlStatus followMarks(const QStringList &away, const QString &kept)
{
    QList<QSqlRecord> marks;
    QSet<QString> seen;
    for (const QString &id : away) {
        QList<QSqlRecord> rows;
        // The pattern only narrows the rows: it also matches an ID that is part of a longer one.
        // The whole IDs are compared after the split below.
        if (SqlStatus s = ReadRows(QStringLiteral("SELECT %1 AS vantora_row, NKIND, NKEY, NIDS FROM NOT_DUPLICATES "
                                                  "WHERE NIDS %2 ?")
                                       .arg(RowKeyColumn(), LikeOperator()),
                                   {QStringLiteral("%") + id + QStringLiteral("%")}, &rows);
            !s)
            return s;
        // A mark that names two of the companies merged away is found once for each; its row key
        // keeps it from being handled twice.
        for (const QSqlRecord &r : std::as_const(rows))
            if (!seen.contains(r.value(0).toString())) {
                seen.insert(r.value(0).toString());
                marks << r;
            }
    }
    const QString user = Session().CurrentUser, time = StoredTimeText(Now());
    for (const QSqlRecord &mark : std::as_const(marks)) {
        const QStringList ids = text(mark.value(QStringLiteral("NIDS"))).split(QLatin1Char(','));
        QStringList followed;
        bool named = false;
        for (const QString &id : ids) {
            const bool gone = away.contains(id);
            named = named || gone;
            const QString now = gone ? kept : id;
            // Companies that fall together are listed once. With 1 kept and 2 merged away, "2,3"
            // becomes "1,3", while "1,2" becomes "1" alone.
            if (!followed.contains(now))
                followed << now;
        }
        // Passes over marks matched only by part of an ID, and those left with a single company,
        // which have no pair to keep apart.
        if (!named || followed.size() < 2)
            continue;
        // The IDs are compared as one text in the lookup below, so the same companies must come in
        // the same order.
        std::sort(followed.begin(), followed.end());
        const QString nids = followed.join(QLatin1Char(','));
        bool there = false;
        QSqlRecord same;
        const QString kind = text(mark.value(QStringLiteral("NKIND"))), key = text(mark.value(QStringLiteral("NKEY")));
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT NIDS FROM NOT_DUPLICATES WHERE NKIND = ? AND NKEY = ? "
                                                      "AND NIDS = ?"),
                                       {kind, key, nids}, &same, &there);
            !s)
            return s;
        // Two marks can end up the same: with 2 and 3 merged into 1, "2,5" and "3,5" both become
        // "1,5". The second finds the row added for the first.
        if (there)
            continue;
        if (SqlStatus s = AddRow(QStringLiteral("NOT_DUPLICATES"), {{QStringLiteral("NKIND"), kind},
                                                                    {QStringLiteral("NKEY"), key},
                                                                    {QStringLiteral("NIDS"), nids},
                                                                    {QStringLiteral("NUSER"), user},
                                                                    {QStringLiteral("NTIME"), time}});
            !s)
            return s;
    }
    return {};
}

} // namespace

const QList<MergeField> &MergeFields()
{
    // The order here sets the order of values and changed in MergeCompany and of the values given
    // to MergeCompanies(). The captions are only marked for translation and are stored
    // untranslated.
    static const QList<MergeField> fields{
        {QStringLiteral("CNAME"), QT_TRANSLATE_NOOP("CompanyMerge", "Company Name")},
        {QStringLiteral("CADD"), QT_TRANSLATE_NOOP("CompanyMerge", "Company Address")},
        {QStringLiteral("CTBU"), QT_TRANSLATE_NOOP("CompanyMerge", "Type of Business Unit")},
        {QStringLiteral("CIND"), QT_TRANSLATE_NOOP("CompanyMerge", "Industry")},
        {QStringLiteral("CACCT"), QT_TRANSLATE_NOOP("CompanyMerge", "Account Type")},
        {QStringLiteral("CCP"), QT_TRANSLATE_NOOP("CompanyMerge", "Contract Price")},
        {QStringLiteral("LDATE"), QT_TRANSLATE_NOOP("CompanyMerge", "Date of Agreement")},
        {QStringLiteral("CPD"), QT_TRANSLATE_NOOP("CompanyMerge", "Project Duration")},
        {QStringLiteral("CTEL"), QT_TRANSLATE_NOOP("CompanyMerge", "Telephone No.")},
        {QStringLiteral("CFAX"), QT_TRANSLATE_NOOP("CompanyMerge", "Fax No.")},
        {QStringLiteral("CWEB"), QT_TRANSLATE_NOOP("CompanyMerge", "Website")},
        {QStringLiteral("CMAIL"), QT_TRANSLATE_NOOP("CompanyMerge", "Company E-Mail Address")},
        {QStringLiteral("PNAME"), QT_TRANSLATE_NOOP("CompanyMerge", "Name of Contact Person")},
        {QStringLiteral("PPOS"), QT_TRANSLATE_NOOP("CompanyMerge", "Company Position")},
        {QStringLiteral("PTEL"), QT_TRANSLATE_NOOP("CompanyMerge", "Contact No.")},
        {QStringLiteral("PMAIL"), QT_TRANSLATE_NOOP("CompanyMerge", "Contact E-Mail Address")},
        {QStringLiteral("CSCN"), QT_TRANSLATE_NOOP("CompanyMerge", "Sale's Consultant Notes")},
    };
    return fields;
}

bool OlderCompany(const MergeCompany &a, const MergeCompany &b)
{
    // The year decides before the history does: a company of year 23 is older than one of year 24
    // even if its first history line is later.
    if (idYear(a.id) != idYear(b.id))
        return idYear(a.id) < idYear(b.id);
    if (a.firstSeen != b.firstSeen) {
        if (a.firstSeen.isEmpty() || b.firstSeen.isEmpty())
            return a.firstSeen.isEmpty();
        // The times are compared as text, which relies on a stored form that sorts in order of
        // time.
        return a.firstSeen < b.firstSeen;
    }
    // Settles what is left by the ID, so that different companies do not tie and the choice of the
    // kept one does not depend on the order they were read in.
    return a.id < b.id;
}

SqlStatus ReadMergeCompanies(const QStringList &ids, QList<MergeCompany> *companies)
{
    companies->clear();
    const QList<MergeField> &fields = MergeFields();
    QStringList columns;
    for (const MergeField &f : fields)
        columns << Col(f.column);
    for (const QString &id : ids) {
        QSqlRecord row;
        bool found = false;
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT %1 FROM COMPANY WHERE ID = ? LIMIT 1")
                                           .arg(columns.join(QStringLiteral(", "))),
                                       {id}, &row, &found);
            !s)
            return s;
        if (!found)
            return goneFailure(id);
        MergeCompany c;
        c.id = id;
        // The columns were selected in the order of MergeFields(), so column i is field i. changed
        // gets an empty entry for each, to be filled by index below.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            c.values << text(row.value(int(i)));
            c.changed << QString();
        }
        QList<QSqlRecord> lines;
        // One line a field, with its newest and oldest times; a line for the whole row comes among
        // them under the field name WholeRow.
        if (SqlStatus s = ReadRows(QStringLiteral("SELECT HFIELD, max(HTIME), min(HTIME) FROM HISTORY "
                                                  "WHERE RID = ? AND HTABLE = 'COMPANY' GROUP BY HFIELD"),
                                   {id}, &lines);
            !s)
            return s;
        QString whole;
        for (const QSqlRecord &line : std::as_const(lines)) {
            const QString field = text(line.value(0)), newest = text(line.value(1)), oldest = text(line.value(2));
            // Every history line counts here, also one for a field that a merge does not offer.
            if (!oldest.isEmpty() && (c.firstSeen.isEmpty() || oldest < c.firstSeen))
                c.firstSeen = oldest;
            if (field == WholeRow)
                whole = newest;
            else if (const int i = fieldIndex(field); i >= 0)
                c.changed[i] = newest;
        }
        // Storing the whole row set every field, so its time stands in for an older or absent one:
        // a field changed in March of a row stored whole in May counts as May. An empty time loses
        // to a filled one.
        for (QString &t : c.changed)
            t = std::max(t, whole);
        *companies << c;
    }
    // Sorted only once all are read; after a failure the list may hold just the companies read so
    // far, in the caller's order.
    std::stable_sort(companies->begin(), companies->end(), OlderCompany);
    return {};
}

QList<int> NewestValues(const QList<MergeCompany> &companies)
{
    QList<int> chosen;
    for (qsizetype f = 0; f < MergeFields().size(); ++f) {
        int best = -1;
        for (int c = 0; c < int(companies.size()); ++c) {
            // A blank value does not compete, even if it is the newest change, so a field that was
            // emptied in one company takes its value from another.
            if (companies.at(c).values.value(f).trimmed().isEmpty())
                continue;
            // The later company of equal times wins: the list runs oldest first.
            if (best < 0 || companies.at(c).changed.value(f) >= companies.at(best).changed.value(f))
                best = c;
        }
        // Without a value anywhere best is still -1, and the first company is named.
        chosen << std::max(best, 0);
    }
    return chosen;
}

SqlStatus MergeCompanies(const QList<MergeCompany> &companies, const QStringList &values)
{
    const QList<MergeField> &fields = MergeFields();
    // Checked before the transaction opens. values must have one entry a field, as it is read by
    // the index of MergeFields() below.
    if (companies.size() < 2 || companies.size() > MaxMergedCompanies || values.size() != fields.size())
        return SqlStatus::failure(QCoreApplication::translate("CompanyMerge", "A merge takes two to four companies."));
    Transaction tx;
    if (!tx.status())
        return tx.status();
    // Stays in place until the function returns, so the changes of all steps below fall under the
    // merge.
    ChangeScope scope(ChangeSource::Merge);
    // The order is taken as given and not checked again: whoever comes first keeps its ID.
    const QString kept = companies.first().id;
    QStringList ids, away;
    for (const MergeCompany &c : companies) {
        // Each company is held until the commit, so that none is changed or
        // deleted under the merge.
        QSqlRecord row;
        bool found = false;
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT ID FROM COMPANY WHERE ID = ? LIMIT 1%1").arg(LockRowClause()),
                                       {c.id}, &row, &found);
            !s)
            return s;
        if (!found)
            return goneFailure(c.id);
        // A second mention of the kept company would pass for a merge with nothing to move, and
        // one of another company would move and trash it twice.
        if (ids.contains(c.id))
            return SqlStatus::failure(QCoreApplication::translate("CompanyMerge", "The company %1 is named twice.").arg(c.id));
        // ids names all the companies, for the sales rows; away leaves out the kept one, whose own
        // row must not be trashed.
        ids << c.id;
        if (c.id != kept)
            away << c.id;
    }
    Fields chosen;
    QString name, person, account;
    // Three values are also picked out by column name, since later steps need them alone: the name
    // for the sales rows, the contact person for the contacts, and the account type for the client
    // test.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        chosen.append({fields.at(i).column, values.at(i)});
        if (fields.at(i).column == QLatin1String("CNAME"))
            name = values.at(i);
        else if (fields.at(i).column == QLatin1String("PNAME"))
            person = values.at(i);
        else if (fields.at(i).column == QLatin1String("CACCT"))
            account = values.at(i);
    }
    bool found = false;
    if (SqlStatus s = ChangeTrackedRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {kept}, chosen, &found); !s)
        return s;
    // The kept company's own sales rows are included, because the chosen name may differ from the
    // one they hold.
    if (SqlStatus s = moveSales(ids, kept, name); !s)
        return s;
    for (const QString &id : std::as_const(away)) {
        if (SqlStatus s = MoveContacts(id, kept, person); !s)
            return s;
        if (SqlStatus s = Exec(QStringLiteral("UPDATE ACTIVITIES SET ID = ? WHERE ID = ?"), {kept, id}); !s)
            return s;
        // The company row alone: its parts are the kept company's now.
        if (SqlStatus s = TrashFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {id}, &found); !s)
            return s;
        // Comes after the other steps for this company, so that history lines they stored under
        // the old ID move as well.
        if (SqlStatus s = Exec(QStringLiteral("UPDATE HISTORY SET RID = ? WHERE RID = ?"), {kept, id}); !s)
            return s;
    }
    // Runs after the loop, when the contacts of all the others already belong to the kept company.
    if (SqlStatus s = FollowCompanyContact(kept, chosen); !s)
        return s;
    // A client has a sales row, as a save from Company Information gives it.
    if (IsClient(account)) {
        QSqlRecord sale;
        bool hasSale = false;
        // The sales rows have been moved by now, so one that belonged to any of the companies is
        // found under the kept ID. A new row is added only if none of them had one.
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT ID FROM sales WHERE ID = ? LIMIT 1"), {kept}, &sale, &hasSale);
            !s)
            return s;
        if (!hasSale) {
            Fields row{{QStringLiteral("ID"), kept}};
            // Built from the chosen values, so it agrees with the company row written above.
            row << SalesFieldsOfCompany(chosen) << NewSalesRowOnly();
            if (SqlStatus s = AddTrackedRow(QStringLiteral("sales"), row); !s)
                return s;
        }
    }
    // Still before the commit, so a mark that cannot be copied undoes the whole merge.
    if (SqlStatus s = followMarks(away, kept); !s)
        return s;
    return tx.commit();
}
