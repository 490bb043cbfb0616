/*
 * Opens, creates, backs up and closes the shared database connection, and draws the random keys
 * and password hashes its records need. An opening has two halves: openAndCheck tests the database
 * and opens the connection on whichever thread runs it, then CompleteDatabaseOpening adds what an
 * older database lacks and starts the change watch. OpenCheckedDatabase runs the first half in
 * place, while BeginDatabaseOpening runs it on a worker that hands the connection and the result
 * back through the event loop. g_openingPending joins the halves, so that the second runs once and
 * only after a first that succeeded. Searches and list samples are stopped before the connection
 * is replaced or closed.
 */
#include "base/db/FunctionMod.h"

#include "base/record/SameCompany.h"

#include "base/db/AddedTables.h"
#include "base/time/Clock.h"
#include "base/db/Backend.h"
#include "base/db/DataChanges.h"
#include "base/app/PrivateFiles.h"
#include "base/db/RowCounts.h"
#include "base/db/SchemaCheck.h"
#include "base/db/StatementCache.h"
#include "base/app/Settings.h"
#include "base/search/SearchIndex.h"
#include "base/search/SearchThread.h"
#include "base/models/ListSample.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <optional>
#include <thread>
#include <utility>

#include <sodium.h>

namespace {

// Empty means Qt's global generator; SetRandomSource puts another source here.
std::function<double()> g_random;
std::function<QString(const QString &)> g_hasher;

// The keys below count on a number from 0 to 1: a replaced source that went above 1 would give
// keys with too many digits, one below 0 a minus sign.
double drawUniform()
{
    if (g_random)
        return g_random();
    return QRandomGenerator::global()->generateDouble();
}

bool ensureSodium()
{
    // sodium_init gives 0 the first time, 1 when the library was ready already and -1 on failure,
    // so both good answers count. The static makes the call happen once, even with several
    // threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Lets the shared connection go, so that it can be made afresh: on the
// thread that owns it (its kept statements are that thread's).
void dropConnection()
{
    // The kept statements go before the connection they were prepared on is removed.
    StatementCache::forget(DbConnectionName);
    if (QSqlDatabase::contains(DbConnectionName))
        QSqlDatabase::removeDatabase(DbConnectionName);
}

// The shared connection made from the settings, not yet open (any thread).
QSqlDatabase newConnection()
{
    // A driver that is not installed does not fail here: it gives an invalid connection, which
    // openAndCheck tells by isValid().
    QSqlDatabase db = QSqlDatabase::addDatabase(Setting(SettingKey::DatabaseDriver).toString(), DbConnectionName);
    ConfiguredBackend().configure(db);
    return db;
}

QSqlDatabase configuredConnection()
{
    dropConnection();
    return newConnection();
}

QString databaseLabel()
{
    return ConfiguredBackend().databaseLabel();
}

} // namespace

QString DatabaseFilePath()
{
    return ConfiguredBackend().databaseFile();
}

bool DatabaseExists()
{
    const QString file = DatabaseFilePath();
    // An empty path means a server, where there is no file to look for. It counts as existing, and
    // CreateDatabase looks at the server's tables instead.
    if (file.isEmpty())
        return true;
    // A folder of the database's name is there too: it is refused as a
    // folder, never taken for a database yet to be made.
    return QFileInfo::exists(file);
}

namespace {
// A folder where the database file should be.
std::optional<SqlStatus> databaseIsFolder()
{
    // Nothing is returned when all is well or the database is a server; a value is always the
    // failure, ready to be handed on by the caller.
    const QString file = DatabaseFilePath();
    if (file.isEmpty() || !QFileInfo(file).isDir())
        return std::nullopt;
    return SqlStatus::failure(
        QCoreApplication::translate("FunctionMod", "The database %1 is a folder, not a database file.").arg(databaseLabel()));
}
} // namespace

bool BackupClosesDatabase()
{
    return ConfiguredBackend().closesForBackup();
}

SqlStatus BackupDatabase(const QString &target)
{
    return ConfiguredBackend().writeBackup(target);
}

namespace {
// The steps of the opening still to run (OpenCheckedDatabase).
bool g_openingPending = false;

// Before the shared connection is opened again: nothing reads through the
// old one any more (on the thread that owns it).
void prepareOpening()
{
    // Steps left over from an earlier opening must not run on a connection that has not been
    // checked yet.
    g_openingPending = false;
    StopSearches();
    StopListSamples();
    dropConnection();
}

// The checks and the opening of OpenCheckedDatabase, on whichever thread:
// nothing here belongs to a thread but the connection it makes.
SqlStatus openAndCheck()
{
    // This comes before open(), because SQLite makes an empty file of a path that is not there
    // instead of failing.
    if (!DatabaseExists())
        return SqlStatus::failure(QCoreApplication::translate("FunctionMod", "The database %1 does not exist.").arg(databaseLabel()));
    if (std::optional<SqlStatus> folder = databaseIsFolder())
        return *folder;
    if (const QString file = DatabaseFilePath(); !file.isEmpty())
        if (SqlStatus s = CheckDatabaseFile(file, databaseLabel()); !s)
            return s;
    // newConnection and not configuredConnection: this may be the worker thread, and the old
    // connection may only be dropped on the thread that owns it, which prepareOpening has done.
    QSqlDatabase db = newConnection();
    if (!db.isValid())
        return SqlStatus::failure(QCoreApplication::translate("FunctionMod", "The database driver %1 is not available.")
                                      .arg(Setting(SettingKey::DatabaseDriver).toString()));
    if (!db.open())
        return SqlStatus::failure(
            QCoreApplication::translate("FunctionMod", "The database %1 cannot be opened: %2").arg(databaseLabel(), db.lastError().text()));
    // A refused database is closed but its connection keeps its name; the next opening's
    // dropConnection removes it.
    if (SqlStatus s = CheckSchema(db, databaseLabel()); !s) {
        db.close();
        return s;
    }
    BackendOf(db).tune(db);
    return {};
}

// An opening on a thread of its own (BeginDatabaseOpening). Its steps and
// the callers that wait belong to the thread that began it.
struct BackgroundOpening {
    std::thread worker;
    // Set and cleared on the thread that began the opening, so it needs no lock. It stays true
    // until the result is taken, not merely until the worker has finished.
    bool underWay = false;
    // The pointer turns null when its object is destroyed, and the step is then skipped.
    QList<std::pair<QPointer<QObject>, std::function<void(const SqlStatus &)>>> steps;
    // The loops live on the stack of WaitForDatabaseOpening, and each waiter takes its own out
    // again.
    QList<QEventLoop *> waiting;
    SqlStatus status;
    // Held: the thread waits for ReleaseDatabaseOpening before it opens.
    QSemaphore hold;
    // Whether a release is still owed to the semaphore.
    bool held = false;
};
BackgroundOpening g_background;
// Runs on the worker just before the checks. It is read there without a lock, so it has to be set
// before the opening begins.
std::function<void()> g_openingHook;

// The opening's result reached the thread that began it: the connection
// is that thread's now, and the steps run.
void takeBackgroundOpening(const SqlStatus &status)
{
    // Posting this call was the worker's last act, so the join is short. It cannot be left out:
    // giving a new thread to a std::thread that was not joined ends the program.
    g_background.worker.join();
    g_background.underWay = false;
    g_background.status = status;
    g_openingPending = bool(status);
    // The list is emptied before any step runs, so a step may add others or begin another opening
    // without changing the list being walked. The status is already set, so a step that asks for
    // it gets the new one.
    const auto steps = std::exchange(g_background.steps, {});
    for (const auto &[context, step] : steps)
        if (context)
            step(status);
    for (QEventLoop *loop : std::as_const(g_background.waiting))
        loop->quit();
}
} // namespace

SqlStatus OpenDatabase()
{
    const SqlStatus s = OpenCheckedDatabase();
    if (s)
        CompleteDatabaseOpening();
    return s;
}

SqlStatus OpenCheckedDatabase()
{
    // An opening in the background is let finish first, so that two never make the connection of
    // the same name at once.
    WaitForDatabaseOpening();
    prepareOpening();
    const SqlStatus s = openAndCheck();
    g_openingPending = bool(s);
    return s;
}

// The caller must be on the application object's thread, since the result is queued to that object
// and the steps and the connection belong to the caller. With held, the worker stops before its
// first check until ReleaseDatabaseOpening or a wait lets it go.
void BeginDatabaseOpening(bool held)
{
    WaitForDatabaseOpening();
    prepareOpening();
    g_background.underWay = true;
    g_background.status = {};
    g_background.held = held;
    QThread *owner = QThread::currentThread();
    QObject *receiver = QCoreApplication::instance();
    g_background.worker = std::thread([owner, receiver, held] {
        if (held)
            g_background.hold.acquire();
        if (g_openingHook)
            g_openingHook();
        const SqlStatus s = openAndCheck();
        // The connection goes to the thread that began the opening, which
        // alone uses it from now on. Every handle of it here is gone.
        if (QSqlDatabase::contains(DbConnectionName))
            if (QSqlDriver *driver = QSqlDatabase::database(DbConnectionName, false).driver();
                driver && driver->thread() == QThread::currentThread())
                driver->moveToThread(owner);
        // Posted only after the driver was moved, so the owner never gets a connection that still
        // belongs to this thread. Being queued, it waits until the owner's event loop runs.
        QMetaObject::invokeMethod(receiver, [s] { takeBackgroundOpening(s); }, Qt::QueuedConnection);
    });
}

void ReleaseDatabaseOpening()
{
    // A second call does nothing. A release too many would stay in the semaphore and let a later
    // held opening run straight through.
    if (std::exchange(g_background.held, false))
        g_background.hold.release();
}

bool DatabaseOpeningUnderWay()
{
    return g_background.underWay;
}

void AfterDatabaseOpening(QObject *context, std::function<void(const SqlStatus &)> step)
{
    // With nothing under way the step runs at once, inside this call, with the result of the last
    // background opening; the context is not looked at.
    if (!g_background.underWay) {
        step(g_background.status);
        return;
    }
    g_background.steps.append({QPointer<QObject>(context), std::move(step)});
}

SqlStatus WaitForDatabaseOpening()
{
    if (g_background.underWay) {
        // A held worker would otherwise never start, and the loop below would wait for it without
        // end.
        ReleaseDatabaseOpening();
        // The result is posted to this thread's event loop; the program's
        // end leaves the wait too.
        QEventLoop loop;
        g_background.waiting.append(&loop);
        loop.exec();
        g_background.waiting.removeOne(&loop);
        // takeBackgroundOpening clears the flag before it quits the loops, so a flag still set
        // means that something else ended this loop.
        if (g_background.underWay)
            return SqlStatus::failure(QCoreApplication::translate("FunctionMod", "The program is ending."));
    }
    return g_background.status;
}

void SetDatabaseOpeningHook(std::function<void()> hook)
{
    g_openingHook = std::move(hook);
}

void CompleteDatabaseOpening()
{
    if (!g_openingPending)
        return;
    // Cleared before the work, so that a second call finds nothing to do.
    g_openingPending = false;
    QSqlDatabase db = QSqlDatabase::database(DbConnectionName, false);
    if (!db.isOpen())
        return;
    // A database made before the tables added since gets them; without them
    // (a read-only database), the windows that use them say so.
    AddMissingTables(db);
    // So does one made before the search indexes (those of the contacts
    // among them). A database that cannot take them (read-only) is still
    // opened.
    AddSearchIndexes(db, SearchIndexProgress());
    // And the kept row counts; without them, lists count their rows.
    SetRowCountsKept(AddRowCounts(db).ok);
    // The keys of "the same company", kept by triggers, filled once.
    AddCompanyKeys(db);
    // The open lists follow what other copies change.
    BackendOf(db).addChangeNotices(db);
    // The watch finds the shared connection by its name and starts only when it is open, so it
    // comes after the opening.
    DataChanges::instance()->start();
}

void CloseDatabase()
{
    // Otherwise the worker could still be opening the connection that is closed here.
    WaitForDatabaseOpening();
    g_openingPending = false;
    DataChanges::instance()->stop();
    StopSearches();
    StopListSamples();
    SetRowCountsKept(false);
    StatementCache::forget(DbConnectionName);
    {
        // The false keeps the lookup from opening a connection that is closed. The connection
        // stays registered under its name until the next opening drops it.
        QSqlDatabase db = QSqlDatabase::database(DbConnectionName, false);
        if (db.isValid())
            db.close();
    }
}

// Makes the tables, indexes, user levels and the ADMINISTRATOR account in one transaction, so that
// a failure in the middle leaves no half-made database: a server's tables go with the rollback, a
// file is deleted.
SqlStatus CreateDatabase(const QString &adminPassword)
{
    StopSearches();
    StopListSamples();
    if (std::optional<SqlStatus> folder = databaseIsFolder())
        return *folder;
    // A server always passes here, as DatabaseExists is true for it; its tables are looked at once
    // it is connected.
    if (DatabaseExists() && !DatabaseFilePath().isEmpty())
        return SqlStatus::failure(
            QCoreApplication::translate("FunctionMod", "The database %1 exists already; nothing was changed.").arg(databaseLabel()));
    // A password that cannot be hashed creates no database: an empty UserPass
    // would open the account with no password at all.
    const QString hash = HashPassword(adminPassword);
    if (hash.isEmpty())
        return SqlStatus::failure(QCoreApplication::translate("FunctionMod", "The database %1 cannot be created: the password of ADMINISTRATOR "
                                                 "could not be encrypted (not enough memory); nothing was changed.")
                                      .arg(databaseLabel()));
    if (!DatabaseFilePath().isEmpty()) {
        QDir().mkpath(QFileInfo(DatabaseFilePath()).absolutePath());
        // The engine gives its journal and log the mode of the file.
        if (QString error; !CreatePrivateFile(DatabaseFilePath(), &error))
            return SqlStatus::failure(
                QCoreApplication::translate("FunctionMod", "The database %1 cannot be created: %2").arg(databaseLabel(), error));
    }

    QSqlDatabase db = configuredConnection();
    if (!db.open()) {
        // The empty file was made just above; left behind, it would make the next try say that the
        // database exists already.
        if (!DatabaseFilePath().isEmpty())
            QFile::remove(DatabaseFilePath());
        return SqlStatus::failure(
            QCoreApplication::translate("FunctionMod", "The database %1 cannot be created: %2").arg(databaseLabel(), db.lastError().text()));
    }

    const QStringList statements = SchemaStatements();
    if (statements.isEmpty())
        return SqlStatus::failure(QCoreApplication::translate("FunctionMod", "The schema of a new database is missing from the program."));

    // Names are compared without case because the server folds them to lower case: COMPANY is
    // there as company. Tables of other names do not stand in the way.
    if (DatabaseFilePath().isEmpty()) {
        // A server database exists already when it holds any of the tables.
        for (const QString &t : db.tables())
            if (RequiredTableNames().contains(t, Qt::CaseInsensitive)) {
                db.close();
                return SqlStatus::failure(
                    QCoreApplication::translate("FunctionMod", "The database %1 exists already; nothing was changed.").arg(databaseLabel()));
            }
    }

    auto fail = [&](const QString &reason) {
        StatementCache::forget(DbConnectionName);
        db.rollback();
        db.close();
        QSqlDatabase::removeDatabase(DbConnectionName);
        if (!DatabaseFilePath().isEmpty())
            QFile::remove(DatabaseFilePath());
        return SqlStatus::failure(QCoreApplication::translate("FunctionMod", "The database %1 cannot be created: %2").arg(databaseLabel(), reason));
    };

    // This stays ahead of the transaction: SQLite, for one, cannot change to write-ahead logging
    // inside one.
    BackendOf(db).prepareNew(db);
    if (!db.transaction())
        return fail(db.lastError().text());
    for (const QString &stmt : statements) {
        QSqlQuery q(db);
        if (!q.exec(BackendOf(db).schemaStatement(stmt)))
            return fail(q.lastError().text());
    }
    if (QString error; !BackendOf(db).addLineKey(db, &error))
        return fail(error);
    if (SqlStatus s = AddSearchIndexes(db, {}, true); !s)
        return fail(s.error);
    // Missing counts do not stop the creation, since lists can count their rows themselves. The
    // result is only put to use after the commit.
    const bool counted = AddRowCounts(db, true).ok;
    if (SqlStatus s = AddCompanyKeys(db, true); !s)
        return fail(s.error);
    // A key that is there is kept, because VerifyPassword needs it to read passwords scrambled
    // with it.
    if (ScrambleKey().isEmpty())
        SetSetting(SettingKey::ScrambleKey, NewScrambleKey());
    for (const char *level : {"ADMINISTRATOR", "ENCODER"})
        if (SqlStatus s =
                AddRow(QStringLiteral("UserAccess"), {{QStringLiteral("UserLevel"), QString::fromLatin1(level)}});
            !s)
            return fail(s.error);
    if (SqlStatus s =
            AddRow(QStringLiteral("sysusers"), {{QStringLiteral("UserName"), QStringLiteral("ADMINISTRATOR")},
                                                {QStringLiteral("UserPass"), hash},
                                                {QStringLiteral("UserLevel"), QStringLiteral("ADMINISTRATOR")},
                                                {QStringLiteral("State"), 0}});
        !s)
        return fail(s.error);
    if (!db.commit())
        return fail(db.lastError().text());
    SetRowCountsKept(counted);
    BackendOf(db).addChangeNotices(db);
    DataChanges::instance()->start();
    return {};
}

// Draws until the log has no such key. The key is free only at the moment of the look and nothing
// reserves it, so the row should be added soon. On a failed read *key is left as it was.
SqlStatus GenerateLogKey(QString *key)
{
    for (;;) {
        // The fraction is cut off and zeros fill up to nine digits: a draw of 0.5 gives 499999999,
        // and 0.00000005 gives 49, written 000000049.
        const auto n = static_cast<qint64>(drawUniform() * 999999999.0);
        const QString candidate = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
        bool taken = false;
        QSqlRecord row;
        if (SqlStatus s =
                ReadFirstRow(QStringLiteral("SELECT %1 FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))),
                             {candidate}, &row, &taken);
            !s)
            return s;
        if (!taken) {
            *key = candidate;
            return {};
        }
        // Keeps the windows alive between tries. Other handlers can run here, so a caller must
        // bear being interrupted by them.
        QCoreApplication::processEvents();
    }
}

// The part before the dash is a 0 and the years since 2000, the rest seven digits: in 2004 a draw
// of 0.5 gives 04-4999999, in 2015 it gives 015-4999999. Whether the ID is in use is for the
// caller to check.
QString DrawCompanyID()
{
    const QString prefix = QStringLiteral("0") + QString::number(Today().year() - 2000);
    const auto n = static_cast<qint64>(drawUniform() * 9999999.0);
    return prefix + QStringLiteral("-%1").arg(n, 7, 10, QLatin1Char('0'));
}

// Asks the database once for each draw; for many IDs CompanyIdSource::take asks for 250 at a time.
SqlStatus GenerateCompanyID(QString *id)
{
    for (;;) {
        const QString candidate = DrawCompanyID();
        bool taken = false;
        QSqlRecord row;
        if (SqlStatus s =
                ReadFirstRow(QStringLiteral("SELECT ID FROM COMPANY WHERE ID = ?"), {candidate}, &row, &taken);
            !s)
            return s;
        if (!taken) {
            *id = candidate;
            return {};
        }
        QCoreApplication::processEvents();
    }
}

// Tells whether this source handed the ID out before, and with mark notes it as handed out; the
// answer is the state before marking. For 04-0000012 the prefix 04 picks the bits and 12 the bit.
bool CompanyIdSource::given(const QString &id, bool mark)
{
    const qsizetype dash = id.indexOf(QLatin1Char('-'));
    QBitArray &bits = m_given[id.left(dash)];
    // One bit for each number from 0000000 to 9999999, about 1.2 MB for a prefix, taken when the
    // prefix is first seen.
    if (bits.isEmpty())
        bits.resize(10000000);
    const int n = QStringView(id).mid(dash + 1).toInt();
    const bool was = bits.testBit(n);
    if (mark)
        bits.setBit(n);
    return was;
}

// Appends count unused IDs to *ids. IDs it has handed out are remembered, as their rows may not be
// in the table yet. When a later round fails, those of the earlier rounds stay in the list.
SqlStatus CompanyIdSource::take(int count, QStringList *ids)
{
    constexpr int kChunk = 250;
    QSqlQuery look(DbConnection());
    QStringList marks;
    for (int i = 0; i < kChunk; ++i)
        marks << QStringLiteral("?");
    // Prepared once and run again each round, so every round must bind exactly kChunk values, even
    // when only a few IDs are still wanted.
    if (!look.prepare(QStringLiteral("SELECT ID FROM COMPANY WHERE ID IN (%1)").arg(marks.join(QLatin1Char(',')))))
        return SqlStatus::failure(look.lastError().text());
    while (count > 0) {
        QStringList candidates;
        // Keeps one round free of doubles: a candidate is marked as given only when it is handed
        // out, so given() does not know it yet.
        QSet<QString> drawn;
        while (candidates.size() < kChunk) {
            const QString c = DrawCompanyID();
            if (!given(c, false) && !drawn.contains(c)) {
                drawn.insert(c);
                candidates << c;
            }
        }
        for (const QString &c : candidates)
            look.addBindValue(c);
        if (!look.exec())
            return SqlStatus::failure(look.lastError().text());
        QSet<QString> taken;
        while (look.next())
            taken.insert(look.value(0).toString());
        // Ends the read, so that the statement can be bound and run again.
        look.finish();
        for (const QString &c : candidates) {
            if (count == 0)
                break;
            if (taken.contains(c))
                continue;
            // Candidates left over once count is reached are never marked, so a later call may
            // draw them again.
            given(c, true);
            *ids << c;
            --count;
        }
        if (!taken.isEmpty())
            QCoreApplication::processEvents();
    }
    return {};
}

void SetRandomSource(std::function<double()> source)
{
    g_random = std::move(source);
}

ushort UpperCaseKey(ushort &keyCode)
{
    // Only a to z (97 to 122) change, 32 below being the capital: 98 (b) becomes 66 (B). The
    // caller's variable is changed as well as returned.
    if (keyCode >= 97 && keyCode <= 122)
        keyCode = static_cast<ushort>(keyCode - 32);
    return keyCode;
}

// Each character is combined with one of the key by exclusive or, so the same call with the same
// key also turns the result back. An empty key leaves the text as it is.
QString ScramblePassword(const QString &text, const QString &key)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const ushort c = text.at(i - 1).unicode();
        // The position counts from 1 and starts again every 12: with a 12-character key, the first
        // character takes key[1], the twelfth key[0] and the thirteenth key[1]. A shorter key
        // wraps once more: with five characters, the seventh takes key[2]. Any change here makes
        // passwords already stored unreadable.
        const ushort k = key.isEmpty() ? 0 : static_cast<ushort>(key.at((i % 12) % key.size()).unicode() & 0xFF);
        out.append(QChar(static_cast<ushort>(c ^ k)));
    }
    return out;
}

