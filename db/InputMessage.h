#pragma once

// Internal to the database layer: the parameter values of a statement as the engine takes them.

#include "db/EngineCall.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
class Param;
} // namespace db

namespace db::detail {

// Every parameter goes as text (VARCHAR in the connection's character set, which the engine
// converts to the column type) or, when it holds bytes, as OCTETS; a blob parameter gets a new
// blob made from the value.
class InputMessage
{
public:
    // names: the parameter of each "?" of the statement in order; each is looked up case-blind in
    // params. Throws db::Error when the statement's count differs, a name has no parameter or a
    // text is longer than a VARCHAR can be.
    InputMessage(Firebird::IStatement *statement, Connection &connection, Firebird::ITransaction *transaction,
                 const QStringList &names, const QList<Param> &params);
    ~InputMessage();
    InputMessage(const InputMessage &) = delete;
    InputMessage &operator=(const InputMessage &) = delete;

    Firebird::IMessageMetadata *metadata() const { return m_meta; }
    char *data() { return m_buffer.data(); }

private:
    void build(Firebird::IStatement *statement, Connection &connection, Firebird::ITransaction *transaction,
               const QStringList &names, const QList<Param> &params);

    Firebird::IMessageMetadata *m_meta = nullptr;
    std::vector<char> m_buffer;
};

} // namespace db::detail
