#pragma once
// The checks made when the database is opened: that the file is a database
// the program may write, and that it holds the program's tables with all
// their columns. Tables, columns and indexes beyond them are allowed.
#include "base/db/Sql.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The tables the program needs and their columns, read from its schema.
using SchemaTables = QList<QPair<QString, QStringList>>;
const SchemaTables &RequiredSchema();
// The five tables every database holds.
const QStringList &RequiredTableNames();
// The statements of a new database's schema, in order, comments left out.
QStringList SchemaStatements();

// Before an SQLite file is opened: it is a database (not empty, not random
// bytes) and it and its folder can be written, where the engine keeps its
// side files. Reads the file's first bytes and nothing else. `label` names
// the database in the messages.
SqlStatus CheckDatabaseFile(const QString &path, const QString &label);

// On the open connection: every required table and column is there, looked
// up in the database's own catalogue. Reads only.
SqlStatus CheckSchema(const QSqlDatabase &db, const QString &label);
