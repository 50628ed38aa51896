#include "map/PointRecordWriter.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>
#include <stdexcept>
#include <zlib.h>

namespace {

using Point = PointRecordWriter::Point;

// Reads a little-endian field the way the map reader does: a 2-byte field is unsigned, a 4-byte
// field signed.
qint32 readField(const QByteArray &bytes, int &pos, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<quint32>(static_cast<quint8>(bytes.at(pos + i))) << (8 * i);
    pos += width;
    return width == 2 ? static_cast<qint32>(value & 0xFFFF) : static_cast<qint32>(value);
}

// Decoder of an inflated point record, written from the format table.
QList<Point> decodeRecord(const QByteArray &record, const TGisBaseRect &base)
{
    QList<Point> points;
    int pos = 0;
    const quint8 header = static_cast<quint8>(record.at(pos++));
    if ((header & 0x0F) != 5)
        return points;
    const qint32 count = readField(record, pos, (header & 0x10) ? 4 : 2);
    for (qint32 i = 0; i < count; ++i) {
        const quint8 flag = static_cast<quint8>(record.at(pos++));
        const qint32 a = readField(record, pos, (flag & 0x08) ? 4 : 2);
        const qint32 b = readField(record, pos, (flag & 0x20) ? 4 : 2);
        Point p;
        if (i > 0 && (flag & 0x80)) {
            p.horizontal = a;
            p.vertical = b;
        } else if (flag & 0x02) {
            p.horizontal = base.Right - a;
            p.vertical = base.Bottom + b;
        } else {
            p.horizontal = base.Left + a;
            p.vertical = base.Top - b;
        }
        points.append(p);
    }
    EXPECT_EQ(pos, record.size()) << "bytes left over after the last entry";
    return points;
}

// Inflates a stored slice by putting the zlib header in front, as the map reader does.
QByteArray inflateSlice(const QByteArray &slice, bool *cleanEnd = nullptr)
{
    QByteArray input = QByteArray("\x78\xDA", 2) + slice;
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    QByteArray out;
    char buffer[4096];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (cleanEnd)
        *cleanEnd = (rc == Z_STREAM_END);
    return out;
}

const TGisBaseRect kBase{100, 900, 500, 300};

struct EntryCase
{
    const char *name;
    Point first;
    Point second;
    quint8 secondFlag; // expected flag byte of the second entry
    int secondSize;    // expected bytes of the second entry, flag included
};

class PointRecordEntryTest : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(PointRecordEntryTest, ChoosesTheShortestEntryAndDecodesBack)
{
    const EntryCase &c = GetParam();
    const PointRecordWriter writer(kBase);
    const QList<Point> points{c.first, c.second};
    const QByteArray record = writer.encodeRecord(points);

