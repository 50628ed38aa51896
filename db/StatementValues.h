#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {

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

} // namespace db
