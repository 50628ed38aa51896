/*
 * Implements Query, a statement tied to one connection and one transaction. setSql parses the text
 * and carries parameter values over by name. prepare compiles the statement once and records its
 * output columns, open runs it through a cursor whose rows the RowCursor keeps, and exec runs it
 * once. field builds a Field from the current row, the row being inserted, or a deferred blob
 * reader. Private registers with the transaction as a user: ending the transaction closes the
 * result, and closing the connection also frees the statement. Moving through rows posts a pending
 * new row first.
 */
#include "db/Query.h"

#include "base/Cp1251.h"
#include "db/BlobIo.h"
#include "db/Connection.h"
#include "db/EngineCall.h"
#include "db/InputMessage.h"
#include "db/InsertBuffer.h"
#include "db/RowCursor.h"
#include "db/SqlParameters.h"
#include "db/Transaction.h"
#include "db/ValueConversion.h"

#include <QHash>

#include <cstring>
#include <vector>

namespace db {

using detail::Column;
using detail::Engine;

// The prepared statement with its output columns; the rows, the new row and the blob readers in
// their own parts.
struct Query::Private final : detail::TransactionUser
{
    Query *q = nullptr;
    Connection *connection = nullptr;
    Transaction *transaction = nullptr;
    QString sql;
    detail::ParsedSql parsed;
    QList<Param> params;

    Firebird::IStatement *statement = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    // Set by prepare from the statement flags; open refuses statements without a cursor.
    bool hasCursor = false;
    std::vector<Column> columns;
    QHash<QString, int> columnIndex; // lower-case name -> first column of that name
    std::vector<char> outBuffer;
    bool keysKnown = false;
    bool keyLookup = false; // this query is itself the key lookup
    std::vector<bool> keyColumns;

    detail::RowCursor rows{columns};
    // Held by a shared_ptr because the blob readers made in makeField keep copies of it. Its alive
    // flag is cleared when this object or its transaction goes away.
    std::shared_ptr<detail::BlobSource> blobs = std::make_shared<detail::BlobSource>();
    detail::InsertBuffer insert;

    ~Private()
    {
        // The transaction is null after transactionDestroyed, and then removeUser is skipped.
        blobs->alive = false;
        rows.releaseResultSet();
        freeStatement();
        if (transaction)
            transaction->removeUser(this);
    }

    Private() = default;
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    // Ending the transaction drops the result and any unposted new row but keeps the prepared
    // statement.
    void transactionEnding() override { q->close(); }

    // Also frees the statement, which was prepared on the attachment that is closing.
    void connectionClosing() override
    {
        q->close();
        freeStatement();
    }

    // Clearing transaction afterwards makes tra() throw from then on, and makes the destructor
    // skip removeUser.
    void transactionDestroyed() override
    {
        connectionClosing();
        transaction = nullptr;
        blobs->alive = false;
    }

    void freeStatement()
    {
        rows.releaseResultSet();
        detail::Release(outMeta);
        if (statement) {
            // If free fails, for example on a lost connection, the interface is only released.
            // Either way, the pointer ends up null.
            try {
                Engine([&](Firebird::ThrowStatusWrapper *status) { statement->free(status); });
                statement = nullptr;
            } catch (const Error &) {
                detail::Release(statement);
            }
        }
        // Column data goes with the statement; prepare refills it, and key lookup starts again.
        columns.clear();
        columnIndex.clear();
        keysKnown = false;
        keyColumns.clear();
    }

    Firebird::ITransaction *tra()
    {
        if (!transaction)
            throw Error(QStringLiteral("The query's transaction no longer exists"));
        return transaction->handle();
    }

