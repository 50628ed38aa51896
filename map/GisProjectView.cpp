// The view of a project: view states per paint device and the map-to-pixel transform.

#include "map/GisProject.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Scales are kept at whole multiples of this step.
constexpr double ScaleStep = 500;
constexpr double MillimetresPerInch = 25.4;
constexpr double InchesPerMetre = 39.37007874015748;

// Truncation toward zero, saturated to the int range (NaN gives 0).
int TruncateToInt(double value)
{
    // Saturating before the cast keeps NaN and out-of-range values away from an undefined
    // conversion: 3e10 gives INT_MAX, and -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (truncated >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(truncated);
}

// The sign is tested first because a negative slot cast to size_t would wrap to a huge value.
bool ValidSlot(int slot, std::size_t size)
{
    return slot >= 0 && static_cast<std::size_t>(slot) < size;
}

} // namespace

// Searches in order, so each device keeps one state. An unknown device gets a new default state
// only when add is set, else -1. With activate, the found or new state becomes active.
int TGisProject::SelectCanvas(QPaintDevice *canvas, bool add, bool activate)
{
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        if (m_views[i].Canvas == canvas) {
            if (activate)
                SetActiveView(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    if (!add)
        return -1;
    TGisViewState state;
    state.Canvas = canvas;
    m_views.push_back(state);
    const int index = ViewCount() - 1;
    if (activate)
        SetActiveView(index);
    return index;
}

// The index already active and any out-of-range index are ignored, so the far corner is not
// recomputed.
void TGisProject::SetActiveView(int i)
{
    if (i == m_currentView || i < 0 || i >= ViewCount())
        return;
    m_currentView = i;
    // The view rectangle follows the device now in use.
    m_farCorner = ScreenToMap(GetViewInt(GisViewWidth), GetViewInt(GisViewHeight));
}

bool TGisProject::HasActiveView() const
{
    return m_currentView >= 0 && m_currentView < ViewCount();
}

TGisViewState *TGisProject::ActiveState()
{
    return HasActiveView() ? &m_views[static_cast<std::size_t>(m_currentView)] : nullptr;
}

const TGisViewState *TGisProject::CurrentViewState() const
{
    return HasActiveView() ? &m_views[static_cast<std::size_t>(m_currentView)] : nullptr;
}

QPaintDevice *TGisProject::CurrentCanvas() const
{
    const TGisViewState *state = CurrentViewState();
    return state ? state->Canvas : nullptr;
}

int TGisProject::GetViewInt(int slot) const
{
    const TGisViewState *state = CurrentViewState();
    return state && ValidSlot(slot, state->Metrics.size()) ? state->Metrics[static_cast<std::size_t>(slot)]
                                                           : 0;
}

// Only the active view changes. An equal value returns before the factors are recomputed and
// before a paint is asked for.
void TGisProject::SetViewInt(int slot, int value)
{
    TGisViewState *state = ActiveState();
    if (!state || !ValidSlot(slot, state->Metrics.size()))
        return;
    int &metric = state->Metrics[static_cast<std::size_t>(slot)];
    if (metric == value)
        return;
    metric = value;
    UpdateViewFactors();
}

double TGisProject::GetViewFactor(int slot) const
{
    const TGisViewState *state = CurrentViewState();
    return state && ValidSlot(slot, state->Factors.size()) ? state->Factors[static_cast<std::size_t>(slot)]
                                                           : 0.0;
}

// Scale 10000 gives 254 units per inch and, at 96 pixels per inch, about 2.65 units per pixel. The
// far corner then follows and a paint is asked for.
void TGisProject::UpdateViewFactors()
{
    TGisViewState *state = ActiveState();
    if (!state)
        return;
    const double unitsPerInch = m_scale * MillimetresPerInch / 1000;
    state->Factors[GisFactorUnitsPerInch] = unitsPerInch;
    // Zero pixels per inch leave the former factor in place.
    if (state->Metrics[GisViewPixelsPerInchV] != 0)
        state->Factors[GisFactorUnitsPerPixelV] = unitsPerInch / state->Metrics[GisViewPixelsPerInchV];
    if (state->Metrics[GisViewPixelsPerInchH] != 0)
        state->Factors[GisFactorUnitsPerPixelH] = unitsPerInch / state->Metrics[GisViewPixelsPerInchH];
    m_farCorner = ScreenToMap(state->Metrics[GisViewWidth], state->Metrics[GisViewHeight]);
    Paint();
}

// Map X runs down the screen as it falls, map Y runs right, and the origin sits at pixel (0,0):
// origin (1000, 500) at 2 units per pixel puts (990, 520) at (10, 5). A zero factor gives 0 on
// that axis.
QPoint TGisProject::MapToScreen(const TGisPoint &p) const
{
    const double perPixelV = GetViewFactor(GisFactorUnitsPerPixelV);
    const double perPixelH = GetViewFactor(GisFactorUnitsPerPixelH);
    const int x = perPixelH == 0 ? 0 : TruncateToInt((p.Y - m_origin.Y) / perPixelH);
    const int y = perPixelV == 0 ? 0 : TruncateToInt((m_origin.X - p.X) / perPixelV);
    return QPoint(x, y);
}

TGisPoint TGisProject::ScreenToMap(int x, int y) const
{
    return MakePoint(m_origin.X - GetViewFactor(GisFactorUnitsPerPixelV) * y,
                     GetViewFactor(GisFactorUnitsPerPixelH) * x + m_origin.Y);
}

// Null gives no pixels; with clip, the points are first cut to the view rectangle.
TPointsArray TGisProject::ObjectToScreen(const TGisObject *object, bool clip) const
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

// Scale/500 is rounded, multiplied back and clamped, so 12300 gives 12500; NaN or an unchanged
// result returns at once. The guard holds back the paints of the steps inside. The centre is read
// with the former factors and set again afterwards, so it stays mid-view. One paint follows unless
// a batch was already busy.
void TGisProject::SetScale(double scale)
{
    if (std::isnan(scale))
        return;
    const double rounded = std::clamp(RoundHalfEven(scale / ScaleStep) * ScaleStep, MinScale, MaxScale);
    if (rounded == m_scale)
        return;
    m_scale = rounded;
    bool wasBusy = false;
    {
        TGisBusyGuard busy(*this);
        wasBusy = busy.WasBusy();
        const TGisPoint centre = GetCenter(); // with the former factors
        UpdateViewFactors();
        SetCenter(centre);
    }
    if (!wasBusy)
        Paint();
}

// Each step adds or takes half the scale: from 10000, n = 1 gives 15000 and n = -1 gives 5000.
// Lower results are left to the clamp in SetScale.
void TGisProject::ZoomSteps(int n)
{
    if (n < -3 || n > 3)
        return;
    SetScale(m_scale + (m_scale / 2) * n);
}

void TGisProject::SetOrigin(const TGisPoint &origin)
{
    if (PointsEqual(origin, m_origin))
        return;
    m_origin = origin;
    m_farCorner = ScreenToMap(GetViewInt(GisViewWidth), GetViewInt(GisViewHeight));
    Paint();
}

// The origin lies half a view above and to the left of the centre: a view 600 pixels high at 2
// units per pixel puts origin.X 600 above centre.X.
void TGisProject::SetCenter(const TGisPoint &centre)
{
    SetOrigin(MakePoint(centre.X + GetViewInt(GisViewHeight) * GetViewFactor(GisFactorUnitsPerPixelV) / 2,
                        centre.Y - GetViewInt(GisViewWidth) * GetViewFactor(GisFactorUnitsPerPixelH) / 2));
}

TGisPoint TGisProject::GetCenter() const
{
    return MakePoint(m_origin.X - GetViewInt(GisViewHeight) * GetViewFactor(GisFactorUnitsPerPixelV) / 2,
                     GetViewInt(GisViewWidth) * GetViewFactor(GisFactorUnitsPerPixelH) / 2 + m_origin.Y);
}

// Mode 1 also rescales first. Bounds 1000 high at 2 units per pixel need 600 pixels with the
// margin, which is 1.5 times a 400-pixel view. The scale grows by the larger of the two axis
// ratios so that both fit. Other modes do nothing.
void TGisProject::ShowRect(const TGisObject *object, int mode)
{
    if (!object || (mode != 0 && mode != 1))
        return;
    const TGisRect bounds = object->Bounds();
    if (mode == 1) {
        // Pixels the bounds need with a 20 % margin, against the pixels there are.
        const double v =
            std::trunc((bounds.Top() - bounds.Bottom()) * 1.2 / GetViewFactor(GisFactorUnitsPerPixelV));
        const double u =
            std::trunc((bounds.Right() - bounds.Left()) * 1.2 / GetViewFactor(GisFactorUnitsPerPixelH));
        const double byHeight = v / GetViewInt(GisViewHeight);
        const double byWidth = u / GetViewInt(GisViewWidth);
        SetScale(std::max(byHeight, byWidth) * m_scale);
    }
    SetCenter(RectCenter(bounds));
}

void TGisProject::CenterOnExtent()
{
    SetCenter(Midpoint(m_extent.TopLeft, m_extent.BottomRight));
}

// The scale fills the view on its tighter axis: 768 pixels at 96 per inch are 0.2032 m, so an
// extent 20320 high needs scale 100000.
void TGisProject::ShowWholeExtent()
{
    const TGisSize size = RectSize(m_extent);
    const double metresHigh =
        static_cast<double>(GetViewInt(GisViewHeight)) / GetViewInt(GisViewPixelsPerInchV) / InchesPerMetre;
    const double metresWide =
        static_cast<double>(GetViewInt(GisViewWidth)) / GetViewInt(GisViewPixelsPerInchH) / InchesPerMetre;
    SetScale(std::max(size.Height / metresHigh, size.Width / metresWide));
    CenterOnExtent();
}
