#pragma once
// Searches that never block typing. Each query runs on a database connection
// of its own, on a thread of its own; the window's thread only hands over the
// newest text and takes the rows that come back. A newer text makes every
// older query stale: it is dropped before it runs, and its rows, should they
// still come, are never shown; the statement under way is stopped. Nothing
// here needs a window.
#include "base/search/SearchPlan.h"

#include <chrono>
#include <functional>
#include <memory>

class SearchModel;
class StatementStop;

// One request to the search thread: the first page of a search, or a later one.
struct SearchTask {
    bool more = false;
    quint64 model = 0;
    quint64 ticket = 0;
    SearchQuery query;
    int offset = 0;
    int count = 0;
};

// The models the thread hands its rows to, by their number (SearchModel
// adds and removes itself).
void AddSearchModel(quint64 id, SearchModel *model);
void RemoveSearchModel(quint64 id);
// Hands a page of a search to the thread, starting it when it is not
// running. A first page makes the model's earlier tasks stale.
void PostSearch(const SearchTask &task);

// How long the search thread's connection stays open without a search; the
// next search opens it again.
inline constexpr std::chrono::milliseconds SearchIdleClose{5000};

// Processes window events until no search has rows to come (tests,
// benchmarks), at most timeoutMs.
void WaitForSearches(int timeoutMs = 10000);
// Stops the search thread and closes its connection (the shared connection
// is being closed or reopened). The next search starts them again.
void StopSearches();

// Tests: what the search thread calls around each run of a search's
// statements (after may change the error a run ended with), and what wraps
// the stop of each connection it opens (a stop that reaches the database
// late). Set them while no search runs, with the searches stopped.
struct SearchTestHooks {
    std::function<void(const SearchTask &task, int run)> before;
    std::function<void(const SearchTask &task, int run, QString *error)> after;
    std::function<std::shared_ptr<StatementStop>(std::shared_ptr<StatementStop> stop)> wrapStop;
};
void SetSearchTestHooks(const SearchTestHooks &hooks);
