#pragma once

#include <QtGlobal>

// The edge bands of the map area, numbered 1..8 from north clockwise; the numbers also order the
// scroll cursors. Arithmetic on a zone goes through EdgeZoneNumber.
enum class TEdgeZone : quint8 {
    None = 0, // inside the map, away from the edges
    North = 1,
    NorthEast = 2,
    East = 3,
    SouthEast = 4,
    South = 5,
    SouthWest = 6,
    West = 7,
    NorthWest = 8,
};

constexpr int EdgeZoneNumber(TEdgeZone zone)
{
    return static_cast<int>(zone);
}
