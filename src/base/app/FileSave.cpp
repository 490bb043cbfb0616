/*
 * Saves bytes so that the target changes in one step. Data written through QIODevice gathers in
 * m_buffer and goes to m_fd in large blocks, while a writer that needs a path fills the staging
 * file. open() follows the links and picks the temporary file or the device; commit() empties the
 * buffer, syncs, closes and renames, in that order. The first failure sets m_failed, which refuses
 * further writes, and commit(), cancel() and the destructor all clean up through discard().
 */
#include "base/app/FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>

namespace {

// The umask can be read only by setting it, so it is set to 0 and put back at once. A umask of 022
// gives 0666 & ~022 = 0644.
mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Where a chain of symbolic links leads (the path itself when it is none).
// A link that leads nowhere yet leads to the file to be made.
bool followLinks(const QString &path, QString *final, int *error)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // A path that lstat cannot find ends the walk as a success, since that is the file to be made.
    // The bound of 40 hops ends a circle of links with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(encoded(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *final = current;
            return true;
        }
        const QString target = QFileInfo(current).symLinkTarget();
        if (target.isEmpty()) {
            *error = errno ? errno : ENOENT;
            return false;
        }
        current = target;
    }
    *error = ELOOP;
    return false;
}

// Makes the rename itself last through a power cut, as syncing the file does not cover its folder
// entry. The result is ignored: the file is already in place by then.
void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A flush that a device or a pipe cannot take is no failure.
bool syncFailed(int fd)
{
    if (::fsync(fd) == 0)
        return false;
    return errno != EINVAL && errno != EROFS && errno != ENOTSUP;
}

} // namespace

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileSave::FileSave(const QString &target) : m_target(target), m_newMode(defaultFileMode()) {}

FileSave::~FileSave()
{
    cancel();
}

bool FileSave::fail(int error)
{
    m_failed = true;
    setErrorString(SystemErrorText(error));
    return false;
}

