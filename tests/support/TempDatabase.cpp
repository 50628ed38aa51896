#include "tests/support/TempDatabase.h"

#include "db/DbError.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <mutex>

namespace test {

namespace {

// The schema database every instance copies: building the schema takes far longer than a copy.
// It is kept in the build tree under a name made from the schema text, so that every test process
// (ctest runs one per test) reuses it and a changed schema gets a new one. It is built under a
// temporary name and renamed, so that parallel processes never see half a file.
QString templateDatabase()
{
    static QString path;
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray hash =
            QCryptographicHash::hash(db::SchemaStatements().join(QStringLiteral("\n;\n")).toUtf8(),
                                     QCryptographicHash::Sha1)
                .toHex()
                .left(16);
        QDir dir(QStringLiteral(ORIENTIR_BINARY_DIR "/test-databases"));
        if (!dir.mkpath(QStringLiteral(".")))
            dir.setPath(QDir::tempPath());
        const QString name = QStringLiteral("schema-") + QString::fromLatin1(hash);
        const QString finished = dir.filePath(name + QStringLiteral(".fdb"));
        if (!QFile::exists(finished)) {
            const QString building =
                dir.filePath(name + QStringLiteral("-%1.tmp").arg(QCoreApplication::applicationPid()));
            QFile::remove(building);
            db::Connection::createDatabase(building);
            db::Connection connection;
            connection.setDatabaseName(building);
            connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
            connection.setParam(QStringLiteral("force_write"),
                                QStringLiteral("0")); // test data need no fsync
            connection.open();
            db::CreateSchema(connection);
            connection.close();
            std::error_code error;
            std::filesystem::rename(QFile::encodeName(building).toStdString(),
                                    QFile::encodeName(finished).toStdString(), error);
            if (error)
                throw db::Error(QStringLiteral("Cannot store the schema database %1").arg(finished));
        }
        path = finished;
    });
    return path;
}

} // namespace

std::function<void(db::Connection &)> ConnectTo(const QString &fileName)
{
    return [fileName](db::Connection &connection) {
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        connection.setDatabaseName(fileName);
    };
}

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
    ConnectTo(path())(*m_connection);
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
