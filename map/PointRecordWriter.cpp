/*
 * Encodes point lists into the compact point record, deflates each record into a slice and appends
 * the slices to one blob, returning where each slice lies. For each point the writer builds up to
 * three candidate entries, each a flag byte and two fields of 2 or 4 bytes, and keeps the
 * shortest. PointBlobBuilder owns one writer and the growing blob; slice offsets are the blob
 * length at the time each slice is added.
 */
#include "map/PointRecordWriter.h"

#include <array>
#include <limits>
#include <optional>
#include <stdexcept>
#include <zlib.h>

namespace {

constexpr quint8 kHeaderNibble = 0x05;
constexpr quint8 kWideCount = 0x10;

// Lowest byte first; with width 2 only the low 16 bits of the value are written.
void appendLE(QByteArray &out, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Width a value needs in a field: 2 bytes hold 0..65535, 4 bytes any signed 32-bit value.
std::optional<int> fieldWidth(qint64 value)
{
    // Negative values always take 4 bytes: 65535 fits in 2, while -1 and 70000 both need 4.
    if (value >= 0 && value <= 0xFFFF)
        return 2;
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return 4;
    return std::nullopt;
}

struct Entry
{
    quint8 flag = 0;
    qint64 a = 0;
    qint64 b = 0;
    int widthA = 0;
    int widthB = 0;
    // Two narrow fields give 5 bytes, one wide field 7 and two wide fields 9.
    int size() const { return 1 + widthA + widthB; }
};

std::optional<Entry> makeEntry(quint8 flag, qint64 a, qint64 b)
{
    const auto widthA = fieldWidth(a);
    const auto widthB = fieldWidth(b);
    if (!widthA || !widthB)
        return std::nullopt;
    Entry entry;
    entry.a = a;
    entry.b = b;
    entry.widthA = *widthA;
    entry.widthB = *widthB;
    entry.flag = flag;
    // The wide flags follow the widths chosen, so a reader knows each field's size from the flag
    // alone.
    if (entry.widthA == 4)
        entry.flag |= PointRecordWriter::WideHorizontal;
    if (entry.widthB == 4)
        entry.flag |= PointRecordWriter::WideVertical;
    return entry;
}

} // namespace

PointRecordWriter::PointRecordWriter(const TGisBaseRect &base) : m_base(base) {}

QByteArray PointRecordWriter::encodeRecord(const QList<Point> &points) const
{
    QByteArray out;
    const qint64 count = points.size();
    // Room for the widest header (1 + 4 bytes) and a 5-byte entry per point; wider entries just
    // grow the buffer.
    out.reserve(5 + static_cast<int>(count) * 5);
    // For example, 70000 points exceed 65535, so the header byte becomes 0x15 and the count takes
    // 4 bytes.
    if (count <= 0xFFFF) {
        out.append(static_cast<char>(kHeaderNibble));
        appendLE(out, static_cast<quint32>(count), 2);
    } else {
        out.append(static_cast<char>(kHeaderNibble | kWideCount));
        appendLE(out, static_cast<quint32>(count), 4);
    }

    for (qsizetype i = 0; i < points.size(); ++i) {
        const qint64 h = points[i].horizontal;
        const qint64 v = points[i].vertical;
        // Offsets grow right and down from top-left, left and up from bottom-right. With Left 1000
        // and Top 5000, point (h 1200, v 4900) gives A 200 and B 100, a 5-byte entry; a point left
        // of Left gets a negative A and a wide field.
        const std::array<std::optional<Entry>, 3> candidates = {
            makeEntry(0, h - m_base.Left, m_base.Top - v),
            makeEntry(FromBottomRight, m_base.Right - h, v - m_base.Bottom),
            // The first entry always counts from the base rectangle, whatever its flag says.
            i > 0 ? makeEntry(Absolute, h, v) : std::nullopt,
        };
        std::optional<Entry> best;
        for (const auto &candidate : candidates) {
            // Strict less-than keeps the earlier candidate on ties, giving the order the header
            // promises.
            if (candidate && (!best || candidate->size() < best->size()))
                best = candidate;
        }
        if (!best)
            throw std::invalid_argument("point record: a point lies too far from the base rectangle");
        out.append(static_cast<char>(best->flag));
        // Casting through qint32 keeps the two's-complement bits of negative values; 2-byte fields
        // only ever hold 0 to 65535.
        appendLE(out, static_cast<quint32>(static_cast<qint32>(best->a)), best->widthA);
        appendLE(out, static_cast<quint32>(static_cast<qint32>(best->b)), best->widthB);
    }
    return out;
}

QByteArray PointRecordWriter::encodeSlice(const QList<Point> &points) const
{
    if (points.isEmpty())
        return {};
    return deflateWithoutHeader(encodeRecord(points));
}

QByteArray PointRecordWriter::deflateWithoutHeader(const QByteArray &data)
{
    // compressBound gives room for the worst case, so one compress2 call suffices; size then
    // receives the length actually written.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                             reinterpret_cast<const Bytef *>(data.constData()),
                             static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK || size < 2)
        throw std::runtime_error("point record: zlib compression failed");
    // mid also trims the unused tail of the buffer beyond the written length.
    return out.mid(2, static_cast<qsizetype>(size) - 2);
}

PointBlobBuilder::PointBlobBuilder(const TGisBaseRect &base) : m_writer(base) {}

PointBlobBuilder::SliceRef PointBlobBuilder::addPoints(const QList<PointRecordWriter::Point> &points)
{
    return addSlice(m_writer.encodeSlice(points));
}

PointBlobBuilder::SliceRef PointBlobBuilder::addSlice(const QByteArray &slice)
{
    // The sum is taken in 64 bits so it cannot overflow before the comparison, as offsets and
    // lengths are stored as qint32.
    if (static_cast<qint64>(m_blob.size()) + slice.size() > std::numeric_limits<qint32>::max())
        throw std::length_error("point blob: more than 2 GB of point slices");
    SliceRef ref;
    // An empty slice still gets a reference, with length 0 at the current end of the blob.
    ref.offset = static_cast<qint32>(m_blob.size());
    ref.length = static_cast<qint32>(slice.size());
    m_blob.append(slice);
    return ref;
}
