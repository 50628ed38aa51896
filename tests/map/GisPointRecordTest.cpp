/*
 * Tests decoding of binary point records into an object's points relative to a base rectangle, and
 * inflating the compressed slices that carry such records. RecordBytes assembles a record byte by
 * byte: a header byte, a 2- or 4-byte count, then entries made of a flag byte and two fields A and
 * B. Decode runs DecodePointRecord into a fresh object and returns its points as (X, Y) pairs. The
 * cases pin down offsets, field widths, cut data, duplicate and closing points and the point
 * limit. The inflation tests compare InflatePointSlice with PointRecordWriter's output and check
 * that it stops early and keeps a prefix of broken streams.
 */
#include "map/GisPointRecord.h"

#include "map/GisObjectKinds.h"
#include "map/GisPointLimits.h"
#include "map/PointRecordWriter.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

// X is vertical, so top 900 lies above bottom 300. With flags 0 a point is (900 − B, 100 + A);
// with bit 1 it is (300 + B, 500 − A).
const TGisBaseRect kBase{100, 900, 500, 300}; // left, top, right, bottom

// Builds a raw point record byte by byte (little-endian fields).
class RecordBytes
{
public:
    // Keeps only the low 8 bits, so Field2 and Field4 can pass wider values.
    RecordBytes &Byte(int value)
    {
        bytes.append(static_cast<char>(value & 0xFF));
        return *this;
    }
    // Writes the low byte first. Field4 is two Field2 calls, so every multi-byte field is
    // little-endian.
    RecordBytes &Field2(quint32 value)
    {
        return Byte(static_cast<int>(value)).Byte(static_cast<int>(value >> 8));
    }
    RecordBytes &Field4(quint32 value) { return Field2(value).Field2(value >> 16); }
    // An entry with 2-byte fields.
    RecordBytes &Entry(int flag, quint32 a, quint32 b) { return Byte(flag).Field2(a).Field2(b); }

    QByteArray bytes;
};

// Header 0x05 announces a 2-byte count, which follows at once.
RecordBytes Header2(quint16 count)
{
    RecordBytes r;
    r.Byte(0x05).Field2(count);
    return r;
}

// The object has no project. When declared is given, it receives the count the record claims,
// which can differ from the number of points kept.
std::vector<std::pair<double, double>> Decode(const QByteArray &record, TGisKind kind = TGisKind::Line,
                                              qint64 *declared = nullptr)
{
    auto object = CreateGisObject(kind, nullptr);
    const qint64 count = DecodePointRecord(reinterpret_cast<const unsigned char *>(record.constData()),
                                           static_cast<std::size_t>(record.size()), kBase, *object);
    if (declared)
        *declared = count;
    std::vector<std::pair<double, double>> points; // (vertical, horizontal)
    for (const TGisPoint &p : object->Points())
        points.emplace_back(p.X, p.Y);
    return points;
}

using Points = std::vector<std::pair<double, double>>;

struct DecodeCase
{
    const char *name;
    QByteArray record;
    TGisKind kind;
    Points expected;
};

