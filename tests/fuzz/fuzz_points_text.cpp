// Feeds arbitrary point texts to the hex point text decoder and runs the decoded points through
// the geometry that a pasted outline meets: bounds, ring orientation, clipping, labels.
//
// Input: one mode byte, then the payload. Mode bit 0 set: the payload is the text itself (hex
// digits, broken streams, odd lengths). Clear: the payload is the inflated records, which the
// target compresses (level from bits 1-2) and writes as hex (lower case with bit 3), so that
// fuzzed bytes reach the decoder instead of failing zlib's check value; the decoded points are then
// checked against the records. Bit 4 decodes under a limit of 8 points.

#include "map/GisGeometry.h"
#include "map/GisPointsText.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace {

std::uint64_t Word(const char *bytes)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value); // little-endian host
    return value;
}

QString CompressedText(const QByteArray &records, int level, bool lowerCase)
{
    uLongf size = compressBound(static_cast<uLong>(records.size()));
    QByteArray compressed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(compressed.data()), &size,
                  reinterpret_cast<const Bytef *>(records.constData()), static_cast<uLong>(records.size()),
                  level) != Z_OK)
        std::abort();
    compressed.resize(static_cast<qsizetype>(size));
    const QString text = QString::fromLatin1(compressed.toHex());
    return lowerCase ? text : text.toUpper();
}

// What the records say, decoded here independently of the decoder.
TGisPointArray Expected(const QByteArray &records)
{
    TGisPointArray points;
    for (qsizetype at = 16; at + 16 <= records.size(); at += 16) {
        const char *previous = records.constData() + at - 16;
        const char *current = records.constData() + at;
        points.push_back(MakePoint(std::bit_cast<double>(Word(current) ^ Word(previous + 8)),
                                   std::bit_cast<double>(Word(current + 8) ^ Word(previous))));
    }
    return points;
}

bool SameBits(const TGisPointArray &a, const TGisPointArray &b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TGisPoint)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const QByteArray payload(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const qint64 maxPoints = (mode & 16) ? 8 : GisMaxObjectPoints;
    const bool compressedHere = (mode & 1) == 0;
    static const int levels[] = {0, 1, 6, 9};
    const QString text = compressedHere ? CompressedText(payload, levels[(mode >> 1) & 3], (mode & 8) != 0)
                                        : QString::fromLatin1(payload);
    if (compressedHere && !LooksLikePointsText(text, maxPoints) &&
        text.size() <= PointsTextLengthLimit(maxPoints))
        std::abort(); // a text made by zlib is shaped like a point text

    TGisPointArray points;
    try {
        points = DecodePointsText(text, maxPoints);
    } catch (const TGisCompressionError &error) {
        if (error.message().isEmpty() || compressedHere)
            std::abort();
        return 0;
    } catch (const TGisPointLimitError &error) {
        if (error.message().isEmpty())
            std::abort();
        if (compressedHere && payload.size() / 16 - 1 <= maxPoints)
            std::abort(); // refused although within the limit
        return 0;
    }
    if (compressedHere && !SameBits(points, Expected(payload)))
        std::abort();

    // Whatever decoded must encode and decode to the same bits.
    const TGisPointArray again = DecodePointsText(EncodePointsText(points, MakePoint(1.5, -2.5)));
    if (!SameBits(again, points))
        std::abort();

    const TGisRect bounds = BoundsOf(points);
    RingOrientation(points);
    TGisPointArray ring = points;
    RemoveDuplicateVertices(ring);
    const TGisRect view = MakeRectFromSides(bounds.Top() - (bounds.Top() - bounds.Bottom()) / 4,
                                            bounds.Left() + (bounds.Right() - bounds.Left()) / 4,
                                            bounds.Bottom() + (bounds.Top() - bounds.Bottom()) / 4,
                                            bounds.Right() - (bounds.Right() - bounds.Left()) / 4);
    ClipToRect(view, points, false);
    ClipToRect(view, points, true);
    LabelSegments(points, view);
    if (!points.empty())
        PointInPolygon(points.front(), points);
    return 0;
}
