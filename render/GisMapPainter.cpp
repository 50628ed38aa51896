#include "render/GisMapPainter.h"

#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisProject.h"
#include "render/GisKindRules.h"
#include "render/GisRenderContext.h"
#include "render/GisStopPictures.h"

#include <QDateTime>
#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString StreetLayer = QStringLiteral("6");
constexpr int NarrowestBorderedPen = 3; // pixels
constexpr int WidePen = 40;             // wider pens keep a wider border
constexpr double StreetNamesUpTo = 15000;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double SidewaysShift = 0.67; // of the text height
// A band looks at objects this far beyond its rows, so that the pens, joins and stop pictures of
// objects just outside still reach into it.
constexpr int BandMargin = 128;                // pixels
constexpr int SmallestBand = 128;              // rows
constexpr qint64 SmallestBandedFrame = 400000; // pixels

// The direction of a → b in degrees counter-clockwise from east, in [0, 360).
double LabelAngle(const TGisPoint &a, const TGisPoint &b)
{
    double angle = 360 - Azimuth(a, b) * DegreesPerRadian + 90;
    if (angle >= 360)
        angle -= 360;
    return angle;
}

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Fills the whole view with the project's background colour.
void ClearBackground(TGisRenderContext &context)
{
    TGisCanvas &canvas = context.Canvas();
    canvas.Brush() = QBrush(context.Project().BackgroundColor(), Qt::SolidPattern);
    canvas.Pen() = QPen(QColor(255, 255, 255), 1, Qt::SolidLine);
    canvas.FillRect(TRect{0, 0, context.Viewport().Width(), context.Viewport().Height()});
}

} // namespace

TGisMapPainter::TGisMapPainter()
    : m_stopPicture(MakeStopPicture()), m_selectedStopPicture(MakeSelectedStopPicture())
{}

void TGisMapPainter::SetStopPictures(const QImage &stop, const QImage &selected)
{
    m_stopPicture = stop;
    m_selectedStopPicture = selected;
}

bool TGisMapPainter::Paint(TGisRenderContext &context) const
{
    context.SetAntialiased(m_antialiased);
    if (const int bands = PlannedBands(context); bands > 1)
        return PaintInBands(context, bands);
    TGisCanvasSession session(context.Canvas());
    if (!session.Active())
        return false;
    TGisPaintStats &stats = StartPaint(context, Now());
    ClearBackground(context);
    const TLayerPositions positions = PositionsInView(context);
    PaintLayers(context, positions);
    DrawLabels(context, positions);
    stats.EndMs = Now();
    return true;
}

TGisPaintStats &TGisMapPainter::StartPaint(TGisRenderContext &context, qint64 startMs) const
{
    context.SetStopPictures(m_stopPicture, m_selectedStopPicture);
    TGisPaintStats &stats = context.Stats();
    stats = TGisPaintStats{};
    stats.Objects = context.Project().ObjectCount();
    stats.StartMs = startMs;
    return stats;
}

int TGisMapPainter::PlannedBands(TGisRenderContext &context) const
{
    QPaintDevice *device = context.Device();
    if (m_bands == 1 || OnBeforeDraw || OnAfterDraw || context.HostPainter() || context.Canvas().IsActive() ||
        context.HasBand() || !device || device->devType() != QInternal::Image || device->paintingActive())
        return 1;
    const auto *image = static_cast<const QImage *>(device);
    if (image->isNull() || image->size() != context.Viewport().Size())
        return 1;
    int bands = m_bands;
    if (bands <= 0) {
        if (qint64(image->width()) * image->height() < SmallestBandedFrame)
            return 1;
        bands = static_cast<int>(std::thread::hardware_concurrency());
    }
    bands = std::min({bands, MaxBands, image->height() / SmallestBand});
    return std::max(bands, 1);
}

