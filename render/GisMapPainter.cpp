#include "render/GisMapPainter.h"

#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisProject.h"
#include "render/GisKindRules.h"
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

} // namespace

TGisMapPainter::TGisMapPainter(TGisProject &project)
    : m_project(project), m_canvas(project), m_stopPicture(MakeStopPicture()),
      m_selectedStopPicture(MakeSelectedStopPicture())
{
    m_project.SetPainter(this);
}

TGisMapPainter::~TGisMapPainter()
{
    if (m_project.Painter() == this)
        m_project.SetPainter(nullptr);
}

void TGisMapPainter::SetStopPictures(const QImage &stop, const QImage &selected)
{
    m_stopPicture = stop;
    m_selectedStopPicture = selected;
}

double TGisMapPainter::UnitsPerPixel() const
{
    return (m_project.GetViewFactor(GisFactorUnitsPerPixelV) +
            m_project.GetViewFactor(GisFactorUnitsPerPixelH)) /
           2;
}

int TGisMapPainter::MapUnitsToPixels(double units) const
{
    const double perPixel = UnitsPerPixel();
    if (perPixel <= 0)
        return 0;
    const double pixels = std::trunc(units / perPixel);
    return pixels > 1e9 ? 1000000000 : static_cast<int>(pixels);
}

void TGisMapPainter::PaintProject(TGisProject &project)
{
    if (&project != &m_project || project.Busy() || !project.HasActiveView())
        return;
    const TGisViewSignature signature = project.ViewSignature();
    if (!project.ForceRepaint() && project.LastPaintSignature() == signature)
        return;
    {
        TGisCanvasSession session(m_canvas);
        // The device cannot be painted now: a forced repaint stays due.
        if (!session.Active())
            return;
        project.SetForceRepaint(false);
        TGisPaintStats &stats = project.PaintStats();
        stats = TGisPaintStats{};
        stats.Objects = project.ObjectCount();
        stats.StartMs = Now();
        try {
            ClearBackground();
            PaintLayers();
            DrawLabels();
        } catch (...) {
            // The picture is incomplete: the next paint must run even for this view.
            project.SetForceRepaint(true);
            throw;
        }
    }
    // The painter is closed first, so the callback may paint on the same device.
    if (project.OnAfterPaint)
        project.OnAfterPaint(project);
    // What was painted; a view changed by the callback is painted next time.
    project.SetLastPaintSignature(signature);
    project.PaintStats().EndMs = Now();
}

void TGisMapPainter::ClearBackground()
{
    m_canvas.Brush() = QBrush(m_project.BackgroundColor(), Qt::SolidPattern);
    m_canvas.Pen() = QPen(QColor(255, 255, 255), 1, Qt::SolidLine);
    m_canvas.FillRect(TRect{0, 0, m_project.GetViewInt(GisViewWidth), m_project.GetViewInt(GisViewHeight)});
}

void TGisMapPainter::ApplyStyle(int i)
{
    m_project.ApplyStyle(i);
    m_canvas.FontColor() = QColor(0, 0, 0);
}

void TGisMapPainter::PrepareObject(TGisObject *object)
{
    m_project.PrepareObject(object);
    if (object)
        KindRules(object->Kind()).SetupCanvas(*this, *object);
}

void TGisMapPainter::PaintLayers()
{
    TGisLayers &layers = m_project.Layers();
    TGisPaintStats &stats = m_project.PaintStats();
    for (int i = 0; i < layers.LayerCount(); ++i) {
        TGisLayer *layer = layers.LayerAt(i);
        ApplyStyle(layer->StyleIndex());
        // By index: a callback may reorder the layer (selecting moves an object to its end).
        for (int j = 0; j < layer->Count(); ++j) {
            TGisObject *object = layer->Object(j);
            if (!object)
                continue;
            if (object->Hidden() || !object->IsVisible()) {
                object->SetDrawState(0);
                continue;
            }
            PrepareObject(object);
            if (object->OnBeforeDraw)
                object->OnBeforeDraw(*object);
            if (KindRules(object->Kind()).Draw(*this, *object)) {
                ++stats.Drawn;
                if (object->OnAfterDraw)
                    object->OnAfterDraw(*object);
            }
        }
        if (layers.LayerName(i) == StreetLayer)
            DrawStreetBorder(i);
    }
}

// Streets are drawn a second time with a pen two pixels narrower in the brush colour, leaving a
// border of the street pen's colour on each side. Only then is it known whether they are named.
void TGisMapPainter::DrawStreetBorder(int layerIndex)
{
    QPen &pen = m_canvas.Pen();
    if (pen.width() < NarrowestBorderedPen)
        return;
    pen.setColor(m_canvas.Brush().color());
    pen.setWidth(pen.width() <= WidePen ? pen.width() - 2 : pen.width() - 4);
    const quint8 labelState = m_project.Scale() > StreetNamesUpTo ? 2 : 3;
    const TGisLayer *layer = m_project.Layers().LayerAt(layerIndex);
    for (int j = 0; j < layer->Count(); ++j) {
        TGisObject *object = layer->Object(j);
        if (!object || object->DrawState() != 1)
            continue;
        m_canvas.SetCurrentObject(object);
        KindRules(object->Kind()).Draw(*this, *object);
        object->SetDrawState(labelState);
    }
}

void TGisMapPainter::DrawLabels()
{
    TGisLayers &layers = m_project.Layers();
    TGisPaintStats &stats = m_project.PaintStats();
    for (int i = 0; i < layers.LayerCount(); ++i) {
        TGisLayer *layer = layers.LayerAt(i);
        ApplyStyle(layer->StyleIndex());
        for (int j = 0; j < layer->Count(); ++j) {
            TGisObject *object = layer->Object(j);
            if (!object || object->DrawState() != 3)
                continue;
            PrepareObject(object);
            if (object->OnBeforeDraw)
                object->OnBeforeDraw(*object);
            if (KindRules(object->Kind()).DrawLabel(*this, *object)) {
                ++stats.Labels;
                if (object->OnAfterDraw)
                    object->OnAfterDraw(*object);
            }
        }
    }
}

bool TGisMapPainter::DrawObjectLabel(TGisObject *object, const QString &text)
{
    if (!object)
        return false;
    const QString label = text.isEmpty() ? object->Caption() : text;
    if (label.isEmpty())
        return false;
    return DrawLineLabel(object->Points(), label);
}

bool TGisMapPainter::DrawLineLabel(const TGisPointArray &points, const QString &text)
{
    if (text.isEmpty() || points.empty())
        return false;
    TGisPoint start = points.front();
    int angle = 0;
    if (points.size() > 1) {
        const TGisPointArray segments = LabelSegments(points, m_project.ViewRect());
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
        const QSize extent = m_canvas.TextExtent(text);
        const double perPixel = m_project.GetViewFactor(GisFactorUnitsPerPixelV);
        const double length = perPixel * extent.width();
        start = PointTowards(a, b, -(length - Distance(a, b)) / 2);
        start =
            PointAtOffsetAngle(start, b, 0, perPixel * extent.height() * SidewaysShift, GisPi / 2 + GisPi);
    }
    // Bold from here on: the font keeps it until a style or a kind's set-up replaces it.
    m_canvas.Font().setBold(true);
    const QPoint at = m_project.MapToScreen(start);
    m_canvas.TextOut(at.x(), at.y(), angle, m_canvas.Font(), text);
    return true;
}
