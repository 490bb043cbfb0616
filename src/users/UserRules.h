#pragma once
// The rules that Add user and Change password share: no two users have the
// same password. Nothing here needs a window.
#include "base/Sql.h"

#include <QString>

// Whether the password `plain` is already some user's: it is verified against
// every stored UserPass (a hash, or an older scrambled value), the caller's own
// row included. Stops at the first match. Each verification is deliberately
// slow: they run on a few threads at once while windows keep painting, and
// callers show a wait cursor around it.
SqlStatus PasswordInUse(const QString &plain, bool *inUse);
