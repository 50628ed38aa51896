#pragma once

#include <QStringList>

#include <memory>

namespace Firebird {
class ITransaction;
}

namespace db {

class Connection;

// A transaction with a parameter list of TPB tag names ("read_committed", "rec_version",
// "nowait", "concurrency", "wait", "read", "write", ...). Queries start it on demand.
class Transaction
{
public:
    explicit Transaction(Connection &connection,
                         QStringList params = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                               QStringLiteral("nowait")});
    ~Transaction(); // rolls back when still active
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Connection &connection() const;
    const QStringList &params() const;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    bool isActive() const;

    // The engine's handle; starts the transaction when it is not active.
    Firebird::ITransaction *handle();

private:
    friend class Connection;
    void detach(); // the connection closes under us

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
