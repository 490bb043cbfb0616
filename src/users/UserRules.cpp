/*
 * Looks up users and tests passwords against the rows of sysusers, for the user screens.
 * CheckPasswordInUse and LookUpUser wrap the silent PasswordInUse and FindUser and turn a failed
 * status into a message. A failure and a plain "no" stay apart throughout, so callers must test
 * the status or the optional before they use the answer.
 */
#include "users/UserRules.h"

#include "base/db/FunctionMod.h"
#include "core/Messages.h"

#include <QApplication>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

SqlStatus PasswordInUse(const QString &plain, bool *inUse)
{
    *inUse = false;
    QList<QSqlRecord> rows;
    if (SqlStatus s = ReadRows(QStringLiteral("SELECT UserPass FROM sysusers"), {}, &rows); !s)
        return s;

    // Older scrambled values are checked at once; hashes are verified on a few
    // threads at a time, each verification being deliberately slow.
    std::vector<QString> hashes;
    for (const QSqlRecord &row : rows) {
        const QString stored = row.value(0).toString();
        if (stored.startsWith(QLatin1String("$argon2")))
            hashes.push_back(stored);
        else if (VerifyPassword(stored, plain)) {
            *inUse = true;
            return {};
        }
    }
    if (hashes.empty())
        return {};

    // The threads share one counter: next++ hands out each index once. With 5 hashes and 4
    // threads, indexes 0 to 3 go out first and whichever thread is free next takes 4. Once found
    // is set no new hash is begun, but verifications already running finish.
    std::atomic<size_t> next{0};
    std::atomic<bool> found{false};
    auto work = [&] {
        for (size_t i = next++; i < hashes.size() && !found; i = next++)
            if (VerifyPassword(hashes[i], plain))
                found = true;
    };
    // At least one thread and at most four, and no more than there are hashes: 2 hashes on an
    // 8-core machine start 2. The threads use this function's locals by reference, so it must not
    // return before they are done.
    const size_t threads = std::clamp<size_t>(static_cast<size_t>(QThread::idealThreadCount()), 1, 4);
    std::vector<std::future<void>> workers;
    for (size_t t = 0; t < std::min(threads, hashes.size()); ++t)
        workers.push_back(std::async(std::launch::async, work));
    // Windows keep painting meanwhile, but take no input until the check is done.
    for (auto &w : workers)
        while (w.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    *inUse = found;
    return {};
}

std::optional<bool> CheckPasswordInUse(const QString &plain)
{
    bool inUse = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored before the status is looked at, so the error message does not appear
    // under a wait cursor.
    const SqlStatus checked = PasswordInUse(plain, &inUse);
    QApplication::restoreOverrideCursor();
    if (!checked) {
        ShowError(QCoreApplication::translate("UserRules", "The passwords cannot be checked: %1").arg(checked.error));
        return std::nullopt;
    }
    return inUse;
}

SqlStatus FindUser(const QString &name, std::optional<StoredUser> *user)
{
    user->reset();
    QSqlRecord row;
    bool found = false;
    // A name that no row has returns a successful status with *user left empty; only a failed read
    // returns an error.
    if (SqlStatus s =
            ReadFirstRow(QStringLiteral("SELECT UserName, UserPass, UserLevel FROM sysusers WHERE UserName = ?"),
                         {name}, &row, &found);
        !s || !found)
        return s;
    *user = StoredUser{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
    return {};
}

bool LookUpUser(const QString &name, std::optional<StoredUser> *user, const QString &failure)
{
    if (SqlStatus s = FindUser(name, user); !s) {
        ShowError(failure.arg(s.error));
        return false;
    }
    return true;
}
