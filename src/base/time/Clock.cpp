#include "base/time/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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

bool ProcessEventsWhile(const std::function<bool()> &busy, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (busy() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        if (busy())
            QThread::usleep(200);
    }
    return !busy();
}
