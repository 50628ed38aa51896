/*
 * Checks the conversions in db::detail from the engine's raw message cells to Qt values, and from
 * Qt values to the text and numbers other code reads. DecodeCell takes a column description and
 * its bytes. TextOfValue, IntOfValue and DoubleOfValue take a QVariant, and db::Field::textOf must
 * give the same text as TextOfValue. Each case is named, so SCOPED_TRACE points to the row that
 * fails.
 */
#include "db/ValueConversion.h"

#include "db/EngineCall.h"
#include "db/Query.h"
#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

using db::detail::Column;

// Character set id given to the text columns below whose bytes are written in WIN1251.
constexpr unsigned kWin1251 = 52;

// Builds a column description with only type, character set and scale set, leaving the rest at
// Column's defaults. The scale is a power of ten: with -2 the stored -12345 decodes to -123.45.
Column column(unsigned type, unsigned charset = 0, int scale = 0)
{
    Column c;
    c.type = type;
    c.charset = charset;
    c.scale = scale;
    return c;
}

// Copies a value's bytes in host order, the layout the decoder is given for each cell here.
template <typename T> QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

struct CellCase
{
    const char *what;
    Column column;
    QByteArray bytes;
    QVariant expected;
};

TEST(ValueConversion, MessageCellsBecomeQtValues)
{
    Firebird::IUtil *util = db::detail::Util();
    ISC_TIMESTAMP stamp;
    // encodeDate and encodeTime give the engine's own date and time numbers, so the date, time and
    // timestamp cases decode real encodings.
    stamp.timestamp_date = util->encodeDate(2024, 2, 29);
    stamp.timestamp_time = util->encodeTime(13, 5, 7, 1230); // 0.123 s in units of 100 µs
    const CellCase cases[] = {
        {"varchar in WIN1251", column(SQL_VARYING, kWin1251), QByteArray("\xE2\xF3\xEB. \xA8\xE6", 7),
         QStringLiteral("вул. Ёж")},
        {"char loses trailing blanks only", column(SQL_TEXT, kWin1251), QByteArray(" a b   "),
         QStringLiteral(" a b")},
        {"varchar keeps trailing blanks", column(SQL_VARYING, kWin1251), QByteArray("a  "),
         QStringLiteral("a  ")},
        {"UTF-8 text", column(SQL_VARYING, db::detail::CharsetUtf8), QStringLiteral("Ґанок").toUtf8(),
         QStringLiteral("Ґанок")},
        {"UNICODE_FSS text", column(SQL_TEXT, db::detail::CharsetUnicodeFss),
         QStringLiteral("Їжак ").toUtf8(), QStringLiteral("Їжак")},
        {"octets stay bytes", column(SQL_VARYING, db::detail::CharsetOctets), QByteArray("\x01\xFF", 2),
         QByteArray("\x01\xFF", 2)},
        {"smallint", column(SQL_SHORT), bytesOf<qint16>(-5), QVariant::fromValue<qlonglong>(-5)},
        {"integer", column(SQL_LONG), bytesOf<qint32>(2000000000),
         QVariant::fromValue<qlonglong>(2000000000)},
        {"bigint", column(SQL_INT64), bytesOf<qint64>(qint64(1) << 40),
         QVariant::fromValue<qlonglong>(qint64(1) << 40)},
        {"numeric(9,2)", column(SQL_LONG, 0, -2), bytesOf<qint32>(-12345), -123.45},
        {"numeric(4,1)", column(SQL_SHORT, 0, -1), bytesOf<qint16>(25), 2.5},
        {"float", column(SQL_FLOAT), bytesOf<float>(1.5f), 1.5},
        {"double", column(SQL_DOUBLE), bytesOf<double>(-0.1), -0.1},
        {"boolean", column(SQL_BOOLEAN), QByteArray("\x01", 1), true},
        {"date", column(SQL_TYPE_DATE), bytesOf(stamp.timestamp_date), QDate(2024, 2, 29)},
        {"time", column(SQL_TYPE_TIME), bytesOf(stamp.timestamp_time), QTime(13, 5, 7, 123)},
        {"timestamp", column(SQL_TIMESTAMP), bytesOf(stamp),
         QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 123))},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant value =
            db::detail::DecodeCell(c.column, c.bytes.constData(), unsigned(c.bytes.size()));
        // The type must match as well. Integers come back as qlonglong whatever their column
        // width, and scaled numerics come back as double. Doubles are compared with
        // EXPECT_DOUBLE_EQ to allow rounding.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(value, c.expected);
    }
}