std::vector<DecodeCase> DecodeCases()
{
    std::vector<DecodeCase> cases;
    // Entry(0, 5, 7) gives X = 900 − 7 = 893 and Y = 100 + 5 = 105.
    cases.push_back({"offsets from the top-left corner",
                     Header2(1).Entry(0x00, 5, 7).bytes,
                     TGisKind::Line,
                     {{893, 105}}});
    // Bit 1 counts from the bottom-right corner: X = 300 + 7 = 307, Y = 500 − 5 = 495.
    cases.push_back({"bit 1 counts from the bottom-right corner",
                     Header2(1).Entry(0x02, 5, 7).bytes,
                     TGisKind::Line,
                     {{307, 495}}});
    // 0x57 has bit 1 set and otherwise only bits that the decoder ignores, so it decodes like
    // 0x02.
    cases.push_back({"unused flag bits change nothing",
                     Header2(1).Entry(0x57, 5, 7).bytes,
                     TGisKind::Line,
                     {{307, 495}}});
    cases.push_back({"bit 7 on the first entry still counts from the base",
                     Header2(1).Entry(0x80, 5, 7).bytes,
                     TGisKind::Line,
                     {{893, 105}}});
    // From the second entry on, bit 7 takes A as the absolute horizontal value and B as the
    // absolute vertical one: (7, 5).
    cases.push_back({"bit 7 from the second entry on gives absolute values",
                     Header2(2).Entry(0x00, 5, 7).Entry(0x80, 5, 7).bytes,
                     TGisKind::Line,
                     {{893, 105}, {7, 5}}});
    cases.push_back({"a 2-byte field of 0xFFFF is 65535",
                     Header2(2).Entry(0x00, 0, 0).Entry(0x80, 0xFFFF, 0xFFFF).bytes,
                     TGisKind::Line,
                     {{900, 100}, {65535, 65535}}});
    {
        RecordBytes r = Header2(2);
        // 0x08 makes A four bytes and 0x20 makes B four bytes. Both are signed, so B = 0xFFFFFFFE
        // is −2 and A = 0xFFFFFFFF is −1.
        r.Entry(0x00, 0, 0).Byte(0x80 | 0x08 | 0x20).Field4(0xFFFFFFFF).Field4(0xFFFFFFFE);
        cases.push_back(
            {"a 4-byte field of 0xFFFFFFFF is -1", r.bytes, TGisKind::Line, {{900, 100}, {-2, -1}}});
    }
    {
        RecordBytes r = Header2(1);
        // A is four bytes (70000) and B two bytes (3): (900 − 3, 100 + 70000).
        r.Byte(0x08).Field4(70000).Field2(3);
        cases.push_back({"wide horizontal field only", r.bytes, TGisKind::Line, {{897, 70100}}});
    }
    {
        RecordBytes r;
        // Header 0x15 announces a 4-byte count.
        r.Byte(0x15).Field4(2).Entry(0, 1, 1).Entry(0, 2, 2);
        cases.push_back(
            {"header 0x15 reads a 4-byte count", r.bytes, TGisKind::Line, {{899, 101}, {898, 102}}});
    }
    {
        RecordBytes r;
        r.Byte(0x25).Field2(1).Entry(0, 1, 1);
        cases.push_back({"bits 5-7 of the header are not used", r.bytes, TGisKind::Line, {{899, 101}}});
    }
    {
        RecordBytes r;
        // Only the header values shown here are decoded; 0x06 yields no points even though an
        // entry follows.
        r.Byte(0x06).Field2(1).Entry(0, 1, 1);
        cases.push_back({"header 0x06 gives no points", r.bytes, TGisKind::Line, {}});
    }
    cases.push_back({"a count of 0 gives no points", Header2(0).Entry(0, 1, 1).bytes, TGisKind::Line, {}});
    {
        RecordBytes r;
        // A 4-byte count is signed, and a negative count gives nothing.
        r.Byte(0x15).Field4(0xFFFFFFFF).Entry(0, 1, 1);
        cases.push_back({"a negative 4-byte count gives no points", r.bytes, TGisKind::Line, {}});
    }
    cases.push_back({"no bytes at all", QByteArray(), TGisKind::Line, {}});
    // The count would start past the end of the data, so there is nothing to decode.
    cases.push_back({"a header byte without a count", QByteArray(1, 0x05), TGisKind::Line, {}});
    // An entry equal to the previous point is not stored.
    cases.push_back({"two equal entries in a row give one point",
                     Header2(3).Entry(0, 1, 1).Entry(0, 1, 1).Entry(0, 2, 2).bytes,
                     TGisKind::Line,
                     {{899, 101}, {898, 102}}});
    // For Poly, a last point that equals the first is dropped. It may be given absolutely, as here
    // with (899, 101), or as offsets, as for the building case below.
    cases.push_back({"an area drops a last point that repeats its first",
                     Header2(4).Entry(0, 1, 1).Entry(0, 9, 1).Entry(0, 9, 9).Entry(0x80, 101, 899).bytes,
                     TGisKind::Poly,
                     {{899, 101}, {899, 109}, {891, 109}}});
    // Street (Ulica) records keep the closing point.
    cases.push_back({"a street keeps it",
                     Header2(4).Entry(0, 1, 1).Entry(0, 9, 1).Entry(0, 9, 9).Entry(0x80, 101, 899).bytes,
                     TGisKind::Ulica,
                     {{899, 101}, {899, 109}, {891, 109}, {899, 101}}});
    cases.push_back({"a building drops a closing point given as offsets too",
                     Header2(3).Entry(0, 1, 1).Entry(0, 9, 9).Entry(0, 1, 1).bytes,
                     TGisKind::Zdanie,
                     {{899, 101}, {891, 109}}});
    // Only the last point is checked against the first; an earlier repeat stays.
    cases.push_back({"an area keeps a repeat of its first point before the last entry",
                     Header2(4).Entry(0, 1, 1).Entry(0, 9, 9).Entry(0, 1, 1).Entry(0, 5, 5).bytes,
                     TGisKind::Poly,
                     {{899, 101}, {891, 109}, {899, 101}, {895, 105}}});
    {
        // Entry 2 is cut inside A: its flag and the low byte of A exist; entries 3 and 4 are missing.
        RecordBytes r = Header2(4);
        // The second entry has its flag (0) and the low byte 0x10 of A; the rest reads as zero,
        // giving (900, 116). Entries three and four read as all zero, so each gives (900, 100),
        // and the repeat collapses into one point.
        r.Entry(0x02, 1, 1).Byte(0x00).Byte(0x10);
        cases.push_back({"missing bytes read as zero, the rest decodes to the top-left corner",
                         r.bytes,
                         TGisKind::Line,
                         {{301, 499}, {900, 116}, {900, 100}}});
    }
    {
        RecordBytes r = Header2(3);
        // 0x88 is absolute with a 4-byte A, but only 0x34 and 0x12 exist, so A = 0x1234 and B = 0.
        // The missing third entry gives the top-left corner.
        r.Entry(0x02, 0, 0).Byte(0x88).Byte(0x34).Byte(0x12);
        cases.push_back({"a cut 4-byte field keeps the bytes that exist",
                         r.bytes,
                         TGisKind::Line,
                         {{300, 500}, {0, 0x1234}, {900, 100}}});
    }
    {
        RecordBytes r = Header2(3);
        // The missing third entry decodes to (900, 100), which equals the first point and is
        // dropped as a closing point of the area.
        r.Entry(0, 0, 0).Entry(0, 5, 5);
        cases.push_back({"an area whose missing last entry meets its first point drops it",
                         r.bytes,
                         TGisKind::Poly,
                         {{900, 100}, {895, 105}}});
    }
    {
        RecordBytes r = Header2(2);
        // The missing entry repeats (900, 100), so only one point remains.
        r.Entry(0, 0, 0);
        cases.push_back({"a line whose one missing entry repeats the previous point",
                         r.bytes,
                         TGisKind::Line,
                         {{900, 100}}});
    }
    {
        RecordBytes r;
        // Only the count's low byte 2 exists. Both entries are missing and decode to the same
        // corner, leaving one point.
        r.Byte(0x05).Byte(0x02);
        cases.push_back({"a cut count keeps its low byte", r.bytes, TGisKind::Line, {{900, 100}}});
    }
    {
        // 0x8000 entries: a count read as signed would be negative and give no points at all.
        RecordBytes r = Header2(0x8000);
        Points expected;
        for (quint32 i = 0; i < 0x8000; ++i) {
            // A is i % 256 and B is i / 256, so consecutive entries never repeat and every one
            // becomes a point.
            r.Entry(0, i % 256, i / 256);
            expected.emplace_back(900 - static_cast<double>(i / 256), 100 + static_cast<double>(i % 256));
        }
        cases.push_back({"a 2-byte count of 0x8000 is unsigned", r.bytes, TGisKind::Line, expected});
    }
    // The count 0xFFFF is not read as −1. One real entry gives (899, 101); the missing ones all
    // give (900, 100) and collapse into one.
    cases.push_back({"a 2-byte count of 0xFFFF is unsigned",
                     Header2(0xFFFF).Entry(0, 1, 1).bytes,
                     TGisKind::Line,
                     {{899, 101}, {900, 100}}});
    {
        // Horizontal 100 - 100, vertical 900 - 900.
        RecordBytes r = Header2(1);
        // A = −100 (four bytes) and B = 900 give Y = 100 − 100 = 0 and X = 900 − 900 = 0.
        r.Byte(0x08).Field4(static_cast<quint32>(-100)).Field2(900);
        cases.push_back({"a one-point area at (0, 0) keeps its point", r.bytes, TGisKind::Poly, {{0, 0}}});
    }
    {
        RecordBytes r = Header2(2);
        // The absolute (0, 0) entry repeats the previous point and is not stored, leaving one
        // point in this Zdanie record.
        r.Byte(0x08).Field4(static_cast<quint32>(-100)).Field2(900).Entry(0x80, 0, 0);
        cases.push_back(
            {"an area of two points at (0, 0) is one point", r.bytes, TGisKind::Zdanie, {{0, 0}}});
    }
    return cases;
}

