/*
 * Creates files with a mode derived from their folder's group-write bit, set through fchmod after
 * creation. A folder that cannot be examined gets the stricter 0600.
 */
#include "base/app/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

mode_t PrivateFileMode(const QString &folder)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_IWGRP))
        return 0660;
    return 0600;
}

bool CreatePrivateFile(const QString &path, QString *error)
{
    const mode_t mode = PrivateFileMode(QFileInfo(path).absolutePath());
    // O_EXCL makes the check and the creation one step, so a file that another process makes first
    // is left untouched and counts as success.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The umask would take the group's write right away.
    const bool ok = ::fchmod(fd, mode) == 0;
    if (!ok)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return ok;
}