// The geometry of each band is painted by its own thread into the same pixels, through a picture
// of its own over them (Qt allows one painter per device); each band's painter is clipped to its
// rows. The labels come last, on the whole frame, once every band's draw states are known.
bool TGisMapPainter::PaintInBands(TGisRenderContext &context, int bands) const
{
    auto &image = static_cast<QImage &>(*context.Device());
    uchar *const pixels = image.bits(); // detaches now, before any painter holds the picture
    const TGisViewport &viewport = context.Viewport();
    const int width = viewport.Width();
    const int height = viewport.Height();

    std::vector<QImage> views;
    std::vector<std::unique_ptr<TGisRenderContext>> parts;
    views.reserve(static_cast<std::size_t>(bands));
    for (int k = 0; k < bands; ++k) {
        QImage &view = views.emplace_back(pixels, width, height, image.bytesPerLine(), image.format());
        view.setDotsPerMeterX(image.dotsPerMeterX());
        view.setDotsPerMeterY(image.dotsPerMeterY());
        view.setDevicePixelRatio(image.devicePixelRatio());
        const int top = height * k / bands;
        const int bottom = height * (k + 1) / bands;
        auto part =
            std::make_unique<TGisRenderContext>(context.Project(), &view, viewport, context.Language());
        part->SetBand(QRect(0, top, width, bottom - top),
                      viewport.RowsRect(top - BandMargin, bottom + BandMargin));
        part->SetStopPictures(m_stopPicture, m_selectedStopPicture);
        part->SetAntialiased(context.Antialiased());
        parts.push_back(std::move(part));
    }

    const qint64 start = Now();
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    const auto paintBand = [&](std::size_t k) {
        try {
            PaintBand(*parts[k]);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(bands - 1));
    for (std::size_t k = 1; k < parts.size(); ++k) {
        try {
            threads.emplace_back(paintBand, k);
        } catch (const std::system_error &) {
            paintBand(k); // no thread to be had: this one paints the band
        }
    }
    paintBand(0);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }

    TGisCanvasSession session(context.Canvas());
    if (!session.Active())
        return false;
    TGisPaintStats &stats = StartPaint(context, start);
    for (const auto &part : parts)
        context.MergeBand(*part);
    const TLayerPositions positions = PositionsInView(context);
    const TGisLayers &layers = context.Project().Layers();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const TGisLayer *layer = layers.LayerAt(static_cast<int>(i));
        for (const int j : positions[i]) {
            const TGisObject *object = layer->Object(j);
            if (object && context.DrawState(*object) != TGisDrawState::NotDrawn)
                ++stats.Drawn;
        }
    }
    DrawLabels(context, positions);
    stats.EndMs = Now();
    return true;
}

void TGisMapPainter::PaintBand(TGisRenderContext &band) const
{
    TGisCanvasSession session(band.Canvas());
    if (!session.Active())
        return;
    ClearBackground(band);
    PaintLayers(band, PositionsInView(band));
}

// Makes the object current with its own pen colour, then its kind sets up the canvas.
void TGisMapPainter::PrepareObject(TGisRenderContext &context, const TGisObject &object,
                                   const TGisDrawingState *layerLook) const
{
    TGisDrawingState &drawing = context.Drawing();
    if (layerLook) {
        drawing.Pen = layerLook->Pen;
        drawing.Brush = layerLook->Brush;
        drawing.Font = layerLook->Font;
        drawing.FontColor = layerLook->FontColor;
    }
    drawing.CurrentObject = &object;
    context.ApplyObjectPen(object);
    KindRules(object.Kind()).SetupCanvas(context, object);
}

TGisMapPainter::TLayerPositions TGisMapPainter::PositionsInView(const TGisRenderContext &context) const
{
    const TGisProject &project = context.Project();
    const TGisLayers &layers = project.Layers();
    TLayerPositions positions(static_cast<std::size_t>(layers.LayerCount()));
    const bool watched = OnBeforeDraw || OnAfterDraw;
    for (int i = 0; i < layers.LayerCount(); ++i) {
        std::vector<int> &list = positions[static_cast<std::size_t>(i)];
        if (watched) {
            // A callback may look at any object's draw state: every object is visited as before.
            list.resize(static_cast<std::size_t>(layers.LayerAt(i)->Count()));
            for (std::size_t j = 0; j < list.size(); ++j)
                list[j] = static_cast<int>(j);
        } else {
            // Objects outside the view are not drawn and keep the state a paint starts with.
            list = project.LayerObjectsInView(i, context.Reach());
        }
    }
    return positions;
}

void TGisMapPainter::PaintLayers(TGisRenderContext &context, const TLayerPositions &positions) const
{
    const TGisLayers &layers = context.Project().Layers();
    const TGisViewport &viewport = context.Viewport();
    TGisPaintStats &stats = context.Stats();
    for (int i = 0; i < layers.LayerCount(); ++i) {
        const TGisLayer *layer = layers.LayerAt(i);
        context.ApplyStyle(layer->StyleIndex());
        const TGisDrawingState layerLook = context.Drawing();
        for (const int j : positions[static_cast<std::size_t>(i)]) {
            const TGisObject *object = layer->Object(j);
            if (!object)
                continue;
            if (object->Hidden() || !object->IsVisible(viewport)) {
                context.SetDrawState(*object, TGisDrawState::NotDrawn);
                continue;
            }
            PrepareObject(context, *object, &layerLook);
            if (OnBeforeDraw)
                OnBeforeDraw(*object, context);
            if (KindRules(object->Kind()).Draw(context, *object)) {
                ++stats.Drawn;
                if (OnAfterDraw)
                    OnAfterDraw(*object, context);
            }
        }
        if (layers.LayerName(i) == StreetLayer)
            DrawStreetBorder(context, i, positions[static_cast<std::size_t>(i)]);
    }
}

