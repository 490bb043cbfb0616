#include "base/db/BackupCopy.h"

#include "base/app/PrivateFiles.h"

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
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace {

const QStringList &backupTables()
{
    static const QStringList names{QStringLiteral("COMPANY"), QStringLiteral("sales"), QStringLiteral("sysusers"),
                                   QStringLiteral("UserAccess"), QStringLiteral("log")};
    return names;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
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
                QStringLiteral("the copy cannot be opened as a database: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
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

// Puts the copy in write-ahead-log mode, as the database is.
SqlStatus setLogMode(const QString &path)
{
    const QString name = QStringLiteral("BackupLogMode");
    SqlStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            result = SqlStatus::failure(QStringLiteral("the copy cannot be written: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
                q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                result = SqlStatus::failure(QStringLiteral("the copy cannot be written: %1").arg(q.lastError().text()));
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
            result = SqlStatus::failure(QStringLiteral("the database cannot be read: %1").arg(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            const bool wal = q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
                             q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            q.finish();
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(into);
            if (!q.exec())
                result = SqlStatus::failure(QStringLiteral("the copy cannot be written: %1").arg(q.lastError().text()));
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

    struct stat st = {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return fail(QStringLiteral("the database cannot be read: %1").arg(systemError()));

    const QString folder = QFileInfo(target).absolutePath();
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".backup-XXXXXX.part")));
    out.setAutoRemove(true);
    if (!out.open())
        return fail(out.errorString());
    // The copy is readable by whom the database is, and never by more than a
    // new file of the program beside the database would be.
    const mode_t mode = (st.st_mode & 0777) & PrivateFileMode(QFileInfo(source).absolutePath());
    if (::fchmod(out.handle(), mode) != 0)
        return fail(systemError());
    out.close();

    if (SqlStatus s = copySnapshot(source, out.fileName()); !s)
        return fail(s.error);
    {
        const int fd = ::open(QFile::encodeName(out.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const QString why = systemError();
            if (fd >= 0)
                ::close(fd);
            return fail(why);
        }
        ::close(fd);
    }
    // The copy on the disk must open as a whole database.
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
