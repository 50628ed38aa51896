#include "db/Query.h"

#include "base/Cp1251.h"
#include "db/Connection.h"
#include "db/EngineCall.h"
#include "db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstring>
#include <vector>

namespace db {

using detail::Engine;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kMaxVarchar = 32765;

bool isUtf8Charset(unsigned charset)
{
    return charset == kCharsetUtf8 || charset == kCharsetUnicodeFss;
}

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// The statement as the engine sees it: every ":name" outside literals, quoted names and comments
// becomes "?"; names lists the parameter of each "?" in order.
struct ParsedSql
{
    QString engineSql;
    QStringList names;
};

ParsedSql parseSql(const QString &sql)
{
    ParsedSql parsed;
    parsed.engineSql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        parsed.engineSql += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            copyUntil(close < 0 ? n : close + 1);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            copyUntil(eol < 0 ? n : eol);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            copyUntil(close < 0 ? n : close + 2);
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql[end]))
                ++end;
            parsed.names.append(sql.mid(i + 1, end - i - 1));
            parsed.engineSql += u'?';
            i = end;
        } else {
            parsed.engineSql += c;
            ++i;
        }
    }
    return parsed;
}

// One output column as the statement describes it.
struct Column
{
    QString name; // alias
    QString fieldName;
    QString relation;
    unsigned type = 0; // without the null bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;

    bool isText() const { return type == SQL_VARYING || type == SQL_TEXT; }
    bool isNumber() const
    {
        return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_FLOAT ||
               type == SQL_DOUBLE || type == SQL_D_FLOAT;
    }
};

QString trimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

