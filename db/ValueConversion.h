#pragma once

// Internal to the database layer: values between the engine's message format and Qt types.

#include <QString>
#include <QVariant>

namespace db::detail {

// Character set numbers of the engine that decide how text bytes read.
inline constexpr unsigned CharsetOctets = 1;
inline constexpr unsigned CharsetUnicodeFss = 3;
inline constexpr unsigned CharsetUtf8 = 4;

bool IsUtf8Charset(unsigned charset);

// One output column as the statement describes it.
struct Column
{
    QString name; // alias
    QString fieldName;
    QString relation;
    unsigned type = 0; // the engine's SQL type without the null bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;

    bool isText() const;
    bool isNumber() const;
    bool isBlob() const;
};

// The value of a non-null cell of the column, its bytes as the message holds them (for VARCHAR
// without the length word). Text arrives as QString (WIN1251 unless the column is UTF-8; CHAR
// without its trailing blanks), OCTETS as QByteArray; scaled integers as double, the others as
// qlonglong; dates, times and timestamps as QDate, QTime and QDateTime; booleans as bool; a
// blob as the raw bytes of its id.
QVariant DecodeCell(const Column &column, const char *data, unsigned size);

// The text of a value as this layer writes it: numbers in the C locale with "." and as few digits
// as read back the same, timestamps "yyyy-MM-dd HH:mm:ss[.zzz]", dates "yyyy-MM-dd", times
// "HH:mm:ss[.zzz]", booleans "true"/"false", bytes as Windows-1251 text; null as empty text.
QString TextOfValue(const QVariant &value);

// A value as a whole number: integers and booleans as they are, floating-point numbers rounded
// (0 when not finite), anything else read from its text; 0 for null and for text that is no
// number.
qint64 IntOfValue(const QVariant &value);

// A value as a floating-point number: numbers and booleans as they are, anything else read from
// its text; 0 for null and for text that is no number.
double DoubleOfValue(const QVariant &value);

} // namespace db::detail
