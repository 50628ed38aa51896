/*
 * Runs a private Firebird Super server for tests on a loopback port of its own, with its engine
 * root, configuration, security database and lock folders inside a temporary folder. Prepare picks
 * the port, writes the configuration naming it, and creates the security database and the test
 * user through isql-fb; GrantReadRights applies the office grant script to a database file; Start
 * launches the server and polls the port until it accepts connections. The calls must come in that
 * order, since the rights are given only while the server is stopped. Each setup step returns an
 * empty string on success and a readable message on failure; Stop, also run by the destructor,
 * terminates and then kills.
 */
#include "tests/support/FirebirdServer.h"

#include "tests/support/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

namespace {

// A loopback port nobody listens on right now: the kernel's choice for a socket bound to port 0.
int FreeLoopbackPort()
{
    // Any failure gives 0, which Prepare reports as no free port.
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    // The port is read back after bind; closing the socket releases it for the server to bind
    // later.
    if (::bind(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(socketHandle, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketHandle);
    return port;
}

// A blocking connect to the port; true once something listens there, which Start uses as the sign
// that the server is ready.
bool AcceptsConnections(int port)
{
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<quint16>(port));
    const bool connected =
        ::connect(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(socketHandle);
    return connected;
}

// Makes an SQL string literal by doubling single quotes, e.g. /tmp/a'b.fdb becomes
// '/tmp/a''b.fdb'.
QString SqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

FirebirdServer::FirebirdServer() = default;

// A test that ends early still leaves no server process behind.
FirebirdServer::~FirebirdServer()
{
    Stop();
}

// The engine root built by Prepare; firebird.log, security3.fdb and both lock folders live here.
QString FirebirdServer::Root() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("intl"));
}

// For port 40123 and city.fdb in /tmp/x this gives localhost/40123:/tmp/x/city.fdb; m_port is 0
// until Prepare has run.
QString FirebirdServer::RemoteName(const QString &databaseFile) const
{
    return QStringLiteral("localhost/%1:%2").arg(m_port).arg(QFileInfo(databaseFile).absoluteFilePath());
}

QString FirebirdServer::Log() const
{
    QFile log(QDir(Root()).filePath(QStringLiteral("firebird.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// FIREBIRD points isql-fb at the root's configuration and security database; removing ISC_USER and
// ISC_PASSWORD leaves only the user named in the script.
QString FirebirdServer::RunIsql(const QString &script, const QString &lockFolder)
{
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), Root());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    environment.remove(QStringLiteral("ISC_USER"));
    environment.remove(QStringLiteral("ISC_PASSWORD"));
    isql.setProcessEnvironment(environment);
    // Merged channels put errors into the same output that is searched for "Statement failed" and
    // returned with a failure.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!isql.waitForStarted(10000))
        return QStringLiteral("isql-fb is missing (scripts/install-deps.sh installs firebird3.0-utils)");
    // The whole script goes in on standard input; closing the channel ends the input so isql-fb
    // can finish.
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000)) {
        isql.kill();
        isql.waitForFinished();
        return QStringLiteral("isql-fb did not finish");
    }
    const QString output = QString::fromLocal8Bit(isql.readAll());
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 ||
        output.contains(QStringLiteral("Statement failed")))
        return QStringLiteral("isql-fb failed: ") + output;
    return QString();
}

QString FirebirdServer::Prepare()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString server = QStringLiteral(ORIENTIR_FIREBIRD_SERVER);
    if (server.isEmpty() || !QFileInfo(server).isExecutable())
        return QStringLiteral("the Firebird server binary is missing (scripts/install-deps.sh unpacks it "
                              "into .deps/firebird-server; configure the build again)");
    // Chosen first because the configuration names it.
    m_port = FreeLoopbackPort();
    if (m_port == 0)
        return QStringLiteral("no free loopback port");
    const QString security = QDir(m_dir.path()).filePath(QStringLiteral("intl/security3.fdb"));
    const QString conf = QStringLiteral("ServerMode = Super\n"
                                        "RemoteServicePort = %1\n"
                                        "RemoteBindAddress = 127.0.0.1\n"
                                        "SecurityDatabase = %2\n"
                                        "AuthServer = Srp\n"
                                        "UserManager = Srp\n"
                                        "WireCrypt = Enabled\n")
                             .arg(m_port)
                             .arg(security);
    if (!MakeEngineRoot(m_dir.path(), conf.toUtf8()))
        return QStringLiteral("cannot make the server's root");
    QDir root(Root());
    // isql-fb runs against lock-setup and the server against lock, so the two keep separate lock
    // folders.
    if (!root.mkpath(QStringLiteral("lock")) || !root.mkpath(QStringLiteral("lock-setup")))
        return QStringLiteral("cannot make the lock folders");
    // Creates the security database, then the test user with its password through the Srp plugin.
    return RunIsql(QStringLiteral("create database %1 user SYSDBA;\n"
                                  "commit;\n"
                                  "create user %2 password %3 using plugin Srp;\n"
                                  "commit;\n")
                       .arg(SqlText(security), UserName(), SqlText(Password())),
                   root.filePath(QStringLiteral("lock-setup")));
}

QString FirebirdServer::GrantReadRights(const QString &databaseFile)
{
    // Refused while the server runs, since a Super server holds the database file for itself.
    if (IsRunning())
        return QStringLiteral("the server runs; rights are given before it starts");
    QFile grants(QStringLiteral(ORIENTIR_SOURCE_DIR "/scripts/office/grant-read.sql"));
    if (!grants.open(QIODevice::ReadOnly))
        return QStringLiteral("scripts/office/grant-read.sql is missing");
    // The connect statement is put before the text of the grant script so the script acts on this
    // file.
    return RunIsql(
        QStringLiteral("connect %1 user SYSDBA;\n").arg(SqlText(QFileInfo(databaseFile).absoluteFilePath())) +
            QString::fromUtf8(grants.readAll()),
        QDir(Root()).filePath(QStringLiteral("lock-setup")));
}

QString FirebirdServer::Start()
{
    // An already running server counts as started and is not restarted.
    if (IsRunning())
        return QString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), Root());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(Root()).filePath(QStringLiteral("lock")));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(Root());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(ORIENTIR_FIREBIRD_SERVER), {});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("the server did not start: ") + m_process.errorString();
    // Polls every 50 ms for up to 30 seconds; a server that ends early returns its own output
    // together with firebird.log.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return QStringLiteral("the server ended: ") + QString::fromLocal8Bit(m_process.readAll()) + Log();
        if (AcceptsConnections(m_port))
            return QString();
        QThread::msleep(50);
    }
    // A server that never listens is stopped so no process remains after the failure.
    Stop();
    return QStringLiteral("the server did not listen on port %1").arg(m_port);
}

void FirebirdServer::Stop()
{
    // Nothing to do when the process has not started or has already ended.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(20000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

} // namespace test
