/*
 * Remembers the pixel rectangle of each stop's last drawn icon, keyed by the stop's serial, for
 * hit tests.
 */
#include "map/GisHitAreas.h"

#include "map/GisObject.h"

QRect TGisHitAreas::StopIcon(const TGisObject &stop) const
{
    const auto found = StopIcons.find(stop.Serial());
    return found == StopIcons.end() ? QRect() : found->second;
}

void TGisHitAreas::SetStopIcon(const TGisObject &stop, const QRect &rect)
{
    // Stops without a project have serial -1 and are not recorded.
    if (stop.Serial() >= 0)
        StopIcons[stop.Serial()] = rect;
}

void TGisHitAreas::ResetHitArea(const TGisObject &stop)
{
    StopIcons.erase(stop.Serial());
}
