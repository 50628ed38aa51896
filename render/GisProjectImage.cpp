/*
 * Builds off-screen map pictures and paints a project onto an outside painter. ImageViewport fixes
 * the picture resolution, size, scale and centre. Each RenderProjectImage call makes its own
 * picture and TGisRenderContext and runs the map painter on it, so calls share no working state.
 * PaintProjectOnto instead hands the context a host painter and target before the paint.
 * WholeExtentScale gives the scale that fits the project's extent into a picture of a given size.
 */
#include "render/GisProjectImage.h"

#include "map/GisProject.h"
#include "render/GisMapPainter.h"
#include "render/GisRenderContext.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace {

constexpr double InchesPerMetre = 39.37007874015748;
constexpr int DotsPerMetre = 3780; // 96 pixels per inch

} // namespace

TGisViewport ImageViewport(const QSize &size, const TGisPoint &centre, double scale)
{
    TGisViewport viewport;
    viewport.SetPixelsPerInch(GisImagePixelsPerInch, GisImagePixelsPerInch);
    viewport.SetSize(size.width(), size.height());
    viewport.SetScale(scale);
    viewport.SetCenter(centre);
    return viewport;
}

QImage RenderProjectImage(const TGisProject &project, const TGisViewport &viewport, TGisLanguage language,
                          TGisPaintStats *stats, const TGisMapPainter &mapPainter)
{
    // A viewport without pixels gives a null image, not a zero-sized picture.
    if (!viewport.HasPixels())
        return QImage();
    QImage picture(viewport.Size(), QImage::Format_RGB32);
    // QImage gives a null image when it cannot allocate the pixels, for example for a huge size,
    // and that null image is returned as is.
    if (picture.isNull())
        return picture;
    picture.fill(project.BackgroundColor());
    // The stored resolution matches the 96 pixels per inch the viewport is given, so anything
    // reading the saved picture sees the same resolution the scale was computed for.
    picture.setDotsPerMeterX(DotsPerMetre);
    picture.setDotsPerMeterY(DotsPerMetre);

    TGisRenderContext context(project, &picture, viewport, language);
    mapPainter.Paint(context);
    // Stats are copied only after Paint returns, when the context holds the totals for the whole
    // paint.
    if (stats)
        *stats = context.Stats();
    return picture;
}

QImage RenderProjectImage(const TGisProject &project, const QSize &size, const TGisPoint &centre,
                          double scale, TGisLanguage language, const TGisMapPainter &mapPainter)
{
    // An empty size returns before a viewport is built. This overload never asks for stats.
    if (size.isEmpty())
        return QImage();
    return RenderProjectImage(project, ImageViewport(size, centre, scale), language, nullptr, mapPainter);
}

bool PaintProjectOnto(QPainter &painter, const QRectF &target, const TGisProject &project,
                      const TGisViewport &viewport, TGisLanguage language, const TGisMapPainter &mapPainter)
{
    if (!painter.isActive() || !viewport.HasPixels())
        return false;
    TGisRenderContext context(project, painter.device(), viewport, language);
    // The host and target must be set before Paint, which reads them from the context.
    context.PlaceOnto(painter, target);
    return mapPainter.Paint(context);
}

double WholeExtentScale(const TGisProject &project, const QSize &size)
{
    if (size.isEmpty())
        return 0;
    const TGisSize extent = RectSize(project.Extent());
    const double metresHigh = static_cast<double>(size.height()) / GisImagePixelsPerInch / InchesPerMetre;
    const double metresWide = static_cast<double>(size.width()) / GisImagePixelsPerInch / InchesPerMetre;
    // The picture's pixel size becomes metres at 96 pixels per inch, and the larger
    // extent-to-picture ratio wins so both sides fit. For example, 960 × 480 pixels is 0.254 ×
    // 0.127 m. An extent of 2540 × 1500 gives 10000 wide and about 11811 high, so the result is
    // about 11811.
    return std::max(extent.Height / metresHigh, extent.Width / metresWide);
}