TEST(DecodePointRecord, Cases)
{
    // SCOPED_TRACE names the case that fails.
    for (const DecodeCase &c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.record, c.kind), c.expected);
    }
}

// At exactly GisMaxObjectPoints the count is accepted. Decoding stops at the end of the bytes:
// missing entries collapse into one corner point, so the result is only two points.
TEST(DecodePointRecord, ACountAtTheLimitOverFewBytesEndsQuickly)
{
    RecordBytes r;
    r.Byte(0x15).Field4(static_cast<quint32>(GisMaxObjectPoints)).Entry(0x02, 1, 1);
    qint64 declared = 0;
    const Points points = Decode(r.bytes, TGisKind::Line, &declared);
    EXPECT_EQ(declared, GisMaxObjectPoints);
    EXPECT_EQ(points, (Points{{301, 499}, {900, 100}}));
}

// DeclaredPointCount reads the count without decoding. DecodePointRecord throws
// TGisPointLimitError for counts above the limit, with the object code and the count in its
// message, and adds no points.
TEST(DecodePointRecord, ACountAboveTheLimitIsRefusedNamingTheObject)
{
    for (const qint64 count : {GisMaxObjectPoints + 1, qint64(200'000'000), qint64(0x7FFFFFFF)}) {
        SCOPED_TRACE(count);
        RecordBytes r;
        r.Byte(0x15).Field4(static_cast<quint32>(count)).Entry(0x02, 1, 1);
        EXPECT_EQ(DeclaredPointCount(reinterpret_cast<const unsigned char *>(r.bytes.constData()),
                                     static_cast<std::size_t>(r.bytes.size())),
                  count);
        auto object = CreateGisObject(TGisKind::Poly, nullptr);
        object->SetCode(4711);
        try {
            DecodePointRecord(reinterpret_cast<const unsigned char *>(r.bytes.constData()),
                              static_cast<std::size_t>(r.bytes.size()), kBase, *object);
            ADD_FAILURE() << "no error";
        } catch (const TGisPointLimitError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("4711"))) << error.what();
            EXPECT_TRUE(error.message().contains(QString::number(count))) << error.what();
        }
        EXPECT_EQ(object->PointCount(), 0);
    }
}

