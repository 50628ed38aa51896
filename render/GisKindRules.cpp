#include "render/GisKindRules.h"

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "render/GisMapPainter.h"

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor MarkerRed(220, 59, 50); // district names, selected buildings

const QString Arial = QStringLiteral("Arial");

// Sizes in map units.
constexpr double StreetFontUnits = 18;
constexpr double StreetPenUnits = 8;
constexpr double DistrictFontUnits = 1000;
constexpr double HouseNumberUnits = 12;

// Scale limits.
constexpr double StreetsUpTo = 180000;     // streets are drawn below it
constexpr double RouteStreetsUpTo = 50000; // streets of layer 36 up to it
constexpr double ThinRailwaysAbove = 32000;
constexpr double DistrictLabelsFrom = 25000;
constexpr double DistrictLabelsBelow = 500000;
constexpr double AreaLabelsFrom = 5000;
constexpr double AreaLabelsBelow = 50000;
constexpr double BuildingsUpTo = 50000;
constexpr double BlockBuildingsAbove = 10000; // layer 31 as filled rectangles
constexpr double HouseNumbersUpTo = 10000;
constexpr double StopsUpTo = 16000;

constexpr int RouteStreetLayer = 36;
constexpr int BlockBuildingLayer = 31;
constexpr int SmallestFont = 3;        // labels need a font higher than this
constexpr int SmallestHouseNumber = 9; // text height in pixels
constexpr int AreaNameFontPixels = 20;

// The object's bounds on screen as edges: left/top from the top-left corner, right/bottom from
// the bottom-right one.
TRect ScreenBounds(const TGisObject &object)
{
    const TGisProject &project = *object.Project();
    const QPoint topLeft = project.MapToScreen(object.Bounds().TopLeft);
    const QPoint bottomRight = project.MapToScreen(object.Bounds().BottomRight);
    return TRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

double ScaleOf(const TGisMapPainter &painter)
{
    return painter.Project().Scale();
}

// The name centred in the screen bounds grown on each side by their width and height divided
// by the divisor, and clipped to that rectangle.
bool DrawNameAround(TGisMapPainter &painter, const TGisObject &object, const QString &name, int divisor)
{
    TRect area = ScreenBounds(object);
    const int growX = (area.right - area.left) / divisor;
    const int growY = (area.bottom - area.top) / divisor;
    area.left -= growX;
    area.right += growX;
    area.top -= growY;
    area.bottom += growY;
    TGisCanvas &canvas = painter.Canvas();
    canvas.Font().setFamily(Arial);
    canvas.Brush().setStyle(Qt::NoBrush);
    const QSize extent = canvas.TextExtent(name);
    const int x = area.left + (area.right - area.left - extent.width()) / 2;
    const int y = area.top + (area.bottom - area.top - extent.height()) / 2;
    canvas.TextRect(area, x, y, name);
    return true;
}

// --- TGisPoly: closed area ---

class PolyRules : public TGisKindRules
{
public:
    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        const bool visible = TGisKindRules::Draw(painter, object);
        if (visible) {
            painter.Canvas().Polygon(painter.Project().ObjectToScreen(&object, true));
            object.SetDrawState(2);
        }
        return visible;
    }
};

// --- TGisLine: open line, labelled with its caption ---

class LineRules : public TGisKindRules
{
public:
    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        const bool visible = TGisKindRules::Draw(painter, object);
        if (visible) {
            painter.Canvas().Brush().setStyle(Qt::NoBrush);
            painter.Canvas().Polyline(painter.Project().ObjectToScreen(&object, true));
        }
        return visible;
    }
};

// --- TGisUlica: street, drawn twice for its border (see the painter), named up to 1:15000 ---

