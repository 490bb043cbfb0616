/*
 * Copies the database file to a backup target whose name appears only once the copy has been
 * checked. WriteBackupCopy folds the write-ahead log into the source, copies the bytes into a
 * temporary file while hashing them, flushes it, compares the hashes, opens the copy in SQLite and
 * at last renames it. A step that fails up to the rename returns its reason and leaves an earlier
 * backup of that name as it was.
 */
#include "maintenance/BackupCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

const QStringList &backupTables()
{
    static const QStringList names{QStringLiteral("COMPANY"), QStringLiteral("sales"), QStringLiteral("sysusers"),
                                   QStringLiteral("UserAccess"), QStringLiteral("log")};
    return names;
}

// errno keeps only the latest failure, so this has to be called right after the system call that
// failed.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes straight to the file, so that a failure keeps its reason.
bool writeAll(int fd, const char *data, qint64 size)
{
    // write may take less than it was given: of 1000 bytes it may take 600, and the loop goes on
    // with the remaining 400.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Reads a whole file into a hash; false with the reason when it cannot.
bool hashFile(const QString &path, QByteArray *digest, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) {
        *error = f.errorString();
        return false;
    }
    *digest = hash.result();
    return true;
}

// Opens the copy as a database of its own, without writing to it, and checks
// that it is sound and holds every table.
SqlStatus checkDatabase(const QString &path)
{
    const QString name = QStringLiteral("BackupCheck");
    SqlStatus result;
    {
        // The inner block ends the life of the QSqlDatabase and its queries before removeDatabase,
        // which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The path goes in as an encoded URL, so that a ? or # in a folder name is not read as URL
        // syntax. immutable tells SQLite that the file does not change, so it takes no locks and
        // looks for no log beside the copy.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!db.open()) {
            result = SqlStatus::failure(
                QStringLiteral("the copy cannot be opened as a database: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            // quick_check answers with the single row ok for a sound file, else with rows that
            // describe the damage; the first of them is the reason given when the query itself had
            // no error.
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() ||
                q.value(0).toString() != QLatin1String("ok"))
                result = SqlStatus::failure(
                    QStringLiteral("the copy is damaged: %1")
                        .arg(q.lastError().isValid() ? q.lastError().text() : q.value(0).toString()));
            for (const QString &table : backupTables()) {
                if (!result)
                    break;
                QSqlQuery count(db);
                if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !count.next())
                    result = SqlStatus::failure(QStringLiteral("the table %1 cannot be read in the copy: %2")
                                                    .arg(table, count.lastError().text()));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Another running copy of the program may still hold committed changes in the
// database's write-ahead log beside it: fold them into the file first, so the
// copy has them. A log that cannot be folded in whole stops the backup.
SqlStatus checkpointSource(const QString &source)
{
    const QFileInfo wal(source + QStringLiteral("-wal"));
    if (!wal.exists() || wal.size() == 0)
        return {};
    const QString name = QStringLiteral("BackupCheckpoint");
    SqlStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            result = SqlStatus::failure(QStringLiteral("the database cannot be opened: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            // The row holds a busy flag, the frames in the log and the frames folded in. 0, 0, 0
            // is a full success; 1, 12, 5 means that the checkpoint was blocked and 7 frames are
            // still only in the log.
            if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next())
                result = SqlStatus::failure(
                    QStringLiteral("the database's recent changes cannot be saved: %1").arg(q.lastError().text()));
            else if (q.value(0).toInt() != 0 || q.value(1).toInt() != q.value(2).toInt())
                result = SqlStatus::failure(QStringLiteral("another running copy of the program is using the "
                                                           "database; close it and try again."));
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// The new name is an entry in the folder, so the folder is flushed too for it to outlast a power
// cut. A failure here is not reported, as the copy is in place by then.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString BackupFileName(const QDateTime &moment)
{
    // The fixed locale keeps the name the same whatever the user's language. AP makes hh a 12-hour
    // value: 5 March 2024, 14:07:09 gives 030524020709PM.mdb.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(moment.date(), QStringLiteral("MMddyy")) +
           english.toString(moment.time(), QStringLiteral("hhmmssAP")) + QStringLiteral(".mdb");
}

SqlStatus WriteBackupCopy(const QString &source, const QString &target)
{
    const QString where = QDir::toNativeSeparators(target);
    auto fail = [&where](const QString &reason) {
        return SqlStatus::failure(QStringLiteral("The backup %1 could not be written: %2").arg(where, reason));
    };

    if (SqlStatus s = checkpointSource(source); !s)
        return fail(s.error);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the database cannot be read: %1").arg(in.errorString()));

    const QString folder = QFileInfo(target).absolutePath();
    // The temporary file lies in the target's folder because a rename works only within one file
    // system, where it replaces the target in one step.
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".backup-XXXXXX.part")));
    // A return before the rename thereby deletes the unfinished copy.
    out.setAutoRemove(true);
    if (!out.open())
        return fail(out.errorString());
    // The copy is readable by whom the database is.
    out.setPermissions(in.permissions());

    QCryptographicHash sourceHash(QCryptographicHash::Sha256);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return fail(QStringLiteral("the database cannot be read: %1").arg(in.errorString()));
        if (n == 0)
            break;
        // Hashed as read, so the later comparison is with the bytes that were handed to the copy,
        // not with a second reading of the database.
        sourceHash.addData(QByteArrayView(buffer.constData(), n));
        if (!writeAll(out.handle(), buffer.constData(), n))
            return fail(systemError());
    }
    // The data has to reach the disk before the rename, or a power cut could leave the target name
    // on a file without its contents.
    if (::fsync(out.handle()) != 0)
        return fail(systemError());
    out.close();

    // The copy on the disk must be the database byte for byte, and open as one.
    QByteArray copied;
    QString error;
    if (!hashFile(out.fileName(), &copied, &error))
        return fail(QStringLiteral("the copy cannot be read back: %1").arg(error));
    if (copied != sourceHash.result())
        return fail(QStringLiteral("the copy differs from the database."));
    if (SqlStatus s = checkDatabase(out.fileName()); !s)
        return fail(s.error);

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(out.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec)
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    out.setAutoRemove(false);
    syncFolder(folder);
    return {};
}
