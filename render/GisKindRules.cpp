/*
 * Draws the map's object kinds, one rules object per kind. KindRules hands out a shared rules
 * object for a kind. SetupCanvas adjusts the canvas pen, brush and font for an object. Draw checks
 * scale and visibility, strokes or fills the object and records its draw state. DrawLabel writes
 * the name of an object whose state came out as DrawnWithLabel. The base Draw sets the state from
 * visibility and caption, and each kind's Draw overrides that state afterwards, so the order of
 * the calls inside each Draw decides whether a label is drawn.
 */
#include "render/GisKindRules.h"

#include "map/GisObjectKinds.h"
#include "render/GisMapPainter.h"
#include "render/GisRenderContext.h"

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
// Converted to pixels on every paint through the viewport, so the street pen grows and shrinks
// with the zoom; the font sizes below work the same way.
constexpr double StreetPenUnits = 8;
constexpr double DistrictFontUnits = 1000;
constexpr double HouseNumberUnits = 12;

// Scale limits.
constexpr double StreetsUpTo = 180000;     // streets are drawn below it
// Streets of layer 36 disappear at scales above 1:50000, while other streets stay until 1:180000.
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
TRect ScreenBounds(const TGisRenderContext &context, const TGisObject &object)
{
    // Both corners go through the viewport separately, so the rectangle's edges land where the
    // canvas edge convention expects them (FillRect covers left .. right - 1).
    const QPoint topLeft = context.Viewport().MapToScreen(object.Bounds().TopLeft);
    const QPoint bottomRight = context.Viewport().MapToScreen(object.Bounds().BottomRight);
    return TRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

int MapUnitsToPixels(const TGisRenderContext &context, double units)
{
    return context.Viewport().MapUnitsToPixels(units);
}

// The name centred in the screen bounds grown on each side by their width and height divided
// by the divisor, and clipped to that rectangle.
bool DrawNameAround(TGisRenderContext &context, const TGisObject &object, const QString &name, int divisor)
{
    TRect area = ScreenBounds(context, object);
    // With divisor 2 and bounds 100 pixels wide, growX is 50, so the area becomes 200 wide; with
    // divisor 1 it becomes 300 wide.
    const int growX = (area.right - area.left) / divisor;
    const int growY = (area.bottom - area.top) / divisor;
    area.left -= growX;
    area.right += growX;
    area.top -= growY;
    area.bottom += growY;
    TGisCanvas &canvas = context.Canvas();
    canvas.Font().setFamily(Arial);
    canvas.Brush().setStyle(Qt::NoBrush);
    const QSize extent = canvas.TextExtent(name);
    // A name wider than the area gives an x left of area.left; TextRect clips the text to the
    // area, so the name's ends are cut off.
    const int x = area.left + (area.right - area.left - extent.width()) / 2;
    const int y = area.top + (area.bottom - area.top - extent.height()) / 2;
    canvas.TextRect(area, x, y, name);
    // Always true; whether a label is wanted is decided earlier by the draw state.
    return true;
}

// --- TGisPoly: closed area ---

class PolyRules : public TGisKindRules
{
public:
    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        // The base sets DrawnWithLabel for a captioned object; it is lowered to DrawnNoLabel just
        // after, so a plain area never labels its caption.
        const bool visible = TGisKindRules::Draw(context, object);
        if (visible) {
            context.Canvas().Polygon(context.Viewport().ObjectToScreen(&object, true));
            context.SetDrawState(object, TGisDrawState::DrawnNoLabel);
        }
        return visible;
    }
};

// --- TGisLine: open line, labelled with its caption ---

class LineRules : public TGisKindRules
{
public:
    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        const bool visible = TGisKindRules::Draw(context, object);
        if (visible) {
            // Polyline strokes without a fill, so the brush only affects text: with a clear brush,
            // text written in this state gets no filled background cell.
            context.Canvas().Brush().setStyle(Qt::NoBrush);
            context.Canvas().Polyline(context.Viewport().ObjectToScreen(&object, true));
        }
        return visible;
    }
};

// --- TGisUlica: street, drawn twice for its border (see the painter), named up to 1:15000 ---

