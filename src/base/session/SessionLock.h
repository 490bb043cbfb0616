#pragma once
// The sign-in lock of a user bound by the single-session rule. A session holds
// its user's lock from login to its close, and the lock dies with the session
// also when the program does not close it (a crash, a kill, a power loss), so
// that the user's next login is refused only while a live session holds it.
//
// On a server database the lock is a session-level advisory lock on the
// shared connection: the server frees it when that connection goes.
//
// On a database file it is a lock file per user beside the database, holding
// the host and process of its holder. A holder on this machine whose process
// is gone is dead; so is any holder whose file has not been refreshed for two
// minutes (a copy on another machine that shares the folder). A live session
// refreshes its file every 30 seconds.
#include "base/db/Sql.h"

#include <QString>

inline constexpr int SessionHeartbeatMs = 30 * 1000;
inline constexpr int SessionStaleMs = 2 * 60 * 1000;

// Takes the lock of `user` for this session, freeing any lock it held before.
// *taken is false when a live session holds it; a failure names the reason
// that the lock could not be tried.
SqlStatus TakeSessionLock(const QString &user, bool *taken);

// Frees the lock this session holds, if any.
void ReleaseSessionLock();

// The user whose lock this session holds, or the empty text.
QString SessionLockUser();

// The lock file of a user on a database file (empty for a server database).
QString SessionLockFile(const QString &user);

// Refreshes the lock file of this session now; the heartbeat does it every
// SessionHeartbeatMs.
void RefreshSessionLock();
// Whether the heartbeat is running, and its interval.
bool SessionHeartbeatActive();
int SessionHeartbeatInterval();
