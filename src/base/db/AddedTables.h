#pragma once
// The tables added to the program after the first databases were made (the
// schema's tables beyond the five every database holds). A new database gets
// them with the rest of its schema; an older one gets those it lacks when it
// is opened, each table with the indexes the schema makes on it, all in one
// transaction. An added table whose index the schema now makes in another
// form (ACTIVITIES_DUE, now ACTIVITIES_OPEN_DUE) gets it in place of the old
// one, and a server's history gets the line key that keeps its order
// (Backend::addLineKey). Nothing else in the database changes.
#include "base/db/Sql.h"

#include <QStringList>

// The added tables the database lacks, by name.
QStringList MissingTables(QSqlDatabase db);

// Adds the missing tables. A database that cannot take them (read-only) is
// left as it was and the reason returned; the program still opens it, and the
// windows that use the tables report their own failures.
SqlStatus AddMissingTables(QSqlDatabase db);