// Offsets are added in 32-bit signed arithmetic that wraps: Y = 0x7FFFFFF0 + 0x20 turns negative
// as 0x80000010, and X = −0x7FFFFFF0 − 0x20 wraps round to 0x7FFFFFF0.
TEST(DecodePointRecord, ArithmeticWrapsAtThirtyTwoBits)
{
    const TGisBaseRect base{0x7FFFFFF0, -0x7FFFFFF0, 0, 0};
    RecordBytes r = Header2(1);
    r.Entry(0, 0x20, 0x20);
    auto object = CreateGisObject(TGisKind::Line, nullptr);
    DecodePointRecord(reinterpret_cast<const unsigned char *>(r.bytes.constData()),
                      static_cast<std::size_t>(r.bytes.size()), base, *object);
    ASSERT_EQ(object->PointCount(), 1);
    EXPECT_EQ(object->GetPoint(0).Y, static_cast<double>(static_cast<qint32>(0x80000010u)));
    EXPECT_EQ(object->GetPoint(0).X, static_cast<double>(0x7FFFFFF0));
}

TEST(DecodePointRecord, BoundsGrowWithThePoints)
{
    // The points (899, 101), (891, 105) and (300, 500) spread the bounds to top 899, left 101,
    // bottom 300 and right 500.
    const QByteArray record = Header2(3).Entry(0, 1, 1).Entry(0, 9, 5).Entry(0x02, 0, 0).bytes;
    auto object = CreateGisObject(TGisKind::Line, nullptr);
    DecodePointRecord(reinterpret_cast<const unsigned char *>(record.constData()),
                      static_cast<std::size_t>(record.size()), kBase, *object);
    EXPECT_EQ(object->Bounds().Top(), 899);
    EXPECT_EQ(object->Bounds().Left(), 101);
    EXPECT_EQ(object->Bounds().Bottom(), 300);
    EXPECT_EQ(object->Bounds().Right(), 500);
}

