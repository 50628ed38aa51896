#pragma once

#include "map/GisViewport.h"

#include <QRect>

#include <unordered_map>

class TGisObject;

// What hit tests need from the view that painted last: its viewport, and where the pictures of the
// stops went on it. A stop keeps the place of its last drawing until it is drawn again or its hit
// area is reset, also when stops are no longer drawn at the current scale.
struct TGisHitAreas
{
    TGisViewport Viewport;
    // Icon rectangles in pixels, by the stop's serial number in its project.
    std::unordered_map<int, QRect> StopIcons;

    // An empty rectangle for a stop that was never drawn (or has no project).
    QRect StopIcon(const TGisObject &stop) const;
    void SetStopIcon(const TGisObject &stop, const QRect &rect);
    // The stop is hit nowhere until it is drawn again.
    void ResetHitArea(const TGisObject &stop);
};
