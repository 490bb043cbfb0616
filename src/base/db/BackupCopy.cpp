#include "base/db/BackupCopy.h"

#include "base/app/FileSave.h"
#include "base/app/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <QCoreApplication>

namespace {

const QStringList &backupTables()
{
    static const QStringList names{QStringLiteral("COMPANY"), QStringLiteral("sales"), QStringLiteral("sysusers"),
                                   QStringLiteral("UserAccess"), QStringLiteral("log")};
    return names;
}

// Opens the copy as a database of its own, without writing to it, and checks
// that it is sound and holds every table.
SqlStatus checkDatabase(const QString &path)
{
    const QString name = QStringLiteral("BackupCheck");
    SqlStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!db.open()) {
            result = SqlStatus::failure(
                QCoreApplication::translate("BackupCopy", "the copy cannot be opened as a database: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() ||
                q.value(0).toString() != QLatin1String("ok"))
                result = SqlStatus::failure(
                    QCoreApplication::translate("BackupCopy", "the copy is damaged: %1")
                        .arg(q.lastError().isValid() ? q.lastError().text() : q.value(0).toString()));
            for (const QString &table : backupTables()) {
                if (!result)
                    break;
                QSqlQuery count(db);
                if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !count.next())
                    result = SqlStatus::failure(QCoreApplication::translate("BackupCopy", "the table %1 cannot be read in the copy: %2")
                                                    .arg(table, count.lastError().text()));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// The engine's reason for a copy it could not write: a full disk is told by
// the system's own words, as every other file the program writes.
QString copyError(const QSqlError &error)
{
    constexpr int engineFull = 13; // the engine's code for a full disk
    if (error.nativeErrorCode().toInt() == engineFull)
        return SystemErrorText(ENOSPC);
    return error.text();
}

// Puts the copy in write-ahead-log mode, as the database is.
SqlStatus setLogMode(const QString &path)
{
    const QString name = QStringLiteral("BackupLogMode");
    SqlStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            result = SqlStatus::failure(QCoreApplication::translate("BackupCopy", "the copy cannot be written: %1").arg(copyError(db.lastError())));
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
                q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                result = SqlStatus::failure(QCoreApplication::translate("BackupCopy", "the copy cannot be written: %1").arg(copyError(q.lastError())));
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Copies the database into the empty file `into` from one snapshot: the
// engine reads the database in a single read transaction, which sees the
// committed changes another running copy still keeps in the log beside the
// file, and which no writer can change while it lasts. The database is only
// read.
SqlStatus copySnapshot(const QString &source, const QString &into)
{
    const QString name = QStringLiteral("BackupSource");
    SqlStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            result = SqlStatus::failure(QCoreApplication::translate("BackupCopy", "the database cannot be read: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            const bool wal = q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
                             q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            q.finish();
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(into);
            if (!q.exec())
                result = SqlStatus::failure(QCoreApplication::translate("BackupCopy", "the copy cannot be written: %1").arg(copyError(q.lastError())));
            q.finish();
            db.close();
            // A copy put back in the database's place works as the database
            // did: readers do not block a writer.
            if (result && wal)
                result = setLogMode(into);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

QString BackupFileName(const QDateTime &moment)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(moment.date(), QStringLiteral("MMddyy")) +
           english.toString(moment.time(), QStringLiteral("hhmmssAP")) + QStringLiteral(".mdb");
}

SqlStatus WriteBackupCopy(const QString &source, const QString &target)
{
    const QString where = QDir::toNativeSeparators(target);
    auto fail = [&where](const QString &reason) {
        return SqlStatus::failure(QCoreApplication::translate("BackupCopy", "The backup %1 could not be written: %2").arg(where, reason));
    };

    struct stat st = {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return fail(QCoreApplication::translate("BackupCopy", "the database cannot be read: %1").arg(SystemErrorText(errno)));

    // Written whole or not at all (base/FileSave.h): the copy is made under
    // a temporary name and takes the target's name only when it is whole; a
    // device is written into, a link written through.
    FileSave out(target);
    // The copy is readable by whom the database is, and never by more than a
    // new file of the program beside the database would be, even where an
    // older backup of the name was more open.
    out.setNewFileMode((st.st_mode & 0777) & PrivateFileMode(QFileInfo(source).absolutePath()), true);
    if (!out.open())
        return fail(out.errorString());
    const QString copy = out.stagingPath();
    if (copy.isEmpty())
        return fail(out.errorString());

    if (SqlStatus s = copySnapshot(source, copy); !s)
        return fail(s.error);
    // The copy must open as a whole database.
    if (SqlStatus s = checkDatabase(copy); !s)
        return fail(s.error);
    if (!out.commit())
        return fail(out.errorString());
    return {};
}
