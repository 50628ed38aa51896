#include "map/GisPointRecord.h"

#include "map/GisGeometry.h"
#include "map/GisObject.h"
#include "map/GisPointLimits.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <zlib.h>

namespace {

constexpr quint8 HeaderMarkMask = 0x0F;
constexpr quint8 HeaderMark = 5;
constexpr quint8 HeaderWideCount = 0x10;
constexpr quint8 FlagFromBottomRight = 0x02;
constexpr quint8 FlagWideHorizontal = 0x08;
constexpr quint8 FlagWideVertical = 0x20;
constexpr quint8 FlagAbsolute = 0x80;
constexpr qint64 LargestEntry = 9;

// Little-endian fields read from a byte range; bytes past its end read as zero.
class FieldReader
{
public:
    FieldReader(const unsigned char *data, std::size_t size) : m_pos(data), m_end(data + size) {}

    bool AtEnd() const { return m_pos >= m_end; }

    quint8 Byte() { return m_pos < m_end ? *m_pos++ : 0; }

    // A 2-byte field is unsigned, a 4-byte field signed.
    qint32 Field(bool wide)
    {
        const std::size_t width = wide ? 4 : 2;
        quint32 value = 0;
        if (static_cast<std::size_t>(m_end - m_pos) >= width) {
            for (std::size_t i = 0; i < width; ++i)
                value |= static_cast<quint32>(m_pos[i]) << (8 * i);
            m_pos += width;
        } else {
            for (std::size_t i = 0; i < width && m_pos < m_end; ++i)
                value |= static_cast<quint32>(*m_pos++) << (8 * i);
        }
        return static_cast<qint32>(value);
    }

private:
    const unsigned char *m_pos;
    const unsigned char *m_end;
};

// 32-bit arithmetic that wraps like the stored integers do.
qint32 Add32(qint32 a, qint32 b)
{
    return static_cast<qint32>(static_cast<quint32>(a) + static_cast<quint32>(b));
}

qint32 Sub32(qint32 a, qint32 b)
{
    return static_cast<qint32>(static_cast<quint32>(a) - static_cast<quint32>(b));
}

TGisPoint PointOf(qint32 vertical, qint32 horizontal)
{
    return MakePoint(static_cast<double>(vertical), static_cast<double>(horizontal));
}

// Bytes the record needs as far as its first bytes tell; -1 while they are not all there.
qint64 RecordBytesNeeded(const QByteArray &record)
{
    if (record.isEmpty())
        return -1;
    const auto header = static_cast<quint8>(record.at(0));
    if ((header & HeaderMarkMask) != HeaderMark)
        return 1;
    const bool wide = (header & HeaderWideCount) != 0;
    const qsizetype countWidth = wide ? 4 : 2;
    if (record.size() < 1 + countWidth)
        return -1;
    FieldReader reader(reinterpret_cast<const unsigned char *>(record.constData()) + 1,
                       static_cast<std::size_t>(countWidth));
    const qint64 count = wide ? reader.Field(true) : static_cast<quint16>(reader.Field(false));
    // A count above the limit is refused by the decoder; its header is all it needs to see.
    if (count > GisMaxObjectPoints)
        return 1 + countWidth;
    return 1 + countWidth + std::max<qint64>(count, 0) * LargestEntry;
}

} // namespace

struct TGisSliceInflater::Private
{
    z_stream stream;
    bool ready = false;
};

TGisSliceInflater::TGisSliceInflater() : d(std::make_unique<Private>())
{
    std::memset(&d->stream, 0, sizeof d->stream);
    d->ready = inflateInit(&d->stream) == Z_OK;
}

TGisSliceInflater::~TGisSliceInflater()
{
    if (d->ready)
        inflateEnd(&d->stream);
}