template <typename T> T readValue(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

QVariant scaled(qint64 value, int scale)
{
    if (scale == 0)
        return QVariant::fromValue<qlonglong>(value);
    return double(value) * std::pow(10.0, scale);
}

QDate decodeDate(ISC_DATE date)
{
    unsigned y = 0, m = 0, d = 0;
    detail::Util()->decodeDate(date, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME time)
{
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    detail::Util()->decodeTime(time, &h, &m, &s, &fractions);
    return QTime(int(h), int(m), int(s), int(fractions / 10));
}

// The value of a packed non-null cell (see Query::Private::packRow).
QVariant decodeCell(const Column &column, const char *data, unsigned size)
{
    switch (column.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const QByteArray bytes(data, size);
        if (column.charset == kCharsetOctets)
            return bytes;
        QString text = isUtf8Charset(column.charset) ? QString::fromUtf8(bytes) : DecodeCp1251(bytes);
        return column.type == SQL_TEXT ? trimRight(text) : text; // CHAR comes blank-padded
    }
    case SQL_SHORT:
        return scaled(readValue<qint16>(data), column.scale);
    case SQL_LONG:
        return scaled(readValue<qint32>(data), column.scale);
    case SQL_INT64:
        return scaled(readValue<qint64>(data), column.scale);
    case SQL_FLOAT:
        return double(readValue<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readValue<double>(data);
    case SQL_TIMESTAMP: {
        const auto ts = readValue<ISC_TIMESTAMP>(data);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_TYPE_DATE:
        return decodeDate(readValue<ISC_DATE>(data));
    case SQL_TYPE_TIME:
        return decodeTime(readValue<ISC_TIME>(data));
    case SQL_BOOLEAN:
        return *data != 0;
    default:
        return QByteArray(data, size);
    }
}

QByteArray readBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, ISC_QUAD id)
{
    QByteArray bytes;
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IBlob *blob = att->openBlob(status, tra, &id, 0, nullptr);
        try {
            char buffer[65535];
            for (;;) {
                unsigned got = 0;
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

ISC_QUAD writeBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &bytes)
{
    ISC_QUAD id{};
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IBlob *blob = att->createBlob(status, tra, &id, 0, nullptr);
        try {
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

} // namespace

// ---------------------------------------------------------------------------------------------------

Param::Param(const QString &name) : m_name(name) {}

QString Param::asString() const
{
    if (m_isBytes)
        return DecodeCp1251(m_bytes);
    return m_value.value_or(QString());
}

// ---------------------------------------------------------------------------------------------------

QString Field::textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return DecodeCp1251(value.toByteArray());
    default:
        return value.toString();
    }
}

QString Field::asString() const
{
    if (m_null)
        return QString();
    if (m_blob) {
        const QByteArray bytes = asBytes();
        return m_utf8 ? QString::fromUtf8(bytes) : DecodeCp1251(bytes);
    }
    return textOf(m_value);
}

qint64 Field::asInt() const
{
    if (m_null)
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return m_value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = m_value.toDouble();
        return std::isfinite(v) ? qRound64(v) : 0;
    }
    default: {
        bool ok = false;
        const qint64 v = asString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    }
}

double Field::asDouble() const
{
    if (m_null)
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return m_value.toDouble();
    default: {
        bool ok = false;
        const double v = asString().trimmed().toDouble(&ok);
        return ok ? v : 0;
    }
    }
}

QByteArray Field::asBytes() const
{
    if (m_null)
        return QByteArray();
    if (m_blob)
        return m_readBlob ? m_readBlob() : QByteArray();
    if (m_value.typeId() == QMetaType::QByteArray)
        return m_value.toByteArray();
    return EncodeCp1251(textOf(m_value));
}

QVariant Field::value() const
{
    if (m_null)
        return QVariant();
    if (m_blob) {
        if (m_textBlob)
            return asString();
        return asBytes();
    }
    return m_value;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// What a field's blob reader needs; outlives the query only as a dead handle.
struct BlobSource
{
    Connection *connection = nullptr;
    Transaction *transaction = nullptr;
    bool alive = true;
    unsigned generation = 0; // bumped when the result set goes away
    QHash<quint64, QByteArray> cache;
};

struct Row
{
    QByteArray packed;                       // cells as fetched (see packRow)
    std::shared_ptr<QList<QVariant>> posted; // a row written by post(): its values
};

} // namespace

struct Query::Private final : detail::TransactionUser
{
    Query *q = nullptr;
    Connection *connection = nullptr;
    Transaction *transaction = nullptr;
    QString sql;
    ParsedSql parsed;
    QList<Param> params;

    Firebird::IStatement *statement = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    bool hasCursor = false;
    std::vector<Column> columns;
    QHash<QString, int> columnIndex; // lower-case name -> first column of that name
    unsigned outLength = 0;
    std::vector<char> outBuffer;
    bool keysKnown = false;
    bool keyLookup = false; // this query is itself the key lookup
    std::vector<bool> keyColumns;

    bool active = false;
    std::vector<Row> rows;
    bool allFetched = true;
    int current = -1;
    bool bof = true;
    bool eof = true;
    std::shared_ptr<BlobSource> blobs = std::make_shared<BlobSource>();

    QString insertSql;
    Transaction *insertTransaction = nullptr;
    std::unique_ptr<Query> insertQuery;
    QList<QPair<QString, QString>> generators; // field, generator
    bool editing = false;
    QList<QVariant> editValues;
    int savedCurrent = -1;

    ~Private()
    {
        blobs->alive = false;
        releaseCursor();
        freeStatement();
        if (transaction)
            transaction->removeUser(this);
    }

    Private() = default;
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    void transactionEnding() override { q->close(); }

    void connectionClosing() override
    {
        q->close();
        freeStatement();
    }

    void transactionDestroyed() override
    {
        connectionClosing();
        transaction = nullptr;
        blobs->alive = false;
    }

    void releaseCursor()
    {
        if (!cursor)
            return;
        try {
            Engine([&](Firebird::ThrowStatusWrapper *status) { cursor->close(status); });
            cursor = nullptr; // close released it
        } catch (const Error &) {
            detail::Release(cursor);
        }
    }

    void freeStatement()
    {
        releaseCursor();
        detail::Release(outMeta);
        if (statement) {
            try {
                Engine([&](Firebird::ThrowStatusWrapper *status) { statement->free(status); });
                statement = nullptr;
            } catch (const Error &) {
                detail::Release(statement);
            }
        }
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
        if (statement)
            return;
        if (parsed.engineSql.trimmed().isEmpty())
            throw Error(QStringLiteral("The query has no SQL text"));
        Firebird::IAttachment *att = connection->attachment();
        Firebird::ITransaction *t = tra();
        const QByteArray text = connection->encodeText(parsed.engineSql);
        Engine([&](Firebird::ThrowStatusWrapper *status) {
            statement = att->prepare(status, t, 0, text.constData(), 3,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            hasCursor = (statement->getFlags(status) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
            outMeta = statement->getOutputMetadata(status);
            const unsigned count = outMeta->getCount(status);
            columns.clear();
            columnIndex.clear();
            for (unsigned i = 0; i < count; ++i) {
                Column c;
                c.name = DecodeCp1251(outMeta->getAlias(status, i));
                c.fieldName = DecodeCp1251(outMeta->getField(status, i));
                c.relation = DecodeCp1251(outMeta->getRelation(status, i));
                c.type = outMeta->getType(status, i) & ~1u;
                c.subType = outMeta->getSubType(status, i);
                c.length = outMeta->getLength(status, i);
                c.scale = outMeta->getScale(status, i);
                c.charset = outMeta->getCharSet(status, i);
                c.offset = outMeta->getOffset(status, i);
                c.nullOffset = outMeta->getNullOffset(status, i);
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

    const Param &paramOf(const QString &name) const
    {
        for (const Param &p : params) {
            if (p.name().compare(name, Qt::CaseInsensitive) == 0)
                return p;
        }
        throw Error(QStringLiteral("Parameter \"%1\" not found").arg(name));
    }

    // The input message: every parameter as text (VARCHAR in the connection's character set), bytes
    // as OCTETS, blob parameters as blobs made from the value.
    struct Input
    {
        Firebird::IMessageMetadata *meta = nullptr;
        std::vector<char> buffer;
        ~Input() { detail::Release(meta); }
    };

    void buildInput(Input &input)
    {
        Firebird::IAttachment *att = connection->attachment();
        Firebird::ITransaction *t = tra();
        Engine([&](Firebird::ThrowStatusWrapper *status) {
            Firebird::IMessageMetadata *declared = statement->getInputMetadata(status);
            struct MetaGuard
            {
                Firebird::IMessageMetadata *meta;
                ~MetaGuard() { meta->release(); }
            } declaredGuard{declared};
            const unsigned count = declared->getCount(status);
            if (count != unsigned(parsed.names.size()))
                throw Error(QStringLiteral("The statement has %1 parameters, the text names %2")
                                .arg(count)
                                .arg(parsed.names.size()));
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
                const Param &p = paramOf(parsed.names[int(i)]);
                values[i] = &p;
                isBlob[i] = (declared->getType(status, i) & ~1u) == SQL_BLOB;
                if (!p.isNull())
                    bytes[i] = p.isBytes() ? p.asBytes() : connection->encodeText(p.asString());
                if (isBlob[i]) {
                    builder->setType(status, i, SQL_BLOB + 1);
                    continue;
                }
                if (unsigned(bytes[i].size()) > kMaxVarchar)
                    throw Error(QStringLiteral("The value of parameter \"%1\" is too long").arg(p.name()));
                builder->setType(status, i, SQL_VARYING + 1);
                builder->setSubType(status, i, 0);
                builder->setScale(status, i, 0);
                builder->setLength(status, i, std::max(1u, unsigned(bytes[i].size())));
                builder->setCharSet(status, i, p.isBytes() ? kCharsetOctets : connection->charsetId());
            }
            input.meta = builder->getMetadata(status);
            input.buffer.assign(input.meta->getMessageLength(status) + 8, 0);
            char *buf = input.buffer.data();
            for (unsigned i = 0; i < count; ++i) {
                const bool null = values[i]->isNull();
                const auto indicator = qint16(null ? -1 : 0);
                std::memcpy(buf + input.meta->getNullOffset(status, i), &indicator, sizeof indicator);
                if (null)
                    continue;
                char *slot = buf + input.meta->getOffset(status, i);
                if (isBlob[i]) {
                    const ISC_QUAD id = writeBlob(att, t, bytes[i]);
                    std::memcpy(slot, &id, sizeof id);
                } else {
                    const auto length = quint16(bytes[i].size());
                    std::memcpy(slot, &length, sizeof length);
                    std::memcpy(slot + 2, bytes[i].constData(), length);
                }
            }
        });
    }

    // A fetched row in a compact form: per column a null byte, then for text a 16-bit length and
    // the bytes, for every other type the bytes of the message slot.
    QByteArray packRow(const char *buf) const
    {
        QByteArray packed;
        for (const Column &c : columns) {
            const auto indicator = readValue<qint16>(buf + c.nullOffset);
            if (indicator) {
                packed.append(char(1));
                continue;
            }
            packed.append(char(0));
            const char *data = buf + c.offset;
            if (c.type == SQL_VARYING) {
                const auto length = readValue<quint16>(data);
                packed.append(reinterpret_cast<const char *>(&length), sizeof length);
                packed.append(data + 2, length);
            } else if (c.type == SQL_TEXT) {
                const auto length = quint16(c.length);
                packed.append(reinterpret_cast<const char *>(&length), sizeof length);
                packed.append(data, length);
            } else {
                packed.append(data, c.length);
            }
        }
        return packed;
    }

    // Locates column k of a packed row; false when the cell is null.
    bool cellOf(const QByteArray &packed, int k, const char *&data, unsigned &size) const
    {
        const char *p = packed.constData();
        for (int i = 0; i <= k; ++i) {
            const Column &c = columns[std::size_t(i)];
            const bool null = *p++ != 0;
            if (null) {
                if (i == k)
                    return false;
                continue;
            }
            unsigned length = c.length;
            if (c.isText()) {
                length = readValue<quint16>(p);
                p += 2;
            }
            if (i == k) {
                data = p;
                size = length;
                return true;
            }
            p += length;
        }
        return false;
    }

    bool fetchOne()
    {
        if (allFetched || !cursor)
            return false;
        int rc = 0;
        Engine(
            [&](Firebird::ThrowStatusWrapper *status) { rc = cursor->fetchNext(status, outBuffer.data()); });
        if (rc != Firebird::IStatus::RESULT_OK) {
            allFetched = true;
            releaseCursor();
            return false;
        }
        rows.push_back(Row{packRow(outBuffer.data()), nullptr});
        return true;
    }

    void fetchAll()
    {
        while (fetchOne()) {
        }
    }

    void ensureKeys()
    {
        if (keysKnown)
            return;
        keysKnown = true;
        keyColumns.assign(columns.size(), false);
        QHash<QString, QStringList> keysByRelation;
        for (const Column &c : columns) {
            if (c.relation.isEmpty() || keysByRelation.contains(c.relation))
                continue;
            QStringList keys;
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
            keyColumns[i] = !c.relation.isEmpty() && keysByRelation.value(c.relation).contains(c.fieldName);
        }
    }

    int columnOf(const QString &name) const { return columnIndex.value(name.trimmed().toLower(), -1); }

    // A field whose value is held in memory (the row being inserted, or one already posted).
    Field fieldFromValue(Field f, const QVariant &v) const
    {
        f.m_null = !v.isValid() || v.isNull();
        if (f.m_null)
            return f;
        if (f.m_blob) {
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
        f.m_blob = c.type == SQL_BLOB;
        f.m_textBlob = f.m_blob && c.subType == 1;
        f.m_utf8 = isUtf8Charset(c.charset);
        if (!c.relation.isEmpty() && !keyLookup) {
            try {
                ensureKeys();
                f.m_key = keyColumns[std::size_t(k)];
            } catch (const Error &) {
                f.m_key = false;
            }
        }

        const Row *row = nullptr;
        if (editing) {
            return fieldFromValue(f, editValues[k]);
        }
        if (current >= 0 && current < int(rows.size()))
            row = &rows[std::size_t(current)];
        if (!row)
            return f;
        if (row->posted) {
            return fieldFromValue(f, (*row->posted)[k]);
        }
        const char *data = nullptr;
        unsigned size = 0;
        if (!cellOf(row->packed, k, data, size))
            return f;
        f.m_null = false;
        if (!f.m_blob) {
            f.m_value = decodeCell(c, data, size);
            return f;
        }
        const ISC_QUAD id = readValue<ISC_QUAD>(data);
        const quint64 key = (quint64(current) << 16) | quint64(k);
        std::shared_ptr<BlobSource> source = blobs;
        const unsigned generation = source->generation;
        f.m_readBlob = [source, generation, key, id]() -> QByteArray {
            if (!source->alive)
                throw Error(QStringLiteral("The query of this blob no longer exists"));
            if (generation == source->generation) {
                const auto hit = source->cache.constFind(key);
                if (hit != source->cache.constEnd())
                    return *hit;
            }
            const QByteArray bytes =
                readBlob(source->connection->attachment(), source->transaction->handle(), id);
            if (generation == source->generation)
                source->cache.insert(key, bytes);
            return bytes;
        };
        return f;
    }

    void resetResult()
    {
        releaseCursor();
        rows.clear();
        rows.shrink_to_fit();
        allFetched = true;
        current = -1;
        bof = true;
        eof = true;
        active = false;
        editing = false;
        editValues.clear();
        ++blobs->generation;
        blobs->cache.clear();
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
    if (sql == d->sql)
        return;
    close();
    d->freeStatement();
    d->sql = sql;
    d->parsed = parseSql(sql);
    QList<Param> params;
    for (const QString &name : std::as_const(d->parsed.names)) {
        const bool known = std::any_of(params.cbegin(), params.cend(), [&](const Param &p) {
            return p.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (known)
            continue;
        const auto old = std::find_if(d->params.cbegin(), d->params.cend(), [&](const Param &p) {
            return p.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        params.append(old != d->params.cend() ? *old : Param(name));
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
    if (d->active)
        return;
    close();
    d->prepare();
    if (!d->hasCursor)
        throw Error(QStringLiteral("The statement returns no rows"));
    Private::Input input;
    d->buildInput(input);
    Firebird::ITransaction *t = d->tra();
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        d->cursor = d->statement->openCursor(status, t, input.meta, input.buffer.data(), d->outMeta, 0);
    });
    d->active = true;
    d->allFetched = false;
    d->fetchOne();
    d->current = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
}

void Query::close()
{
    d->resetResult();
}

bool Query::isActive() const
{
    return d->active;
}

int Query::exec()
{
    close();
    d->prepare();
    Private::Input input;
    d->buildInput(input);
    Firebird::ITransaction *t = d->tra();
    int affected = 0;
    const bool hasOutput = !d->columns.empty();
    if (hasOutput) {
        std::fill(d->outBuffer.begin(), d->outBuffer.end(), 0);
        for (const Column &c : d->columns) {
            const qint16 null = -1;
            std::memcpy(d->outBuffer.data() + c.nullOffset, &null, sizeof null);
        }
    }
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        d->statement->execute(status, t, input.meta, input.buffer.data(), hasOutput ? d->outMeta : nullptr,
                              hasOutput ? d->outBuffer.data() : nullptr);
        affected = int(d->statement->getAffectedRecords(status));
    });
    if (hasOutput) {
        d->rows.push_back(Row{d->packRow(d->outBuffer.data()), nullptr});
        d->current = 0;
        d->bof = true;
        d->eof = false;
    }
    return affected;
}

bool Query::first()
{
    if (!d->active)
        return false;
    if (d->editing)
        post();
    if (d->rows.empty())
        d->fetchOne();
    d->current = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    return !d->rows.empty();
}

bool Query::last()
{
    if (!d->active)
        return false;
    if (d->editing)
        post();
    d->fetchAll();
    d->current = int(d->rows.size()) - 1;
    d->bof = d->rows.empty();
    d->eof = true;
    return !d->rows.empty();
}

bool Query::next()
{
    if (!d->active)
        return false;
    if (d->editing)
        post();
    if (d->current + 1 < int(d->rows.size()) || d->fetchOne()) {
        ++d->current;
        d->bof = false;
        d->eof = false;
        return true;
    }
    d->eof = true;
    return false;
}

bool Query::prior()
{
    if (!d->active)
        return false;
    if (d->editing)
        post();
    if (d->current > 0) {
        --d->current;
        d->bof = false;
        d->eof = false;
        return true;
    }
    d->bof = true;
    return false;
}

bool Query::eof() const
{
    return !d->active || d->eof;
}

bool Query::bof() const
{
    return !d->active || d->bof;
}

bool Query::isEmpty() const
{
    return d->rows.empty() && !d->editing;
}

int Query::recordCount() const
{
    return int(d->rows.size());
}

int Query::recNo() const
{
    return d->current;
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
    if (!d->active)
        return false;
    const int k = d->columnOf(fieldName);
    if (k < 0)
        throw Error(QStringLiteral("Field \"%1\" not found").arg(fieldName));
    if (d->editing)
        post();
    const QString wanted = Field::textOf(value).trimmed();
    bool numberOk = false;
    const double wantedNumber = wanted.toDouble(&numberOk);
    const bool numeric = d->columns[std::size_t(k)].isNumber() && numberOk;
    const int saved = d->current;
    for (int r = 0;; ++r) {
        if (r >= int(d->rows.size()) && !d->fetchOne())
            break;
        d->current = r;
        const Field f = d->makeField(k);
        bool match = false;
        if (f.isNull())
            match = !value.isValid() || value.isNull();
        else
            match = numeric ? f.asDouble() == wantedNumber : f.asString().trimmed() == wanted;
        if (match) {
            d->bof = r == 0;
            d->eof = false;
            return true;
        }
    }
    d->current = saved;
    return false;
}

void Query::setInsertSql(const QString &sql)
{
    d->insertSql = sql;
}

void Query::setInsertTransaction(Transaction &transaction)
{
    d->insertQuery.reset();
    d->insertTransaction = &transaction;
}

void Query::setGeneratorField(const QString &fieldName, const QString &generator)
{
    for (auto &pair : d->generators) {
        if (pair.first.compare(fieldName, Qt::CaseInsensitive) == 0) {
            pair.second = generator;
            return;
        }
    }
    d->generators.append({fieldName, generator});
}

void Query::append()
{
    if (!d->active)
        throw Error(QStringLiteral("The query is not open"));
    if (d->editing)
        post();
    d->fetchAll();
    d->savedCurrent = d->current;
    d->editValues = QList<QVariant>(qsizetype(d->columns.size()));
    d->editing = true;
    d->bof = false;
    d->eof = false;
}

bool Query::isEditing() const
{
    return d->editing;
}

void Query::setFieldValue(const QString &name, const QVariant &value)
{
    if (!d->editing)
        throw Error(QStringLiteral("The query is not in edit state"));
    const int k = d->columnOf(name);
    if (k < 0)
        throw Error(QStringLiteral("Field \"%1\" not found").arg(name));
    d->editValues[k] = value;
}

void Query::post()
{
    if (!d->editing)
        return;
    if (d->insertSql.trimmed().isEmpty())
        throw Error(QStringLiteral("The query has no insert statement"));
    Transaction &target = d->insertTransaction ? *d->insertTransaction : *d->transaction;
    for (const auto &[fieldName, generator] : std::as_const(d->generators)) {
        const int k = d->columnOf(fieldName);
        if (k < 0 || (d->editValues[k].isValid() && !d->editValues[k].isNull()))
            continue;
        Query next(*d->connection, target);
        next.setSql(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator));
        next.open();
        d->editValues[k] = QVariant::fromValue<qlonglong>(next.field(0).asInt());
    }
    if (!d->insertQuery)
        d->insertQuery = std::make_unique<Query>(*d->connection, target);
    Query &insert = *d->insertQuery;
    insert.setSql(d->insertSql);
    for (Param &p : insert.params()) {
        const int k = d->columnOf(p.name());
        const QVariant v = k < 0 ? QVariant() : d->editValues[k];
        if (!v.isValid() || v.isNull())
            p.setNull();
        else if (v.typeId() == QMetaType::QByteArray)
            p.setBytes(v.toByteArray());
        else
            p.setText(Field::textOf(v));
    }
    insert.exec();
    d->rows.push_back(Row{QByteArray(), std::make_shared<QList<QVariant>>(d->editValues)});
    d->editing = false;
    d->editValues.clear();
    d->current = int(d->rows.size()) - 1;
}

void Query::cancel()
{
    if (!d->editing)
        return;
    d->editing = false;
    d->editValues.clear();
    d->current = d->savedCurrent;
}

} // namespace db
