#pragma once

#include "db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
class IMaster;
class IStatus;
} // namespace Firebird

namespace db {

class Transaction;

// Points the client library at an embedded engine root (a folder with its own firebird.conf) by
// setting FIREBIRD before the first client call. Returns false and changes nothing when the folder
// has no firebird.conf. Must run before anything else touches the client library.
bool SetupEmbeddedEngine(const QString &engineRoot);

// Asked for user and password when the login prompt is on; false cancels the connection, and open()
// then throws a db::Error whose gdsCode() is LoginCancelledCode.
inline constexpr int LoginCancelledCode = -1;
using LoginHandler = std::function<bool(QString &user, QString &password)>;

// One attachment to a database file (embedded engine) or to a server ("host:/path",
// "host/port:/path", passed on unchanged; in a local path "\" becomes "/").
// Its parameter list holds lines "name=value": user_name, password, lc_ctype (win1251 when missing),
// sql_role_name, num_buffers, connect_timeout, force_write; other names make open() fail. The SQL
// dialect is always 3. With the login prompt on, the handler's user and password replace
// user_name and password for that attempt only (the list keeps its own lines).
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString databaseName() const;
    void setDatabaseName(const QString &name);

    QStringList &params();
    const QStringList &params() const;
    // Value of a parameter line "name=value" (case-blind name), empty when missing.
    QString param(const QString &name) const;
    void setParam(const QString &name, const QString &value);
    void removeParam(const QString &name);

    bool loginPrompt() const;
    void setLoginPrompt(bool on);
    void setLoginHandler(LoginHandler handler);

    // Called just before every connection attempt, so the caller can fill in the parameters.
    void setBeforeConnect(std::function<void(Connection &)> handler);

    void open();  // throws db::Error
    void close(); // rolls back open transactions
    bool isConnected() const;

    // Runs one statement outside any query object (DDL, scripts), in its own transaction.
    void executeImmediate(const QString &sql);

    // Creates a new database file with the WIN1251 default character set and dialect 3.
    static void createDatabase(const QString &fileName, const QString &user = QStringLiteral("SYSDBA"),
                               const QString &password = QString(), int pageSize = 8192);

    // Text in the connection's character set ("lc_ctype": WIN1251 unless it names UTF8).
    QByteArray encodeText(const QString &text) const;
    QString decodeText(const QByteArray &bytes) const;
    unsigned charsetId() const; // the engine's number of that character set

    Firebird::IAttachment *attachment() const; // throws db::Error when not connected
    Firebird::IMaster *master() const;

private:
    friend class Transaction;
    void registerTransaction(Transaction *transaction);
    void unregisterTransaction(Transaction *transaction);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