void TGisSliceInflater::Inflate(const char *slice, std::size_t length, QByteArray &out)
{
    out.resize(0);
    if (!d->ready || inflateReset(&d->stream) != Z_OK)
        return;
    static const unsigned char header[2] = {0x78, 0xDA};
    // Offsets and lengths of slices are 32-bit values; nothing longer reaches this.
    length = std::min<std::size_t>(slice ? length : 0, std::numeric_limits<uInt>::max());

    z_stream &stream = d->stream;
    // The header and the slice go in as two pieces of one input, so the slice is not copied.
    stream.next_in = const_cast<Bytef *>(header);
    stream.avail_in = sizeof header;
    bool sliceGiven = false;
    qint64 needed = -1;
    for (;;) {
        qsizetype have = out.size();
        if (out.capacity() - have < 4096)
            out.reserve(std::max<qsizetype>(out.capacity() * 2, have + 16384));
        out.resize(out.capacity());
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + have);
        stream.avail_out =
            static_cast<uInt>(std::min<qsizetype>(out.size() - have, std::numeric_limits<uInt>::max()));
        const uInt room = stream.avail_out;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        have += static_cast<qsizetype>(room - stream.avail_out);
        out.resize(have);

        if (needed < 0)
            needed = RecordBytesNeeded(out);
        if (needed >= 0 && out.size() >= needed)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break; // the end of the stream, or an error: what came out so far is kept
        if (stream.avail_in == 0) {
            if (!sliceGiven && length > 0) {
                sliceGiven = true;
                stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(slice));
                stream.avail_in = static_cast<uInt>(length);
                continue;
            }
            if (stream.avail_out != 0)
                break; // all input used and nothing more pending
        } else if (rc == Z_BUF_ERROR) {
            break; // no progress possible
        }
    }
}

void InflatePointSlice(const char *slice, std::size_t length, QByteArray &out)
{
    TGisSliceInflater inflater;
    inflater.Inflate(slice, length, out);
}

namespace {

// Reads the header and the count; 0 for a record without points.
qint64 ReadCount(FieldReader &reader)
{
    if (reader.AtEnd())
        return 0;
    const quint8 header = reader.Byte();
    if ((header & HeaderMarkMask) != HeaderMark)
        return 0;
    // A 2-byte count is unsigned (0..65535), a 4-byte count signed.
    const qint64 count =
        (header & HeaderWideCount) ? reader.Field(true) : static_cast<quint16>(reader.Field(false));
    return std::max<qint64>(count, 0);
}

} // namespace

qint64 DeclaredPointCount(const unsigned char *data, std::size_t size)
{
    FieldReader reader(data, size);
    return ReadCount(reader);
}

qint64 DecodePointRecord(const unsigned char *data, std::size_t size, const TGisBaseRect &base,
                         TGisObject &object)
{
    FieldReader reader(data, size);
    const qint64 count = ReadCount(reader);
    if (count == 0)
        return 0;
    if (count > GisMaxObjectPoints)
        throw TGisPointLimitError(QStringLiteral("The points of object %1 declare %2 points, more than the "
                                                 "limit of %3 points for one object")
                                      .arg(object.Code())
                                      .arg(count)
                                      .arg(GisMaxObjectPoints));

    const bool dropClosingPoint = !object.IsLineKind();
    const auto add = [&](qint64 entry, const TGisPoint &p) {
        // Only a point that is there can be repeated: a lone point at (0, 0) stays.
        if (entry == count && dropClosingPoint && object.PointCount() > 0 &&
            PointsEqual(p, object.GetPoint(0)))
            return;
        object.AddPoint(p);
    };

    for (qint64 entry = 1; entry <= count; ++entry) {
        if (reader.AtEnd()) {
            // Every remaining entry reads as zeros: the top-left corner, repeated. Only the first
            // of the repeats and the last entry can change the points.
            const TGisPoint corner = PointOf(base.Top, base.Left);
            if (entry < count)
                object.AddPoint(corner);
            add(count, corner);
            break;
        }
        const quint8 flag = reader.Byte();
        const qint32 a = reader.Field((flag & FlagWideHorizontal) != 0);
        const qint32 b = reader.Field((flag & FlagWideVertical) != 0);
        qint32 horizontal;
        qint32 vertical;
        if (entry > 1 && (flag & FlagAbsolute)) {
            horizontal = a;
            vertical = b;
        } else if (flag & FlagFromBottomRight) {
            horizontal = Sub32(base.Right, a);
            vertical = Add32(base.Bottom, b);
        } else {
            horizontal = Add32(base.Left, a);
            vertical = Sub32(base.Top, b);
        }
        add(entry, PointOf(vertical, horizontal));
    }
    return count;
}
