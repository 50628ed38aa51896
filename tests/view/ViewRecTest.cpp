/*
 * Checks the codec that turns a point and a value into a five-integer record, writes it as text
 * and reads it back. EncodeViewRec adds randomness, so the same input gives different records,
 * while DecodeViewRec and ViewRecValue still recover the point and the value. The tests cover the
 * round trip, the exact text layout, the replacement of a zero value, rounding to whole units and
 * the range error. They also cover how ParseViewRecText treats malformed text. Seeded mt19937
 * generators keep every run repeatable.
 */
#include "view/ViewRec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(ViewRecTest, RandomPointsAndValuesSurviveTheRoundTripThroughText)
{
    // A fixed seed makes a failing point come back on every run, and SCOPED_TRACE prints it.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> coordinate(-1.0e6, 1.0e6);
    std::uniform_int_distribution<qint32> value(-5000000, 5000000);
    for (int i = 0; i < 2000; ++i) {
        // Coordinates are rounded before encoding because only whole map units survive encoding.
        // This lets the decoded point be compared exactly.
        const TGisPoint point = MakePoint(std::round(coordinate(random)), std::round(coordinate(random)));
        qint32 v = value(random);
        // Zero is excluded because encoding replaces a zero value with a random one, and the check
        // below needs v to come back unchanged.
        if (v == 0)
            v = 1;
        SCOPED_TRACE(testing::Message() << point.X << ", " << point.Y << ", " << v);
        const TViewRec rec = EncodeViewRec(point, v, random);
        // The parsed record must equal the original, so the text has to carry all five integers
        // losslessly.
        const TViewRec parsed = ParseViewRecText(ViewRecText(rec));
        EXPECT_EQ(parsed, rec);
        const TGisPoint decoded = DecodeViewRec(parsed);
        EXPECT_EQ(decoded.X, point.X);
        EXPECT_EQ(decoded.Y, point.Y);
        EXPECT_EQ(ViewRecValue(parsed), v);
    }
}

TEST(ViewRecTest, TextIsAStarAndFiveIntegersEachFollowedByASemicolon)
{
    TViewRec rec;
    // 2147483647 is the largest qint32, so this also shows that large and negative items are
    // written without clipping.
    rec.K = {1, -2, 300, 0, 2147483647};
    EXPECT_EQ(ViewRecText(rec), QStringLiteral("*;1;-2;300;0;2147483647;"));
}

TEST(ViewRecTest, EncodingTheSamePointTwiceGivesDifferentRecords)
{
    const TGisPoint point = MakePoint(10500, 7300);
    std::set<QString> texts;
    for (int i = 0; i < 20; ++i)
        texts.insert(ViewRecText(EncodeViewRec(point, 10000)));
    // The check asks for more than 15 distinct texts out of 20 rather than all 20, which allows a
    // few chance collisions.
    EXPECT_GT(texts.size(), 15u);
    for (const QString &text : texts) {
        const TViewRec rec = ParseViewRecText(text);
        EXPECT_EQ(DecodeViewRec(rec).X, 10500);
        EXPECT_EQ(DecodeViewRec(rec).Y, 7300);
        EXPECT_EQ(ViewRecValue(rec), 10000);
    }
}

TEST(ViewRecTest, ValueZeroIsReplacedByARandomValueBelow18000)
{
    std::mt19937 random(7);
    std::set<qint32> values;
    for (int i = 0; i < 200; ++i) {
        // Each call encodes value 0, which must come back strictly between 0 and 18000.
        const qint32 value = ViewRecValue(EncodeViewRec(MakePoint(1, 2), 0, random));
        EXPECT_GT(value, 0);
        EXPECT_LT(value, 18000);
        values.insert(value);
    }
    // More than 150 distinct values among 200 shows that the replacement is drawn at random rather
    // than fixed.
    EXPECT_GT(values.size(), 150u);
}

TEST(ViewRecTest, PointsAreKeptInWholeMapUnits)
{
    std::mt19937 random(99);
    const struct
    {
        double x, y, wantX, wantY;
    } cases[] = {
        {10.3, 20.7, 10, 21},
        {-3.2, -7.8, -3, -8},
        {1234567.49, 0.51, 1234567, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Each point is encoded 50 times, because the record is randomised and the rounding must
        // hold for every draw.
        for (int i = 0; i < 50; ++i) {
            const TGisPoint decoded = DecodeViewRec(EncodeViewRec(MakePoint(c.x, c.y), 500, random));
            EXPECT_EQ(decoded.X, c.wantX);
            EXPECT_EQ(decoded.Y, c.wantY);
        }
    }
}

TEST(ViewRecTest, PointsBeyondThe32BitRangeRaiseARangeError)
{
    std::mt19937 random(1);
    // 5.0e9 lies beyond 2147483647, so a coordinate that cannot fit a qint32 must raise an error
    // instead of wrapping.
    EXPECT_THROW(EncodeViewRec(MakePoint(5.0e9, 0), 10, random), TViewRecRangeError);
    EXPECT_THROW(EncodeViewRec(MakePoint(0, -5.0e9), 10, random), TViewRecRangeError);
}

TEST(ViewRecTest, ParsingOddTexts)
{
    const struct
    {
        const char16_t *text;
        std::array<qint32, 5> k;
    } cases[] = {
        {u"", {0, 0, 0, 0, 0}},
        {u"abc", {0, 0, 0, 0, 0}},
        {u"1;2;3;4;5;6", {0, 0, 0, 0, 0}},        // first item is not "*"
        {u"**;1;2;3;4;5;", {0, 0, 0, 0, 0}},      // nor is this
        {u"*;1;2", {1, 2, 0, 0, 0}},              // missing items stay 0
        {u"*;a;5;x1;-7;9", {0, 5, 0, -7, 9}},     // items that are no number give 0
        {u"*;;;1;;2;3;4;5;6;7", {1, 2, 3, 4, 5}}, // empty items are dropped, extra ones ignored
        {u";*;1;2;3;4;5", {1, 2, 3, 4, 5}},
        {u"*;'1;2';3", {0, 3, 0, 0, 0}}, // a quoted ";" does not split
        {u"*;\"4;5\";6;7", {0, 6, 7, 0, 0}},
        {u"*;99999999999;1", {0, 1, 0, 0, 0}}, // out of the 32-bit range
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // The whole array is compared at once, so both the kept items and the zero defaults are
        // checked.
        EXPECT_EQ(ParseViewRecText(text).K, c.k);
    }
}

TEST(ViewRecTest, AnAllZeroRecordDecodesToTheZeroPointAndValue)
{
    // Text whose first item is not "*" parses to all zeros, as in ParsingOddTexts.
    const TViewRec rec = ParseViewRecText(QStringLiteral("garbage"));
    EXPECT_TRUE(IsZeroPoint(DecodeViewRec(rec)));
    EXPECT_EQ(ViewRecValue(rec), 0);
}

} // namespace
