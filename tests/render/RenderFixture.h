#pragma once

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisStandardStyles.h"
#include "map/GisTagReader.h"
#include "render/GisMapPainter.h"
#include "render/GisMapSurface.h"
#include "render/GisRenderContext.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace rendertest {

// Gives a new object its code, layer, style and points and adds it at the end of the project.
template <typename Kind>
Kind *PlaceObject(TGisProject &project, std::unique_ptr<Kind> object, int code, int layer, int style,
                  const TGisPointArray &points)
{
    Kind *raw = object.get();
    raw->SetCode(code);
    raw->SetLayerCode(layer);
    raw->SetGpt(style);
    for (const TGisPoint &p : points)
        raw->AddPoint(p);
    project.SetObject(-1, std::move(object));
    return raw;
}

// Label texts as the map data module would return them, from fixed tables; each read may take a
// while, as a database's does.
class FixedTagReader : public TGisTagReader
{
public:
    void SetTag(int objCode, int taCode, const QString &value) { m_tags[{objCode, taCode}] = value; }
    void SetStreet(int objCode, const QString &ukrainian, const QString &russian)
    {
        m_streets[objCode] = StreetName{ukrainian, russian};
    }
    void SetReadTime(std::chrono::microseconds time) { m_readTime = time; }
    int Reads() const { return m_reads; }

    QString ReadTag(int objCode, int taCode, int, int) override
    {
        ++m_reads;
        std::this_thread::sleep_for(m_readTime);
        const auto found = m_tags.find({objCode, taCode});
        return found == m_tags.end() ? QString() : found->second;
    }
    StreetName ReadStreetName(int objCode) override
    {
        ++m_reads;
        std::this_thread::sleep_for(m_readTime);
        const auto found = m_streets.find(objCode);
        return found == m_streets.end() ? StreetName{} : found->second;
    }

private:
    std::map<std::pair<int, int>, QString> m_tags;
    std::map<int, StreetName> m_streets;
    std::chrono::microseconds m_readTime{0};
    int m_reads = 0;
};

// Tag codes of the label texts.
inline constexpr int TagHouseNumber = 12;
inline constexpr int TagNameUkrainian = 15;
inline constexpr int TagNameRussian = 21;

// Styles used by the scenes: the standard style of each layer as the city database has them.
inline constexpr int StyleBuilding = 1;
inline constexpr int StyleWater = 2;
inline constexpr int StylePark = 3;
inline constexpr int StyleStreet = 6;
inline constexpr int StyleDistrict = 10;
inline constexpr int StyleArea = 11;
inline constexpr int StyleRailway = 9;

inline const QColor Background(236, 236, 236);
inline const QColor Lilac(232, 180, 228);
inline const QColor White(255, 255, 255);
inline const QColor PureRed(255, 0, 0);

// A project with the standard styles shown on a 400 × 300 picture at 96 pixels per inch, around
// the map point (10000, 10000). The project stays busy while a test builds its scene; Show paints
// it.
class RenderTest : public ::testing::Test
{
protected:
    static constexpr double CentreX = 10000; // vertical
    static constexpr double CentreY = 10000; // horizontal

    RenderTest() : image(400, 300, QImage::Format_RGB32), surface(project), painter(surface.Painter())
    {
        image.fill(Qt::black);
        AddStandardStyles(project);
        project.SetTagReader(&reader);
        project.SetBackgroundColor(Background);
        project.SetBusy(true);
        surface.SetDevice(&image);
        surface.SetPixelsPerInch(96, 96);
        surface.SetSize(image.width(), image.height());
    }

    const TGisViewport &Viewport() const { return surface.Viewport(); }

    // Places the view at the scale around the centre without painting.
    void View(double scale)
    {
        project.SetBusy(true);
        surface.SetScale(scale);
        surface.SetCenter(MakePoint(CentreX, CentreY));
    }
    // A forced paint of the current view.
    void PaintNow()
    {
        project.SetBusy(false);
        surface.SetForceRepaint(true);
        surface.Paint();
    }
    void Show(double scale)
    {
        View(scale);
        PaintNow();
    }
    // A paint of the current view into the picture through a context of its own, kept for a look
    // at what the paint made of each object.
    std::unique_ptr<TGisRenderContext> PaintInContext(TGisLanguage language = TGisLanguage::Russian)
    {
        project.SetBusy(false);
        auto context = std::make_unique<TGisRenderContext>(project, &image, Viewport(), language);
        EXPECT_TRUE(painter.Paint(*context));
        return context;
    }
    std::unique_ptr<TGisRenderContext> ShowInContext(double scale)
    {
        View(scale);
        return PaintInContext();
    }

    double UnitsPerPixel() const { return Viewport().UnitsPerPixelH(); }

    // The map point shown at a pixel (its middle) of the current view.
    TGisPoint At(double x, double y) const
    {
        const TGisPoint origin = Viewport().Origin();
        return MakePoint(origin.X - (y + 0.5) * Viewport().UnitsPerPixelV(),
                         origin.Y + (x + 0.5) * Viewport().UnitsPerPixelH());
    }
    // A map point relative to the centre, in metres (right and up).
    static TGisPoint Offset(double right, double up) { return MakePoint(CentreX + up, CentreY + right); }

    template <typename Kind> Kind *Add(int layerCode, int style, const TGisPointArray &points, int code = 0)
    {
        return PlaceObject(project, std::make_unique<Kind>(&project), code, layerCode, style, points);
    }

    // A rectangle ring around the centre offset, sizes in metres.
    static TGisPointArray Box(double right, double up, double width, double height)
    {
        return {Offset(right, up), Offset(right + width, up), Offset(right + width, up - height),
                Offset(right, up - height)};
    }

    // A rectangle ring whose corners are the middles of the pixels (x0, y0) and (x1, y1) of the
    // current view.
    TGisPointArray PixelBox(int x0, int y0, int x1, int y1) const
    {
        return {At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1)};
    }

    QColor Pixel(int x, int y) const { return image.pixelColor(x, y); }

    int CountPixels(const QRect &area, const std::function<bool(const QColor &)> &test) const
    {
        int count = 0;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (test(image.pixelColor(x, y)))
                    ++count;
            }
        }
        return count;
    }

    // Pixels dark enough to be text (text is black or red here; nothing else is that dark).
    static bool IsDark(const QColor &c) { return c.green() < 110 && c.blue() < 110; }

    // The smallest rectangle holding every dark pixel of the area; empty when there is none.
    QRect DarkBounds(const QRect &area) const
    {
        QRect bounds;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (IsDark(image.pixelColor(x, y)))
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    QImage image;
    FixedTagReader reader;
    TGisProject project;
    TGisMapSurface surface;
    TGisMapPainter &painter;
};

} // namespace rendertest
