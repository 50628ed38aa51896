#pragma once

#include "tools/gencity/CityGeometry.h"

#include <QRectF>

#include <vector>

namespace gencity {

// A coarse raster of the city that records what already covers the ground, so that buildings do
// not land on streets, water, railways, parks or one another. A cell belongs to a shape when its
// centre lies inside the shape.
class OccupancyGrid
{
public:
    enum class Cover : unsigned char {
        Free = 0,
        Street = 1,
        Water = 2,
        Rail = 3,
        Green = 4,
        Building = 5,
        Square = 6,
        Reserved = 7,
    };

    OccupancyGrid(const QRectF &area, double cell);

    double cellSize() const { return m_cell; }
    Cover at(const QPointF &p) const;

    void fillRing(const geo::Ring &ring, Cover cover);
    void strokeLine(const geo::Polyline &line, double halfWidth, Cover cover);
    // True when every cell of the ring is free (cells outside the grid count as taken).
    bool isFree(const geo::Ring &ring) const;
    // isFree, then fillRing; false and nothing marked when a cell was taken.
    bool claim(const geo::Ring &ring, Cover cover);

private:
    template <typename Visit> bool scanRing(const geo::Ring &ring, Visit visit) const;

    QRectF m_area;
    double m_cell;
    int m_cols = 0;
    int m_rows = 0;
    std::vector<Cover> m_cells;
};

} // namespace gencity
