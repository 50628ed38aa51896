#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The complete schema of the city database (map and directory tables, generators, procedures), one
// statement per entry, in the order they must run: the script db/schema.sql, built into the
// library as the resource ":/db/schema.sql" and split by SplitSqlScript.
const QStringList &SchemaStatements();

// Runs every schema statement on an open connection to an empty database.
void CreateSchema(Connection &connection);

// Creates a new database file and its schema.
void CreateDatabaseWithSchema(const QString &fileName);

} // namespace db
