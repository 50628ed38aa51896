/*
 * Draws the model into an image for checking it by eye. It maps local metres onto the image,
 * groups object indices by layer, and paints the layers in ascending `pos`. Lines, stops and areas
 * each take their own branch, and colours come from the layer's `gpt` style number.
 */
#include "tools/gencity/CityPreview.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace gencity {

namespace {

// `pen` is the outline or line colour and `brush` is the area fill. For streets, `brush` is the
// colour of the inner second pass. `fill` says whether areas are filled at all.
struct Style
{
    QColor pen, brush;
    bool fill;
};

// Style numbers not listed, such as 9 and 12, fall to a black unfilled style.
Style styleOf(int gpt)
{
    switch (gpt) {
    case 1:
        return {QColor(175, 160, 121), QColor(210, 200, 165), true};
    case 2:
        return {QColor(98, 140, 178), QColor(159, 195, 229), true};
    case 3:
        return {QColor(130, 176, 121), QColor(130, 176, 121), true};
    case 4:
        return {QColor(224, 224, 224), QColor(224, 224, 224), true};
    case 5:
        return {QColor(245, 238, 209), QColor(245, 238, 209), true};
    case 6:
    case 13:
    case 14:
        return {QColor(232, 180, 228), QColor(255, 255, 255), false};
    case 7:
        return {QColor(200, 200, 208), QColor(255, 255, 255), false};
    case 8:
        return {QColor(200, 200, 208), QColor(254, 209, 106), false};
    case 10:
        return {QColor(250, 220, 240), QColor(255, 255, 255), false};
    case 11:
        return {QColor(0, 128, 0), QColor(254, 209, 106), false};
    case 15:
        return {QColor(206, 201, 6), QColor(206, 201, 6), true};
    default:
        return {QColor(0, 0, 0), QColor(255, 255, 255), false};
    }
}

} // namespace

QImage renderPreview(const CityModel &model, const QSize &size, const QRectF &area)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Taking the smaller ratio keeps the aspect ratio and fits the whole area. A 1000 x 750 image
    // over 20000 x 15000 m gives 0.05 px/m, so one pixel is 20 m.
    const double scale = std::min(size.width() / area.width(), size.height() / area.height());
    // Local metres (y north) to pixels (y down).
    p.translate(0, size.height());
    p.scale(scale, -scale);
    p.translate(-area.left(), -area.top());
    const double pixel = 1 / scale;

    // Grouping once lets each layer walk only its own objects, in model order.
    QHash<int, QList<int>> byLayer;
    for (qsizetype i = 0; i < model.objects.size(); ++i)
        byLayer[model.objects[i].layer].append(static_cast<int>(i));
    // The table is copied and sorted, so drawing order comes from `pos` rather than from where a
    // layer sits in the table.
    QList<LayerInfo> layers = cityLayers();
    std::sort(layers.begin(), layers.end(),
              [](const LayerInfo &a, const LayerInfo &b) { return a.pos < b.pos; });
    // A 50 m margin keeps objects just outside the frame drawing their visible edges.
    const QRectF view = area.adjusted(-50, -50, 50, 50);
    for (const LayerInfo &layer : layers) {
        if (layer.code == Layer::NamedAreas || layer.code == Layer::ServiceObjects)
            continue;
        const Style style = styleOf(layer.gpt);
        const bool street = layer.code == Layer::Streets;
        // Codes 11–14 are the four rail layers, drawn dotted below.
        const bool line = street || layer.code == Layer::Routes || layer.code == Layer::Embankments ||
                          (layer.code >= 11 && layer.code <= 14);
        const double metresPerPixel = pixel;
        // Metres per pixel times 96 pixels per inch, divided by 0.0254 m per inch, gives the scale
        // denominator. At 20 m per pixel that is ≈ 75600, so streets are drawn. At 50 m per pixel
        // it is ≈ 189000, so they are skipped.
        if (street && metresPerPixel * 96 / 0.0254 >= 180000)
            continue;
        // Streets are drawn twice: an 8 m line in the pen colour, then a line narrower by two
        // pixels in the brush colour, leaving a one-pixel edge on each side. At 4 m per pixel or
        // more the inner width reaches 0, which Qt draws as a one-pixel line.
        for (int pass = 0; pass < (street ? 2 : 1); ++pass) {
            for (const int i : byLayer.value(layer.code)) {
                const MapObject &o = model.objects[i];
                if (!geo::bounds(o.points).intersects(view))
                    continue;
                QPolygonF poly(o.points);
                if (line) {
                    QPen pen(style.pen);
                    if (street)
                        pen = QPen(pass == 0 ? style.pen : style.brush,
                                   pass == 0 ? 8 : std::max(8 - 2 * pixel, 0.0));
                    else
                        pen.setWidthF(2 * pixel);
                    if (layer.code >= 11 && layer.code <= 14)
                        pen.setStyle(Qt::DotLine);
                    if (layer.code == Layer::Districts)
                        pen.setStyle(Qt::DashLine);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawPolyline(poly);
                } else if (layer.code == Layer::Stops) {
                    p.setPen(QPen(Qt::darkGreen, pixel));
                    p.setBrush(Qt::green);
                    // A stop is a circle of three pixels' radius at the centroid of its points.
                    p.drawEllipse(geo::centroid(o.points), 3 * pixel, 3 * pixel);
                } else {
                    QPen pen(style.pen, pixel);
                    if (layer.code == Layer::Districts) {
                        // Districts get a dashed two-pixel outline. Their style number has no
                        // fill.
                        pen = QPen(style.pen, 2 * pixel, Qt::DashLine);
                    }
                    p.setPen(pen);
                    p.setBrush(style.fill ? QBrush(style.brush) : QBrush(Qt::NoBrush));
                    p.drawPolygon(poly);
                }
            }
        }
    }
    // Painting must finish before the image is returned.
    p.end();
    return image;
}

} // namespace gencity
