/*
 * Keeps the contacts of a company in CONTACTS in step with the one contact person named in its
 * COMPANY row. Changes run both ways: writeCompanyPerson copies the primary contact to the company
 * row and to sales, and FollowCompanyContact brings the primary contact after the company row.
 * ReadContacts compares the two and repairs a difference before it answers. SaveContact,
 * MakePrimaryContact and DeleteContact each run in a transaction of their own.
 * FollowCompanyContact and MoveContacts open none, so a caller that needs their steps to hold
 * together must supply it.
 */
#include "base/followups/Contacts.h"

#include <QUuid>
#include <QCoreApplication>

namespace {

// The flag is stored as text, and "1" sorts after "0", so ORDER BY ISPRIMARY DESC lists the
// primary contact first.
const QString kPrimary = QStringLiteral("1");
const QString kOther = QStringLiteral("0");

// The contact person's columns, as COMPANY and CONTACTS both name them.
const QStringList &personColumns()
{
    // A column added here also needs its place in personFields, in the SELECTs of followCompanyRow
    // and ReadContacts, and in the choice of field in FollowCompanyContact, which takes whatever
    // is not one of the first three as the e-mail.
    static const QStringList columns{QStringLiteral("PNAME"), QStringLiteral("PPOS"), QStringLiteral("PTEL"),
                                     QStringLiteral("PMAIL")};
    return columns;
}

QString text(const QSqlRecord &row, const QString &column)
{
    // NULL reads as empty text, so a NULL column and an empty one compare as equal when the person
    // is checked.
    return row.value(column).toString();
}

// Takes the columns by their plain names, so the row must come from CONTACTS with all its columns;
// the join in ReadContacts renames the company's for this reason.
Contact contactOf(const QSqlRecord &row)
{
    Contact c;
    c.contactId = text(row, QStringLiteral("CONTACTID"));
    c.companyId = text(row, QStringLiteral("ID"));
    c.name = text(row, QStringLiteral("PNAME"));
    c.position = text(row, QStringLiteral("PPOS"));
    c.telephone = text(row, QStringLiteral("PTEL"));
    c.email = text(row, QStringLiteral("PMAIL"));
    c.notes = text(row, QStringLiteral("PNOTES"));
    // Any value but "1", NULL included, means not primary.
    c.primary = text(row, QStringLiteral("ISPRIMARY")) == kPrimary;
    return c;
}

// A text as stored: no text is the empty text, never no value.
QString stored(const QString &text)
{
    return text.isNull() ? QString::fromLatin1("") : text;
}

// Holds just the columns that COMPANY and CONTACTS share, so one list serves to update either.
// Notes and the primary flag are added by the callers that write CONTACTS.
Fields personFields(const Contact &c)
{
    return {{QStringLiteral("PNAME"), stored(c.name)},
            {QStringLiteral("PPOS"), stored(c.position)},
            {QStringLiteral("PTEL"), stored(c.telephone)},
            {QStringLiteral("PMAIL"), stored(c.email)}};
}

// The company row's contact person becomes this contact's; a client's sales
// row names the person and position too.
SqlStatus writeCompanyPerson(const QString &companyId, const Contact &c)
{
    // Callers run this inside their transaction, so a failure here keeps them from reaching the
    // commit of their change to the contact. An empty Contact clears the person.
    bool found = false;
    if (SqlStatus s =
            ChangeFirstRow(QStringLiteral("COMPANY"), QStringLiteral("ID = ?"), {companyId}, personFields(c), &found);
        !s)
        return s;
    if (!found)
        return SqlStatus::failure(
            QCoreApplication::translate("Contacts", "This company is no longer stored; it may have been deleted meanwhile."));
    // A company without a sales row matches nothing here, which is no failure, unlike a missing
    // company row above.
    return Exec(QStringLiteral("UPDATE sales SET PNAME = ?, PPOS = ? WHERE ID = ?"),
                {stored(c.name), stored(c.position), companyId});
}

SqlStatus primaryRow(const QString &companyId, QSqlRecord *row, bool *found)
{
    return ReadFirstRow(QStringLiteral("SELECT * FROM CONTACTS WHERE ID = ? AND ISPRIMARY = ?"), {companyId, kPrimary},
                        row, found);
}

SqlStatus addContactRow(Contact *c)
{
    // The key goes into the caller's contact as well; SaveContact takes a contact with a key as
    // one already stored.
    c->contactId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Fields fields{{QStringLiteral("CONTACTID"), c->contactId}, {QStringLiteral("ID"), c->companyId}};
    fields << personFields(*c);
    fields << Fields{{QStringLiteral("PNOTES"), stored(c->notes)},
                     {QStringLiteral("ISPRIMARY"), c->primary ? kPrimary : kOther}};
    return AddRow(QStringLiteral("CONTACTS"), fields);
}

// The primary contact's row after the company row: made when the company
// names a person and has no primary row, brought in step when it differs.
SqlStatus followCompanyRow(const QString &companyId)
{
    QSqlRecord company;
    bool found = false;
    // A company that is gone leaves nothing to follow, so this returns a good status.
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT PNAME, PPOS, PTEL, PMAIL FROM COMPANY WHERE ID = ?"),
                                   {companyId}, &company, &found);
        !s || !found)
        return s;
    Fields person;
    // All four columns are passed, the empty ones too, so that a value cleared in the company row
    // is cleared in the contact as well.
    for (const QString &column : personColumns())
        person.append({column, text(company, column)});
    return FollowCompanyContact(companyId, person);
}

