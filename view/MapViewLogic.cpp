/*
 * Pure helpers for the map view's input and drawing: edge zones, their scroll directions and
 * targets, key-to-zone mapping, temporary tools, wheel and notch zoom steps, chord keys, modifier
 * filtering, the pointer-shape choice and measuring-line labels. EdgeZoneAt feeds
 * EdgeZoneDirection, which EdgeScrollTarget and KeyEdgeZone's callers use to turn a zone into a
 * drag. MeasureLabels builds on RoundedMeasureLength, and MeasureLabelBox places each label's
 * text. None of the functions keep state, so they can be called in any order.
 */
#include "view/MapViewLogic.h"

#include "view/Cursors.h"

#include <cmath>

TEdgeZone EdgeZoneAt(int x, int y, int width, int height)
{
    // The top and bottom bands are tested first, so a pixel in both a top band and a side band is
    // judged by x. With width 800 the corners are x < 80 and x > 720: (50, 5) is NorthWest and
    // (750, 5) is NorthEast.
    const int band = 20;
    if (y < band)
        return x < width / 10 ? TEdgeZone::NorthWest
                              : (x <= width - width / 10 ? TEdgeZone::North : TEdgeZone::NorthEast);
    if (y > height - band)
        return x < width / 10 ? TEdgeZone::SouthWest
                              : (x <= width - width / 10 ? TEdgeZone::South : TEdgeZone::SouthEast);
    if (x < band)
        return y < height / 10 ? TEdgeZone::NorthWest
                               : (y <= height - height / 10 ? TEdgeZone::West : TEdgeZone::SouthWest);
    if (x > width - band)
        return y < height / 10 ? TEdgeZone::NorthEast
                               : (y <= height - height / 10 ? TEdgeZone::East : TEdgeZone::SouthEast);
    return TEdgeZone::None;
}

TEdgeDirection EdgeZoneDirection(TEdgeZone zone)
{
    // Indexed by the zone's number.
    static constexpr TEdgeDirection directions[] = {
        {0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
    };
    const int number = EdgeZoneNumber(zone);
    // In this table, index 1 (0, -1) is north and the entries go clockwise to 8 (-1, -1). Any
    // number outside 1..8 gives (0, 0), so nothing scrolls.
    return number >= 1 && number <= 8 ? directions[number] : TEdgeDirection{};
}

QPoint EdgeScrollTarget(QPoint from, TEdgeZone zone, int width, int height)
{
    const TEdgeDirection d = EdgeZoneDirection(zone);
    // (width + 4) / 5 is width / 5 rounded up, so a width of 801 moves 161 pixels. The target lies
    // opposite the zone, so dragging from `from` to it brings the zone's side into view: East
    // moves x left by 161.
    return QPoint(from.x() - ((width + 4) / 5) * d.Dx, from.y() - ((height + 4) / 5) * d.Dy);
}

TEdgeZone KeyEdgeZone(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        return TEdgeZone::NorthEast;
    case Qt::Key_PageDown:
        return TEdgeZone::SouthEast;
    case Qt::Key_End:
        return TEdgeZone::SouthWest;
    case Qt::Key_Home:
        return TEdgeZone::NorthWest;
    case Qt::Key_Left:
        return TEdgeZone::West;
    case Qt::Key_Up:
        return TEdgeZone::North;
    case Qt::Key_Right:
        return TEdgeZone::East;
    case Qt::Key_Down:
        return TEdgeZone::South;
    default:
        return TEdgeZone::None;
    }
}

TMapTool AltToolOf(TMapTool tool)
{
    switch (tool) {
    case TMapTool::ZoomIn:
        return TMapTool::ZoomOut;
    case TMapTool::ZoomOut:
        return TMapTool::ZoomIn;
    default:
        return TMapTool::Select;
    }
}

int ToolNumberOfAction(const QString &actionName)
{
    // Names shorter than two characters cannot hold the two digits. "ActionTool_05" gives 5, while
    // "Tool7" ends in "l7" and gives -1.
    if (actionName.size() < 2)
        return -1;
    const QString digits = actionName.right(2);
    if (!digits[0].isDigit() || !digits[1].isDigit())
        return -1;
    return digits.toInt();
}

