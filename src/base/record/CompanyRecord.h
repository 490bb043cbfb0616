#pragma once
// The rules of a company record, shared by Company Information, Company Sales
// Information and the CSV import: what a typed field holds, the account
// types, the date of agreement as stored, and the sales row that a client's
// company gives (and the company columns that a sales record gives back).
// Nothing here needs a window.
#include "base/db/Sql.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The account types, in the order Company Information lists them: LEAD,
// PROSPECT, CLIENT.
const QStringList &AccountTypes();
// The type of a company saved without one chosen: LEAD.
QString DefaultAccountType();
// The type whose company has a sales row: CLIENT.
QString ClientAccountType();
bool IsAccountType(const QString &text);
// Whether CACCT holds the client type (exactly, as stored).
bool IsClient(const QString &accountType);

// A text upper-cased as typing it does: each letter a to z becomes A to Z
// (UpperCaseKey), every other character stays.
QString UpperAsTyped(const QString &text);

// The telephone rule of the telephone, fax and contact numbers: a number
// begins with a digit, a blank or a sign, so a text that sorts between "A"
// and "Z" or between "a" and "z" (one that begins with a letter, or the
// letter Z alone) is wiped.
bool PhoneTextWiped(const QString &text);
// The number as stored: the text, or the empty text when the rule wipes it.
QString PhoneText(const QString &text);

// The entries of the business-unit list: the three configured units and
// "Other..".
QStringList BusinessUnitEntries();
// A business unit as stored from a text: named as one of the entries (in any
// letter case, blanks around it aside) it is that entry, as choosing it
// stores it; any other text as typing it would.
QString BusinessUnitAsChosen(const QString &text);
// The same with the entries as stored (StoredBusinessUnitEntries), read
// before (many texts at once).
QString BusinessUnitAsChosen(const QString &text, const QStringList &entries);
QStringList StoredBusinessUnitEntries();
// The business unit of the list's text as stored: "Other.." in the user's
// language is stored as "Other..", any other text as it is.
QString StoredBusinessUnit(const QString &shown);

// The LDATE of a record: the date as "M/D/YY", or the empty text for no
// (an invalid) date.
QString StoredAgreementDate(const QDate &date);
// A date of agreement written in a file, as stored: month-first dates with a
// two- or four-digit year (2/11/04, 2/11/2004) and ISO dates (2004-02-11)
// give "M/D/YY"; an empty or blank text gives the empty text; a text that is
// no such date gives a null text.
QString AgreementDateOfText(const QString &text);

// The columns of a client's sales row taken from its company's: CNAME, CTBU,
// CADD, PPOS, PNAME and LDATE as they are, the contract price (CCP) as
// AMOUNT, the type of industry (CIND) as TOS. Columns the company fields lack
// are left out; the order is the sales row's.
Fields SalesFieldsOfCompany(const Fields &company);
// A sales row made from its company holds the empty text in the column that
// only Company Sales Information fills (SC).
Fields NewSalesRowOnly();
// The other way: the columns of a sales record's company taken from the
// sales record's, with the account type CLIENT (a sale makes its company a
// client). The date of agreement is not carried back: the company keeps its
// own.
Fields CompanyFieldsOfSale(const Fields &sale);
// A company row made from a sales record holds the empty text in the columns
// that only Company Information fills.
Fields NewCompanyRowOnly();