// --- Inflating slices ---

QByteArray Inflate(const QByteArray &slice)
{
    QByteArray out;
    InflatePointSlice(slice.constData(), static_cast<std::size_t>(slice.size()), out);
    return out;
}

// A zlib stream of stored (uncompressed) blocks without its header, so a cut slice still yields
// the bytes before the cut.
QByteArray StoredSlice(const QByteArray &data)
{
    // Level 0 makes compress2 write stored blocks. mid(2) drops the 2-byte zlib header, so the
    // slice starts at the first block header byte and still ends with the Adler-32 check value.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                        reinterpret_cast<const Bytef *>(data.constData()), static_cast<uLong>(data.size()),
                        0),
              Z_OK);
    out.resize(static_cast<qsizetype>(size));
    return out.mid(2);
}

// Gives deterministic, varied coordinates, so each run decodes the same record.
QList<PointRecordWriter::Point> SomePoints(int n)
{
    QList<PointRecordWriter::Point> points;
    for (int i = 0; i < n; ++i)
        points.append({300 + (i * 37) % 600, 100 + (i * 91) % 400});
    return points;
}

TEST(InflatePointSlice, WriterSlicesComeBackWhole)
{
    const PointRecordWriter writer(kBase);
    for (int n : {1, 2, 50, 3000}) {
        SCOPED_TRACE(n);
        const QList<PointRecordWriter::Point> points = SomePoints(n);
        // For every size, inflating a slice from encodeSlice must return exactly the record from
        // encodeRecord.
        EXPECT_EQ(Inflate(writer.encodeSlice(points)), writer.encodeRecord(points));
    }
}

TEST(InflatePointSlice, AMissingCheckValueDoesNotMatter)
{
    const PointRecordWriter writer(kBase);
    const QList<PointRecordWriter::Point> points = SomePoints(40);
    const QByteArray slice = writer.encodeSlice(points);
    // Dropping the last four bytes, where a zlib check value would be, or changing the last byte
    // still gives the whole record, so the check value is not verified.
    EXPECT_EQ(Inflate(slice.left(slice.size() - 4)), writer.encodeRecord(points));
    QByteArray wrongCheck = slice;
    wrongCheck[wrongCheck.size() - 1] = static_cast<char>(wrongCheck.at(wrongCheck.size() - 1) ^ 0x5A);
    EXPECT_EQ(Inflate(wrongCheck), writer.encodeRecord(points));
}

TEST(InflatePointSlice, ACutOrBrokenStreamKeepsWhatCameOutBeforeTheError)
{
    const PointRecordWriter writer(kBase);
    const QByteArray record = writer.encodeRecord(SomePoints(100));
    const QByteArray slice = StoredSlice(record);

    // 200 bytes of the stored stream give part of the record, and that part must match the
    // record's start byte for byte.
    const QByteArray cut = Inflate(slice.left(200));
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_LT(cut.size(), record.size());
    EXPECT_EQ(cut, record.left(cut.size()));

    // A stored block header claiming another length is a data error after the first block.
    QByteArray broken = StoredSlice(record.left(150)).left(5 + 150); // one stored block, no end
    broken[0] = 0x00;                                                // not the final block
    // A new stored block whose LEN and NLEN are both 16, whereas deflate requires NLEN to be LEN's
    // complement, so inflating fails here after the first 150 bytes.
    broken.append(QByteArray("\x00\x10\x00\x10\x00", 5));            // LEN and NLEN that disagree
    broken.append(record.mid(150));
    EXPECT_EQ(Inflate(broken), record.left(150));

    // The decoded points of the cut record are those of the complete entries, then the corner.
    auto object = CreateGisObject(TGisKind::Line, nullptr);
    // The count still promises 100 entries, but only the complete ones decode fully. The cut-off
    // rest decodes to the top-left corner (900, 100), which becomes the last point.
    DecodePointRecord(reinterpret_cast<const unsigned char *>(cut.constData()),
                      static_cast<std::size_t>(cut.size()), kBase, *object);
    EXPECT_GT(object->PointCount(), 30);
    EXPECT_LT(object->PointCount(), 100);
    EXPECT_TRUE(PointsEqual(object->Points().back(), MakePoint(kBase.Top, kBase.Left)));
}

