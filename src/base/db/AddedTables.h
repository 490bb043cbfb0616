#pragma once
// The tables that came after the five a database was first made with, each
// with its indexes: a new database gets them when it is made, an older one
// when it is opened, once. A table is added here by one entry; its
// statements are written once, in the SQL both databases read.
#include "base/db/Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AddedTable {
    QString name;
    QStringList statements; // the table first, then its indexes
};

// Every added table, in the order they are made.
const QList<AddedTable> &AddedTables();

// Makes the added tables the database lacks, all in one transaction (or in
// the caller's, with inTransaction). A database that cannot take them (a
// read-only file) is left as it was, and the failure returned.
SqlStatus AddMissingTables(QSqlDatabase db, bool inTransaction = false);