int WheelSteps(int delta)
{
    // A delta of 119 gives no step and -200 gives -1, so smaller remainders are dropped on each
    // event.
    return delta / 120; // C++ division truncates toward zero
}

double NotchScaleDelta(double scale, int notches, TZoomStepMode mode)
{
    // With scale 10000, one notch in gives 8000 - 10000 = -2000 and one notch out gives 12500 -
    // 10000 = +2500. Fixed mode gives -1000 per notch either way.
    if (mode == TZoomStepMode::Proportional)
        return scale * std::pow(kProportionalZoomFactor, -notches) - scale;
    return -kFixedZoomStep * notches;
}

int ChordKeyOf(int qtKey, quint32 nativeKeysym)
{
    constexpr quint32 switchVt1 = 0x1008FE01; // XF86XK_Switch_VT_1
    constexpr quint32 switchVt12 = 0x1008FE0C;
    // The offset inside the console-switch range is added to F1, so the third keysym counts as F3.
    if (nativeKeysym >= switchVt1 && nativeKeysym <= switchVt12)
        return Qt::Key_F1 + static_cast<int>(nativeKeysym - switchVt1);
    return qtKey;
}

Qt::KeyboardModifiers ExactModifiers(Qt::KeyboardModifiers modifiers)
{
    // This drops any other flag, such as Qt::KeypadModifier, so a key handler comparing for
    // equality is not thrown off by it.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

int ChooseMapCursor(TEdgeZone edgeZone, std::optional<TMapNotePart> notePart, TMapTool tool)
{
    // An edge zone outranks a hovered note, and a note outranks the tool. A cursor number of 0
    // means the zone has no cursor of its own.
    const int edgeCursor = EdgeZoneCursorNumber(edgeZone);
    if (edgeCursor != 0)
        return edgeCursor;
    if (notePart) {
        switch (*notePart) {
        case TMapNotePart::HideButton:
        case TMapNotePart::PlainButton:
        case TMapNotePart::DeleteButton:
            return -Qt::PointingHandCursor;
        case TMapNotePart::Wedge:
            return -Qt::SizeAllCursor;
        default:
            return -Qt::IBeamCursor;
        }
    }
    switch (tool) {
    case TMapTool::ZoomIn:
        return crLupaPlus;
    case TMapTool::ZoomOut:
        return crLupaMinus;
    case TMapTool::Pan:
        return crRuka;
    case TMapTool::PanDrag:
        return crKulak;
    case TMapTool::Measure:
        return -Qt::CrossCursor;
    case TMapTool::AddNote:
        return -Qt::IBeamCursor;
    case TMapTool::Select:
        break;
    }
    // Qt::ArrowCursor is 0, so this returns 0, the arrow named in the header.
    return -Qt::ArrowCursor;
}

int RoundedMeasureLength(double length)
{
    const double tens = length / 10;
    double whole = std::floor(tens);
    const double fraction = tens - whole;
    // Rounds in tens: 126 gives 130, 125 gives 120 (12 is even), and 135 gives 140.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    const double rounded = whole * 10;
    // The negated comparison also catches NaN, so NaN, infinite or out-of-range lengths give 0
    // instead of an undefined cast.
    if (!(std::fabs(rounded) < 2147483647.0))
        return 0;
    return static_cast<int>(rounded);
}

std::vector<TMeasureLabel> MeasureLabels(const TGisPointArray &points)
{
    std::vector<TMeasureLabel> labels;
    int total = 0;
    // Writing the test as i + 1 < size avoids unsigned underflow, so fewer than two points give no
    // labels. The total sums the rounded segment lengths, so it can differ from the rounded length
    // of the whole line.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        TMeasureLabel label;
        label.Length = RoundedMeasureLength(Distance(points[i], points[i + 1]));
        total += label.Length;
        label.Total = total;
        label.Text = QString::asprintf("%d / %d", label.Length, label.Total);
        labels.push_back(label);
    }
    return labels;
}

TPixelBox MeasureLabelBox(int x, int y, int w, int h)
{
    // The box is centred on x and sits above the vertex. With h = 20, k = 30, the top is y - 30
    // and the bottom y - 11.
    const int k = (3 * h) / 2;
    return TPixelBox{x - w / 2, y - k, x + w / 2, y + h - k - 1};
}
