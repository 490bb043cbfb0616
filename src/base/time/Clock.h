#pragma once
// Today's date and the time of day, from one place that tests can set.
#include <QDateTime>
#include <optional>

QDateTime Now();
QDate Today();
QTime TimeOfDay();

// Fixes the clock at a moment (tests); std::nullopt returns to the system clock.
void SetClock(std::optional<QDateTime> fixed);
