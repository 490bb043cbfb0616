#pragma once
// The backup copy of the database file. Nothing here needs a window.
#include "base/db/SqlStatus.h"

#include <QDateTime>
#include <QString>

// The backup file's name at a moment: "MMddyy", the 12-hour time "hhmmss" and
// AM or PM, then ".mdb" (00:05:09 on 3 March 2004: 030304120509AM.mdb).
QString BackupFileName(const QDateTime &moment);

// Copies the database file `source` to `target` from one snapshot of it, so
// that a change another running copy makes meanwhile is in the copy whole or
// not at all. The copy is written under a temporary name in the target's
// folder, flushed to the disk and checked to be a whole, readable database
// with every table before it takes the target's name, replacing a file of that
// name; a target that is a device is written into, a symbolic link written
// through (base/FileSave.h). It is private as the database is. On failure
// nothing is left under the target's name that was not there before, and the
// reason, the system's own, is returned.
SqlStatus WriteBackupCopy(const QString &source, const QString &target);
