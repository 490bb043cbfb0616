#pragma once
// The indexes behind the company searches: one on (CTBU, CNAME) for the
// business-unit search, and one that finds the names containing a text
// without reading every name (SQLite: a trigram full-text table kept in step
// with COMPANY by triggers; PostgreSQL: a trigram GIN index), and the same
// for the contact persons' names, of COMPANY (PNAME) and of CONTACTS, for the
// search by contact person. A database
// made before them gets them once, when it is opened; nothing else in it
// changes. Nothing here needs a window.
#include "base/db/Sql.h"

#include <functional>

// Adds the search indexes the database lacks, in one transaction. A database
// engine that cannot hold the containment index (no FTS5 or no pg_trgm) or a
// read-only database keeps working without it; only a failure of the
// business-unit index is returned. progress(done, total) is called while the
// containment index is filled (total 0: no measure). inTransaction: the
// caller's transaction is open and stays the caller's to commit.
SqlStatus AddSearchIndexes(QSqlDatabase db, const std::function<void(int, int)> &progress = {},
                           bool inTransaction = false);

// Whether the database has the containment index of company names.
bool HasContainmentIndex(QSqlDatabase db);
// Whether it has the containment index of the contact persons' names.
bool HasPersonIndex(QSqlDatabase db);

// What a window shows while an opened database gets its search indexes; set
// by the program's start, called by OpenDatabase.
void SetSearchIndexProgress(std::function<void(int, int)> progress);
const std::function<void(int, int)> &SearchIndexProgress();
