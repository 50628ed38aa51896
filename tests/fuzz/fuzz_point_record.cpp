// Feeds arbitrary bytes to the map's point-record reader, either as an inflated record or as a
// stored slice that is inflated first, and checks what comes out against what the bytes can hold.
//
// Input: one mode byte (bit 0: inflate first; bit 1: an area kind; bit 2: the next 16 bytes are the
// base rectangle), then the record or slice.

#include "map/GisObjectKinds.h"
#include "map/GisPointRecord.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    if (mode & 1) {
        InflatePointSlice(reinterpret_cast<const char *>(data), size, inflated);
        record = reinterpret_cast<const unsigned char *>(inflated.constData());
        recordSize = static_cast<std::size_t>(inflated.size());
    }

    auto object = CreateGisObject((mode & 2) ? TGisKind::Poly : TGisKind::Line, nullptr);
    const qint64 declared = DecodePointRecord(record, recordSize, base, *object);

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
