// Feeds arbitrary bytes to the map's point-record reader, either as an inflated record or as a
// stored slice that is inflated first, and checks what comes out against what the bytes can hold.
//
// Input: one mode byte, then the record or slice. Mode bits: 0 the bytes are a stored slice, to be
// inflated first; 1 an area kind; 2 the next 16 bytes are the base rectangle; 3 the bytes are a
// record that the target deflates into a slice itself, so that fuzzed records get through zlib;
// 4 (with 3) the record's body is repeated up to 40 kB, so that inflating outgrows its first buffer.

#include "map/GisObjectKinds.h"
#include "map/GisPointRecord.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace {

qint32 ReadInt(const std::uint8_t *p)
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return static_cast<qint32>(value);
}

bool IsStoredInteger(double value)
{
    return std::isfinite(value) && value == std::trunc(value) && value >= -2147483648.0 &&
           value <= 2147483647.0;
}

// A slice as the map stores it: a zlib stream without its two header bytes.
QByteArray Slice(const QByteArray &record)
{
    uLongf size = compressBound(static_cast<uLong>(record.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(record.constData()), static_cast<uLong>(record.size()),
                  Z_BEST_SPEED) != Z_OK)
        std::abort();
    out.resize(static_cast<qsizetype>(size));
    return out.mid(2);
}

// The bytes a record needs as its header tells them, independently of the inflater.
qint64 BytesNeeded(const QByteArray &record)
{
    if (record.isEmpty())
        return 0;
    const auto header = static_cast<quint8>(record.at(0));
    if ((header & 0x0F) != 5)
        return 1;
    const int width = (header & 0x10) ? 4 : 2;
    if (record.size() < 1 + width)
        return record.size();
    quint32 raw = 0;
    for (int i = 0; i < width; ++i)
        raw |= static_cast<quint32>(static_cast<quint8>(record.at(1 + i))) << (8 * i);
    const qint64 count = width == 4 ? static_cast<qint32>(raw) : static_cast<qint64>(raw);
    if (count > GisMaxObjectPoints)
        return 1 + width;
    return 1 + width + std::max<qint64>(count, 0) * 9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;

    TGisBaseRect base{100, 900, 500, 300};
    if ((mode & 4) && size >= 16) {
        base = TGisBaseRect{ReadInt(data), ReadInt(data + 4), ReadInt(data + 8), ReadInt(data + 12)};
        data += 16;
        size -= 16;
    }

    const unsigned char *record = data;
    std::size_t recordSize = size;
    QByteArray inflated;
    if (mode & 8) {
        QByteArray whole(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        if ((mode & 16) && whole.size() > 5) {
            const QByteArray body = whole.mid(5);
            while (whole.size() < 40000)
                whole.append(body);
        }
        TGisSliceInflater inflater;
        const QByteArray slice = Slice(whole);
        inflater.Inflate(slice.constData(), static_cast<std::size_t>(slice.size()), inflated);
        // What comes out is the start of the record, at least as much of it as the record needs.
        if (inflated != whole.left(inflated.size()))
            std::abort();
        if (inflated.size() < std::min<qint64>(BytesNeeded(whole), whole.size()))
            std::abort();
        record = reinterpret_cast<const unsigned char *>(inflated.constData());
        recordSize = static_cast<std::size_t>(inflated.size());
    } else if (mode & 1) {
        InflatePointSlice(reinterpret_cast<const char *>(data), size, inflated);
        record = reinterpret_cast<const unsigned char *>(inflated.constData());
        recordSize = static_cast<std::size_t>(inflated.size());
    }

    auto object = CreateGisObject((mode & 2) ? TGisKind::Poly : TGisKind::Line, nullptr);
    qint64 declared = 0;
    try {
        declared = DecodePointRecord(record, recordSize, base, *object);
    } catch (const TGisPointLimitError &) {
        // Refused only above the limit, and before any point was added.
        if (DeclaredPointCount(record, recordSize) <= GisMaxObjectPoints || object->PointCount() != 0)
            std::abort();
        return 0;
    }
    if (declared != DeclaredPointCount(record, recordSize))
        std::abort();

    // Every complete entry takes at least 5 bytes after a 3-byte header; the bytes after the last
    // complete one can add at most one more point and the corner the missing entries decode to.
    const qint64 points = object->PointCount();
    if (declared < 0 || points > declared)
        std::abort();
    const qint64 limit = (recordSize >= 3 ? static_cast<qint64>(recordSize - 3) / 5 : 0) + 2;
    if (points > limit)
        std::abort();
    for (const TGisPoint &p : object->Points()) {
        if (!IsStoredInteger(p.X) || !IsStoredInteger(p.Y))
            std::abort();
    }
    return 0;
}