    // First entry in the middle of the rectangle: five bytes counted from top-left.
    ASSERT_GE(record.size(), 3 + 5);
    EXPECT_EQ(static_cast<quint8>(record.at(3)), 0x00);
    EXPECT_EQ(static_cast<quint8>(record.at(3 + 5)), c.secondFlag);
    EXPECT_EQ(record.size(), 3 + 5 + c.secondSize);
    EXPECT_EQ(decodeRecord(record, kBase), points);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PointRecordEntryTest,
    ::testing::Values(
        // Inside the rectangle both corners give 2-byte fields; top-left wins the tie.
        EntryCase{"inside", {600, 200}, {893, 105}, 0x00, 5},
        // Left of the base: the top-left offset is negative, bottom-right still fits in 2 bytes.
        EntryCase{"leftOfBase", {600, 200}, {307, 50}, 0x02, 5},
        // Far above and right of the base: each corner needs one 4-byte field, the absolute
        // form none.
        EntryCase{"absoluteShort", {600, 200}, {60000, 60000}, 0x80, 5},
        // Far out in both directions: 4-byte fields from the top-left corner.
        EntryCase{"wideBoth", {600, 200}, {-200000, 200000}, 0x08 | 0x20, 9},
        // More than 65535 below the base: every form needs a 4-byte vertical; top-left wins.
        EntryCase{"wideVertical", {600, 200}, {-70000, 400}, 0x20, 7}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

TEST(PointRecordWriter, MatchesTheDocumentedCornerExample)
{
    // A = 5, B = 7: horizontal 105 and vertical 893 from top-left, 495 and 307 from bottom-right.
    const PointRecordWriter writer(kBase);
    const QByteArray topLeft = writer.encodeRecord({Point{893, 105}});
    EXPECT_EQ(topLeft, QByteArray("\x05\x01\x00\x00\x05\x00\x07\x00", 8));
    // Left of the rectangle the bottom-right corner is the one that fits in two bytes:
    // A = 500 - 50 = 450, B = 307 - 300 = 7.
    const QByteArray bottomRight = writer.encodeRecord({Point{307, 495}, Point{307, 50}});
    EXPECT_EQ(bottomRight.mid(3, 5), QByteArray("\x00\x8B\x01\x51\x02", 5));
    EXPECT_EQ(bottomRight.mid(8), QByteArray("\x02\xC2\x01\x07\x00", 5));
}

TEST(PointRecordWriter, FirstEntryNeverUsesTheAbsoluteForm)
{
    // Absolute would be 5 bytes, but the first entry always counts from the base rectangle.
    const PointRecordWriter writer(kBase);
    const QList<Point> points{Point{10, 70000}};
    const QByteArray record = writer.encodeRecord(points);
    EXPECT_EQ(static_cast<quint8>(record.at(3)) & 0x80, 0);
    EXPECT_EQ(decodeRecord(record, kBase), points);
}

TEST(PointRecordWriter, CountWidthFollowsTheNumberOfPoints)
{
    const PointRecordWriter writer(kBase);
    for (const int count : {0, 1, 65535, 65536}) {
        SCOPED_TRACE(count);
        QList<Point> points;
        for (int i = 0; i < count; ++i)
            points.append(Point{300 + i % 600, 100 + i % 400});
        const QByteArray record = writer.encodeRecord(points);
        if (count <= 65535) {
            EXPECT_EQ(static_cast<quint8>(record.at(0)), 0x05);
            EXPECT_EQ(static_cast<quint8>(record.at(1)) | (static_cast<quint8>(record.at(2)) << 8), count);
        } else {
            EXPECT_EQ(static_cast<quint8>(record.at(0)), 0x15);
            int pos = 1;
            EXPECT_EQ(readField(record, pos, 4), count);
        }
        EXPECT_EQ(decodeRecord(record, kBase), points);
    }
}

TEST(PointRecordWriter, RejectsPointsNoEntryCanExpress)
{
    // 4e9 from both corners: no 32-bit offset reaches it, and a first entry cannot be absolute.
    const TGisBaseRect farWest{-2000000000, 0, -2000000000, 0};
    const PointRecordWriter writer(farWest);
    EXPECT_THROW(writer.encodeRecord({Point{0, 2000000000}}), std::invalid_argument);
    // As a second point the absolute form expresses it.
    const QList<Point> points{Point{0, -2000000000}, Point{0, 2000000000}};
    const QByteArray record = writer.encodeRecord(points);
    EXPECT_EQ(static_cast<quint8>(record.at(8)), 0x80 | 0x08);
    EXPECT_EQ(decodeRecord(record, farWest), points);
}

TEST(PointRecordWriter, SliceLacksTheZlibHeaderAndKeepsTheChecksum)
{
    const PointRecordWriter writer(kBase);
    const QList<Point> ring{{800, 200}, {800, 400}, {400, 400}, {400, 200}};
    const QByteArray slice = writer.encodeSlice(ring);
    ASSERT_FALSE(slice.isEmpty());
    EXPECT_FALSE(slice.startsWith(QByteArray("\x78\xDA", 2)));
    bool cleanEnd = false;
    const QByteArray record = inflateSlice(slice, &cleanEnd);
    EXPECT_TRUE(cleanEnd) << "the Adler-32 trailer must be present";
    EXPECT_EQ(record, writer.encodeRecord(ring));
    EXPECT_EQ(decodeRecord(record, kBase), ring);
    EXPECT_TRUE(writer.encodeSlice({}).isEmpty());
}

TEST(PointBlobBuilder, ReturnsOffsetsAndLengthsOfConsecutiveSlices)
{
    PointBlobBuilder builder(kBase);
    const QList<QList<Point>> objects{
        {{800, 200}, {700, 300}},
        {},
        {{400, 450}, {350, 460}, {320, 480}},
        {{890, 110}},
    };
    QList<PointBlobBuilder::SliceRef> refs;
    for (const auto &points : objects)
        refs.append(builder.addPoints(points));

    qint32 expectedOffset = 0;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refs[i].offset, expectedOffset);
        expectedOffset += refs[i].length;
        if (objects[i].isEmpty()) {
            EXPECT_EQ(refs[i].length, 0);
            continue;
        }
        const QByteArray slice = builder.blob().mid(refs[i].offset, refs[i].length);
        EXPECT_EQ(decodeRecord(inflateSlice(slice), kBase), objects[i]);
    }
    EXPECT_EQ(builder.blob().size(), expectedOffset);
}

} // namespace