class UlicaRules : public LineRules
{
public:
    void SetupCanvas(TGisMapPainter &painter, TGisObject &object) const override
    {
        TGisCanvas &canvas = painter.Canvas();
        canvas.Font().setFamily(Arial);
        canvas.FontColor() = object.Selected() ? Red : Black;
        canvas.SetFontHeight(painter.MapUnitsToPixels(StreetFontUnits));
        canvas.Pen().setWidth(painter.MapUnitsToPixels(StreetPenUnits));
        canvas.Brush().setStyle(Qt::NoBrush);
    }

    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        object.SetDrawState(0);
        const double scale = ScaleOf(painter);
        if (scale >= StreetsUpTo || (object.LayerCode() == RouteStreetLayer && scale > RouteStreetsUpTo))
            return false;
        const bool visible = LineRules::Draw(painter, object);
        // The label is decided by the border step.
        if (visible)
            object.SetDrawState(1);
        return visible;
    }

    bool DrawLabel(TGisMapPainter &painter, TGisObject &object) const override
    {
        return painter.DrawObjectLabel(&object, static_cast<const TGisUlica &>(object).GetName());
    }
};

// --- TGisJD: railway ---

class JDRules : public LineRules
{
public:
    void SetupCanvas(TGisMapPainter &painter, TGisObject &) const override
    {
        TGisCanvas &canvas = painter.Canvas();
        canvas.Brush() = QBrush(White, Qt::SolidPattern);
        canvas.Pen().setStyle(Qt::DotLine);
        canvas.Pen().setWidth(ScaleOf(painter) > ThinRailwaysAbove ? 1 : 2);
    }

    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        if (painter.Canvas().Pen().width() == 0)
            return false;
        return LineRules::Draw(painter, object);
    }
};

// --- TGisMarsh: public-transport route ---

class MarshRules : public LineRules
{
};

// --- TGisRaj: city district, named at overview scales ---

class RajRules : public PolyRules
{
public:
    void SetupCanvas(TGisMapPainter &painter, TGisObject &) const override
    {
        painter.Canvas().SetFontHeight(painter.MapUnitsToPixels(DistrictFontUnits));
        painter.Canvas().FontColor() = MarkerRed;
    }

    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        const bool drawn = PolyRules::Draw(painter, object);
        const double scale = ScaleOf(painter);
        if (drawn && painter.Canvas().Font().pixelSize() > SmallestFont && scale >= DistrictLabelsFrom &&
            scale < DistrictLabelsBelow)
            object.SetDrawState(3);
        return drawn;
    }

    bool DrawLabel(TGisMapPainter &painter, TGisObject &object) const override
    {
        return DrawNameAround(painter, object, static_cast<const TGisRaj &>(object).GetName(), 2);
    }
};

// --- TGisSamo: named area (park, square, landmark) ---

class SamoRules : public PolyRules
{
public:
    void SetupCanvas(TGisMapPainter &painter, TGisObject &object) const override
    {
        TGisCanvas &canvas = painter.Canvas();
        canvas.Brush().setStyle(Qt::NoBrush);
        canvas.Font().setFamily(Arial);
        canvas.SetFontHeight(AreaNameFontPixels);
        canvas.FontColor() = Blue;
        canvas.Font().setBold(true);
        canvas.Font().setItalic(true);
        canvas.Pen().setWidth(1);
        canvas.Pen().setStyle(object.Selected() ? Qt::DotLine : Qt::NoPen);
    }

    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        const bool drawn = PolyRules::Draw(painter, object);
        const double scale = ScaleOf(painter);
        if (drawn && painter.Canvas().Font().pixelSize() > SmallestFont && scale >= AreaLabelsFrom &&
            scale < AreaLabelsBelow)
            object.SetDrawState(3);
        return drawn;
    }

    bool DrawLabel(TGisMapPainter &painter, TGisObject &object) const override
    {
        return DrawNameAround(painter, object, static_cast<const TGisSamo &>(object).GetName(), 1);
    }
};

// --- TGisZdanie: building with its house number ---

