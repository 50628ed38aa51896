/*
 * Moves blob contents between QByteArray and the engine in segments, and builds the lazy readers
 * that share one BlobSource per query. ReadBlob and WriteBlob work inside Engine with a throwing
 * status; on any throw the blob is released and the exception passed on. A reader captures the
 * source's generation when it is made. It uses or fills the cache only while that generation still
 * matches.
 */
#include "db/BlobIo.h"

#include "db/Connection.h"
#include "db/EngineCall.h"
#include "db/Transaction.h"

#include <algorithm>

namespace db::detail {

QByteArray ReadBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, ISC_QUAD id)
{
    QByteArray bytes;
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IBlob *blob = attachment->openBlob(status, transaction, &id, 0, nullptr);
        try {
            char buffer[65535];
            for (;;) {
                unsigned got = 0;
                // Reading goes on through full and partial segments and stops at any other result,
                // such as the end of the blob.
                const int rc = blob->getSegment(status, sizeof buffer, buffer, &got);
                if (rc != Firebird::IStatus::RESULT_OK && rc != Firebird::IStatus::RESULT_SEGMENT)
                    break;
                bytes.append(buffer, got);
            }
            blob->close(status);
        } catch (...) {
            blob->release();
            throw;
        }
    });
    return bytes;
}

ISC_QUAD WriteBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
                   const QByteArray &bytes)
{
    ISC_QUAD id{};
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IBlob *blob = attachment->createBlob(status, transaction, &id, 0, nullptr);
        try {
            // Written in pieces of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464.
            // An empty array writes no segment and yields an empty blob.
            for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
                const auto chunk = unsigned(std::min<qsizetype>(32768, bytes.size() - pos));
                blob->putSegment(status, chunk, bytes.constData() + pos);
            }
            blob->close(status);
        } catch (...) {
            blob->release();
            throw;
        }
    });
    return id;
}

void BlobSource::forgetRows()
{
    // Readers made before this call now hold an older generation, so they neither read nor fill
    // the cache, even for cells that new rows reuse.
    ++generation;
    cache.clear();
}

std::function<QByteArray()> BlobReader(std::shared_ptr<BlobSource> source, quint64 cell, ISC_QUAD id)
{
    const unsigned generation = source->generation;
    return [source, generation, cell, id]() -> QByteArray {
        if (!source->alive)
            throw Error(QStringLiteral("The query of this blob no longer exists"));
        if (generation == source->generation) {
            const auto hit = source->cache.constFind(cell);
            if (hit != source->cache.constEnd())
                return *hit;
        }
        const QByteArray bytes =
            ReadBlob(source->connection->attachment(), source->transaction->handle(), id);
        // A reader from an older generation still returns the bytes, but it does not store them
        // under a cell that may now name another row.
        if (generation == source->generation)
            source->cache.insert(cell, bytes);
        return bytes;
    };
}

} // namespace db::detail