QString ScramblePassword(const QString &text)
{
    return ScramblePassword(text, ScrambleKey());
}

QString ScrambleKey()
{
    return Setting(SettingKey::ScrambleKey).toString();
}

QString NewScrambleKey()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString key;
    // Twelve characters match the step of 12 in ScramblePassword, so each of them is used. The
    // system's generator draws them, whatever SetRandomSource has set.
    for (int i = 0; i < 12; ++i)
        key.append(alphabet.at(QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))));
    return key;
}

void SetPasswordHasher(std::function<QString(const QString &)> hasher)
{
    g_hasher = std::move(hasher);
}

// An empty result means that the password could not be hashed, and must not be stored.
QString HashPassword(const QString &plain)
{
    if (g_hasher)
        return g_hasher(plain);
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    // Room for the whole text form with its closing zero. The salt and the cost settings are part
    // of it, so nothing else has to be stored to verify a password.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

// The beginning of the stored value decides: $argon2 is a hash, anything else is scrambled text.
// *legacy becomes true only when scrambled text matched, which tells the caller that this account
// has no hash yet; it may be null.
bool VerifyPassword(const QString &stored, const QString &typed, bool *legacy)
{
    const bool hashed = stored.startsWith(QLatin1String("$argon2"));
    if (legacy)
        *legacy = false;
    if (hashed) {
        ensureSodium();
        const QByteArray utf8 = typed.toUtf8();
        const QByteArray hash = stored.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size())) == 0;
    }
    // Scrambling the stored text again gives back the plain password, which is compared exactly,
    // case included.
    const bool ok = ScramblePassword(stored) == typed;
    if (legacy)
        *legacy = ok;
    return ok;
}
