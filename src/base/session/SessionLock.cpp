#include "base/session/SessionLock.h"

#include "base/db/Backend.h"
#include "base/db/FunctionMod.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include <memory>
#include <QCoreApplication>

namespace {

QString g_user;
std::unique_ptr<QLockFile> g_file;
QTimer *g_heartbeat = nullptr;

// Whether the database holds the lock for the connection (a server); else
// the lock is a file beside the database.
bool lockOnConnection()
{
    return !ConfiguredBackend().tryConnectionLockSql().isEmpty();
}

QByteArray digest(const QString &user)
{
    return QCryptographicHash::hash("vantora sign-in\n" + user.toUtf8(), QCryptographicHash::Sha256);
}

// The advisory lock's key: 64 bits of the name's digest.
qint64 serverKey(const QString &user)
{
    const QByteArray d = digest(user);
    quint64 key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | static_cast<quint8>(d.at(i));
    return static_cast<qint64>(key);
}

SqlStatus tryServerLock(const QString &user, bool *taken)
{
    QSqlRecord row;
    bool found = false;
    if (SqlStatus s = ReadFirstRow(ConfiguredBackend().tryConnectionLockSql(), {serverKey(user)}, &row, &found);
        !s)
        return s;
    *taken = found && row.value(0).toBool();
    return {};
}

// A server connection opened again has lost its locks: the session takes its
// own back.
void retakeAfterReconnect()
{
    if (g_user.isEmpty() || !lockOnConnection())
        return;
    bool taken = false;
    tryServerLock(g_user, &taken);
}

void startHeartbeat()
{
    if (!g_heartbeat) {
        g_heartbeat = new QTimer;
        g_heartbeat->setInterval(SessionHeartbeatMs);
        QObject::connect(g_heartbeat, &QTimer::timeout, g_heartbeat, &RefreshSessionLock);
    }
    g_heartbeat->start();
}

QString lockFailure(const QString &file, QLockFile::LockError error)
{
    const QString path = QDir::toNativeSeparators(file);
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (error == QLockFile::PermissionError || !folder.isWritable())
        return QCoreApplication::translate("SessionLock", "The sign-in lock %1 cannot be written: its folder is not writable.").arg(path);
    return QCoreApplication::translate("SessionLock", "The sign-in lock %1 cannot be taken.").arg(path);
}

} // namespace

QString SessionLockFile(const QString &user)
{
    const QString db = DatabaseFilePath();
    if (db.isEmpty())
        return QString();
    // The name's digest, so that any name makes a plain file name, and names
    // that differ in letter case only stay apart on any file system.
    return db + QStringLiteral("-user-") + QString::fromLatin1(digest(user).left(16).toHex()) + QStringLiteral(".lock");
}

SqlStatus TakeSessionLock(const QString &user, bool *taken)
{
    ReleaseSessionLock();
    *taken = false;
    if (lockOnConnection()) {
        SetReconnectHandler(&retakeAfterReconnect);
        if (SqlStatus s = tryServerLock(user, taken); !s)
            return s;
        if (*taken)
            g_user = user;
        return {};
    }
    const QString file = SessionLockFile(user);
    auto lock = std::make_unique<QLockFile>(file);
    lock->setStaleLockTime(SessionStaleMs);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return {};
        return SqlStatus::failure(lockFailure(file, lock->error()));
    }
    // In a folder that a team shares (group-writable), the others must be
    // able to clear the lock of a session that died.
    if (QFileInfo(QFileInfo(file).absolutePath()).permission(QFileDevice::WriteGroup))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup);
    g_file = std::move(lock);
    g_user = user;
    *taken = true;
    startHeartbeat();
    return {};
}

void ReleaseSessionLock()
{
    if (g_heartbeat)
        g_heartbeat->stop();
    if (g_file) {
        g_file->unlock();
        g_file.reset();
    }
    if (!g_user.isEmpty() && lockOnConnection() && DbConnection().isOpen())
        Exec(ConfiguredBackend().releaseConnectionLockSql(), {serverKey(g_user)});
    g_user.clear();
}

QString SessionLockUser()
{
    return g_user;
}

void RefreshSessionLock()
{
    if (!g_file)
        return;
    QFile f(g_file->fileName());
    // A file that went away is not made again: it is no longer this session's.
    if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

bool SessionHeartbeatActive()
{
    return g_heartbeat && g_heartbeat->isActive();
}

int SessionHeartbeatInterval()
{
    return g_heartbeat ? g_heartbeat->interval() : 0;
}
