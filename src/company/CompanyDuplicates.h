#pragma once
// Duplicate company names, caught when Company Information saves.
#include "base/db/Sql.h"

#include <QString>

// Whether a company of this name is stored (an index lookup on the name).
SqlStatus CompanyNameStored(const QString &name, bool *stored);

// Asks "A company named NAME already exists. Save another one?" when the
// name is stored and the setting Company/WarnDuplicateNames is on. ownId is
// the shown company's ID on an update (empty for a new company): an update
// that keeps the company's own name is not asked. Returns whether to go on
// with the save.
bool ConfirmCompanyName(const QString &name, const QString &ownId);
