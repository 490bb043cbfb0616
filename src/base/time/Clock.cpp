/*
 * Answers each date and time question through Now(), so one moment fixed by SetClock governs them
 * all.
 */
#include "base/time/Clock.h"

namespace {
std::optional<QDateTime> g_fixed;
}

QDateTime Now()
{
    return g_fixed ? *g_fixed : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

QTime TimeOfDay()
{
    return Now().time();
}

void SetClock(std::optional<QDateTime> fixed)
{
    g_fixed = fixed;
}
