#pragma once

#include <QStringList>

#include <memory>

namespace Firebird {
class ITransaction;
}

namespace db {

class Connection;

namespace detail {
// Something that holds engine resources tied to a transaction (a query's cursor and statement).
class TransactionUser
{
public:
    virtual void transactionEnding() = 0; // commit or rollback: cursors end
    virtual void connectionClosing() = 0; // statements must be freed
    virtual void transactionDestroyed() = 0;

protected:
    ~TransactionUser() = default;
};
} // namespace detail

// A transaction with a parameter list of TPB tag names ("read_committed", "rec_version",
// "nowait", "concurrency", "wait", "read", "write", ...). Queries start it on demand.
class Transaction
{
public:
    explicit Transaction(Connection &connection,
                         QStringList params = {QStringLiteral("read_committed"),
                                               QStringLiteral("rec_version"), QStringLiteral("nowait")});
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

    void addUser(detail::TransactionUser *user);
    void removeUser(detail::TransactionUser *user);

private:
    friend class Connection;
    void detach();           // the connection closes under us
    void forgetConnection(); // the connection is destroyed before us

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
