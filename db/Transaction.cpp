/*
 * Wraps an engine transaction that starts on demand from a list of TPB option names and tells its
 * registered users when it ends. start turns each option line into a TPB entry through kTpbItems
 * and opens the transaction. commit and rollback notify users first so their cursors close, and
 * detach and the destructor also tell them their statements must go. The Connection registers each
 * transaction and calls detach or forgetConnection when it closes or is destroyed first.
 */
#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/EngineCall.h"

#include <algorithm>
#include <vector>

namespace db {

using detail::Engine;

namespace {

// kind says what follows the tag: nothing, a table name, or an integer.
struct TpbItem
{
    const char *name;
    unsigned char tag;
    enum { Tag, Table, Number } kind;
};

constexpr TpbItem kTpbItems[] = {
    {"consistency", isc_tpb_consistency, TpbItem::Tag},
    {"concurrency", isc_tpb_concurrency, TpbItem::Tag},
    {"shared", isc_tpb_shared, TpbItem::Tag},
    {"protected", isc_tpb_protected, TpbItem::Tag},
    {"exclusive", isc_tpb_exclusive, TpbItem::Tag},
    {"wait", isc_tpb_wait, TpbItem::Tag},
    {"nowait", isc_tpb_nowait, TpbItem::Tag},
    {"read", isc_tpb_read, TpbItem::Tag},
    {"write", isc_tpb_write, TpbItem::Tag},
    {"lock_read", isc_tpb_lock_read, TpbItem::Table},
    {"lock_write", isc_tpb_lock_write, TpbItem::Table},
    {"verb_time", isc_tpb_verb_time, TpbItem::Tag},
    {"commit_time", isc_tpb_commit_time, TpbItem::Tag},
    {"ignore_limbo", isc_tpb_ignore_limbo, TpbItem::Tag},
    {"read_committed", isc_tpb_read_committed, TpbItem::Tag},
    {"autocommit", isc_tpb_autocommit, TpbItem::Tag},
    {"rec_version", isc_tpb_rec_version, TpbItem::Tag},
    {"no_rec_version", isc_tpb_no_rec_version, TpbItem::Tag},
    {"restart_requests", isc_tpb_restart_requests, TpbItem::Tag},
    {"no_auto_undo", isc_tpb_no_auto_undo, TpbItem::Tag},
    {"lock_timeout", isc_tpb_lock_timeout, TpbItem::Number},
};

} // namespace

struct Transaction::Private
{
    Connection *connection = nullptr;
    QStringList params;
    Firebird::ITransaction *handle = nullptr;
    std::vector<detail::TransactionUser *> users;

    // Cursors end with the transaction; a copy, since users may unregister meanwhile.
    void endUsers()
    {
        for (detail::TransactionUser *user : std::vector<detail::TransactionUser *>(users))
            user->transactionEnding();
    }
};

Transaction::Transaction(Connection &connection, QStringList params) : d(std::make_unique<Private>())
{
    d->connection = &connection;
    d->params = std::move(params);
    connection.registerTransaction(this);
}

Transaction::~Transaction()
{
    detach();
    // Each user has already been told connectionClosing by detach and is now told
    // transactionDestroyed, in that order.
    for (detail::TransactionUser *user : std::vector<detail::TransactionUser *>(d->users))
        user->transactionDestroyed();
    // Null after forgetConnection, when the connection no longer exists.
    if (d->connection)
        d->connection->unregisterTransaction(this);
}

Connection &Transaction::connection() const
{
    return *d->connection;
}

const QStringList &Transaction::params() const
{
    return d->params;
}

void Transaction::start()
{
    if (d->handle)
        return;
    if (!d->connection)
        throw Error(QStringLiteral("The transaction has no connection"));
    Firebird::IAttachment *att = d->connection->attachment();
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IXpbBuilder *tpb =
            detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::TPB, nullptr, 0);
        struct TpbGuard
        {
            Firebird::IXpbBuilder *tpb;
            // Disposes the builder on every exit from the lambda, including when an insert or
            // startTransaction throws.
            ~TpbGuard() { tpb->dispose(); }
        } guard{tpb};
        for (const QString &line : std::as_const(d->params)) {
            // A line is "name" or "name=value"; the name is case-blind and may carry the isc_tpb_
            // prefix. For example, "ISC_TPB_NOWAIT" adds the nowait tag, "lock_read=STREETS" adds
            // lock_read with the table name in the connection's encoding, and "lock_timeout=5"
            // adds the integer 5. Blank lines are skipped.
            QString name = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
            const QString value = line.section(QLatin1Char('='), 1).trimmed();
            if (name.startsWith(u"isc_tpb_"))
                name = name.mid(8);
            if (name.isEmpty())
                continue;
            const auto item = std::find_if(std::begin(kTpbItems), std::end(kTpbItems),
                                           [&](const TpbItem &i) { return name == QLatin1String(i.name); });
            // An unknown name throws before startTransaction, so the transaction stays inactive.
            if (item == std::end(kTpbItems))
                throw Error(QStringLiteral("Unknown transaction parameter \"%1\"").arg(line.trimmed()));
            switch (item->kind) {
            case TpbItem::Tag:
                tpb->insertTag(status, item->tag);
                break;
            case TpbItem::Table:
                tpb->insertString(status, item->tag, d->connection->encodeText(value).constData());
                break;
            case TpbItem::Number:
                // A value that is not a number gives 0.
                tpb->insertInt(status, item->tag, value.toInt());
                break;
            }
        }
        d->handle = att->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
    });
}

void Transaction::commit()
{
    if (!d->handle)
        return;
    // Users are told before the commit so their cursors close while the handle is still valid.
    d->endUsers();
    Engine([&](Firebird::ThrowStatusWrapper *status) { d->handle->commit(status); });
    d->handle = nullptr; // commit released it
}

void Transaction::commitRetaining()
{
    if (!d->handle)
        return;
    // Keeps the handle and the users' cursors; no user is notified.
    Engine([&](Firebird::ThrowStatusWrapper *status) { d->handle->commitRetaining(status); });
}

void Transaction::rollback()
{
    if (!d->handle)
        return;
    d->endUsers();
    try {
        Engine([&](Firebird::ThrowStatusWrapper *status) { d->handle->rollback(status); });
        d->handle = nullptr;
    } catch (const Error &) {
        detail::Release(d->handle); // the engine has lost it (connection gone); drop our side
        throw;
    }
}

bool Transaction::isActive() const
{
    return d->handle != nullptr;
}

Firebird::ITransaction *Transaction::handle()
{
    start();
    return d->handle;
}

void Transaction::addUser(detail::TransactionUser *user)
{
    // Adding the same user twice keeps one entry, so a single removeUser drops it.
    if (std::find(d->users.begin(), d->users.end(), user) == d->users.end())
        d->users.push_back(user);
}

void Transaction::removeUser(detail::TransactionUser *user)
{
    std::erase(d->users, user);
}

void Transaction::detach()
{
    // Errors from rollback are swallowed so the users below are always told; they are told even
    // when no transaction was active.
    if (d->handle) {
        try {
            rollback();
        } catch (const Error &) {
        }
    }
    for (detail::TransactionUser *user : std::vector<detail::TransactionUser *>(d->users))
        user->connectionClosing();
}

void Transaction::forgetConnection()
{
    detach();
    // From now on start throws, and the destructor no longer unregisters.
    d->connection = nullptr;
}

} // namespace db
