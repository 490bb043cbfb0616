#pragma once
// Contract renewals: when a client's contract ends, from its date of
// agreement (LDATE) and its project duration (CPD), a free text read in its
// usual forms: a number and a unit of days, weeks, months or years, in words
// or abbreviated ("12 months", "1 yr", "6 MOS", "90 DAYS", "TWO YEARS"); a
// bare number counts months. Nothing here needs a window.
#include "base/db/Sql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A duration as read: whole days, weeks, months or years.
struct Duration {
    enum Unit { Days, Weeks, Months, Years } unit = Months;
    int count = 0;
    QDate after(const QDate &start) const;
};
std::optional<Duration> ReadDuration(const QString &text);

// A client the renewals list shows: its contract's end, or why none could be
// worked out.
struct Renewal {
    QString id, name, agreement, duration;
    QDate ends;     // valid when read
    QString reason; // why not: "no date of agreement", "the duration is not read"
};

// The clients, in company-name order, a batch at a time: each client whose
// contract ends from today to `days` days on, and each whose end cannot be
// worked out. batch(rows) is called every `batchSize` clients read, and once
// at the end; returning false stops the read. The read starts after the
// first `first` clients of that order and reads `count` of them at most
// (negative: all the rest); *read is the number read. The clients are walked
// in the order of an index, so the first ones come at once.
SqlStatus ReadRenewals(const QDate &today, int days, const std::function<bool(const QList<Renewal> &)> &batch,
                       int batchSize = 2000, int first = 0, int count = -1, int *read = nullptr);
// The clients the renewals list reads before it shows its first rows.
inline constexpr int RenewalsFirstPage = 2000;

// The setting Renewals/Days (60 when it is not a positive number).
int RenewalDays();
