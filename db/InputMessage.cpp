/*
 * Builds the input message that a prepared statement is opened or executed with. It reads the
 * statement's declared parameters, matches each placeholder to a Param by name, and redeclares
 * each slot as VARCHAR text, OCTETS bytes or a blob. It then fills a buffer laid out by the new
 * metadata with null flags, lengths, bytes or blob IDs. The object owns that metadata and releases
 * it in the destructor, or at once when building fails.
 */
#include "db/InputMessage.h"

#include "db/BlobIo.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/ValueConversion.h"

#include <algorithm>
#include <cstring>

namespace db::detail {

namespace {

// The longest value in bytes a VARCHAR slot takes here; a longer text or byte value throws instead
// of being cut.
constexpr unsigned kMaxVarchar = 32765;

// Case-blind linear search. The first match wins, so duplicate names resolve to the earliest
// parameter.
const Param &paramOf(const QList<Param> &params, const QString &name)
{
    for (const Param &p : params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw Error(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

} // namespace

InputMessage::InputMessage(Firebird::IStatement *statement, Connection &connection,
                           Firebird::ITransaction *transaction, const QStringList &names,
                           const QList<Param> &params)
{
    // build may set m_meta and then throw, for example when writing a blob fails. A constructor
    // that throws never runs its destructor, so the metadata is released here.
    try {
        build(statement, connection, transaction, names, params);
    } catch (...) {
        Release(m_meta);
        throw;
    }
}

InputMessage::~InputMessage()
{
    Release(m_meta);
}

void InputMessage::build(Firebird::IStatement *statement, Connection &connection,
                         Firebird::ITransaction *transaction, const QStringList &names,
                         const QList<Param> &params)
{
    Firebird::IAttachment *attachment = connection.attachment();
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IMessageMetadata *declared = statement->getInputMetadata(status);
        // The guards release the declared metadata and the builder on every exit, including the
        // count mismatch and engine errors thrown inside this lambda.
        struct MetaGuard
        {
            Firebird::IMessageMetadata *meta;
            ~MetaGuard() { meta->release(); }
        } declaredGuard{declared};
        const unsigned count = declared->getCount(status);
        if (count != unsigned(names.size()))
            throw Error(QStringLiteral("The statement has %1 parameters, the text names %2")
                            .arg(count)
                            .arg(names.size()));
        std::vector<const Param *> values(count);
        std::vector<QByteArray> bytes(count);
        std::vector<bool> isBlob(count);
        Firebird::IMetadataBuilder *builder = declared->getBuilder(status);
        struct BuilderGuard
        {
            Firebird::IMetadataBuilder *builder;
            ~BuilderGuard() { builder->release(); }
        } builderGuard{builder};
        for (unsigned i = 0; i < count; ++i) {
            const Param &p = paramOf(params, names[int(i)]);
            values[i] = &p;
            // Clearing the low (nullable) bit makes nullable and non-nullable blob parameters both
            // count as blobs.
            isBlob[i] = (declared->getType(status, i) & ~1u) == SQL_BLOB;
            if (!p.isNull())
                bytes[i] = p.isBytes() ? p.asBytes() : connection.encodeText(p.asString());
            if (isBlob[i]) {
                builder->setType(status, i, SQL_BLOB + 1);
                continue;
            }
            if (unsigned(bytes[i].size()) > kMaxVarchar)
                throw Error(QStringLiteral("The value of parameter \"%1\" is too long").arg(p.name()));
            builder->setType(status, i, SQL_VARYING + 1);
            builder->setSubType(status, i, 0);
            builder->setScale(status, i, 0);
            // An empty or null value still gets a one-byte slot; its stored length of 0 or its
            // null flag tells what it holds.
            builder->setLength(status, i, std::max(1u, unsigned(bytes[i].size())));
            builder->setCharSet(status, i, p.isBytes() ? CharsetOctets : connection.charsetId());
        }
        m_meta = builder->getMetadata(status);
        m_buffer.assign(m_meta->getMessageLength(status) + 8, 0);
        char *buf = m_buffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const bool null = values[i]->isNull();
            // An indicator of -1 marks the value null and 0 marks it present; null values leave
            // their data slot untouched.
            const auto indicator = qint16(null ? -1 : 0);
            std::memcpy(buf + m_meta->getNullOffset(status, i), &indicator, sizeof indicator);
            if (null)
                continue;
            char *slot = buf + m_meta->getOffset(status, i);
            if (isBlob[i]) {
                // A blob parameter is written as a new blob in the given transaction while the
                // message is built. Only its ID goes in the slot.
                const ISC_QUAD id = WriteBlob(attachment, transaction, bytes[i]);
                std::memcpy(slot, &id, sizeof id);
            } else {
                // VARCHAR layout: a 16-bit length followed by the bytes. The length fits, since it
                // was already checked against kMaxVarchar.
                const auto length = quint16(bytes[i].size());
                std::memcpy(slot, &length, sizeof length);
                std::memcpy(slot + 2, bytes[i].constData(), length);
            }
        }
    });
}

} // namespace db::detail
