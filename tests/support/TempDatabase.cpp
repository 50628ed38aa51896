#include "tests/support/TempDatabase.h"

#include "db/DbError.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>

#include <mutex>

namespace test {

namespace {

// The schema database every instance copies: building the schema takes far longer than a copy.
QString templateDatabase()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orientir-schema-XXXXXX"));
    static QString path;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!folder.isValid())
            throw db::Error(QStringLiteral("Cannot create a temporary folder"));
        path = folder.filePath(QStringLiteral("schema.fdb"));
        db::Connection::createDatabase(path);
        db::Connection connection;
        connection.setDatabaseName(path);
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        connection.setParam(QStringLiteral("force_write"), QStringLiteral("0")); // test data need no fsync
        connection.open();
        db::CreateSchema(connection);
        connection.close();
    });
    return path;
}

} // namespace

void TempDatabase::CopySchemaDatabaseTo(const QString &fileName)
{
    QFile::remove(fileName);
    if (!QFile::copy(templateDatabase(), fileName))
        throw db::Error(QStringLiteral("Cannot copy the schema database to %1").arg(fileName));
    QFile::setPermissions(fileName,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

TempDatabase::TempDatabase() : m_dir(QDir::tempPath() + QStringLiteral("/orientir-db-XXXXXX"))
{
    if (!m_dir.isValid())
        throw db::Error(QStringLiteral("Cannot create a temporary folder"));
    CopySchemaDatabaseTo(path());
    m_connection = std::make_unique<db::Connection>();
    m_connection->setDatabaseName(path());
    m_connection->setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    m_connection->open();
    m_transaction = std::make_unique<db::Transaction>(
        *m_connection, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                   QStringLiteral("nowait"), QStringLiteral("write")});
}

TempDatabase::~TempDatabase()
{
    m_transaction.reset();
    m_connection.reset();
}

QString TempDatabase::path() const
{
    return m_dir.filePath(QStringLiteral("test.fdb"));
}

QString TempDatabase::folder() const
{
    return m_dir.path();
}

void TempDatabase::execute(const QString &sql)
{
    m_connection->executeImmediate(sql);
}

void TempDatabase::execute(const QStringList &statements)
{
    for (const QString &sql : statements)
        execute(sql);
}

} // namespace test