class ZdanieRules : public PolyRules
{
public:
    void SetupCanvas(TGisMapPainter &painter, TGisObject &object) const override
    {
        painter.Canvas().SetFontHeight(painter.MapUnitsToPixels(HouseNumberUnits));
        if (object.Selected())
            painter.Canvas().Brush().setColor(MarkerRed);
    }

    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        const double scale = ScaleOf(painter);
        // Too small to matter: the former outcome stays.
        if (scale > BuildingsUpTo)
            return false;
        if (object.LayerCode() == BlockBuildingLayer && scale > BlockBuildingsAbove) {
            const bool visible = TGisKindRules::Draw(painter, object);
            if (visible) {
                painter.Canvas().FillRect(ScreenBounds(object));
                object.SetDrawState(2);
            } else {
                object.SetDrawState(0);
            }
            return visible;
        }
        const bool drawn = PolyRules::Draw(painter, object);
        if (drawn && painter.Canvas().Font().pixelSize() > SmallestFont && scale <= HouseNumbersUpTo)
            object.SetDrawState(3);
        return drawn;
    }

    bool DrawLabel(TGisMapPainter &painter, TGisObject &object) const override
    {
        const auto &building = static_cast<const TGisZdanie &>(object);
        const QString number = building.GetHouseNumber();
        TGisCanvas &canvas = painter.Canvas();
        canvas.Font().setFamily(Arial);
        canvas.Brush().setStyle(Qt::NoBrush);
        const int height = painter.MapUnitsToPixels(HouseNumberUnits);
        if (height <= 0)
            return false;
        canvas.SetFontHeight(height);
        const QSize extent = canvas.TextExtent(number);
        if (extent.height() < SmallestHouseNumber)
            return false;
        const QPoint at = painter.Project().MapToScreen(building.GetLabelPoint());
        canvas.TextOut(at.x() - extent.width() / 2, at.y() - extent.height() / 2, 0, canvas.Font(), number);
        return true;
    }
};

// --- TGisOst: public-transport stop, a small picture ---

class OstRules : public PolyRules
{
public:
    void SetupCanvas(TGisMapPainter &painter, TGisObject &object) const override
    {
        QPen &pen = painter.Canvas().Pen();
        if (object.Selected()) {
            pen.setWidth(10);
            pen.setColor(Green);
        } else {
            pen.setWidth(1);
        }
    }

    bool Draw(TGisMapPainter &painter, TGisObject &object) const override
    {
        if (ScaleOf(painter) > StopsUpTo) {
            object.SetDrawState(0);
            return false;
        }
        if (!TGisKindRules::Draw(painter, object))
            return false;
        auto &stop = static_cast<TGisOst &>(object);
        const QImage &picture = stop.Selected() ? painter.SelectedStopPicture() : painter.StopPicture();
        const TRect bounds = ScreenBounds(object);
        const int x = (bounds.left + bounds.right) / 2 - picture.width() / 2;
        const int y = (bounds.top + bounds.bottom) / 2 - picture.height() / 2;
        painter.Canvas().Draw(x, y, picture);
        // Hit tests use this place until the stop is drawn again.
        stop.SetIconRect(QRect(x, y, picture.width(), picture.height()));
        object.SetDrawState(2);
        return true;
    }
};

} // namespace

void TGisKindRules::SetupCanvas(TGisMapPainter &, TGisObject &) const {}

bool TGisKindRules::Draw(TGisMapPainter &, TGisObject &object) const
{
    return object.Draw();
}

bool TGisKindRules::DrawLabel(TGisMapPainter &painter, TGisObject &object) const
{
    return painter.DrawObjectLabel(&object, object.Caption());
}

const TGisKindRules &KindRules(TGisKind kind)
{
    static const PolyRules poly;
    static const LineRules line;
    static const UlicaRules ulica;
    static const JDRules jd;
    static const MarshRules marsh;
    static const RajRules raj;
    static const SamoRules samo;
    static const ZdanieRules zdanie;
    static const OstRules ost;
    switch (kind) {
    case TGisKind::Poly:
        return poly;
    case TGisKind::Line:
        return line;
    case TGisKind::Ulica:
        return ulica;
    case TGisKind::JD:
        return jd;
    case TGisKind::Marsh:
        return marsh;
    case TGisKind::Raj:
        return raj;
    case TGisKind::Samo:
        return samo;
    case TGisKind::Zdanie:
        return zdanie;
    case TGisKind::Ost:
        return ost;
    }
    return poly;
}
