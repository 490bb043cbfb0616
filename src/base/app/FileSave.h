#pragma once
// Writing a file whole or not at all, and reading one whole, with the
// system's own reason for every failure ("No space left on device"). Used by
// the exports, the report's PDF and the backup. Nothing here needs a window.
//
// A regular file (or none yet) is written under a temporary name in its
// folder, flushed to the disk and renamed over the target only when every
// write and the flush succeeded: a cancel or a failure leaves no file, or the
// older file as it was. A target that exists and is not a regular file (a
// device such as /dev/null, a named pipe) is written into directly: it is
// never replaced by a file. A symbolic link is written through: the file it
// points to is written (or made), the link stays.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

// The system's text for an error number (strerror), "Unknown error" never
// standing for a known cause.
QString SystemErrorText(int error);

class FileSave : public QIODevice
{
public:
    explicit FileSave(const QString &target);
    // Cancels what is not committed.
    ~FileSave() override;
    FileSave(const FileSave &) = delete;
    FileSave &operator=(const FileSave &) = delete;

    // The mode of a file made new (default: 0666 less the umask, as any file
    // the user writes). An older file keeps its own mode, unless overOlder.
    void setNewFileMode(mode_t mode, bool overOlder = false)
    {
        m_newMode = mode;
        m_modeOverOlder = overOlder;
    }

    // Opens for writing. False with the system's reason in errorString().
    bool open();

    // The file that a writer which names a path (rather than writing to this
    // device) fills instead; empty and made by open(). Its content takes the
    // target's place at commit().
    QString stagingPath();

    // Writes what is buffered, flushes the file to the disk and gives it the
    // target's name. False with the reason when any write, the flush or the
    // rename failed; then nothing is left under the target's name that was
    // not there before.
    bool commit();
    // Drops what was written.
    void cancel();

    // The file written: the target, or where its symbolic links lead.
    QString finalPath() const { return m_final; }
    // Whether the target is a device or a pipe, written into directly.
    bool isDirect() const { return m_direct; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int error);
    bool writeOut(int fd, const char *data, qint64 size);
    bool flushBuffer();
    void discard();

    QString m_target, m_final, m_temp, m_staging;
    int m_fd = -1;
    bool m_direct = false;
    bool m_failed = false;
    mode_t m_newMode;
    bool m_modeOverOlder = false;
    QByteArray m_buffer;
};

// The file name a user chose in a save dialog, with the suffix added when it
// has none and names nothing yet: a device, a pipe or a file of that very
// name is written as named.
QString WithDefaultSuffix(const QString &fileName, const QString &suffix);

// Reads the whole file. False with "The file NAME cannot be read: CAUSE",
// CAUSE the system's reason (a folder, a read error), when it cannot.
bool ReadWholeFile(const QString &fileName, QByteArray *data, QString *error);