// Streets are drawn a second time with a pen two pixels narrower in the brush colour, leaving a
// border of the street pen's colour on each side. Only then is it known whether they are named.
void TGisMapPainter::DrawStreetBorder(TGisRenderContext &context, int layerIndex,
                                      const std::vector<int> &positions) const
{
    TGisCanvas &canvas = context.Canvas();
    QPen &pen = canvas.Pen();
    if (pen.width() < NarrowestBorderedPen)
        return;
    pen.setColor(canvas.Brush().color());
    pen.setWidth(pen.width() <= WidePen ? pen.width() - 2 : pen.width() - 4);
    const TGisDrawState labelState =
        context.Scale() > StreetNamesUpTo ? TGisDrawState::DrawnNoLabel : TGisDrawState::DrawnWithLabel;
    const TGisLayer *layer = context.Project().Layers().LayerAt(layerIndex);
    for (const int j : positions) {
        const TGisObject *object = layer->Object(j);
        if (!object || context.DrawState(*object) != TGisDrawState::Drawn)
            continue;
        canvas.SetCurrentObject(object);
        KindRules(object->Kind()).Draw(context, *object);
        context.SetDrawState(*object, labelState);
    }
}

void TGisMapPainter::DrawLabels(TGisRenderContext &context, const TLayerPositions &positions) const
{
    const TGisLayers &layers = context.Project().Layers();
    TGisPaintStats &stats = context.Stats();
    for (int i = 0; i < layers.LayerCount(); ++i) {
        const TGisLayer *layer = layers.LayerAt(i);
        context.ApplyStyle(layer->StyleIndex());
        for (const int j : positions[static_cast<std::size_t>(i)]) {
            const TGisObject *object = layer->Object(j);
            if (!object || context.DrawState(*object) != TGisDrawState::DrawnWithLabel)
                continue;
            PrepareObject(context, *object, nullptr);
            if (OnBeforeDraw)
                OnBeforeDraw(*object, context);
            if (KindRules(object->Kind()).DrawLabel(context, *object)) {
                ++stats.Labels;
                if (OnAfterDraw)
                    OnAfterDraw(*object, context);
            }
        }
    }
}

bool DrawObjectLabel(TGisRenderContext &context, const TGisObject &object, const QString &text)
{
    const QString label = text.isEmpty() ? object.Caption() : text;
    if (label.isEmpty())
        return false;
    return DrawLineLabel(context, object.Points(), label);
}

bool DrawLineLabel(TGisRenderContext &context, const TGisPointArray &points, const QString &text)
{
    if (text.isEmpty() || points.empty())
        return false;
    const TGisViewport &viewport = context.Viewport();
    TGisCanvas &canvas = context.Canvas();
    TGisPoint start = points.front();
    int angle = 0;
    if (points.size() > 1) {
        const TGisPointArray segments = LabelSegments(points, viewport.ViewRect());
        if (segments.size() < 2)
            return false;
        // The longest stretch; the first of equal ones.
        std::size_t longest = 0;
        for (std::size_t k = 2; k + 1 < segments.size(); k += 2) {
            if (Distance(segments[k], segments[k + 1]) > Distance(segments[longest], segments[longest + 1]))
                longest = k;
        }
        TGisPoint a = segments[longest];
        TGisPoint b = segments[longest + 1];
        double degrees = LabelAngle(a, b);
        // Written the other way round rather than upside down.
        if (degrees > 90 && degrees <= 270) {
            std::swap(a, b);
            degrees = LabelAngle(a, b);
        }
        angle = static_cast<int>(RoundHalfEven(degrees * 10));

        // Centred on the stretch, then moved to the left of the writing direction so that the
        // text sits on the line rather than below it.
        const QSize extent = canvas.TextExtent(text);
        const double perPixel = viewport.UnitsPerPixelV();
        const double length = perPixel * extent.width();
        start = PointTowards(a, b, -(length - Distance(a, b)) / 2);
        start =
            PointAtOffsetAngle(start, b, 0, perPixel * extent.height() * SidewaysShift, GisPi / 2 + GisPi);
    }
    // Bold from here on: the font keeps it until a style or a kind's set-up replaces it.
    canvas.Font().setBold(true);
    const QPoint at = viewport.MapToScreen(start);
    canvas.TextOut(at.x(), at.y(), angle, canvas.Font(), text);
    return true;
}
