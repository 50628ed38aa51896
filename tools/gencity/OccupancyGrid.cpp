/*
 * Implements the occupancy raster: a row-major vector of Cover values, m_cols by m_rows cells of
 * side m_cell over m_area, all Free at start. scanRing lists the cells a ring covers by sampling
 * cell centres, and fillRing, isFree and claim are visitors over it, so marking and testing use
 * the same cell set. strokeLine fills one rectangle per segment. Anything off the grid reads as
 * taken: at returns Reserved, and scanRing passes -1 for such cells.
 */
#include "tools/gencity/OccupancyGrid.h"

#include <algorithm>
#include <cmath>

namespace gencity {

// Both counts round up: an area of 1000 by 450 with cell 100 gives 10 by 5 cells, and the last row
// reaches past the area.
OccupancyGrid::OccupancyGrid(const QRectF &area, double cell)
    : m_area(area), m_cell(cell), m_cols(static_cast<int>(std::ceil(area.width() / cell))),
      m_rows(static_cast<int>(std::ceil(area.height() / cell))),
      m_cells(static_cast<size_t>(m_cols) * static_cast<size_t>(m_rows), Cover::Free)
{}

OccupancyGrid::Cover OccupancyGrid::at(const QPointF &p) const
{
    // floor, unlike truncation, maps points just left of or above the area to -1 (for example -0.3
    // becomes -1), so they fall outside the grid.
    const int c = static_cast<int>(std::floor((p.x() - m_area.left()) / m_cell));
    const int r = static_cast<int>(std::floor((p.y() - m_area.top()) / m_cell));
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows)
        return Cover::Reserved;
    return m_cells[static_cast<size_t>(r) * m_cols + c];
}

// Calls visit(index) for every cell whose centre lies inside the ring, row by row (even-odd
// rule); a visit answering false stops the scan, and so does a cell outside the grid.
template <typename Visit> bool OccupancyGrid::scanRing(const geo::Ring &ring, Visit visit) const
{
    if (ring.size() < 3)
        return true;
    const QRectF box = geo::bounds(ring);
    // r0 and r1 are the first and last rows whose centres lie inside the box: a top of 120 with
    // cell 100 gives floor(1.2−0.5)+1 = 1, the row centred at 150.
    const int r0 = static_cast<int>(std::floor((box.top() - m_area.top()) / m_cell - 0.5)) + 1;
    const int r1 = static_cast<int>(std::floor((box.bottom() - m_area.top()) / m_cell - 0.5));
    std::vector<double> xs;
    for (int r = r0; r <= r1; ++r) {
        const double y = m_area.top() + (r + 0.5) * m_cell;
        xs.clear();
        for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const QPointF &a = ring[i], &b = ring[j];
            // The half-open comparison counts a vertex on the scan line once. Only edges that
            // cross y are interpolated, so the division never sees equal y values.
            if ((a.y() > y) != (b.y() > y))
                xs.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        }
        std::sort(xs.begin(), xs.end());
        // After sorting, the crossings pair up into inside spans. c0 to c1 are the columns whose
        // centres fall within [xs[k], xs[k+1]].
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int c0 = static_cast<int>(std::ceil((xs[k] - m_area.left()) / m_cell - 0.5));
            const int c1 = static_cast<int>(std::floor((xs[k + 1] - m_area.left()) / m_cell - 0.5));
            for (int c = c0; c <= c1; ++c) {
                if (r < 0 || c < 0 || r >= m_rows || c >= m_cols) {
                    if (!visit(-1))
                        return false;
                    continue;
                }
                if (!visit(static_cast<long>(r) * m_cols + c))
                    return false;
            }
        }
    }
    return true;
}

void OccupancyGrid::fillRing(const geo::Ring &ring, Cover cover)
{
    auto *self = this;
    scanRing(ring, [self, cover](long index) {
        if (index >= 0)
            self->m_cells[static_cast<size_t>(index)] = cover;
        return true;
    });
}

void OccupancyGrid::strokeLine(const geo::Polyline &line, double halfWidth, Cover cover)
{
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        // Each segment becomes a rectangle 2·halfWidth wide, extended by halfWidth/2 past both
        // ends so that consecutive segments overlap at bends.
        const QPointF n = geo::rightNormal(geo::unit(b - a)) * halfWidth;
        const QPointF along = geo::unit(b - a) * (halfWidth * 0.5);
        fillRing(geo::Ring{a - along + n, b + along + n, b + along - n, a - along - n}, cover);
    }
}

bool OccupancyGrid::isFree(const geo::Ring &ring) const
{
    const auto *cells = &m_cells;
    return scanRing(ring, [cells](long index) {
        return index >= 0 && (*cells)[static_cast<size_t>(index)] == Cover::Free;
    });
}

bool OccupancyGrid::claim(const geo::Ring &ring, Cover cover)
{
    // Testing before filling means that a ring which is partly taken marks nothing.
    if (!isFree(ring))
        return false;
    fillRing(ring, cover);
    return true;
}

} // namespace gencity
