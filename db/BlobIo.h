#pragma once

// Internal to the database layer: blob contents in and out, and the lazy readers of blob fields.

#include <QByteArray>
#include <QHash>

#include <firebird/Interface.h>
#include <functional>
#include <memory>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace db::detail {

// The whole contents of a blob.
QByteArray ReadBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, ISC_QUAD id);

// A new blob with the bytes; its id goes into an input message.
ISC_QUAD WriteBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
                   const QByteArray &bytes);

// What the blob readers of a query's fields share. A field may outlive its row and its query:
// alive goes false when the query goes, and the generation changes whenever its rows go, so a
// late reader still reads (or fails clearly) but never takes another row's cached contents.
struct BlobSource
{
    Connection *connection = nullptr;
    Transaction *transaction = nullptr;
    bool alive = true;
    unsigned generation = 0;
    QHash<quint64, QByteArray> cache; // by row and column

    // The rows went: cached contents belong to them.
    void forgetRows();
};

// Reads blob id through the source's transaction on demand; cell names the row and column, under
// which the contents are cached for the source's current generation. Throws db::Error once the
// query is gone.
std::function<QByteArray()> BlobReader(std::shared_ptr<BlobSource> source, quint64 cell, ISC_QUAD id);

} // namespace db::detail
