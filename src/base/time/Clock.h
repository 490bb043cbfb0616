#pragma once
// Today's date and the time of day, from one place that tests can set.
#include <QDateTime>
#include <functional>
#include <optional>

QDateTime Now();
QDate Today();
QTime TimeOfDay();

// Fixes the clock at a moment (tests); std::nullopt returns to the system clock.
void SetClock(std::optional<QDateTime> fixed);

// Processes the thread's events while busy() holds, at most timeoutMs (tests
// and benchmarks waiting for work of another thread). Whether busy() ended.
bool ProcessEventsWhile(const std::function<bool()> &busy, int timeoutMs);
