#include "db/Schema.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqlScript.h"

#include <QFile>

namespace db {

namespace {

QStringList loadSchema()
{
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The database schema is missing from the program"));
    return SplitSqlScript(QString::fromUtf8(file.readAll()));
}

} // namespace

const QStringList &SchemaStatements()
{
    static const QStringList statements = loadSchema();
    return statements;
}

void CreateSchema(Connection &connection)
{
    for (const QString &statement : SchemaStatements())
        connection.executeImmediate(statement);
}

void CreateDatabaseWithSchema(const QString &fileName)
{
    Connection::createDatabase(fileName);
    Connection connection;
    connection.setDatabaseName(fileName);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    // Without a disk flush per statement while the schema is built; a file cut short by a crash at
    // this point is useless anyway. Forced writes are switched back on at the end.
    connection.setParam(QStringLiteral("force_write"), QStringLiteral("0"));
    connection.open();
    CreateSchema(connection);
    connection.close();
    connection.setParam(QStringLiteral("force_write"), QStringLiteral("1"));
    connection.open();
    connection.close();
}

} // namespace db
