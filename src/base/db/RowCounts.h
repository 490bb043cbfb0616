#pragma once
// The lengths of the lists, kept in the database: ROW_COUNTS holds, for
// COMPANY and for sales, how many rows there are of each account type (CACCT;
// sales rows have none) with and without a company name. Triggers keep it in
// step with every insert, delete and change, in the same transaction, so that
// it is always exact. A group's count is the sum of its lines: SQLite keeps
// one line a group, changed in place; on the server each statement adds a
// line with its change, and the lines are summed up into one when the
// database is opened. A list then learns its length from a handful of rows
// instead of counting a table of a million. A database made before it gets it
// once, when it is opened, filled from the tables; nothing else in it
// changes. Nothing here needs a window.
#include "base/db/Sql.h"

// The table of kept row counts (the server folds it to lower case).
inline const QString RowCountsTable = QStringLiteral("ROW_COUNTS");

// Adds the kept row counts when the database lacks them, or has them only in
// part (a table made again without its triggers), in one transaction: the
// table, its triggers, and its rows counted from COMPANY and sales.
// inTransaction: the caller's transaction is open and stays the caller's to
// commit. A failure (a read-only database, a server without PL/pgSQL) leaves
// the database as it was. On the server, a database that has them gets the
// lines of each group summed up (not inside the caller's transaction).
SqlStatus AddRowCounts(QSqlDatabase db, bool inTransaction = false);

// Whether the database holds the kept row counts with all their triggers.
bool HasRowCounts(QSqlDatabase db);

// Whether the shared connection's database keeps its row counts: set when it
// is opened or created, cleared when it is closed.
void SetRowCountsKept(bool kept);
bool RowCountsKept();

// A list's length and how many of its rows have no value in its sort column,
// from the kept row counts: for a list of COMPANY or sales ordered by CNAME
// whose condition reads only CACCT. False when the counts cannot answer it
// (not kept, another table or sort column) or the statement failed. On the
// server, many lines read (hundreds of changes since the opening) are summed
// up at once, outside any transaction.
bool KeptListCounts(const ListQuery &query, qint64 *rows, qint64 *unnamed);
// Whether the kept row counts answer the list, and the statement that reads
// from them its length, its rows without a name and the number of lines
// summed, with its bound values.
bool KeptCountsAnswer(const ListQuery &query);
QString KeptCountsSql(const ListQuery &query, Binds *binds);
