#pragma once
// The contact persons of a company (table CONTACTS). The company row keeps
// its contact person in PNAME, PPOS, PTEL and PMAIL, as every list, search,
// report and CSV file reads it: that person is the primary contact, whose
// row here is kept in step with the company row both ways. A change of the
// primary contact is written into the company row (and a client's sales
// row) in the same transaction; a save of the company row brings the
// primary contact's row after it (FollowCompanyContact), and a company row
// changed by other means is followed the next time its contacts are read.
#include "base/db/Sql.h"

#include <QList>
#include <QString>

struct Contact {
    QString contactId; // empty: not stored yet
    QString companyId;
    QString name, position, telephone, email, notes;
    bool primary = false;
};

// The contacts of a company, the primary one first, then by name. A company
// row that names a contact person with no row here gets one, as its primary
// contact.
SqlStatus ReadContacts(const QString &companyId, QList<Contact> *contacts);

// Stores a contact, new (a key is made and set) or changed. The first contact
// of a company that names no contact person becomes its primary contact.
SqlStatus SaveContact(Contact *contact);

// Makes a stored contact the company's primary contact.
SqlStatus MakePrimaryContact(const QString &companyId, const QString &contactId);

// Deletes a contact; the activities with that contact keep their company.
// The primary contact's going empties the company row's contact person.
SqlStatus DeleteContact(const QString &companyId, const QString &contactId);

// For the save of a company row, inside its transaction: the primary
// contact's row takes the contact person the row now names (PNAME, PPOS,
// PTEL, PMAIL; fields not named stay).
SqlStatus FollowCompanyContact(const QString &companyId, const Fields &companyFields);

// For a merge, inside its transaction: the contacts of company `from` become
// contacts of company `to`, none of them its primary contact, unless `to`'s
// primary contact is not named `person` and `from`'s is: that one becomes
// `to`'s primary contact (the company row is the caller's to write).
SqlStatus MoveContacts(const QString &from, const QString &to, const QString &person);
