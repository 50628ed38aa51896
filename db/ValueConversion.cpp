/*
 * Converts raw engine column buffers to QVariant, and QVariant values to the text and numbers the
 * db layer exposes. DecodeCell chooses the decoding from the column's SQL type, charset and scale.
 * TextOfValue fixes one text form per value type, and IntOfValue and DoubleOfValue fall back to
 * parsing that text for anything not already numeric.
 */
#include "db/ValueConversion.h"

#include "base/Cp1251.h"
#include "db/EngineCall.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstring>

namespace db::detail {

namespace {

QString trimRight(const QString &text)
{
    qsizetype end = text.size();
    // Only spaces are stripped, the padding the engine adds to CHAR values; tabs and other
    // whitespace stay.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

template <typename T> T readValue(const char *data)
{
    T value;
    // memcpy reads the value without assuming the buffer is aligned for T.
    std::memcpy(&value, data, sizeof value);
    return value;
}

QVariant scaled(qint64 value, int scale)
{
    if (scale == 0)
        return QVariant::fromValue<qlonglong>(value);
    // A non-zero scale turns the stored integer into a double, so 12345 with scale -2 becomes
    // 123.45; scale 0 keeps an exact qlonglong.
    return double(value) * std::pow(10.0, scale);
}

QDate decodeDate(ISC_DATE date)
{
    unsigned y = 0, m = 0, d = 0;
    Util()->decodeDate(date, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME time)
{
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    Util()->decodeTime(time, &h, &m, &s, &fractions);
    // The engine gives fractions in ten-thousandths of a second, so 12345 becomes 1234 ms.
    return QTime(int(h), int(m), int(s), int(fractions / 10));
}

} // namespace

bool IsUtf8Charset(unsigned charset)
{
    return charset == CharsetUtf8 || charset == CharsetUnicodeFss;
}

bool Column::isText() const
{
    return type == SQL_VARYING || type == SQL_TEXT;
}

bool Column::isNumber() const
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_FLOAT ||
           type == SQL_DOUBLE || type == SQL_D_FLOAT;
}

bool Column::isBlob() const
{
    return type == SQL_BLOB;
}

QVariant DecodeCell(const Column &column, const char *data, unsigned size)
{
    switch (column.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const QByteArray bytes(data, size);
        // OCTETS columns stay raw bytes; UTF8 and UNICODE_FSS decode as UTF-8, and every other
        // charset decodes as Windows-1251.
        if (column.charset == CharsetOctets)
            return bytes;
        QString text = IsUtf8Charset(column.charset) ? QString::fromUtf8(bytes) : DecodeCp1251(bytes);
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
        // A boolean occupies one byte; any non-zero value reads as true.
        return *data != 0;
    default:
        // Unhandled types come back as their raw bytes.
        return QByteArray(data, size);
    }
}

QString TextOfValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses the shortest round-trip form in the C locale: 0.1 gives "0.1" and 1e20 gives
        // "1e+20".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Milliseconds are written only when non-zero, so 12:30:00.000 prints without a fraction.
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

qint64 IntOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Doubles round to nearest, so 2.5 gives 3; infinity and NaN give 0.
        return std::isfinite(v) ? qRound64(v) : 0;
    }
    default: {
        bool ok = false;
        // Text is parsed as a whole integer after trimming, so " 42 " gives 42 while "12.7" or
        // "abc" gives 0.
        const qint64 v = TextOfValue(value).trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    }
}

double DoubleOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    default: {
        bool ok = false;
        // Parsing uses the C locale, so "3.5" gives 3.5 but "3,5" gives 0.
        const double v = TextOfValue(value).trimmed().toDouble(&ok);
        return ok ? v : 0;
    }
    }
}

} // namespace db::detail
