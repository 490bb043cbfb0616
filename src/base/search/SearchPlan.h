#pragma once
// The plan of a search: what it lists, and how each page is read on a search
// connection; the backend of the database reads a name search's first page
// through the containment index where that is faster. Nothing here needs a
// window.
#include "base/db/Backend.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// What a search lists. Every kind is ordered by company name.
struct SearchQuery {
    enum class Kind {
        Name,   // companies with an ID whose name contains text (LIKE "%" text "%", ignoring letter case)
        Person, // as Name, or whose contact person (PNAME) or any of whose contacts (CONTACTS) holds the text
        Unit,   // companies whose CTBU equals text
        All,    // every company
    };
    Kind kind = Kind::All;
    QString text;
    QString columns; // the columns shown, company name first, e.g. "CNAME, CACCT" (Person: PNAME among them)
};

// Rows read for the first view of a search, and for each later page.
inline constexpr int SearchFirstPage = 64;
inline constexpr int SearchPage = 256;
// Up to this many names found by the containment index are read and
// ordered (fewer on a smaller table: about the square root of twice its
// rows, at least a first page); more, and the ordered name index finds the
// first page sooner.
inline constexpr int SearchContainmentLimit = 2000;

// Runs one page of a search on the given connection, on the caller's thread:
// the first page (offset 0) of a name search may come from the containment
// index, and then holds every row; any other page is read from the ordered
// index, count rows from offset. stale() is asked between steps. This is what
// the search thread runs; benchmarks run it raw on a connection of theirs.
SearchPath RunSearchQuery(QSqlDatabase db, const SearchQuery &query, int offset, int count, QList<QStringList> *rows,
                          QString *error, const std::function<bool()> &stale = {});
