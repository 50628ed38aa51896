/*
 * Converts between map points and the pixels of one paint device, where map X runs up the screen's
 * rows and map Y along its columns. The scale and the pixels per inch give the units per inch and
 * per pixel in UpdateFactors; every setter that changes an input ends by recomputing the far
 * corner, so ViewRect always matches the current figures. SetScale, ShowRect and ShowWholeExtent
 * change the factors first and then re-centre through SetCenter, which moves the origin.
 */
#include "map/GisViewport.h"

#include "map/GisObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double ScaleStep = 500;
constexpr double MillimetresPerInch = 25.4;
constexpr double InchesPerMetre = 39.37007874015748;

// Truncation toward zero, saturated to the int range (NaN gives 0).
int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (truncated >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(truncated);
}

bool SameBits(const TGisPoint &a, const TGisPoint &b)
{
    return a.X == b.X && a.Y == b.Y;
}

} // namespace

bool TGisViewport::operator==(const TGisViewport &other) const
{
    return m_scale == other.m_scale && SameBits(m_origin, other.m_origin) &&
           SameBits(m_farCorner, other.m_farCorner) && m_width == other.m_width &&
           m_height == other.m_height && m_pixelsPerInchV == other.m_pixelsPerInchV &&
           m_pixelsPerInchH == other.m_pixelsPerInchH && m_unitsPerInch == other.m_unitsPerInch &&
           m_unitsPerPixelV == other.m_unitsPerPixelV && m_unitsPerPixelH == other.m_unitsPerPixelH;
}

int TGisViewport::MapUnitsToPixels(double units) const
{
    const double perPixel = UnitsPerPixel();
    // Before pixels per inch are set both factors are 0, so any size gives 0 pixels.
    if (perPixel <= 0)
        return 0;
    const double pixels = std::trunc(units / perPixel);
    // Large positive sizes are capped at 1e9 pixels instead of overflowing.
    return pixels > 1e9 ? 1000000000 : static_cast<int>(pixels);
}

void TGisViewport::UpdateFactors()
{
    // For example, scale 10000 gives 10000 * 25.4 / 1000 = 254 units per inch, and at 96 pixels
    // per inch about 2.646 units per pixel.
    m_unitsPerInch = m_scale * MillimetresPerInch / 1000;
    // Zero pixels per inch leave the former factor in place.
    if (m_pixelsPerInchV != 0)
        m_unitsPerPixelV = m_unitsPerInch / m_pixelsPerInchV;
    if (m_pixelsPerInchH != 0)
        m_unitsPerPixelH = m_unitsPerInch / m_pixelsPerInchH;
    UpdateFarCorner();
}

void TGisViewport::UpdateFarCorner()
{
    // Called after every change of origin, size or factors, since it depends on all three.
    m_farCorner = ScreenToMap(m_width, m_height);
}

bool TGisViewport::SetPixelsPerInch(int vertical, int horizontal)
{
    // An unchanged pair returns false without recomputing anything.
    if (vertical == m_pixelsPerInchV && horizontal == m_pixelsPerInchH)
        return false;
    m_pixelsPerInchV = vertical;
    m_pixelsPerInchH = horizontal;
    UpdateFactors();
    return true;
}

bool TGisViewport::SetSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return false;
    m_width = width;
    m_height = height;
    UpdateFarCorner();
    return true;
}

bool TGisViewport::SetScale(double scale)
{
    if (std::isnan(scale))
        return false;
    // Example: 12345 / 500 = 24.69, rounded to 25, gives 12500; 1250 / 500 = 2.5 rounds to 2,
    // giving 1000, which the clamp raises to 2000.
    const double rounded = std::clamp(RoundHalfEven(scale / ScaleStep) * ScaleStep, MinScale, MaxScale);
    if (rounded == m_scale)
        return false;
    // The centre must be read before the factors change; read afterwards it would be a different
    // map point and the view would jump.
    const TGisPoint centre = GetCenter(); // with the former factors
    m_scale = rounded;
    UpdateFactors();
    SetCenter(centre);
    return true;
}

bool TGisViewport::ZoomSteps(int n)
{
    if (n < -3 || n > 3)
        return false;
    // At scale 10000, n = 2 asks for 10000 + 5000 * 2 = 20000; n = -3 asks for -5000, which
    // SetScale clamps to 2000.
    return SetScale(m_scale + (m_scale / 2) * n);
}