class UlicaRules : public LineRules
{
public:
    void SetupCanvas(TGisRenderContext &context, const TGisObject &object) const override
    {
        TGisCanvas &canvas = context.Canvas();
        canvas.Font().setFamily(Arial);
        canvas.FontColor() = object.Selected() ? Red : Black;
        // At small zooms the computed height may be 0 or less; SetFontHeight then keeps the font
        // at 1 pixel.
        canvas.SetFontHeight(MapUnitsToPixels(context, StreetFontUnits));
        canvas.Pen().setWidth(MapUnitsToPixels(context, StreetPenUnits));
        canvas.Brush().setStyle(Qt::NoBrush);
    }

    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        // Set before the scale test, so a street hidden by scale returns false with the state
        // NotDrawn.
        context.SetDrawState(object, TGisDrawState::NotDrawn);
        const double scale = context.Scale();
        // Example: at 1:100000 a layer 36 street is skipped (above 50000), while a street of
        // another layer is still drawn (below 180000).
        if (scale >= StreetsUpTo || (object.LayerCode() == RouteStreetLayer && scale > RouteStreetsUpTo))
            return false;
        const bool visible = LineRules::Draw(context, object);
        // The label is decided by the border step.
        if (visible)
            context.SetDrawState(object, TGisDrawState::Drawn);
        return visible;
    }

    bool DrawLabel(TGisRenderContext &context, const TGisObject &object) const override
    {
        // A street is labelled with its name in the context's language, not with its caption.
        return DrawObjectLabel(context, object,
                               static_cast<const TGisUlica &>(object).GetName(context.Language()));
    }
};

// --- TGisJD: railway ---

class JDRules : public LineRules
{
public:
    void SetupCanvas(TGisRenderContext &context, const TGisObject &) const override
    {
        TGisCanvas &canvas = context.Canvas();
        canvas.Brush() = QBrush(White, Qt::SolidPattern);
        // A dotted pen gets flat caps in the canvas, and inside a band it is stroked whole rather
        // than in runs.
        canvas.Pen().setStyle(Qt::DotLine);
        // A 1-pixel pen above 1:32000, 2 pixels at and below it.
        canvas.Pen().setWidth(context.Scale() > ThinRailwaysAbove ? 1 : 2);
    }

    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        if (context.Canvas().Pen().width() == 0)
            return false;
        return LineRules::Draw(context, object);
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
    void SetupCanvas(TGisRenderContext &context, const TGisObject &) const override
    {
        // A district's name height follows the zoom: 1000 map units converted to pixels.
        context.Canvas().SetFontHeight(MapUnitsToPixels(context, DistrictFontUnits));
        context.Canvas().FontColor() = MarkerRed;
    }

    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        const bool drawn = PolyRules::Draw(context, object);
        const double scale = context.Scale();
        // A name only when that font is more than 3 pixels high and the scale lies from 1:25000 up
        // to, but not including, 1:500000.
        if (drawn && context.Canvas().Font().pixelSize() > SmallestFont && scale >= DistrictLabelsFrom &&
            scale < DistrictLabelsBelow)
            context.SetDrawState(object, TGisDrawState::DrawnWithLabel);
        return drawn;
    }

    bool DrawLabel(TGisRenderContext &context, const TGisObject &object) const override
    {
        // Divisor 2 centres the name in an area twice the district's screen size.
        return DrawNameAround(context, object,
                              static_cast<const TGisRaj &>(object).GetName(context.Language()), 2);
    }
};

// --- TGisSamo: named area (park, square, landmark) ---

class SamoRules : public PolyRules
{
public:
    void SetupCanvas(TGisRenderContext &context, const TGisObject &object) const override
    {
        TGisCanvas &canvas = context.Canvas();
        canvas.Brush().setStyle(Qt::NoBrush);
        canvas.Font().setFamily(Arial);
        canvas.SetFontHeight(AreaNameFontPixels);
        canvas.FontColor() = Blue;
        canvas.Font().setBold(true);
        canvas.Font().setItalic(true);
        canvas.Pen().setWidth(1);
        // Only a selected area shows a dotted outline; otherwise it is drawn with no pen.
        canvas.Pen().setStyle(object.Selected() ? Qt::DotLine : Qt::NoPen);
    }

    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        const bool drawn = PolyRules::Draw(context, object);
        const double scale = context.Scale();
        if (drawn && context.Canvas().Font().pixelSize() > SmallestFont && scale >= AreaLabelsFrom &&
            scale < AreaLabelsBelow)
            context.SetDrawState(object, TGisDrawState::DrawnWithLabel);
        return drawn;
    }

    bool DrawLabel(TGisRenderContext &context, const TGisObject &object) const override
    {
        // Divisor 1 centres the name in an area three times the object's screen size, so a small
        // park can still carry a long name.
        return DrawNameAround(context, object,
                              static_cast<const TGisSamo &>(object).GetName(context.Language()), 1);
    }
};

// --- TGisZdanie: building with its house number ---

