#pragma once

#include "map/GisGeometry.h"

#include <QPoint>
#include <QSize>

class TGisObject;

// How ShowRect brings bounds into view.
enum class TGisShowMode {
    Centre = 0, // centred at the current scale
    Fit = 1,    // centred and fitted with a 20 % margin
};

// Where and how large the map appears on one paint device: the scale denominator, the map point at
// the device's top-left pixel (the origin), the size in pixels, the pixels per inch of each axis and
// the map units per inch and per pixel that follow from them. A plain value: the map view, the
// mini-map's thumbnail, pictures rendered off screen and the tools each keep their own. The setters
// answer whether anything changed; none of them paints.
class TGisViewport
{
public:
    static constexpr double MinScale = 2000;
    static constexpr double MaxScale = 5000000;

    // Below the minimum until the first SetScale.
    double Scale() const { return m_scale; }
    const TGisPoint &Origin() const { return m_origin; }
    // The map point at pixel (width, height).
    const TGisPoint &FarCorner() const { return m_farCorner; }
    TGisRect ViewRect() const { return MakeRect(m_origin, m_farCorner); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    QSize Size() const { return QSize(m_width, m_height); }
    bool HasPixels() const { return m_width > 0 && m_height > 0; }
    int PixelsPerInchV() const { return m_pixelsPerInchV; }
    int PixelsPerInchH() const { return m_pixelsPerInchH; }

    double UnitsPerInch() const { return m_unitsPerInch; }
    double UnitsPerPixelV() const { return m_unitsPerPixelV; }
    double UnitsPerPixelH() const { return m_unitsPerPixelH; }
    // The mean of the vertical and horizontal units per pixel.
    double UnitsPerPixel() const { return (m_unitsPerPixelV + m_unitsPerPixelH) / 2; }
    // A size in map units as whole pixels (truncated); 0 without factors.
    int MapUnitsToPixels(double units) const;

    // Zero pixels per inch on an axis leave that axis's former factor in place.
    bool SetPixelsPerInch(int vertical, int horizontal);
    bool SetSize(int width, int height);
    // Rounded half to even to a multiple of 500 and kept in 2000..5000000; keeps the centre. NaN
    // changes nothing.
    bool SetScale(double scale);
    // n from -3 to 3 half-scale steps; other values do nothing.
    bool ZoomSteps(int n);
    // Changes below the point tolerance are no change.
    bool SetOrigin(const TGisPoint &origin);
    bool SetCenter(const TGisPoint &centre);
    TGisPoint GetCenter() const;
    // Centres the bounds; Fit also scales them to the view with a 20 % margin. Other modes do
    // nothing.
    bool ShowRect(const TGisRect &bounds, TGisShowMode mode);
    bool CenterOnExtent(const TGisRect &extent);
    // Fits the whole extent into the view and centres it.
    bool ShowWholeExtent(const TGisRect &extent);

    // Pixel of a map point, truncated toward zero and saturated to the int range (0 on an axis
    // whose factor is 0).
    QPoint MapToScreen(const TGisPoint &p) const;
    TGisPoint ScreenToMap(int x, int y) const;
    // With clip the points are first cut to the view rectangle (as a line or a ring).
    TPointsArray ObjectToScreen(const TGisObject *object, bool clip) const;
    // The map rectangle of the pixel rows top .. bottom across the whole width; rows 0 .. Height()
    // give ViewRect() bit for bit.
    TGisRect RowsRect(int top, int bottom) const;

    // Every figure bit for bit (the map point tolerance does not apply).
    bool operator==(const TGisViewport &other) const;

private:
    void UpdateFactors();
    void UpdateFarCorner();

    double m_scale = 500;
    TGisPoint m_origin;
    TGisPoint m_farCorner;
    int m_width = 0;
    int m_height = 0;
    int m_pixelsPerInchV = 0;
    int m_pixelsPerInchH = 0;
    double m_unitsPerInch = 0;
    double m_unitsPerPixelV = 0;
    double m_unitsPerPixelH = 0;
};
