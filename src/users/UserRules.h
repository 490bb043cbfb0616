#pragma once
// The rules that Add user and Change password share: no two users have the
// same password. Only CheckPasswordFree speaks to the user.
#include "base/db/Sql.h"

#include <QString>
#include <optional>

// Whether the password `plain` is already some user's: it is verified against
// every stored UserPass (a hash, or an older scrambled value), the caller's own
// row included. Stops at the first match. Each verification is deliberately
// slow: they run on a few threads at once while windows keep painting, and
// callers show a wait cursor around it.
SqlStatus PasswordInUse(const QString &plain, bool *inUse);

// For the screens: PasswordInUse under a wait cursor. A failure is shown
// ("The passwords cannot be checked: ...") and gives no answer.
std::optional<bool> CheckPasswordInUse(const QString &plain);
