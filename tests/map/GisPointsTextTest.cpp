/*
 * Checks the text form of point arrays: the hex digits of a zlib stream whose inflated bytes are
 * 16-byte records of two little-endian doubles, a seed record first and then one record per point,
 * chained by a crossed XOR. The helpers build such texts by hand, so the decoder is checked apart
 * from the encoder. The tests cover round trips under several seeds, texts that are not hex,
 * payloads too short for a point, broken zlib streams, point and length limits, and the quick
 * shape test LooksLikePointsText.
 */
#include "map/GisPointsText.h"

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Writes the double's bit pattern lowest byte first, so the bytes are little-endian on any host;
// shifting the copy by 8 each pass walks through the eight bytes.
void AppendDouble(QByteArray &bytes, double value)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        bytes.append(static_cast<char>(bits & 0xFF));
}

// Runs zlib's one-shot compress into a buffer sized by compressBound, cuts it to the written
// length and returns lowercase hex as QByteArray::toHex gives it. A failed compress is recorded as
// a test failure, but the text is still returned.
QString HexOfCompressed(const QByteArray &raw)
{
    // size goes in as the worst case for the buffer and comes back from compress as the length
    // actually written.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef *>(out.data()), &size,
                       reinterpret_cast<const Bytef *>(raw.constData()), static_cast<uLong>(raw.size())),
              Z_OK);
    out.resize(static_cast<qsizetype>(size));
    return QString::fromLatin1(out.toHex());
}

// Compares bit patterns rather than values, so -0.0 and 0.0 count as different and a round trip
// has to keep the exact bits.
bool BitwiseEqual(const TGisPointArray &a, const TGisPointArray &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TGisPoint)) == 0;
}

} // namespace

TEST(GisPointsText, DecodesTheCrossedXorChain)
{
    // Seed (vertical 0, horizontal whose bits are all ones in the low half), then two points
    // stored as E(j).vertical = D(j).vertical ^ E(j-1).horizontal and
    // E(j).horizontal = D(j).horizontal ^ E(j-1).vertical.
    const double seedVertical = 12345.5;
    const double seedHorizontal = -777.25;
    const TGisPointArray expected{MakePoint(5432101.5, 1234567.25), MakePoint(-3.125, 0)};

    QByteArray raw;
    AppendDouble(raw, seedVertical);
    AppendDouble(raw, seedHorizontal);
    // The chain runs on the stored words, not the decoded ones: each record is XORed with the
    // record stored before it, starting from the seed.
    std::uint64_t prevV = std::bit_cast<std::uint64_t>(seedVertical);
    std::uint64_t prevH = std::bit_cast<std::uint64_t>(seedHorizontal);
    for (const TGisPoint &p : expected) {
        // Crossed: the point's X (vertical) takes the previous horizontal word, its Y takes the
        // previous vertical word.
        const std::uint64_t v = std::bit_cast<std::uint64_t>(p.X) ^ prevH;
        const std::uint64_t h = std::bit_cast<std::uint64_t>(p.Y) ^ prevV;
        // bit_cast back to double only carries the XORed bits into AppendDouble unchanged.
        AppendDouble(raw, std::bit_cast<double>(v));
        AppendDouble(raw, std::bit_cast<double>(h));
        prevV = v;
        prevH = h;
    }
    // HexOfCompressed gives lowercase digits, so this and the upper-case check between them cover
    // both cases.
    const QString text = HexOfCompressed(raw);
    EXPECT_TRUE(BitwiseEqual(DecodePointsText(text), expected));
    // Digits in either case.
    EXPECT_TRUE(BitwiseEqual(DecodePointsText(text.toUpper()), expected));

    // Bytes beyond the last whole record are ignored.
    raw.append("12345", 5);
    // The raw bytes were 16 + 2 × 16 = 48; with 5 more they are 53, which holds three whole
    // records, so the extra 5 are dropped and the two points come back.
    EXPECT_TRUE(BitwiseEqual(DecodePointsText(HexOfCompressed(raw)), expected));
}

TEST(GisPointsText, EncodeRoundTrips)
{
    // Extreme magnitudes such as 1e-300 and 1e300 have to pass through bit for bit.
    const TGisPointArray points{MakePoint(5432101, 1234567), MakePoint(5432101.75, 1234500.5),
                                MakePoint(-1, -2), MakePoint(0, 0), MakePoint(1e-300, 1e300)};
    // A zero seed, a seed close to the points, and a seed holding negative zero.
    const TGisPoint seeds[] = {ZeroPoint(), MakePoint(5432000, 1234000), MakePoint(-0.0, 3.5e-7)};
    for (const TGisPoint &seed : seeds) {
        SCOPED_TRACE(testing::Message() << seed.X << ", " << seed.Y);
        const QString text = EncodePointsText(points, seed);
        // The encoder writes upper-case hex digits only.
        EXPECT_EQ(text, text.toUpper());
        EXPECT_TRUE(BitwiseEqual(DecodePointsText(text), points));
    }
    // Different seeds give different texts for the same points.
    EXPECT_NE(EncodePointsText(points, seeds[0]), EncodePointsText(points, seeds[1]));
    // A seed alone decodes to no points.
    EXPECT_TRUE(DecodePointsText(EncodePointsText({}, seeds[1])).empty());
}