bool FileSave::open()
{
    int error = 0;
    if (!followLinks(m_target, &m_final, &error))
        return fail(error);
    struct stat st = {};
    const bool exists = ::stat(encoded(m_final).constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    m_direct = exists && !S_ISREG(st.st_mode);
    if (m_direct) {
        // Without O_CREAT, a device that vanished since the stat is an error and no plain file
        // takes its place. O_NOCTTY keeps a terminal from becoming the controlling one.
        m_fd = ::open(encoded(m_final).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0)
            return fail(errno);
    } else {
        const QFileInfo final(m_final);
        // The temporary file sits in the target's own folder because rename works only within one
        // file system. For list.csv the pattern is .list.csv-XXXXXX.part; the 5 passed below is
        // the length of ".part", and the six X before it are replaced in place.
        QByteArray pattern =
            encoded(final.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX.part").arg(final.fileName())));
        m_fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
        if (m_fd < 0)
            return fail(errno);
        m_temp = QFile::decodeName(pattern);
        // The new file has the older one's mode and owner, or the mode of a
        // new file.
        if (exists) {
            // An ordinary user may not give files away, so a refusal is accepted. This comes
            // before fchmod because a change of owner can clear the set-ID bits.
            [[maybe_unused]] const int owned = ::fchown(m_fd, st.st_uid, st.st_gid);
        }
        if (::fchmod(m_fd, exists && !m_modeOverOlder ? (st.st_mode & 07777) : m_newMode) != 0) {
            // Kept before discard(), whose close and unlink may change errno.
            const int why = errno;
            discard();
            return fail(why);
        }
    }
    m_failed = false;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Needs open() first and gives the same path on each later call. For a regular target the path is
// the temporary file itself, so a writer must fill it in place: commit() syncs it through m_fd and
// renames it by that name.
QString FileSave::stagingPath()
{
    if (!m_staging.isEmpty() || m_fd < 0)
        return m_staging;
    if (!m_direct) {
        m_staging = m_temp;
        return m_staging;
    }
    // A device takes the content when it is whole: it is made in the
    // temporary folder first.
    QByteArray pattern = encoded(QDir(QDir::tempPath()).filePath(QStringLiteral("vantora-XXXXXX.part")));
    const int fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return {};
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    m_staging = QFile::decodeName(pattern);
    return m_staging;
}

// write may take only part of the data, so the loop goes on from where it stopped: of 100000 bytes
// with 65536 taken, 34464 remain. A result of 0 counts as a full disk, or the loop would not end.
bool FileSave::writeOut(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool FileSave::flushBuffer()
{
    if (m_failed)
        return false;
    const bool ok = m_buffer.isEmpty() || writeOut(m_fd, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

// Success may mean only that the data is buffered. Two writes of 40000 bytes leave the first in
// memory, and the second brings the buffer to 80000, past 65536, and sends both. A write error can
// therefore show only at a later write or at commit().
qint64 FileSave::writeData(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= (1 << 16) && !flushBuffer())
        return -1;
    return size;
}

bool FileSave::commit()
{
    // After a failed open() the first reason is kept; a commit without an open file, or a second
    // one, gives EBADF.
    if (m_fd < 0)
        return m_failed ? false : fail(EBADF);
    bool ok = flushBuffer();
    if (ok && m_direct && !m_staging.isEmpty()) {
        // What a writer left in the staging file goes into the device.
        const int in = ::open(encoded(m_staging).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            ok = fail(errno);
        char chunk[1 << 16];
        while (ok) {
            const ssize_t n = ::read(in, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = fail(errno);
            if (n <= 0)
                break;
            ok = writeOut(m_fd, chunk, n);
        }
        if (in >= 0)
            ::close(in);
    }
    if (ok && syncFailed(m_fd))
        ok = fail(errno);
    // Some file systems report a full disk only when the file is closed.
    const int fd = m_fd;
    // Cleared before the close so that discard() does not close the same number again.
    m_fd = -1;
    if (::close(fd) != 0 && ok && errno != EINTR)
        ok = fail(errno);
    QIODevice::close();
    if (ok && !m_direct) {
        if (::rename(encoded(m_temp).constData(), encoded(m_final).constData()) != 0)
            ok = fail(errno);
        else
            m_temp.clear();
        syncFolder(QFileInfo(m_final).absolutePath());
    }
    // m_temp is empty after a successful rename, so this removes the temporary file only when
    // something failed.
    discard();
    return ok;
}

void FileSave::cancel()
{
    discard();
    if (isOpen())
        QIODevice::close();
}

// Can be called repeatedly, as each handle and name is cleared once released. For a regular target
// m_staging equals m_temp, which is why it is unlinked separately only for a device.
void FileSave::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(encoded(m_temp).constData());
        m_temp.clear();
    }
    if (m_direct && !m_staging.isEmpty())
        ::unlink(encoded(m_staging).constData());
    m_staging.clear();
    m_buffer.clear();
}

QString WithDefaultSuffix(const QString &fileName, const QString &suffix)
{
    const QFileInfo info(fileName);
    // A dangling link does not count as existing, hence the extra isSymLink(). "report" becomes
    // "report.csv" with the suffix csv, while "report.2024" already has a suffix and stays.
    if (!info.suffix().isEmpty() || info.exists() || info.isSymLink())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

bool ReadWholeFile(const QString &fileName, QByteArray *data, QString *error)
{
    auto failed = [&](int why) {
        *error = QCoreApplication::translate("FileSave", "The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(fileName), SystemErrorText(why));
        return false;
    };
    const int fd = ::open(encoded(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    QByteArray out;
    struct stat st = {};
    // The size only reserves memory; the loop reads until the end, so a file that grows or reports
    // a size of 0 is still read whole. *data is set only on success.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        out.reserve(static_cast<qsizetype>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            return failed(why);
        }
        if (n == 0)
            break;
        out.append(chunk, n);
    }
    ::close(fd);
    *data = std::move(out);
    return true;
}
