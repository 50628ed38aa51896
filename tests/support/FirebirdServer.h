#pragma once

// A Firebird 3 server of the test's own: the server binary of the Debian package, started with a
// private root (its own firebird.conf, a loopback port, Super mode, a security database holding
// one user with a password) and stopped at the end. Databases are handed to it before it starts,
// with read rights for that user given by the office script scripts/office/grant-read.sql.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace test {

class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    static QString UserName() { return QStringLiteral("ORIENTIR"); }
    static QString Password() { return QStringLiteral("Kl3n-0vy_lis"); }

    // Makes the root and the security database; empty on success, else what went wrong.
    QString Prepare();
    // Gives the workstations' user read rights on a database file (the server must not run).
    QString GrantReadRights(const QString &databaseFile);
    // Starts the server and waits until it accepts connections; empty on success.
    QString Start();
    // Ends the server (SIGTERM, then kill); waits for it.
    void Stop();
    bool IsRunning() const { return m_process.state() == QProcess::Running; }

    int Port() const { return m_port; }
    // The name a client opens a database file by: "localhost/PORT:/path".
    QString RemoteName(const QString &databaseFile) const;
    QString Root() const;
    // What the server wrote into its log, for failure messages.
    QString Log() const;

private:
    QString RunIsql(const QString &script, const QString &lockFolder);

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace test