// Runs the steps and commits if they all succeed. A failed step returns its own status before the
// commit is reached, and the commit's status is the final answer, since it can fail after good
// steps.
template <class Steps> SqlStatus inTransaction(Steps steps)
{
    Transaction tx;
    if (SqlStatus s = tx.status(); !s)
        return s;
    if (SqlStatus s = steps(); !s)
        return s;
    return tx.commit();
}

} // namespace

// The fields may be just some of a company's columns. Those that don't describe the person are
// ignored, and with none left nothing is read or written.
SqlStatus FollowCompanyContact(const QString &companyId, const Fields &companyFields)
{
    Fields person;
    bool named = false;
    for (const auto &[column, value] : companyFields)
        if (personColumns().contains(column, Qt::CaseInsensitive)) {
            // Names match in any case but are kept in capitals, because the choice of field
            // further down compares them exactly.
            person.append({column.toUpper(), stored(value.toString())});
            named = named || !value.toString().isEmpty();
        }
    if (person.isEmpty())
        return {};
    QSqlRecord row;
    bool found = false;
    if (SqlStatus s = primaryRow(companyId, &row, &found); !s)
        return s;
    if (found) {
        bool same = true;
        // Compares and writes the given columns alone: with PTEL as the one person field, the
        // contact's name, position and e-mail stay as they are.
        for (const auto &[column, value] : person)
            same = same && text(row, column) == value.toString();
        if (same)
            return {};
        return ChangeFirstRow(QStringLiteral("CONTACTS"), QStringLiteral("CONTACTID = ?"),
                              {text(row, QStringLiteral("CONTACTID"))}, person);
    }
    // Blank values don't create a contact; otherwise each company without a person would gain an
    // empty primary row.
    if (!named)
        return {};
    Contact c;
    c.companyId = companyId;
    c.primary = true;
    // Fields that were not given stay empty in the new contact.
    for (const auto &[column, value] : person) {
        QString *field = column == QLatin1String("PNAME")  ? &c.name
                         : column == QLatin1String("PPOS") ? &c.position
                         : column == QLatin1String("PTEL") ? &c.telephone
                                                           : &c.email;
        *field = value.toString();
    }
    return addContactRow(&c);
}