    void prepare()
    {
        // Prepared once per SQL text; setSql frees the statement when the text changes.
        if (statement)
            return;
        if (parsed.engineSql.trimmed().isEmpty())
            throw Error(QStringLiteral("The query has no SQL text"));
        Firebird::IAttachment *att = connection->attachment();
        Firebird::ITransaction *t = tra();
        const QByteArray text = connection->encodeText(parsed.engineSql);
        unsigned outLength = 0;
        Engine([&](Firebird::ThrowStatusWrapper *status) {
            // A length of 0 makes the engine read the text up to its terminating zero, which
            // QByteArray provides; 3 is the SQL dialect.
            statement = att->prepare(status, t, 0, text.constData(), 3,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            hasCursor = (statement->getFlags(status) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
            outMeta = statement->getOutputMetadata(status);
            const unsigned count = outMeta->getCount(status);
            columns.clear();
            columnIndex.clear();
            for (unsigned i = 0; i < count; ++i) {
                Column c;
                // Column, field and table names are decoded as Windows-1251, whatever the
                // connection's character set.
                c.name = DecodeCp1251(outMeta->getAlias(status, i));
                c.fieldName = DecodeCp1251(outMeta->getField(status, i));
                c.relation = DecodeCp1251(outMeta->getRelation(status, i));
                // The low (nullable) bit is cleared, so a column's type compares the same whether
                // or not it allows nulls.
                c.type = outMeta->getType(status, i) & ~1u;
                c.subType = outMeta->getSubType(status, i);
                c.length = outMeta->getLength(status, i);
                c.scale = outMeta->getScale(status, i);
                c.charset = outMeta->getCharSet(status, i);
                c.offset = outMeta->getOffset(status, i);
                c.nullOffset = outMeta->getNullOffset(status, i);
                // A column with no alias takes its field name. Duplicate names keep the index of
                // their first column, so lookups by name find the leftmost one.
                if (c.name.isEmpty())
                    c.name = c.fieldName;
                const QString key = c.name.toLower();
                if (!columnIndex.contains(key))
                    columnIndex.insert(key, int(columns.size()));
                columns.push_back(c);
            }
            outLength = outMeta->getMessageLength(status);
        });
        outBuffer.assign(outLength + 8, 0);
    }

    // Which columns belong to their table's primary key, asked of the system tables once per
    // statement.
    void ensureKeys()
    {
        if (keysKnown)
            return;
        // Set before any lookup runs, and keyColumns starts all false. If a lookup throws, later
        // calls return at once, and every column stays a non-key.
        keysKnown = true;
        keyColumns.assign(columns.size(), false);
        QHash<QString, QStringList> keysByRelation;
        for (const Column &c : columns) {
            if (c.relation.isEmpty() || keysByRelation.contains(c.relation))
                continue;
            QStringList keys;
            // The lookup shares this query's connection and transaction. Its keyLookup flag stops
            // its own fields from looking up keys again.
            Query lookup(*connection, *transaction);
            lookup.d->keyLookup = true;
            lookup.setSql(QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c\n"
                                         "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name\n"
                                         "where c.rdb$relation_name = :rel and c.rdb$constraint_type = "
                                         "'PRIMARY KEY'"));
            lookup.setParam(QStringLiteral("rel"), c.relation);
            lookup.open();
            for (; !lookup.eof(); lookup.next())
                keys.append(lookup.field(0).asString().trimmed());
            keysByRelation.insert(c.relation, keys);
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            // A column is a key only when it has a source table and its field name is among that
            // table's key fields, so columns without a relation are never keys.
            keyColumns[i] = !c.relation.isEmpty() && keysByRelation.value(c.relation).contains(c.fieldName);
        }
    }

    // Names are trimmed and lower-cased, so " Name " and "NAME" both find the column named name.
    int columnOf(const QString &name) const { return columnIndex.value(name.trimmed().toLower(), -1); }

    // A field whose value is held in memory (the row being inserted, or one already posted).
    Field fieldFromValue(Field f, const QVariant &v) const
    {
        // An invalid QVariant and a null one both count as SQL null.
        f.m_null = !v.isValid() || v.isNull();
        if (f.m_null)
            return f;
        if (f.m_blob) {
            // A blob held in memory is served by a reader that returns the held bytes; text is
            // first encoded in the connection's character set.
            const QByteArray bytes =
                v.typeId() == QMetaType::QByteArray ? v.toByteArray() : connection->encodeText(v.toString());
            f.m_readBlob = [bytes] { return bytes; };
        } else {
            f.m_value = v;
        }
        return f;
    }

    Field makeField(int k)
    {
        Field f;
        const Column &c = columns[std::size_t(k)];
        f.m_name = c.name;
        f.m_valid = true;
        f.m_blob = c.isBlob();
        f.m_textBlob = f.m_blob && c.subType == 1;
        f.m_utf8 = detail::IsUtf8Charset(c.charset);
        // Keys are looked up only for columns from a table. If the lookup fails, the field is
        // marked as not a key instead of failing the read.
        if (!c.relation.isEmpty() && !keyLookup) {
            try {
                ensureKeys();
                f.m_key = keyColumns[std::size_t(k)];
            } catch (const Error &) {
                f.m_key = false;
            }
        }

        // While a row is being inserted, every field reads from the insert buffer, not from the
        // cursor.
        if (insert.isEditing())
            return fieldFromValue(f, insert.value(k));
        const detail::RowCursor::Cell cell = rows.cell(k);
        switch (cell.kind) {
        case detail::RowCursor::Cell::Kind::Null:
            return f;
        case detail::RowCursor::Cell::Kind::Value:
            return fieldFromValue(f, cell.value);
        case detail::RowCursor::Cell::Kind::Bytes:
            break;
        }
        f.m_null = false;
        if (!f.m_blob) {
            // Non-blob cells are decoded from their raw bytes in the output message, using the
            // column's type, scale and character set.
            f.m_value = detail::DecodeCell(c, cell.data, cell.size);
            return f;
        }
        // A blob cell holds only the blob ID; reading waits for the reader. Its key joins row and
        // column: row 3, column 2 gives (3 << 16) | 2 = 196610.
        ISC_QUAD id;
        std::memcpy(&id, cell.data, sizeof id);
        f.m_readBlob = detail::BlobReader(blobs, (quint64(rows.current()) << 16) | quint64(k), id);
        return f;
    }

    void postIfEditing()
    {
        if (insert.isEditing())
            q->post();
    }

    void resetResult()
    {
        rows.reset();
        insert.discard();
        blobs->forgetRows();
    }
};

Query::Query(Connection &connection, Transaction &transaction) : d(std::make_unique<Private>())
{
    d->q = this;
    d->connection = &connection;
    d->transaction = &transaction;
    d->blobs->connection = &connection;
    d->blobs->transaction = &transaction;
    transaction.addUser(d.get());
}

Query::~Query() = default;

Connection &Query::connection() const
{
    return *d->connection;
}

Transaction &Query::transaction() const
{
    return *d->transaction;
}

QString Query::sql() const
{
    return d->sql;
}

void Query::setSql(const QString &sql)
{
    // The same text keeps the prepared statement, the open cursor and the parameter values as they
    // are.
    if (sql == d->sql)
        return;
    close();
    d->freeStatement();
    d->sql = sql;
    d->parsed = detail::ParseSql(sql);
    QList<Param> params;
    // Parameters still named in the new text keep their values, matched case-blind. Others are
    // dropped, and new names get a Param built from the name alone.
    for (const QString &name : d->parsed.distinctNames()) {
        const Param *old = findParam(name);
        params.append(old ? *old : Param(name));
    }
    d->params = params;
}

void Query::prepare()
{
    d->prepare();
}

bool Query::isPrepared() const
{
    return d->statement != nullptr;
}

QList<Param> &Query::params()
{
    return d->params;
}

Param *Query::findParam(const QString &name)
{
    for (Param &p : d->params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param &Query::param(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw Error(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

void Query::setParam(const QString &name, const QString &text)
{
    param(name).setText(text);
}

void Query::setParamNull(const QString &name)
{
    param(name).setNull();
}

void Query::open()
{
    // An open cursor is left as it is; picking up new parameter values needs close() first.
    if (d->rows.isActive())
        return;
    close();
    d->prepare();
    // Statements without a cursor, such as DDL or a plain update, must go through exec instead.
    if (!d->hasCursor)
        throw Error(QStringLiteral("The statement returns no rows"));
    Firebird::ITransaction *t = d->tra();
    // Parameters are bound in the order of their placeholders; blob parameters are written now, in
    // the query's transaction.
    detail::InputMessage input(d->statement, *d->connection, t, d->parsed.names, d->params);
    Firebird::IResultSet *resultSet = nullptr;
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        resultSet = d->statement->openCursor(status, t, input.metadata(), input.data(), d->outMeta, 0);
    });
    d->rows.open(resultSet, d->outBuffer.data());
}

void Query::close()
{
    d->resetResult();
}

bool Query::isActive() const
{
    return d->rows.isActive();
}

int Query::exec()
{
    close();
    d->prepare();
    Firebird::ITransaction *t = d->tra();
    detail::InputMessage input(d->statement, *d->connection, t, d->parsed.names, d->params);
    int affected = 0;
    const bool hasOutput = !d->columns.empty();
    if (hasOutput) {
        // The output message starts with every column marked null before the call.
        std::fill(d->outBuffer.begin(), d->outBuffer.end(), 0);
        for (const Column &c : d->columns) {
            const qint16 null = -1;
            std::memcpy(d->outBuffer.data() + c.nullOffset, &null, sizeof null);
        }
    }
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        d->statement->execute(status, t, input.metadata(), input.data(), hasOutput ? d->outMeta : nullptr,
                              hasOutput ? d->outBuffer.data() : nullptr);
        affected = int(d->statement->getAffectedRecords(status));
    });
    // The values returned by the statement become a row that the RowCursor reads.
    if (hasOutput)
        d->rows.setOutputRow(d->outBuffer.data());
    return affected;
}

bool Query::first()
{
    if (!d->rows.isActive())
        return false;
    // A pending new row is posted before moving. If the post throws, the move doesn't happen.
    d->postIfEditing();
    return d->rows.first();
}

bool Query::last()
{
    if (!d->rows.isActive())
        return false;
    d->postIfEditing();
    return d->rows.last();
}

bool Query::next()
{
    if (!d->rows.isActive())
        return false;
    d->postIfEditing();
    return d->rows.next();
}

bool Query::prior()
{
    if (!d->rows.isActive())
        return false;
    d->postIfEditing();
    return d->rows.prior();
}

bool Query::eof() const
{
    // A closed query counts as being at both eof and bof, so a loop on !eof() runs no times.
    return !d->rows.isActive() || d->rows.eof();
}

bool Query::bof() const
{
    return !d->rows.isActive() || d->rows.bof();
}

bool Query::isEmpty() const
{
    // A query with no rows still counts as not empty while a new row is being edited.
    return d->rows.rowCount() == 0 && !d->insert.isEditing();
}

int Query::recordCount() const
{
    return d->rows.rowCount();
}

int Query::recNo() const
{
    return d->rows.current();
}

int Query::fieldCount() const
{
    return int(d->columns.size());
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const Column &c : d->columns)
        names.append(c.name);
    return names;
}

Field Query::field(int index) const
{
    // Out of range gives an invalid Field instead of throwing, unlike fieldByName.
    if (index < 0 || index >= int(d->columns.size()))
        return Field();
    return d->makeField(index);
}

Field Query::fieldByName(const QString &name) const
{
    const int k = d->columnOf(name);
    if (k < 0)
        throw Error(QStringLiteral("Field \"%1\" not found").arg(name));
    return d->makeField(k);
}

std::optional<Field> Query::findField(const QString &name) const
{
    const int k = d->columnOf(name);
    if (k < 0)
        return std::nullopt;
    return d->makeField(k);
}

bool Query::locate(const QString &fieldName, const QVariant &value)
{
    if (!d->rows.isActive())
        return false;
    const int k = d->columnOf(fieldName);
    if (k < 0)
        throw Error(QStringLiteral("Field \"%1\" not found").arg(fieldName));
    d->postIfEditing();
    // When the column is numeric and the wanted text parses as a number, values compare as
    // doubles, so "5" matches 5.00. Otherwise the trimmed texts must be equal.
    const QString wanted = Field::textOf(value).trimmed();
    bool numberOk = false;
    const double wantedNumber = wanted.toDouble(&numberOk);
    const bool numeric = d->columns[std::size_t(k)].isNumber() && numberOk;
    return d->rows.locate([&] {
        const Field f = d->makeField(k);
        // A null cell matches only a null or invalid wanted value.
        if (f.isNull())
            return !value.isValid() || value.isNull();
        return numeric ? f.asDouble() == wantedNumber : f.asString().trimmed() == wanted;
    });
}

void Query::setInsertSql(const QString &sql)
{
    d->insert.setSql(sql);
}

void Query::setInsertTransaction(Transaction &transaction)
{
    d->insert.setTransaction(transaction);
}

void Query::setGeneratorField(const QString &fieldName, const QString &generator)
{
    d->insert.setGeneratorField(fieldName, generator);
}

void Query::append()
{
    if (!d->rows.isActive())
        throw Error(QStringLiteral("The query is not open"));
    d->postIfEditing();
    // All rows are fetched before the new row starts; leaveForNewRow gives the row that cancel
    // returns to.
    d->rows.fetchAll();
    d->insert.begin(int(d->columns.size()), d->rows.leaveForNewRow());
}

bool Query::isEditing() const
{
    return d->insert.isEditing();
}

void Query::setFieldValue(const QString &name, const QVariant &value)
{
    if (!d->insert.isEditing())
        throw Error(QStringLiteral("The query is not in edit state"));
    const int k = d->columnOf(name);
    if (k < 0)
        throw Error(QStringLiteral("Field \"%1\" not found").arg(name));
    d->insert.setValue(k, value);
}

void Query::post()
{
    if (!d->insert.isEditing())
        return;
    // The insert runs in the query's transaction unless setInsertTransaction named another. The
    // values it wrote, including generator values, are added to the rows.
    const QList<QVariant> written = d->insert.post(*d->connection, *d->transaction,
                                                   [this](const QString &name) { return d->columnOf(name); });
    d->rows.appendPosted(written);
}

void Query::cancel()
{
    if (!d->insert.isEditing())
        return;
    // The cursor goes back to the row that was current when append started.
    d->rows.returnTo(d->insert.cancel());
}

} // namespace db
