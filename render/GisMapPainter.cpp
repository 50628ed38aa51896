#include "render/GisMapPainter.h"

#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisProject.h"
#include "render/GisKindRules.h"
#include "render/GisRenderContext.h"
#include "render/GisStopPictures.h"

#include <QDateTime>

#include <cmath>
#include <utility>

namespace {

const QString StreetLayer = QStringLiteral("6");
constexpr int NarrowestBorderedPen = 3; // pixels
constexpr int WidePen = 40;             // wider pens keep a wider border
constexpr double StreetNamesUpTo = 15000;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double SidewaysShift = 0.67; // of the text height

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
    TGisCanvasSession session(context.Canvas());
    if (!session.Active())
        return false;
    context.SetStopPictures(m_stopPicture, m_selectedStopPicture);
    TGisPaintStats &stats = context.Stats();
    stats = TGisPaintStats{};
    stats.Objects = context.Project().ObjectCount();
    stats.StartMs = Now();
    ClearBackground(context);
    const TLayerPositions positions = PositionsInView(context);
    PaintLayers(context, positions);
    DrawLabels(context, positions);
    stats.EndMs = Now();
    return true;
}

// Makes the object current with its own pen colour, then its kind sets up the canvas.
void TGisMapPainter::PrepareObject(TGisRenderContext &context, const TGisObject &object) const
{
    context.Drawing().CurrentObject = &object;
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
            list = project.LayerObjectsInView(i, context.Viewport().ViewRect());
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
        for (const int j : positions[static_cast<std::size_t>(i)]) {
            const TGisObject *object = layer->Object(j);
            if (!object)
                continue;
            if (object->Hidden() || !object->IsVisible(viewport)) {
                context.SetDrawState(*object, TGisDrawState::NotDrawn);
                continue;
            }
            PrepareObject(context, *object);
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
            PrepareObject(context, *object);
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
