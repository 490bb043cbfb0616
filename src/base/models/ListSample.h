#pragma once
// The sort keys of every SampleEvery-th row of a list, read off the window's
// thread on a database connection of its own once the list has opened. A
// list starts the read of any page from the sampled key nearest below it,
// instead of skipping all the rows from an end of the list or from a page
// read before. Nothing here needs a window.
#include "base/db/SqlStatus.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <functional>

// One statement of a sample: its rows are the keys, in the list's order.
struct SampleStatement {
    QString sql;
    Binds binds;
};

// How long the sample thread's connection stays open without a read; the
// next read opens it again.
inline constexpr std::chrono::milliseconds ListSampleIdleClose{2000};

// The keys read: for each statement, the rows it gave, in order.
using SampleKeys = QList<QList<QVariantList>>;

// Reads the statements on the sample thread and hands their rows to done()
// on the receiver's thread, unless a newer read for the same receiver came
// first, or the receiver is gone. A statement that fails hands over nothing.
// Returns the read's ticket.
quint64 PostListSample(QObject *receiver, const QList<SampleStatement> &statements,
                       std::function<void(const SampleKeys &)> done);
// Drops the receiver's read, pending or under way (its statement is stopped).
void DropListSample(QObject *receiver);
// Processes window events until no sample is pending (tests, benchmarks),
// at most timeoutMs. Whether none is.
bool WaitForListSamples(int timeoutMs = 30000);
// Stops the sample thread and closes its connection (the shared connection is
// being closed or reopened). The next read starts them again.
void StopListSamples();
