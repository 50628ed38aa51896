/*
 * Converts parameter and field values to the forms callers ask for. Field hands scalar conversions
 * to the detail helpers and reads blob contents on demand through m_readBlob.
 */
#include "db/StatementValues.h"

#include "base/Cp1251.h"
#include "db/ValueConversion.h"

namespace db {

Param::Param(const QString &name) : m_name(name) {}

QString Param::asString() const
{
    if (m_isBytes)
        return DecodeCp1251(m_bytes);
    return m_value.value_or(QString());
}

QString Field::textOf(const QVariant &value)
{
    return detail::TextOfValue(value);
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
    // A blob is first read and decoded to text, so a text blob holding " 42 " yields 42 through
    // the text parse in IntOfValue.
    return detail::IntOfValue(m_blob ? QVariant(asString()) : m_value);
}

double Field::asDouble() const
{
    if (m_null)
        return 0;
    return detail::DoubleOfValue(m_blob ? QVariant(asString()) : m_value);
}

QByteArray Field::asBytes() const
{
    if (m_null)
        return QByteArray();
    // Each call reads the blob again; with no reader set it yields empty bytes.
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

} // namespace db
