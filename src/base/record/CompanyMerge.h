#pragma once
// The merge of companies taken for the same firm: two to four companies
// become one. The oldest keeps its ID and, field by field, the values the
// user chose; the sales records, contacts, activities and history lines of
// the others move to it, and the others go to the trash, so that a restore
// gives each of them back. Nothing here needs a window.
#include "base/db/Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

// The most companies one merge takes.
constexpr int MaxMergedCompanies = 4;

// A field of a company that a merge chooses: its column and its caption on
// Company Information (without the colon), to be translated in the context
// "CompanyMerge".
struct MergeField {
    QString column;
    const char *caption;
};
// The fields in the order of Company Information.
const QList<MergeField> &MergeFields();

struct MergeCompany {
    QString id;
    // One value a field of MergeFields(), as stored.
    QStringList values;
    // One time a field: of the field's newest history line, or of the row's
    // being stored whole if that is newer; empty when the history has none.
    QStringList changed;
    // The time of the company's oldest history line, or empty.
    QString firstSeen;
};

// Reads the companies with those IDs, oldest first (OlderCompany). A
// company no longer stored fails with a message that names its ID.
SqlStatus ReadMergeCompanies(const QStringList &ids, QList<MergeCompany> *companies);

// Whether a is the older company: the earlier year of its ID ("0", the year
// minus 2000, "-", seven digits), then the earlier first history line (a
// company that has none was stored before the history was kept, so it is
// older), then the lower ID.
bool OlderCompany(const MergeCompany &a, const MergeCompany &b);

// For each field, the index of the company whose value is kept unless the
// user chooses another: the newest non-empty value, newest by its history
// time; among values without one, the newest company's (the companies in
// the order OlderCompany gives). A field empty everywhere keeps the first.
QList<int> NewestValues(const QList<MergeCompany> &companies);

// Merges the companies (as ReadMergeCompanies gives them) in one
// transaction: the first is kept with `values` (one a field), a history
// line (source "MERGE") for each field that changes; the sales records of
// them all take its ID and name; the contacts, activities and history lines
// of the others move to it; each other company row goes to the trash. The
// marks "not duplicates" that name a merged-away company are kept and
// copied with the kept company in its place. Any failure leaves every row
// as it was.
SqlStatus MergeCompanies(const QList<MergeCompany> &companies, const QStringList &values);