TEST(InflatePointSlice, GarbageAndEmptySlicesGiveNothingOrAPrefix)
{
    // Empty input and bytes that are not deflate data both give empty output.
    EXPECT_TRUE(Inflate(QByteArray()).isEmpty());
    EXPECT_TRUE(Inflate(QByteArray("\xFF\xFF\xFF\xFF", 4)).isEmpty());
    QByteArray out("left over");
    // With a null pointer nothing is read, and the output buffer is cleared rather than left with
    // its old content.
    InflatePointSlice(nullptr, 10, out);
    EXPECT_TRUE(out.isEmpty());
}

// One TGisSliceInflater used for several slices must give for each exactly what a fresh Inflate
// gives, whatever the earlier slice was: garbage, cut or empty. Its output replaces out instead of
// adding to it.
TEST(InflatePointSlice, OneInflaterServesManySlicesWhateverCameBefore)
{
    const PointRecordWriter writer(kBase);
    const QList<PointRecordWriter::Point> points = SomePoints(60);
    const QByteArray good = writer.encodeSlice(points);
    const QByteArray record = writer.encodeRecord(points);
    const QByteArray slices[] = {QByteArray("\xFF\xFF\xFF", 3), good, good.left(good.size() / 2),
                                 QByteArray(), good};
    TGisSliceInflater inflater;
    QByteArray out;
    for (const QByteArray &slice : slices) {
        inflater.Inflate(slice.constData(), static_cast<std::size_t>(slice.size()), out);
        EXPECT_EQ(out, Inflate(slice));
    }
    EXPECT_EQ(out, record);
}

TEST(InflatePointSlice, StopsOnceTheRecordIsComplete)
{
    // A record followed by a megabyte of zeros: only the record's bytes are needed.
    const PointRecordWriter writer(kBase);
    const QByteArray record = writer.encodeRecord(SomePoints(10));
    // The trailing megabyte is part of the compressed stream, but the output must stop soon after
    // the record's bytes.
    const QByteArray slice = PointRecordWriter::deflateWithoutHeader(record + QByteArray(1 << 20, '\0'));
    const QByteArray out = Inflate(slice);
    EXPECT_GE(out.size(), record.size());
    EXPECT_LT(out.size(), 1 << 20);
    EXPECT_EQ(out.left(record.size()), record);

    // A header that is not a point record needs one byte only.
    const QByteArray other = Inflate(PointRecordWriter::deflateWithoutHeader(QByteArray(1 << 20, '\x06')));
    EXPECT_GE(other.size(), 1);
    EXPECT_LT(other.size(), 1 << 20);
}

TEST(InflatePointSlice, ACountAboveTheLimitStopsAtTheHeader)
{
    // A megabyte of entries behind a count: inflated in full up to the limit, not at all above it.
    const QByteArray entries = QByteArray("\x00\x01\x00\x01\x00", 5).repeated(200'000);
    for (const qint64 count : {GisMaxObjectPoints, GisMaxObjectPoints + 1, qint64(200'000'000)}) {
        SCOPED_TRACE(count);
        RecordBytes r;
        r.Byte(0x15).Field4(static_cast<quint32>(count));
        const QByteArray out = Inflate(PointRecordWriter::deflateWithoutHeader(r.bytes + entries));
        // Up to the limit, the 5 header bytes and all entries come out. Above it, inflation stops
        // near the header.
        if (count <= GisMaxObjectPoints)
            EXPECT_EQ(out.size(), 5 + entries.size());
        else
            EXPECT_LT(out.size(), 100'000);
    }
}

} // namespace
