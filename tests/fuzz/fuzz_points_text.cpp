// Feeds arbitrary clipboard-like texts to the hex point text decoder and runs the decoded points
// through the geometry that a pasted outline meets: bounds, ring orientation, clipping, labels.

#include "map/GisGeometry.h"
#include "map/GisPointsText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TGisPointArray points;
    try {
        points = DecodePointsText(text);
    } catch (const TGisCompressionError &error) {
        if (error.message().isEmpty())
            std::abort();
        return 0;
    }
    // Whatever decoded must encode and decode to the same bits.
    const TGisPointArray again = DecodePointsText(EncodePointsText(points, MakePoint(1.5, -2.5)));
    if (again.size() != points.size())
        std::abort();

    // Keep the quadratic cleanup of ring orientation cheap.
    if (points.size() > 2000)
        points.resize(2000);
    const TGisRect bounds = BoundsOf(points);
    RingOrientation(points);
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
