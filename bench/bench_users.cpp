// How long the "password already used" check of a new password takes with 50
// users: every stored hash is verified, none matches (the longest case).
#include "BenchData.h"

#include "base/db/FunctionMod.h"
#include "users/UserRules.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int users = 50;
    BenchDatabase db;
    db.addUsers(users);

    // One hash and one verification, timed alone, give the scale by which the times of the whole
    // check below are read.
    const double hashStart = ElapsedMs();
    const QString hash = HashPassword(QStringLiteral("fresh1"));
    std::printf("one hash: %.0f ms\n", ElapsedMs() - hashStart);
    const double verifyStart = ElapsedMs();
    // A wrong password is verified on purpose, since the timed check below also consists of
    // verifications that fail.
    VerifyPassword(hash, QStringLiteral("other"));
    std::printf("one verification: %.0f ms\n", ElapsedMs() - verifyStart);

    for (int run = 1; run <= 3; ++run) {
        // Starts as true, so a check that returned without writing its answer would end the run as
        // unexpected instead of being timed.
        bool taken = true;
        const double start = ElapsedMs();
        const SqlStatus s = PasswordInUse(QStringLiteral("newpass9"), &taken);
        const double ms = ElapsedMs() - start;
        if (!s || taken) {
            std::fprintf(stderr, "unexpected: %s taken=%d\n", qPrintable(s.error), taken);
            return 1;
        }
        std::printf("password taken check, %d users (%d stored values + ADMINISTRATOR), run %d: %.0f ms\n", users,
                    users, run, ms);
    }
    // Starts as false, the opposite of the runs above, so a "yes" can come only from the check
    // itself.
    bool taken = false;
    const double start = ElapsedMs();
    PasswordInUse(QStringLiteral("pw25"), &taken);
    std::printf("password of the 26th user found: %s after %.0f ms\n", taken ? "yes" : "no", ElapsedMs() - start);
    return 0;
}
