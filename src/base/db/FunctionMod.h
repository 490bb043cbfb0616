#pragma once
// The shared routines: the database connection, the key and ID generators,
// the key filter and the password routines. Nothing here needs a window.
#include "base/db/Sql.h"

#include <QBitArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Opens the shared connection from the settings. A database that is missing,
// is not a database, cannot be written or opened, or lacks one of its five
// tables or one of their columns gives a failure that names the file and the
// reason, and the file is left as it was.
SqlStatus OpenDatabase();
// The same, with the database opened and checked as above, its tuning set,
// but what the program adds to an older database (the tables, indexes, kept
// counts and keys added since, the notices of changes) and the following of
// other copies' changes left for CompleteDatabaseOpening: a start shows its
// login window before them.
SqlStatus OpenCheckedDatabase();
// Opens and checks the database as OpenCheckedDatabase does, with the slow
// part (the driver's libraries loaded, the connection made, the schema
// checked) on a thread of its own, so that a start paints its login window
// meanwhile. The connection is handed to the calling thread, whose event
// loop then runs the steps given to AfterDatabaseOpening; until then nothing
// may use the database (WaitForDatabaseOpening). Held, the thread waits
// to open until ReleaseDatabaseOpening (or a wait for it): a start lets its
// login window paint first, undisturbed by the driver's loading.
void BeginDatabaseOpening(bool held = false);
void ReleaseDatabaseOpening();
// Whether an opening so begun has not yet reached the calling thread.
bool DatabaseOpeningUnderWay();
// Runs a step with the result of the opening begun, on the calling thread
// once the connection is that thread's (in the order given; not when the
// context is gone by then); at once, with the last result, when no opening
// is under way.
class QObject;
void AfterDatabaseOpening(QObject *context, std::function<void(const SqlStatus &)> step);
// Waits for the opening begun, running the event loop (its steps run
// first), and returns its result; at once, with the last result, when none
// is under way. A failure too when the program ends meanwhile.
SqlStatus WaitForDatabaseOpening();
// A step that the opening's thread runs before it opens (tests hold it
// there); an empty function removes it.
void SetDatabaseOpeningHook(std::function<void()> hook);
// Adds what OpenCheckedDatabase left, once; nothing when the database was
// opened whole, or the steps ran already.
void CompleteDatabaseOpening();
// Closes the shared connection (the backup copies the closed file).
void CloseDatabase();

// The database file of an SQLite deployment (empty for a server database).
QString DatabaseFilePath();
bool DatabaseExists();

// Whether the shared connection is closed while a backup is made: a database
// file is copied closed; a server connection stays open, and with it the
// session's sign-in lock.
bool BackupClosesDatabase();
// Writes a backup of the database to `target` (WriteBackupCopy), or says
// why it cannot: a server database is backed up with the server's own tools.
SqlStatus BackupDatabase(const QString &target);

// Creates a new database with its five tables, the levels ADMINISTRATOR and
// ENCODER and the user ADMINISTRATOR, signed out, with the given password.
// Writes a fresh ScrambleKey into vantora.ini when none is set. Refuses when
// the database exists already, touching nothing.
SqlStatus CreateDatabase(const QString &adminPassword);

// A nine-digit key that no row of table log has yet.
SqlStatus GenerateLogKey(QString *key);
// A company ID ("0", year minus 2000, "-", seven digits) that no row of
// COMPANY has yet.
SqlStatus GenerateCompanyID(QString *id);
// A company ID drawn by that rule, not yet tested against the database.
QString DrawCompanyID();
// Company IDs by the same rule for many rows stored together (an import):
// none held by a row of COMPANY, none given twice. The candidates are tested
// a few hundred to a look-up; what was given is kept as one bit a number.
class CompanyIdSource
{
public:
    SqlStatus take(int count, QStringList *ids);

private:
    QHash<QString, QBitArray> m_given; // by the part before "-"
    bool given(const QString &id, bool mark);
};
// Replaces the source of uniform numbers in [0, 1) that the generators draw
// from (tests); an empty function restores the system's generator.
void SetRandomSource(std::function<double()> source);

// Upper-cases a typed lower-case letter a to z in place; returns the code.
ushort UpperCaseKey(ushort &keyCode);

// The reversible scramble of a text with ScrambleKey: character i (from 1) is
// combined by XOR with key character (i mod 12) + 1.
QString ScramblePassword(const QString &text);
QString ScramblePassword(const QString &text, const QString &key);

// The configured ScrambleKey.
QString ScrambleKey();
// A fresh random key of 12 letters and digits.
QString NewScrambleKey();

// A salted slow hash of a password, as stored in sysusers.UserPass. The empty
// text when the hash cannot be made (no memory for it): callers then store
// nothing, as the empty UserPass would stand for the empty password.
QString HashPassword(const QString &plain);
// Replaces the hash routine (tests make it fail); an empty function restores
// the real one.
void SetPasswordHasher(std::function<QString(const QString &)> hasher);
// Whether a typed password matches a stored UserPass: a hash is verified, any
// other value is an older scrambled password (empty: the empty password).
// *legacy tells that the stored value should be replaced by a hash.
bool VerifyPassword(const QString &stored, const QString &typed, bool *legacy = nullptr);