bool TGisViewport::SetOrigin(const TGisPoint &origin)
{
    if (PointsEqual(origin, m_origin))
        return false;
    m_origin = origin;
    UpdateFarCorner();
    return true;
}

bool TGisViewport::SetCenter(const TGisPoint &centre)
{
    // The inverse of GetCenter: the origin lies half the height in rows above the centre and half
    // the width in columns to its left.
    return SetOrigin(
        MakePoint(centre.X + m_height * m_unitsPerPixelV / 2, centre.Y - m_width * m_unitsPerPixelH / 2));
}

TGisPoint TGisViewport::GetCenter() const
{
    return MakePoint(m_origin.X - m_height * m_unitsPerPixelV / 2,
                     m_width * m_unitsPerPixelH / 2 + m_origin.Y);
}

bool TGisViewport::ShowRect(const TGisRect &bounds, TGisShowMode mode)
{
    if (mode != TGisShowMode::Centre && mode != TGisShowMode::Fit)
        return false;
    bool changed = false;
    if (mode == TGisShowMode::Fit) {
        // Pixels the bounds need with a 20 % margin, against the pixels there are.
        const double v = std::trunc((bounds.Top() - bounds.Bottom()) * 1.2 / m_unitsPerPixelV);
        const double u = std::trunc((bounds.Right() - bounds.Left()) * 1.2 / m_unitsPerPixelH);
        const double byHeight = v / m_height;
        const double byWidth = u / m_width;
        changed = SetScale(std::max(byHeight, byWidth) * m_scale);
    }
    // SetCenter comes first so it runs even when the scale already changed; the other order would
    // short-circuit and skip centring.
    return SetCenter(RectCenter(bounds)) || changed;
}

bool TGisViewport::CenterOnExtent(const TGisRect &extent)
{
    return SetCenter(Midpoint(extent.TopLeft, extent.BottomRight));
}

bool TGisViewport::ShowWholeExtent(const TGisRect &extent)
{
    const TGisSize size = RectSize(extent);
    // Pixels over pixels per inch give inches, then metres: 768 pixels at 96 per inch are 8
    // inches, about 0.2032 m, so an extent 4064 units high asks for scale 20000.
    const double metresHigh = static_cast<double>(m_height) / m_pixelsPerInchV / InchesPerMetre;
    const double metresWide = static_cast<double>(m_width) / m_pixelsPerInchH / InchesPerMetre;
    const bool scaled = SetScale(std::max(size.Height / metresHigh, size.Width / metresWide));
    // As in ShowRect, centring is evaluated first so it is never skipped.
    return CenterOnExtent(extent) || scaled;
}

QPoint TGisViewport::MapToScreen(const TGisPoint &p) const
{
    // Columns come from the Y offset; rows grow downward as X falls below the origin.
    const int x = m_unitsPerPixelH == 0 ? 0 : TruncateToInt((p.Y - m_origin.Y) / m_unitsPerPixelH);
    const int y = m_unitsPerPixelV == 0 ? 0 : TruncateToInt((m_origin.X - p.X) / m_unitsPerPixelV);
    return QPoint(x, y);
}

TGisPoint TGisViewport::ScreenToMap(int x, int y) const
{
    return MakePoint(m_origin.X - m_unitsPerPixelV * y, m_unitsPerPixelH * x + m_origin.Y);
}

TPointsArray TGisViewport::ObjectToScreen(const TGisObject *object, bool clip) const
{
    TPointsArray pixels;
    if (!object)
        return pixels;
    const TGisPointArray points =
        clip ? ClipToRect(ViewRect(), object->Points(), object->IsLineKind()) : object->Points();
    pixels.reserve(static_cast<qsizetype>(points.size()));
    for (const TGisPoint &p : points)
        pixels.append(MapToScreen(p));
    return pixels;
}

TGisRect TGisViewport::RowsRect(int top, int bottom) const
{
    // Rows at or beyond either edge take the stored origin or far corner instead of recomputing
    // them, which keeps the full range identical to ViewRect.
    const double high = top <= 0 ? m_origin.X : m_origin.X - m_unitsPerPixelV * top;
    const double low = bottom >= m_height ? m_farCorner.X : m_origin.X - m_unitsPerPixelV * bottom;
    return MakeRect(MakePoint(high, m_origin.Y), MakePoint(low, m_farCorner.Y));
}