class ZdanieRules : public PolyRules
{
public:
    void SetupCanvas(TGisRenderContext &context, const TGisObject &object) const override
    {
        context.Canvas().SetFontHeight(MapUnitsToPixels(context, HouseNumberUnits));
        // An unselected building keeps the brush colour its style gave it.
        if (object.Selected())
            context.Canvas().Brush().setColor(MarkerRed);
    }

    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        const double scale = context.Scale();
        // Too small to matter: not drawn.
        if (scale > BuildingsUpTo)
            return false;
        // Above 1:10000 and up to 1:50000, buildings of layer 31 become filled screen rectangles
        // with no outline and no house number; FillRect draws nothing when the brush is clear.
        if (object.LayerCode() == BlockBuildingLayer && scale > BlockBuildingsAbove) {
            const bool visible = TGisKindRules::Draw(context, object);
            if (visible) {
                context.Canvas().FillRect(ScreenBounds(context, object));
                context.SetDrawState(object, TGisDrawState::DrawnNoLabel);
            } else {
                context.SetDrawState(object, TGisDrawState::NotDrawn);
            }
            return visible;
        }
        const bool drawn = PolyRules::Draw(context, object);
        // House numbers only from 1:10000 inward, and only when the font set up for them is more
        // than 3 pixels high.
        if (drawn && context.Canvas().Font().pixelSize() > SmallestFont && scale <= HouseNumbersUpTo)
            context.SetDrawState(object, TGisDrawState::DrawnWithLabel);
        return drawn;
    }

    bool DrawLabel(TGisRenderContext &context, const TGisObject &object) const override
    {
        const auto &building = static_cast<const TGisZdanie &>(object);
        TGisCanvas &canvas = context.Canvas();
        canvas.Font().setFamily(Arial);
        canvas.Brush().setStyle(Qt::NoBrush);
        const int height = MapUnitsToPixels(context, HouseNumberUnits);
        // A height of 0 or less would be raised to 1 pixel by SetFontHeight, so it is refused here
        // instead.
        if (height <= 0)
            return false;
        canvas.SetFontHeight(height);
        // The text height does not depend on the text: a font too small is known before the number
        // is read and measured.
        if (canvas.TextHeight() < SmallestHouseNumber)
            return false;
        const QString number = building.GetHouseNumber();
        const QSize extent = canvas.TextExtent(number);
        const QPoint at = context.Viewport().MapToScreen(building.GetLabelPoint());
        // Angle 0 writes in the canvas font, centred on the building's label point.
        canvas.TextOut(at.x() - extent.width() / 2, at.y() - extent.height() / 2, 0, canvas.Font(), number);
        return true;
    }
};

// --- TGisOst: public-transport stop, a small picture ---

class OstRules : public PolyRules
{
public:
    void SetupCanvas(TGisRenderContext &context, const TGisObject &object) const override
    {
        QPen &pen = context.Canvas().Pen();
        if (object.Selected()) {
            pen.setWidth(10);
            pen.setColor(Green);
        } else {
            pen.setWidth(1);
        }
    }

    bool Draw(TGisRenderContext &context, const TGisObject &object) const override
    {
        // Above 1:16000 stops are neither drawn nor hit-testable from this paint.
        if (context.Scale() > StopsUpTo) {
            context.SetDrawState(object, TGisDrawState::NotDrawn);
            return false;
        }
        if (!TGisKindRules::Draw(context, object))
            return false;
        // A selected stop is shown with its own picture.
        const QImage &picture = context.StopPicture(object.Selected());
        const TRect bounds = ScreenBounds(context, object);
        // Example: bounds from 100 to 120 give a centre of 110; a picture 16 pixels wide is placed
        // at x = 102.
        const int x = (bounds.left + bounds.right) / 2 - picture.width() / 2;
        const int y = (bounds.top + bounds.bottom) / 2 - picture.height() / 2;
        context.Canvas().Draw(x, y, picture);
        // Hit tests use this place until the stop is drawn again.
        context.SetStopIcon(object, QRect(x, y, picture.width(), picture.height()));
        context.SetDrawState(object, TGisDrawState::DrawnNoLabel);
        return true;
    }
};

} // namespace

// The default leaves the style's pen, brush and font as they are.
void TGisKindRules::SetupCanvas(TGisRenderContext &, const TGisObject &) const {}

bool TGisKindRules::Draw(TGisRenderContext &context, const TGisObject &object) const
{
    // The visibility test uses the current viewport; a captioned visible object is marked for a
    // label, which kinds without labels lower afterwards.
    const bool visible = object.IsVisible(context.Viewport());
    context.SetDrawState(object, !visible                      ? TGisDrawState::NotDrawn
                                 : !object.Caption().isEmpty() ? TGisDrawState::DrawnWithLabel
                                                               : TGisDrawState::Drawn);
    return visible;
}

bool TGisKindRules::DrawLabel(TGisRenderContext &context, const TGisObject &object) const
{
    // Kinds without their own label write the object's caption.
    return DrawObjectLabel(context, object, object.Caption());
}

const TGisKindRules &KindRules(TGisKind kind)
{
    // Function-local statics are built once on first use, and the references returned stay valid
    // for the rest of the program.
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
    // A kind value outside the listed cases is drawn by the closed-area rules.
    return poly;
}