SqlStatus ReadContacts(const QString &companyId, QList<Contact> *contacts)
{
    contacts->clear();
    // The company row's person and the contacts in one read: when the
    // primary contact is in step with the company row, as it nearly always
    // is, they are the answer, without a transaction to bring it in step.
    QList<QSqlRecord> both;
    // The LEFT JOIN returns a row even for a company without contacts, with NULL in the contact's
    // columns, so its person can still be checked. The tests for a null CONTACTID below recognise
    // that row. No row at all means the company is not stored, and the answer is an empty list.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT co.PNAME AS COMPANY_PNAME, co.PPOS AS COMPANY_PPOS, co.PTEL AS "
                                              "COMPANY_PTEL, co.PMAIL AS COMPANY_PMAIL, c.* FROM COMPANY co LEFT JOIN "
                                              "CONTACTS c ON c.ID = co.ID WHERE co.ID = ? ORDER BY c.ISPRIMARY DESC, "
                                              "c.PNAME"),
                               {companyId}, &both);
        !s)
        return s;
    bool inStep = true;
    if (!both.isEmpty()) {
        bool named = false, primary = false, same = true;
        for (const QString &column : personColumns()) {
            const QString person = text(both.first(), QStringLiteral("COMPANY_") + column);
            named = named || !person.isEmpty();
            // Looks for the first primary row again for each column; rows that are not primary
            // have no part in the comparison.
            for (const QSqlRecord &row : std::as_const(both))
                if (!row.isNull(QStringLiteral("CONTACTID")) && text(row, QStringLiteral("ISPRIMARY")) == kPrimary) {
                    primary = true;
                    same = same && text(row, column) == person;
                    break;
                }
        }
        // With a primary contact all four columns must match. Without one the company row must
        // hold no person data at all: a telephone number alone already calls for a contact to be
        // made.
        inStep = primary ? same : !named;
    }
    if (inStep) {
        for (const QSqlRecord &row : std::as_const(both))
            if (!row.isNull(QStringLiteral("CONTACTID")))
                contacts->append(contactOf(row));
        return {};
    }
    // Reading can therefore write. The company row is read again inside the transaction, because
    // it may have changed since the read above.
    if (SqlStatus s = inTransaction([&] { return followCompanyRow(companyId); }); !s)
        return s;
    QList<QSqlRecord> rows;
    // The repair may have added or renamed a contact, so the rows of the first read no longer
    // serve.
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT * FROM CONTACTS WHERE ID = ? ORDER BY ISPRIMARY DESC, PNAME"),
                               {companyId}, &rows);
        !s)
        return s;
    for (const QSqlRecord &row : rows)
        contacts->append(contactOf(row));
    return {};
}

SqlStatus SaveContact(Contact *contact)
{
    return inTransaction([&]() -> SqlStatus {
        // An empty key means a new contact; any other must match a stored row.
        if (contact->contactId.isEmpty()) {
            if (!contact->primary) {
                // The first contact of a company that names nobody is its
                // contact person.
                QSqlRecord company;
                bool found = false;
                if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT PNAME FROM COMPANY WHERE ID = ?"),
                                               {contact->companyId}, &company, &found);
                    !s)
                    return s;
                QSqlRecord primary;
                bool hasPrimary = false;
                if (SqlStatus s = primaryRow(contact->companyId, &primary, &hasPrimary); !s)
                    return s;
                // Needs a stored company with no primary contact and an empty PNAME. The result
                // goes into the caller's contact and decides below whether the company row is
                // written.
                contact->primary = found && !hasPrimary && text(company, QStringLiteral("PNAME")).isEmpty();
            }
            if (SqlStatus s = addContactRow(contact); !s)
                return s;
        } else {
            // The flag and the company are not among the fields, so saving neither makes a contact
            // primary nor moves it. MakePrimaryContact does the former.
            Fields fields = personFields(*contact);
            fields.append({QStringLiteral("PNOTES"), stored(contact->notes)});
            bool found = false;
            if (SqlStatus s = ChangeFirstRow(QStringLiteral("CONTACTS"), QStringLiteral("CONTACTID = ?"),
                                             {contact->contactId}, fields, &found);
                !s)
                return s;
            if (!found)
                return SqlStatus::failure(
                    QCoreApplication::translate("Contacts", "This contact is no longer stored; it may have been deleted meanwhile."));
        }
        // For a stored contact this relies on the flag the caller passed: it should be the one
        // read from the row, or the company row takes the person of a contact that is not its
        // primary.
        return contact->primary ? writeCompanyPerson(contact->companyId, *contact) : SqlStatus{};
    });
}

