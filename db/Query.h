#pragma once

#include "db/DbError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace db {

class Connection;
class Transaction;

// A named parameter of a statement (":name" in the SQL text; one name may occur several times and
// then carries one value). Values are text, raw bytes or SQL null; the engine converts text to the
// column type. Bytes go to blob parameters unchanged (and to text parameters as OCTETS).
class Param
{
public:
    enum class Direction { Unknown, Input, Output };
    enum class DataType { Unknown, Variant, Text, Integer, Float, Blob };

    explicit Param(const QString &name = QString());

    QString name() const { return m_name; }
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction) { m_direction = direction; }
    DataType dataType() const { return m_dataType; }
    void setDataType(DataType type) { m_dataType = type; }

    bool isNull() const { return !m_value.has_value() && !m_isBytes; }
    QString asString() const; // null reads as empty text; bytes as Windows-1251 text
    void setText(const QString &text)
    {
        m_value = text;
        m_isBytes = false;
        m_bytes.clear();
    }
    void setInt(qint64 value) { setText(QString::number(value)); }
    void setNull()
    {
        m_value.reset();
        m_isBytes = false;
        m_bytes.clear();
    }
    bool isBytes() const { return m_isBytes; }
    QByteArray asBytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes)
    {
        m_value.reset();
        m_isBytes = true;
        m_bytes = bytes;
    }

private:
    QString m_name;
    Direction m_direction = Direction::Unknown;
    DataType m_dataType = DataType::Unknown;
    std::optional<QString> m_value;
    bool m_isBytes = false;
    QByteArray m_bytes;
};

// One column value of the current row. Text columns arrive in WIN1251 and are converted to QString.
class Field
{
public:
    Field() = default;

    QString name() const { return m_name; }
    bool isValid() const { return m_valid; }
    bool isNull() const { return m_null; }
    bool isBlob() const { return m_blob; }
    // The column belongs to its table's primary key.
    bool isKey() const { return m_key; }

    // Null: empty; numbers in C locale with "."; timestamps "yyyy-MM-dd HH:mm:ss", dates
    // "yyyy-MM-dd" (texts the engine reads back); text blobs as text.
    QString asString() const;
    qint64 asInt() const;       // null or not a number: 0
    double asDouble() const;    // null or not a number: 0
    QByteArray asBytes() const; // blob contents (read on demand) or the raw bytes of the value
    QVariant value() const;     // null: an invalid QVariant; text blobs QString, other blobs QByteArray

    // Text of a value as this layer writes it (the form of asString()).
    static QString textOf(const QVariant &value);

private:
    friend class Query;
    QString m_name;
    bool m_valid = false;
    bool m_null = true;
    bool m_blob = false;
    bool m_key = false;
    bool m_textBlob = false;                // blob of sub-type text
    bool m_utf8 = false;                    // text blob in UTF-8 rather than Windows-1251
    QVariant m_value;                       // decoded scalar value
    std::function<QByteArray()> m_readBlob; // reads the blob through the query's transaction
};

// A statement with its SQL text kept as written, named parameters, and a row cursor that can move
// first, last, next and prior. Rows are fetched from the engine as the cursor needs them; last()
// fetches the rest, after which recordCount() is the number of rows.
class Query
{
public:
    Query(Connection &connection, Transaction &transaction);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Connection &connection() const;
    Transaction &transaction() const;

    QString sql() const;
    // Closes the query and takes the new text; parameters of the same name keep their values.
    // The same text again changes nothing (the statement stays prepared).
    void setSql(const QString &sql);

    void prepare(); // throws db::Error; open() and exec() prepare on demand
    bool isPrepared() const;

    QList<Param> &params();
    Param *findParam(const QString &name); // case-blind; nullptr when missing
    Param &param(const QString &name);     // throws db::Error when missing
    void setParam(const QString &name, const QString &text);
    void setParamNull(const QString &name);

    void open(); // a statement that returns rows; throws db::Error
    void close();
    bool isActive() const;
    // A statement without a cursor (insert, update, delete, DDL, "execute procedure"); output values
    // of "execute procedure" or "returning" become the current row. Returns the affected row count.
    int exec();

    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 0-based index of the current row, -1 when none

    int fieldCount() const;
    QStringList fieldNames() const;
    Field field(int index) const;
    Field fieldByName(const QString &name) const; // case-blind; throws db::Error when missing
    std::optional<Field> findField(const QString &name) const;

    // Moves to the first row whose field equals the value (compared as text after trimming, case
    // kept; numbers compare numerically). False and the cursor unchanged when there is none.
    bool locate(const QString &fieldName, const QVariant &value);

    // A new row held in memory (edit state) that post() writes with the insert statement set by
    // setInsertSql(): its parameters take the row's field values of the same name (null when the
    // row has no such field). The statement runs in the insert transaction (the query's own unless
    // set); the caller commits it. A field tied to a generator that is still null when the row is
    // posted takes the generator's next value. After post() the row stays in the result as the
    // current row; cancel() drops it.
    void setInsertSql(const QString &sql);
    void setInsertTransaction(Transaction &transaction);
    void setGeneratorField(const QString &fieldName, const QString &generator);
    void append();
    bool isEditing() const;
    void setFieldValue(const QString &name, const QVariant &value); // throws unless editing
    void post();
    void cancel();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
