#pragma once
// Companies taken for the same firm (base/record/SameCompany), caught when
// Company Information saves.
#include "base/db/Sql.h"
#include "base/record/SameCompany.h"

#include <QString>

// Whether a company of this name is stored (an index lookup on the name).
SqlStatus CompanyNameStored(const QString &name, bool *stored);

// A company about to be stored, as the rule reads it; ownId is the shown
// company's ID on an update (empty for a new company).
struct CompanyToStore {
    QString name;
    QString telephone;
    QString email;
    QString website;
    QString ownId;
};

// What the user chose about a company that matches a stored one.
enum class SameCompanyChoice { Save, Cancel, OpenStored };

// Asks "A company named NAME already exists. Save another one?" when a
// stored company matches by the rule (NAME is the stored company's), and
// names what matched and the stored company's ID, with Yes, No and "Open It
// Instead". Not asked when the setting Company/WarnDuplicateNames is off, nor
// for an update whose keys stay as stored (it keeps its own name, telephone
// and domain). *stored is the company that matched. A failing look-up does
// not stand in the way of the save.
SameCompanyChoice ConfirmSameCompany(const CompanyToStore &company, SameCompany *stored = nullptr);
