#pragma once

#include "map/GisGeometry.h"
#include "view/EdgeZone.h"
#include "view/MapOverlays.h"
#include "view/MapTool.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The arithmetic of the map view that needs no window: edge zones, the zoom box, the temporary
// tools, wheel steps, the pointer shape choice and the measuring labels.

// A rectangle as four pixel coordinates; empty when right <= left or bottom <= top.
struct TPixelBox
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TPixelBox &) const = default;
};

// The edge zone of a pixel of a box width x height; none inside.
TEdgeZone EdgeZoneAt(int x, int y, int width, int height);

struct TEdgeDirection
{
    int Dx = 0;
    int Dy = 0;
};
// The direction of a zone (north is dy -1); (0, 0) for none.
TEdgeDirection EdgeZoneDirection(TEdgeZone zone);

// The pixel a one-fifth scroll drags `from` to for a zone of a box width x height.
QPoint EdgeScrollTarget(QPoint from, TEdgeZone zone, int width, int height);

// The zone that a navigation key scrolls to (arrows, Page Up/Down, Home, End), else none.
TEdgeZone KeyEdgeZone(int key);

// The tool Alt turns a tool into: the zoom tools swap, any other becomes the select tool.
TMapTool AltToolOf(TMapTool tool);

// The tool number of a tool action: the last two characters of its name; -1 when they are not a
// number.
int ToolNumberOfAction(const QString &actionName);

// Zoom steps of a wheel turn: delta / 120, truncated toward zero.
int WheelSteps(int delta);

// How the wheel and the "+"/"-" keys change the scale denominator per notch.
enum class TZoomStepMode {
    Fixed,        // by 1000
    Proportional, // divided (zooming in) or multiplied (zooming out) by 1.25
};
inline constexpr double kFixedZoomStep = 1000;
inline constexpr double kProportionalZoomFactor = 1.25;
// The change of the scale denominator for that many notches (positive zooms in); the project
// rounds and limits the result.
double NotchScaleDelta(double scale, int notches, TZoomStepMode mode);

// The key of a key press for the developer chord: Qt's key, except that on X the server turns
// Ctrl+Alt+F1..F12 into the console-switch keysyms XF86Switch_VT_1..12, for which Qt has no key;
// those count as F1..F12 again.
int ChordKeyOf(int qtKey, quint32 nativeKeysym);

// Modifiers reduced to the set compared exactly by the key handlers (Shift, Ctrl, Alt, Meta).
Qt::KeyboardModifiers ExactModifiers(Qt::KeyboardModifiers modifiers);

// The pointer shape: a map cursor number 6..17, or minus a Qt::CursorShape (0 is the arrow).
// notePart is the part of the hovered note, or nothing when no note is hovered.
int ChooseMapCursor(TEdgeZone edgeZone, std::optional<TMapNotePart> notePart, TMapTool tool);

// Map units rounded to the nearest multiple of 10, halves to the even multiple.
int RoundedMeasureLength(double length);

struct TMeasureLabel
{
    int Length = 0;
    int Total = 0;
    QString Text; // "length / total"
};
// One label per segment of the measuring line, at the segment's end vertex.
std::vector<TMeasureLabel> MeasureLabels(const TGisPointArray &points);

// The box of a measuring label of text size (w, h) already enlarged by 4 each way, for a vertex
// at (x, y): left, top, right, bottom.
TPixelBox MeasureLabelBox(int x, int y, int w, int h);