struct TextCase
{
    const char *what;
    QVariant value;
    QString text;
};

// The texts the engine reads back: C locale, "." as decimal point, ISO dates.
TEST(ValueConversion, ValuesAsText)
{
    // Null gives a null string. A whole double drops its fraction, other doubles use the shortest
    // text that reads back, and a byte array is read as WIN1251.
    const TextCase cases[] = {
        {"null", QVariant(), QString()},
        {"text", QStringLiteral(" as is "), QStringLiteral(" as is ")},
        {"integer", QVariant::fromValue<qlonglong>(-7), QStringLiteral("-7")},
        {"whole double", 2.0, QStringLiteral("2")},
        {"fraction", 0.1, QStringLiteral("0.1")},
        {"shortest round trip", 123.45, QStringLiteral("123.45")},
        {"large", 1e21, QStringLiteral("1e+21")},
        {"timestamp", QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)), QStringLiteral("2024-02-29 13:05:07")},
        {"timestamp with ms", QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 5)),
         QStringLiteral("2024-02-29 13:05:07.005")},
        {"date", QDate(1999, 12, 31), QStringLiteral("1999-12-31")},
        {"time", QTime(0, 0, 9), QStringLiteral("00:00:09")},
        {"time with ms", QTime(23, 59, 59, 500), QStringLiteral("23:59:59.500")},
        {"true", true, QStringLiteral("true")},
        {"false", false, QStringLiteral("false")},
        {"bytes as WIN1251", QByteArray("\xCA\xE8\xBF\xE2", 4), QStringLiteral("Київ")},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(db::detail::TextOfValue(c.value), c.text);
        EXPECT_EQ(db::Field::textOf(c.value), c.text);
    }
}

struct NumberCase
{
    const char *what;
    QVariant value;
    qint64 asInt;
    double asDouble;
};

TEST(ValueConversion, ValuesAsNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round away from zero. NaN and infinity give 0 as an integer but pass through as
    // doubles. Text is trimmed and read in the C locale: "4.25" is no integer but is a double, and
    // "1,5", words or a date give 0 for both.
    const NumberCase cases[] = {
        {"null", QVariant(), 0, 0},
        {"integer", QVariant::fromValue<qlonglong>(-42), -42, -42},
        {"half rounds away from zero", 2.5, 3, 2.5},
        {"negative half", -2.5, -3, -2.5},
        {"below half", 7.49, 7, 7.49},
        {"not a number", nan, 0, nan},
        {"infinite", inf, 0, inf},
        {"true", true, 1, 1},
        {"text with blanks", QStringLiteral("  42 "), 42, 42},
        {"text with a fraction", QStringLiteral("4.25"), 0, 4.25},
        {"comma is no decimal point", QStringLiteral("1,5"), 0, 0},
        {"words", QStringLiteral("twelve"), 0, 0},
        {"empty text", QString(), 0, 0},
        {"bytes", QByteArray("17"), 17, 17},
        {"date is no number", QDate(2024, 1, 1), 0, 0},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(db::detail::IntOfValue(c.value), c.asInt);
        const double got = db::detail::DoubleOfValue(c.value);
        // NaN never equals itself, so that case is checked with isnan.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, c.asDouble);
    }
}

} // namespace