TEST(GisPointsText, TextsThatAreNotHexGiveNoPoints)
{
    // A valid text is the base for each bad variant, so only the named defect can make it fail.
    const QString good = EncodePointsText({MakePoint(1, 2)}, MakePoint(3, 4));
    const QString bad[] = {
        QString(),
        good.left(good.size() - 1),                                  // odd length
        good.left(good.size() - 2) + QStringLiteral("0G"),           // not a hex digit
        QStringLiteral(" ") + good.mid(1),                           // blank
        good.left(good.size() - 2) + QStringLiteral("\u0661\u0662"), // other digits
    };
    for (const QString &text : bad) {
        SCOPED_TRACE(text.toStdString());
        // Each bad text must give an empty array, not an exception.
        EXPECT_TRUE(DecodePointsText(text).empty());
    }
}

TEST(GisPointsText, ShortPayloadsGiveNoPoints)
{
    // A point needs the 16-byte seed plus one whole 16-byte record: 15 bytes hold no seed, 16
    // bytes are the seed alone, 31 bytes fall one byte short of a point, and 32 bytes give exactly
    // one.
    EXPECT_TRUE(DecodePointsText(HexOfCompressed(QByteArray(15, 'x'))).empty());
    EXPECT_TRUE(DecodePointsText(HexOfCompressed(QByteArray(16, 'x'))).empty());
    EXPECT_TRUE(DecodePointsText(HexOfCompressed(QByteArray(31, 'x'))).empty());
    EXPECT_EQ(DecodePointsText(HexOfCompressed(QByteArray(32, 'x'))).size(), 1u);
    // An empty payload still compresses to a valid stream; it inflates to nothing and so gives no
    // points.
    EXPECT_TRUE(DecodePointsText(HexOfCompressed(QByteArray())).empty());
}

TEST(GisPointsText, BrokenCompressedDataThrows)
{
    // Two points after the seed give 48 inflated bytes, enough deflate data for the cuts below to
    // land inside it.
    const QString good = EncodePointsText({MakePoint(1, 2), MakePoint(5, 6)}, MakePoint(3, 4));
    struct Case
    {
        const char *name;
        QString text;
    };
    QString badCheck = good;
    // The last four bytes are the Adler-32 check value.
    badCheck[badCheck.size() - 1] = badCheck.back() == u'0' ? u'1' : u'0';
    const Case cases[] = {
        {"not a zlib header", QStringLiteral("0123456789ABCDEF")},
        {"truncated", good.left(good.size() - 12)},
        {"wrong check value", badCheck},
        {"header only", good.left(4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodePointsText(c.text);
            // Reached only if DecodePointsText returns; an exception of any other type leaves the
            // test and fails it too.
            ADD_FAILURE() << "no error";
        } catch (const TGisCompressionError &error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST(GisPointsText, TextsAboveTheLimitAreRefusedBeforeTheyInflate)
{
    TGisPointArray ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(MakePoint(i, 2 * i));
    TGisPointArray eleven = ten;
    eleven.push_back(MakePoint(99, 99));

    // At the limit the points come; one point more is refused, with the limit in the message.
    EXPECT_EQ(DecodePointsText(EncodePointsText(ten), 10).size(), 10u);
    try {
        DecodePointsText(EncodePointsText(eleven), 10);
        ADD_FAILURE() << "eleven points decoded under a limit of ten";
    } catch (const TGisPointLimitError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("10 points"))) << error.what();
    }

    // A text longer than any compression of the limit's records is refused without inflating it.
    const QString tooLong = QString(PointsTextLengthLimit(10) + 2, u'0');
    EXPECT_THROW(DecodePointsText(tooLong, 10), TGisPointLimitError);

    // A short text that inflates to more records than the default limit allows (64 MB of zeros in
    // about 130 kB of text) stops at the limit.
    const QByteArray zeros((GisMaxObjectPoints + 2) * 16, '\0');
    const QString bomb = HexOfCompressed(zeros);
    // Guards the premise that the text passes the length limit, so the refusal has to come from
    // counting records while inflating.
    ASSERT_LT(bomb.size(), 200'000);
    EXPECT_THROW(DecodePointsText(bomb), TGisPointLimitError);
}

TEST(GisPointsText, ShapeOfAPointText)
{
    const QString square =
        EncodePointsText({MakePoint(0, 0), MakePoint(0, 10), MakePoint(10, 10), MakePoint(10, 0)});
    ASSERT_TRUE(LooksLikePointsText(square));
    EXPECT_TRUE(LooksLikePointsText(square.toLower()));
    // A seed-only payload looks like a points text, although it decodes to no points.
    EXPECT_TRUE(LooksLikePointsText(HexOfCompressed(QByteArray(16, 'x'))));
    // Four points fit the length limit for four.
    EXPECT_TRUE(LooksLikePointsText(square, 4));
    EXPECT_FALSE(LooksLikePointsText(square + QStringLiteral("0"))) << "odd length";
    EXPECT_FALSE(LooksLikePointsText(square.left(10) + QStringLiteral("zz"))) << "not hex";
    EXPECT_FALSE(LooksLikePointsText(QStringLiteral("0123456789ABCDEF"))) << "no zlib header";
    EXPECT_FALSE(LooksLikePointsText(QStringLiteral("78DB0000"))) << "header check fails";
    EXPECT_FALSE(LooksLikePointsText(QString()));
    // One byte is too short for the two-byte zlib header.
    EXPECT_FALSE(LooksLikePointsText(QStringLiteral("78")));
    // Adding PointsTextLengthLimit(4) digits to a valid text makes it longer than the limit,
    // whatever the valid part's length.
    EXPECT_FALSE(LooksLikePointsText(square + QString(PointsTextLengthLimit(4), u'0'), 4)) << "too long";
}
