#pragma once
// The rules that the user screens share: a user looked up by name, and no two
// users with the same password. Only LookUpUser and CheckPasswordInUse speak
// to the user.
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

// A user's stored row.
struct StoredUser {
    QString name;     // UserName
    QString password; // UserPass: a hash, or an older scrambled value
    QString level;    // UserLevel
};
// Reads the user whose UserName is name (exactly): *user holds the row, or
// nothing when no user has that name.
SqlStatus FindUser(const QString &name, std::optional<StoredUser> *user);
// For the screens: FindUser, with a failure shown (failure's %1 is the
// reason; "The user cannot be looked up: %1" unless given). Returns whether
// the look-up was made.
bool LookUpUser(const QString &name, std::optional<StoredUser> *user,
                const QString &failure = QStringLiteral("The user cannot be looked up: %1"));