SqlStatus MakePrimaryContact(const QString &companyId, const QString &contactId)
{
    return inTransaction([&]() -> SqlStatus {
        QSqlRecord row;
        bool found = false;
        // Both keys must match, so a contact of another company is refused before any flag is
        // touched.
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM CONTACTS WHERE CONTACTID = ? AND ID = ?"),
                                       {contactId, companyId}, &row, &found);
            !s)
            return s;
        if (!found)
            return SqlStatus::failure(
                QCoreApplication::translate("Contacts", "This contact is no longer stored; it may have been deleted meanwhile."));
        // Clears the flag on all of the company's contacts before setting the one. In the other
        // order this statement would clear the new primary too.
        if (SqlStatus s = Exec(QStringLiteral("UPDATE CONTACTS SET ISPRIMARY = ? WHERE ID = ?"), {kOther, companyId});
            !s)
            return s;
        if (SqlStatus s =
                Exec(QStringLiteral("UPDATE CONTACTS SET ISPRIMARY = ? WHERE CONTACTID = ?"), {kPrimary, contactId});
            !s)
            return s;
        // The row was read before the flags changed, so its own flag may be out of date, but
        // writeCompanyPerson uses just the person's columns.
        return writeCompanyPerson(companyId, contactOf(row));
    });
}

SqlStatus DeleteContact(const QString &companyId, const QString &contactId)
{
    return inTransaction([&]() -> SqlStatus {
        QSqlRecord row;
        bool found = false;
        // Read before the delete, since the flag is needed afterwards. A contact already gone
        // counts as deleted and gives a good status, unlike in MakePrimaryContact.
        if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM CONTACTS WHERE CONTACTID = ? AND ID = ?"),
                                       {contactId, companyId}, &row, &found);
            !s || !found)
            return s;
        if (SqlStatus s = Exec(QStringLiteral("DELETE FROM CONTACTS WHERE CONTACTID = ?"), {contactId}); !s)
            return s;
        // The activities stay as the company's history and merely lose their link to the contact.
        if (SqlStatus s = Exec(QStringLiteral("UPDATE ACTIVITIES SET CONTACTID = '' WHERE CONTACTID = ?"), {contactId});
            !s)
            return s;
        // Deleting the primary contact also blanks the person in the company row. Left there, it
        // would make the next ReadContacts create the contact again. No other contact is promoted.
        return contactOf(row).primary ? writeCompanyPerson(companyId, Contact{}) : SqlStatus{};
    });
}

SqlStatus MoveContacts(const QString &from, const QString &to, const QString &person)
{
    // Both primary rows are read first, because after the move no contact is left under the old
    // company and the flags are cleared.
    QSqlRecord fromPrimary, toPrimary;
    bool fromFound = false, toFound = false;
    if (SqlStatus s = primaryRow(from, &fromPrimary, &fromFound); !s)
        return s;
    if (SqlStatus s = primaryRow(to, &toPrimary, &toFound); !s)
        return s;
    // The moved contacts arrive as not primary, so the receiving company doesn't end up with two.
    if (SqlStatus s = Exec(QStringLiteral("UPDATE CONTACTS SET ID = ?, ISPRIMARY = ? WHERE ID = ?"), {to, kOther, from});
        !s)
        return s;
    // The moved primary takes over when it bears the name in person and the receiving company's
    // own primary does not. With person "B", a moved primary "B" replaces a primary "A"; if both
    // are "B", the one already there stays. An empty person changes nothing.
    const bool takesOver = !person.isEmpty() && fromFound && text(fromPrimary, QStringLiteral("PNAME")) == person &&
                           !(toFound && text(toPrimary, QStringLiteral("PNAME")) == person);
    if (!takesOver)
        return {};
    // Clears first and sets after, as in MakePrimaryContact. The company row is not written here.
    if (SqlStatus s = Exec(QStringLiteral("UPDATE CONTACTS SET ISPRIMARY = ? WHERE ID = ?"), {kOther, to}); !s)
        return s;
    return Exec(QStringLiteral("UPDATE CONTACTS SET ISPRIMARY = ? WHERE CONTACTID = ?"),
                {kPrimary, text(fromPrimary, QStringLiteral("CONTACTID"))});
}
